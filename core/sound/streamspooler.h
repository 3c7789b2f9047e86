#pragma once
// Reads a data source's PCM from its own position, rewinding for loops.
#include <cstdint>
#include <memory>

class TSoundDataSource;

class TStreamSpooler {
public:
    explicit TStreamSpooler(std::shared_ptr<TSoundDataSource> source);
    ~TStreamSpooler();

    // Clears `count` bytes at `destination` and fills them from the source;
    // with `loop` the position wraps to 0 at the end. True when all bytes
    // came and the data has not ended; unfilled bytes stay silent.
    bool Fill(int count, uint8_t* destination, int* written, bool loop);
    void Rewind() { mPosition = 0; }
    double GetDuration() const;

private:
    std::shared_ptr<TSoundDataSource> mSource;
    int64_t mPosition = 0;
};
