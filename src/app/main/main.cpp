/*
 * Runs the memory setup first, then returns runProgram's result as exit code.
 */
#include "app/program.h"
#include "plataforma/memory.h"

int main(int argc, char** argv) {
    ovira::plataforma::keepFreedMemory();
    return ovira::client::runProgram(argc, argv);
}
