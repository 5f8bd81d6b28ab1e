// Writes the sample client data the demo needs into a folder: the two
// protocol key files. The demo server sees every packet before it is
// enciphered, so any usable key set serves; these values are our own.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "net/cifra.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ovira::CipherKeySet encryption;
    encryption.modulus = {0x2A1C3, 0x1B5F7, 0x3C0E9, 0x2D4B1};
    encryption.key = {0x0F3A1, 0x13C55, 0x0A7D3, 0x21B0F};
    encryption.xorKey = {0x5E21, 0x7A0C, 0x1D93, 0x6B48};
    ovira::CipherKeySet decryption;
    decryption.modulus = {0x3B2D5, 0x2C6A9, 0x19F3B, 0x34E07};
    decryption.key = {0x11E2B, 0x0C4F1, 0x2A0D9, 0x07B63};
    decryption.xorKey = {0x4C17, 0x39E2, 0x72B5, 0x0E6D};
    if (!writeFile(folder + "/Enc1.dat", ovira::keyFileBytes(encryption)) ||
        !writeFile(folder + "/Dec2.dat", ovira::keyFileBytes(decryption))) {
        std::fprintf(stderr, "nao gravou as chaves em %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
