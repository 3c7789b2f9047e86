// A state in which the compiler's tests compile, dump and load chunks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/script/object.h"

// A chunk reader over one block of text; its data is a TextReader.
struct TextReader {
    const std::string* text;
    bool done;
};
const char* ReadText(lua_State* L, void* data, size_t* size);

class CompilerFixture : public ::testing::Test {
protected:
    CompilerFixture();
    ~CompilerFixture() override;

    // Loads source text (or a compiled chunk) under the chunk name; returns the
    // main prototype, or null with the message in mError. The function stays
    // on the stack, so the prototype lives as long as the fixture.
    const Proto* Load(const std::string& chunk, const char* name = "=t");
    // The error message of loading chunk, or "" when it loaded.
    std::string LoadError(const std::string& chunk, const char* name = "=t");
    // The listing of the main function of source.
    std::string Listing(const std::string& source);
    // The compiled chunk of the function on top of the stack.
    std::string Dump(bool strip = false);

    lua_State* L;
    std::string mError;
};
