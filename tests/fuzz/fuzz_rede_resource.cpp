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
constexpr uint64_t kLargestSizeTried = uint64_t{1} << 24;

struct Folders {
    fs::path root;
    fs::path executable;
    fs::path network;
    Folders() {
        std::string pattern = (fs::temp_directory_path() / "fuzz-recurso-rede-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root = pattern;
        executable = root / "programa";
        network = root / "rede";
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

uint64_t readU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders folders;
    if (size >= rede::kHeaderSize && readU64(data + 4) > kLargestSizeTried) return 0;
    std::error_code ec;
    fs::remove_all(folders.network, ec);
    fs::create_directories(folders.network, ec);
    {
        std::ofstream exe(folders.executable, std::ios::binary | std::ios::trunc);
        exe << "\x7f" "ELF programa";
    }
    const std::vector<uint8_t> block(data, data + size);
    if (!ovira::plataforma::appendResource(folders.executable.string(), rede::kResourceName, block)) return 0;

    std::string path, error;
    if (!rede::unpackLibrary(folders.executable.string(), folders.network.string(), &path, &error)) {
        const std::string damaged = "recurso da rede do jogo danificado";
        if (error != damaged && error != damaged + " (descompress\xC3\xA3o)" &&
            error != "a rede do jogo n\xC3\xA3o veio neste execut\xC3\xA1vel" &&
            error != "descompressor do Windows indispon\xC3\xADvel")
            std::abort();
        return 0;
    }
    // Unpacked: the file is the header's size and hash.
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> library((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (size < rede::kHeaderSize || library.size() != readU64(data + 4) ||
        rede::libraryHash(library.data(), library.size()) != readU64(data + 12))
        std::abort();
    return 0;
}
