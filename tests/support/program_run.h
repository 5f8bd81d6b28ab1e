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

// The number after "field": in the last record of a run log ("--log") that
// has it; -1 when none has.
int lastLoggedCount(const std::string& log, const std::string& field);

}  // namespace ovira::test
