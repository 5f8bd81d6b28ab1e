// What an update server publishes, made in tests: an Ed25519 key pair that
// signs manifests, manifest bodies for a list of files, and the objects laid
// out by their SHA-256 (in a fake transport or in a folder a real server
// serves).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sodium.h>

namespace ovira::test {

class FakeTransport;

// Lower-case hexadecimal of bytes.
std::string hexString(const unsigned char* bytes, size_t n);
// SHA-256 of the bytes, straight from libsodium, in lower-case hexadecimal.
std::string sha256Hex(const std::string& bytes);

class SigningKeys {
public:
    SigningKeys();
    // The public key in hexadecimal, as Config::chavePublica takes it.
    std::string publicKey() const;
    // The signature of the body in hexadecimal.
    std::string signature(const std::string& body) const;
    // "ed25519 " + signature + line end + body.
    std::string sign(const std::string& body, const char* lineEnd = "\n") const;

private:
    unsigned char pk_[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk_[crypto_sign_SECRETKEYBYTES];
};

struct TestFile {
    TestFile(std::string filePath, std::string bytes, std::string fileGroup = "", bool isEssential = false)
        : path(std::move(filePath)), content(std::move(bytes)), group(std::move(fileGroup)),
          essential(isEssential) {}

    std::string path;
    std::string content;
    std::string group;
    bool essential = false;
};

// The JSON body of a manifest listing the files; `extra` (members with a
// leading comma) is added to the top object.
std::string manifestBody(const std::vector<TestFile>& files, const std::string& version, int64_t serial,
                         const std::string& extra = "", int format = 1);

// "objetos/" + first two characters + "/" + the SHA-256 of the bytes.
std::string objectPath(const std::string& bytes);

// Publishes the bytes of every file under base + "/" + objectPath.
void publishObjects(FakeTransport& transport, const std::string& base, const std::vector<TestFile>& files);
// Writes them into a folder that a server serves as base.
void storeObjects(const std::filesystem::path& root, const std::vector<TestFile>& files);

// Bytes of a given length that differ with the seed.
std::string testBytes(size_t n, uint32_t seed);

}  // namespace ovira::test
