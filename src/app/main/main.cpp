#include "app/program.h"
#include "plataforma/memoria.h"

int main(int argc, char** argv) {
    ovira::plataforma::manterMemoriaLiberada();
    return ovira::client::runProgram(argc, argv);
}
