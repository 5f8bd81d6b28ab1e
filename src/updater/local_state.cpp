#include "updater/local_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "data/pacote.h"
#include "plataforma/atomic_file.h"
#include "updater/manifest.h"
#include "updater/markers.h"
#include "updater/sha256.h"

namespace ovira::client::atualizador {

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'O', 'A', 'T'};
constexpr uint8_t kFormatVersion = 1;
// The byte after the version: 0 for the state of a run that ended well, as
// every earlier writer left it; 1 for one that stopped half-way after it had
// put files in place (a run that put none writes no state).
constexpr uint8_t kIncompleteRun = 1;
// The state file's own keystream seed; not zero, so that the package
// format's default seed is not the one used. Files written with another
// seed read as damaged, that is as a fresh installation.
constexpr uint32_t kStateSeed = 0x5A7E0A7Du;
constexpr size_t kHeaderSize = 6;
constexpr size_t kSmallestFile = 10;

void putU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putU64(std::vector<uint8_t>& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putText(std::vector<uint8_t>& b, const std::string& s) {
    putU32(b, static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// Bounds-checked reads over the plain payload; a read past the end clears
// `ok` for good and gives 0 or an empty text.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t n) : data_(data), n_(n) {}
    bool ok() const { return ok_; }
    size_t remaining() const { return n_ - pos_; }

    uint64_t number(size_t width) {
        if (!ok_ || remaining() < width) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += width;
        return v;
    }
    std::string bytes(size_t n) {
        if (!ok_ || remaining() < n) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    std::string text() {
        const uint64_t n = number(4);
        return bytes(static_cast<size_t>(n));
    }

private:
    const uint8_t* data_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

bool refuse(std::string* error, const std::string& reason) {
    if (error) *error = "atualizacao.dat: " + reason;
    return false;
}

}  // namespace

std::vector<uint8_t> encodeLocalState(const EstadoLocal& state) {
    std::vector<uint8_t> payload;
    putText(payload, state.versao);
    putU64(payload, static_cast<uint64_t>(state.serie));
    putU32(payload, static_cast<uint32_t>(state.arquivos.size()));
    for (const auto& a : state.arquivos) {
        putText(payload, a.caminho);
        putU64(payload, a.tamanho);
        putU64(payload, a.modificado);
        std::vector<uint8_t> hash;
        if (!hexParaBytes(a.sha256, hash) || hash.size() != 32) hash.assign(32, 0);
        payload.insert(payload.end(), hash.begin(), hash.end());
    }
    const uint32_t crc = qo::pacote::crc32(payload.data(), payload.size());
    qo::pacote::embaralhar(payload.data(), payload.size(), kStateSeed);

    std::vector<uint8_t> fileBytes(std::begin(kMagic), std::end(kMagic));
    fileBytes.push_back(kFormatVersion);
    fileBytes.push_back(state.completo ? 0 : kIncompleteRun);
    fileBytes.insert(fileBytes.end(), payload.begin(), payload.end());
    putU32(fileBytes, crc);
    return fileBytes;
}

bool decodeLocalState(const uint8_t* data, size_t n, EstadoLocal& state, std::string* error) {
    state = EstadoLocal{};
    if (n < kSmallestFile) return refuse(error, "too short");
    if (!std::equal(std::begin(kMagic), std::end(kMagic), data)) return refuse(error, "bad magic");
    if (data[4] != kFormatVersion || (data[5] != 0 && data[5] != kIncompleteRun)) return refuse(error, "unknown version");

    std::vector<uint8_t> payload(data + kHeaderSize, data + n - 4);
    qo::pacote::embaralhar(payload.data(), payload.size(), kStateSeed);
    uint32_t storedCrc = 0;
    for (int i = 0; i < 4; ++i) storedCrc |= static_cast<uint32_t>(data[n - 4 + i]) << (8 * i);
    if (storedCrc != qo::pacote::crc32(payload.data(), payload.size())) return refuse(error, "CRC mismatch");

    Cursor c(payload.data(), payload.size());
    EstadoLocal decoded;
    decoded.completo = data[5] == 0;
    decoded.versao = c.text();
    decoded.serie = static_cast<int64_t>(c.number(8));
    const uint64_t count = c.number(4);
    if (!c.ok()) return refuse(error, "truncated header");
    // The count is checked against the bytes that are there, record by
    // record; nothing is reserved from it.
    for (uint64_t i = 0; i < count; ++i) {
        ArquivoInstalado a;
        a.caminho = c.text();
        a.tamanho = c.number(8);
        a.modificado = c.number(8);
        if (!c.ok() || c.remaining() < 32) return refuse(error, "truncated record");
        const std::string hash = c.bytes(32);
        Digest d{};
        std::copy(hash.begin(), hash.end(), d.begin());
        a.sha256 = paraHex(d);
        // A path that breaks the rules is never followed (not even to look at
        // its size); the record goes, the others stay valid.
        if (caminhoAceito(a.caminho)) decoded.arquivos.push_back(std::move(a));
    }
    if (c.remaining() != 0) return refuse(error, "bytes after the last record");
    state = std::move(decoded);
    return true;
}

bool gravarEstadoLocal(const std::string& path, const EstadoLocal& estado, std::string* erro) {
    const std::vector<uint8_t> bytes = encodeLocalState(estado);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The bytes reach the disk before the rename, and the rename the disk
    // before the answer, so that a crash or a full disk leaves either the old
    // file or the whole new one, never an empty one.
    return plataforma::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), erro,
        [] { mark(kMarkStateWritten); });
}

bool lerEstadoLocal(const std::string& path, EstadoLocal& estado, std::string* erro) {
    estado = EstadoLocal{};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return refuse(erro, "cannot open");
    // The size is judged before a byte is read: a huge file here is damage
    // or mischief, never a state this program wrote.
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kLocalStateSizeLimit) {
        std::fclose(f);
        return refuse(erro, "not a regular file of at most 8 MiB");
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return refuse(erro, "read error");
    return decodeLocalState(bytes.data(), bytes.size(), estado, erro);
}

}  // namespace ovira::client::atualizador
