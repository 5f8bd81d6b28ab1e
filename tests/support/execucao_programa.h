// Runs a built program with a command line and gives back its exit code and
// what it wrote to standard output and standard error.
#pragma once

#include <string>

namespace ovira::test {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// args and environment are shell text, already quoted where needed;
// environment ("NAME=value ...") is put before the program.
ProgramRun runBinary(const std::string& binary, const std::string& args, const std::string& environment = "");

}  // namespace ovira::test
