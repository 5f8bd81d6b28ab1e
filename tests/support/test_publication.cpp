/*
 * Builds the signed manifests and content-addressed objects that updater tests serve. One SHA-256
 * ties the parts together: manifestBody writes it for each file, and objectPath derives from it
 * the place where publishObjects or storeObjects puts the same bytes. SigningKeys then signs the
 * finished body, so a body has to be complete before it is signed.
 */
#include "support/test_publication.h"

#include <cstdlib>
#include <fstream>

#include "support/fake_transport.h"

namespace ovira::test {

std::string hexString(const unsigned char* bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        // The high four bits come first, so 0xAF becomes "af".
        s.push_back(kDigits[bytes[i] >> 4]);
        s.push_back(kDigits[bytes[i] & 15]);
    }
    return s;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return hexString(digest, sizeof digest);
}

SigningKeys::SigningKeys() {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and a second key pair can be made.
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk_, sk_);
}

std::string SigningKeys::publicKey() const { return hexString(pk_, sizeof pk_); }

std::string SigningKeys::signature(const std::string& body) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(), sk_);
    return hexString(sig, sizeof sig);
}

std::string SigningKeys::sign(const std::string& body, const char* lineEnd) const {
    // The signature covers the body alone; a different line end leaves it valid.
    return "ed25519 " + signature(body) + lineEnd + body;
}

std::string manifestBody(const std::vector<TestFile>& files, const std::string& version, int64_t serial,
                         const std::string& extra, int format) {
    // Text is inserted without JSON escaping, so version, paths and groups must hold no quotes or
    // backslashes.
    std::string s = "{\"formato\":" + std::to_string(format) + ",\"versao\":\"" + version +
                    "\",\"serie\":" + std::to_string(serial) + extra + ",\"arquivos\":[";
    for (size_t i = 0; i < files.size(); ++i) {
        const TestFile& a = files[i];
        if (i > 0) s += ",";
        s += "{\"caminho\":\"" + a.path + "\",\"tamanho\":" + std::to_string(a.content.size()) +
             ",\"sha256\":\"" + sha256Hex(a.content) + "\"";
        if (!a.group.empty()) s += ",\"grupo\":\"" + a.group + "\"";
        if (a.essential) s += ",\"essencial\":true";
        s += "}";
    }
    return s + "]}\n";
}

std::string objectPath(const std::string& bytes) {
    const std::string sha = sha256Hex(bytes);
    // A digest starting "ab12" gives "objetos/ab/ab12...", with the first two characters repeated
    // in the file name.
    return "objetos/" + sha.substr(0, 2) + "/" + sha;
}

void publishObjects(FakeTransport& transport, const std::string& base, const std::vector<TestFile>& files) {
    for (const TestFile& a : files) transport.publish(base + "/" + objectPath(a.content), a.content);
}

void storeObjects(const std::filesystem::path& root, const std::vector<TestFile>& files) {
    for (const TestFile& a : files) {
        const std::filesystem::path p = root / objectPath(a.content);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(a.content.data(), static_cast<std::streamsize>(a.content.size()));
    }
}

std::string testBytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    // The added 1 makes seed 0 start at state 1, because xorshift never leaves state 0. The top
    // byte of each state is the output, so seed 0 begins with bytes 0 and 4.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

}  // namespace ovira::test
