// Opens arbitrary bytes as a package and reads every entry.
// The first input byte steers the target past the checksums, so that the
// fuzzer reaches the index walk and the entry reads: bit 0 recomputes the
// header CRC, bit 1 takes the bytes that the header's index size names at
// the end of the file as a plain index, scrambles it and fixes both CRCs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/classic_keys.h"
#include "data/pacote.h"

namespace {

void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void putU64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t getU32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

const std::string& scratchPath() {
    static const std::string path = [] {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/ovira_fuzz_pacote_" + std::to_string(getpid()) + ".mpk";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t mode = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((mode & 2) && bytes.size() >= 40) {
        uint32_t indexSize = getU32(bytes, 12);
        size_t room = bytes.size() - 40;
        if (indexSize > room) indexSize = static_cast<uint32_t>(room);
        size_t indexOffset = bytes.size() - indexSize;
        putU32(bytes, 12, indexSize);
        putU64(bytes, 16, indexOffset);
        putU32(bytes, 24, qo::pacote::crc32(bytes.data() + indexOffset, indexSize));
        qo::pacote::embaralhar(bytes.data() + indexOffset, indexSize, ovira::data::keys::kPackageIndexSeed);
    }
    if ((mode & 3) && bytes.size() >= 40) putU32(bytes, 32, qo::pacote::crc32(bytes.data(), 32));

    const std::string& path = scratchPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    qo::pacote::Leitor reader;
    std::string error;
    if (reader.abrir(path, &error)) {
        std::vector<uint8_t> out;
        for (size_t i = 0; i < reader.entradas.size() && i < 4096; ++i) {
            const auto& e = reader.entradas[i];
            int found = reader.procurar(e.nome);
            if (found < 0 || static_cast<size_t>(found) > i) __builtin_trap();
            if (reader.ler(static_cast<int>(i), out, &error) && out.size() != e.tamanho) __builtin_trap();
        }
        reader.ler(-1, out);
        reader.ler(static_cast<int>(reader.entradas.size()), out);
    }
    std::remove(path.c_str());
    return 0;
}
