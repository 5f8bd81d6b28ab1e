// Protocol keys for tests: generated key sets whose decryption undoes their
// encryption, a client/server key ring, key files written with the program's
// masks, and the server's side of framing (enciphering without the chain,
// undoing the chain of what the client sends).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "net/cipher.h"

namespace ovira::test {

// decrypt deciphers what encrypt enciphers. Moduli lie in 65537..131071 and
// the keys are chosen so that no product wraps past 32 bits.
struct MatchedKeys {
    CipherKeySet encrypt;
    CipherKeySet decrypt;
};
MatchedKeys makeMatchedKeys(uint32_t seed);

// Both ends of one connection: the server deciphers with server.decryption
// what the client enciphers with client.encryption, and the client deciphers
// with client.decryption what the server enciphers with server.encryption.
struct KeyRing {
    CipherKeys client;
    CipherKeys server;
};
KeyRing makeKeyRing(uint32_t seed);

// The 54 bytes of a key file holding set, stored with the program's masks.
std::vector<uint8_t> keyFileBytes(const CipherKeySet& set);

// Writes "Enc1.dat" (keys.encryption) and "Dec2.dat" (keys.decryption) into
// the folder, relative path folder ("" for the top).
void writeKeyFiles(const std::filesystem::path& root, const CipherKeys& keys, const std::string& folder = "");

// A plain C1/C2 frame as a server sends it enciphered: serial byte first, no
// XOR chain, C3 from C1 when it fits, else C4.
std::vector<uint8_t> serverEncipher(const std::vector<uint8_t>& frame, uint8_t serial, const CipherKeySet& keys);

// Undoes the client's outgoing XOR chain in place, as a server reads it.
void unchainFrame(std::vector<uint8_t>& frame);

}  // namespace ovira::test
