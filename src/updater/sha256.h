// SHA-256 of files and byte streams as the updater names them: 64 lower-case
// hexadecimal characters. The hash itself is libsodium's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include <sodium.h>

namespace ovira::client::atualizador {

using Digest = std::array<uint8_t, 32>;

// A streaming hash; finalizar() answers the digest and starts over, so one
// object can hash several messages in turn.
class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t n);
    Digest finalizar();

private:
    crypto_hash_sha256_state state_;
};

// Two characters a byte, high nibble first, lower case.
std::string paraHex(const Digest& digest);

// The digest of a regular file's bytes, or the empty text when the file
// cannot be opened or read to its end (a folder, a missing file, a read error).
std::string sha256DoArquivo(const std::string& path);

}  // namespace ovira::client::atualizador
