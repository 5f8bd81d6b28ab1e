#include "app/programa.h"

int main(int argc, char** argv) { return ovira::client::runProgram(argc, argv); }
