#include "updater/sha256.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace ovira::client::atualizador {

namespace {

// Big files (content packages, executables) stream through a fixed buffer.
constexpr size_t kBufferLeitura = 1048576;

class Descritor {
public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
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
    crypto_hash_sha256_init(&estado_);
}

void Sha256::atualizar(const void* dados, size_t n) {
    if (n == 0) return;
    crypto_hash_sha256_update(&estado_, static_cast<const unsigned char*>(dados), n);
}

Digest Sha256::finalizar() {
    Digest d{};
    crypto_hash_sha256_final(&estado_, d.data());
    crypto_hash_sha256_init(&estado_);
    return d;
}

std::string paraHex(const Digest& digest) {
    static const char kDigitos[] = "0123456789abcdef";
    std::string s;
    s.reserve(digest.size() * 2);
    for (uint8_t b : digest) {
        s.push_back(kDigitos[b >> 4]);
        s.push_back(kDigitos[b & 0x0F]);
    }
    return s;
}

std::string sha256DoArquivo(const std::string& caminho) {
    Descritor fd(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return {};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};

    Sha256 hash;
    auto buffer = std::make_unique<uint8_t[]>(kBufferLeitura);
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.get(), kBufferLeitura);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // A digest of the bytes read so far would only ever mismatch;
            // saying "unreadable" is the honest answer.
            return {};
        }
        hash.atualizar(buffer.get(), static_cast<size_t>(n));
    }
    return paraHex(hash.finalizar());
}

}  // namespace ovira::client::atualizador
