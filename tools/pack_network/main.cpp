// Packs the overlay network's library into an executable: the library is
// compressed with LZMS under its size and hash and appended to the
// executable as its resource "QOTSNET", which the program unpacks at start.
//   ovira_pack_network EXECUTAVEL BIBLIOTECA
#include <cstdio>
#include <string>
#include <vector>

#include "net/rede.h"
#include "plataforma/atomic_file.h"
#include "plataforma/appended_resource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s EXECUTAVEL BIBLIOTECA\n", argv[0]);
        return 2;
    }
    std::string bytes, error;
    if (ovira::plataforma::readEntireFile(argv[2], bytes, &error) != ovira::plataforma::ReadResult::Ok) {
        std::fprintf(stderr, "empacotar: %s: %s\n", argv[2], error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    const std::vector<uint8_t> library(bytes.begin(), bytes.end());
    std::vector<uint8_t> resource;
    if (!ovira::rede::packResource(library, resource, &error) ||
        !ovira::plataforma::appendResource(argv[1], ovira::rede::kResourceName, resource, &error)) {
        std::fprintf(stderr, "empacotar: %s\n", error.c_str());
        return 1;
    }
    std::printf("empacotar: %s leva %s (%zu bytes, %zu comprimidos, %s)\n", argv[1], argv[2], library.size(),
                resource.size() - ovira::rede::kHeaderSize,
                ovira::rede::unpackedName(ovira::rede::libraryHash(library.data(), library.size())).c_str());
    return 0;
}
