// The program's entry: from the command line to the exit code.
#pragma once

#include "app/program_seams.h"

namespace ovira::client {

// Runs the whole program; tests pass stand-ins for the seams.
int runProgram(int argc, const char* const* argv, const ProgramSeams& seams = {});

}  // namespace ovira::client
