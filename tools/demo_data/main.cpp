// Writes the demo's sample content set below a folder: "Data" (the client
// data: key files, record tables, the demo map, models, textures, interface
// pictures, sounds) and "tabelas" (the program's own tables).
#include <cstdio>
#include <string>

#include "content.h"

int main(int argc, char** argv) {
    // An option is never a folder: "--help" once wrote a whole set into a
    // folder of that name.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    std::string error;
    if (!ovira::demo_data::writeContent(argv[1], &error)) {
        std::fprintf(stderr, "dados_demo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
