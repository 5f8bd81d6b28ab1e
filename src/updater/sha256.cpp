#include "updater/sha256.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace ovira::client::atualizador {

namespace {

// Big files (content packages, executables) stream through a fixed buffer.
constexpr size_t kReadBufferSize = 1048576;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Sha256::Sha256() {
    // sodium_init is idempotent and thread-safe; the hash needs nothing more
    // of it, but every libsodium use starts on the documented path.
    if (sodium_init() < 0) {
        // Hashing does not depend on what could fail there.
    }
    crypto_hash_sha256_init(&state_);
}

void Sha256::update(const void* data, size_t n) {
    if (n == 0) return;
    crypto_hash_sha256_update(&state_, static_cast<const unsigned char*>(data), n);
}

Digest Sha256::finalizar() {
    Digest d{};
    crypto_hash_sha256_final(&state_, d.data());
    crypto_hash_sha256_init(&state_);
    return d;
}

std::string paraHex(const Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    s.reserve(digest.size() * 2);
    for (uint8_t b : digest) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 0x0F]);
    }
    return s;
}

std::string sha256DoArquivo(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return {};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};

    Sha256 hash;
    auto buffer = std::make_unique<uint8_t[]>(kReadBufferSize);
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.get(), kReadBufferSize);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // A digest of the bytes read so far would only ever mismatch;
            // saying "unreadable" is the honest answer.
            return {};
        }
        hash.update(buffer.get(), static_cast<size_t>(n));
    }
    return paraHex(hash.finalizar());
}

}  // namespace ovira::client::atualizador
