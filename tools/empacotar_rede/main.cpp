// Packs the overlay network's library into an executable: the library is
// compressed with LZMS under its size and hash and appended to the
// executable as its resource "QOTSNET", which the program unpacks at start.
//   ovira_empacotar_rede EXECUTAVEL BIBLIOTECA
#include <cstdio>
#include <string>
#include <vector>

#include "net/rede.h"
#include "plataforma/arquivo_atomico.h"
#include "plataforma/recurso_anexado.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s EXECUTAVEL BIBLIOTECA\n", argv[0]);
        return 2;
    }
    std::string bytes, erro;
    if (ovira::plataforma::lerArquivo(argv[2], bytes, &erro) != ovira::plataforma::Leitura::Ok) {
        std::fprintf(stderr, "empacotar: %s: %s\n", argv[2], erro.empty() ? "cannot read" : erro.c_str());
        return 1;
    }
    const std::vector<uint8_t> biblioteca(bytes.begin(), bytes.end());
    std::vector<uint8_t> recurso;
    if (!ovira::rede::packResource(biblioteca, recurso, &erro) ||
        !ovira::plataforma::anexarRecurso(argv[1], ovira::rede::kResourceName, recurso, &erro)) {
        std::fprintf(stderr, "empacotar: %s\n", erro.c_str());
        return 1;
    }
    std::printf("empacotar: %s leva %s (%zu bytes, %zu comprimidos, %s)\n", argv[1], argv[2], biblioteca.size(),
                recurso.size() - ovira::rede::kHeaderSize,
                ovira::rede::unpackedName(ovira::rede::libraryHash(biblioteca.data(), biblioteca.size())).c_str());
    return 0;
}
