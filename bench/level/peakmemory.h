#pragma once
// The process's peak resident memory so far, in MiB, as the kernel keeps
// it ("VmHWM" of /proc/self/status); 0 where it cannot be read.
#include <fstream>
#include <string>

inline double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}
