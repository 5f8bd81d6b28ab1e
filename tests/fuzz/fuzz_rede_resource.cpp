// The overlay network's packed library on arbitrary resource blocks: the
// block is appended to a stand-in executable and unpacked from there, so the
// header's magic, size and hash and the LZMS block after them all come from
// the input. Every block is either refused with one of the unpacking texts
// or unpacked into a file of exactly the header's size and hash; no size
// (1 to 3 bytes among them) brings the decompressor down.
#include <cstddef>
#include <cstdint>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net/rede.h"
#include "plataforma/appended_resource.h"

namespace fs = std::filesystem;
namespace rede = ovira::rede;

namespace {

// Headers asking for more than this are the codec's allocation, not the
// reader's logic: the fuzzer would report them as running out of memory.
constexpr uint64_t kMaiorTamanhoTentado = uint64_t{1} << 24;

struct Pastas {
    fs::path raiz;
    fs::path executavel;
    fs::path rede;
    Pastas() {
        std::string modelo = (fs::temp_directory_path() / "fuzz-recurso-rede-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) std::abort();
        raiz = modelo;
        executavel = raiz / "programa";
        rede = raiz / "rede";
    }
    ~Pastas() {
        std::error_code ec;
        fs::remove_all(raiz, ec);
    }
};

uint64_t lerU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Pastas pastas;
    if (size >= rede::kHeaderSize && lerU64(data + 4) > kMaiorTamanhoTentado) return 0;
    std::error_code ec;
    fs::remove_all(pastas.rede, ec);
    fs::create_directories(pastas.rede, ec);
    {
        std::ofstream exe(pastas.executavel, std::ios::binary | std::ios::trunc);
        exe << "\x7f" "ELF programa";
    }
    const std::vector<uint8_t> bloco(data, data + size);
    if (!ovira::plataforma::appendResource(pastas.executavel.string(), rede::kResourceName, bloco)) return 0;

    std::string caminho, erro;
    if (!rede::unpackLibrary(pastas.executavel.string(), pastas.rede.string(), &caminho, &erro)) {
        const std::string danificado = "recurso da rede do jogo danificado";
        if (erro != danificado && erro != danificado + " (descompress\xC3\xA3o)" &&
            erro != "a rede do jogo n\xC3\xA3o veio neste execut\xC3\xA1vel" &&
            erro != "descompressor do Windows indispon\xC3\xADvel")
            std::abort();
        return 0;
    }
    // Unpacked: the file is the header's size and hash.
    std::ifstream in(caminho, std::ios::binary);
    const std::vector<uint8_t> biblioteca((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (size < rede::kHeaderSize || biblioteca.size() != lerU64(data + 4) ||
        rede::libraryHash(biblioteca.data(), biblioteca.size()) != lerU64(data + 12))
        std::abort();
    return 0;
}
