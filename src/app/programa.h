// The program's entry: from the command line to the exit code.
#pragma once

namespace ovira::client {

int runProgram(int argc, const char* const* argv);

}  // namespace ovira::client
