#include "updater/local_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "data/pacote.h"
#include "plataforma/arquivo_atomico.h"
#include "updater/manifest.h"
#include "updater/markers.h"
#include "updater/sha256.h"

namespace ovira::client::atualizador {

namespace {

constexpr uint8_t kMagia[4] = {'Q', 'O', 'A', 'T'};
constexpr uint8_t kVersaoFormato = 1;
// The state file's own keystream seed; not zero, so that the package
// format's default seed is not the one used. Files written with another
// seed read as damaged, that is as a fresh installation.
constexpr uint32_t kSementeEstado = 0x5A7E0A7Du;
constexpr size_t kCabecalho = 6;
constexpr size_t kMenorArquivo = 10;

void poeU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void poeU64(std::vector<uint8_t>& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void poeTexto(std::vector<uint8_t>& b, const std::string& s) {
    poeU32(b, static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// Bounds-checked reads over the plain payload; a read past the end clears
// `ok` for good and gives 0 or an empty text.
class Cursor {
public:
    Cursor(const uint8_t* dados, size_t n) : dados_(dados), n_(n) {}
    bool ok() const { return ok_; }
    size_t resta() const { return n_ - pos_; }

    uint64_t numero(size_t largura) {
        if (!ok_ || resta() < largura) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < largura; ++i) v |= static_cast<uint64_t>(dados_[pos_ + i]) << (8 * i);
        pos_ += largura;
        return v;
    }
    std::string bytes(size_t n) {
        if (!ok_ || resta() < n) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(dados_ + pos_), n);
        pos_ += n;
        return s;
    }
    std::string texto() {
        const uint64_t n = numero(4);
        return bytes(static_cast<size_t>(n));
    }

private:
    const uint8_t* dados_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

bool recusar(std::string* erro, const std::string& motivo) {
    if (erro) *erro = "atualizacao.dat: " + motivo;
    return false;
}

}  // namespace

std::vector<uint8_t> encodeLocalState(const EstadoLocal& estado) {
    std::vector<uint8_t> carga;
    poeTexto(carga, estado.versao);
    poeU64(carga, static_cast<uint64_t>(estado.serie));
    poeU32(carga, static_cast<uint32_t>(estado.arquivos.size()));
    for (const auto& a : estado.arquivos) {
        poeTexto(carga, a.caminho);
        poeU64(carga, a.tamanho);
        poeU64(carga, a.modificado);
        std::vector<uint8_t> hash;
        if (!hexParaBytes(a.sha256, hash) || hash.size() != 32) hash.assign(32, 0);
        carga.insert(carga.end(), hash.begin(), hash.end());
    }
    const uint32_t crc = qo::pacote::crc32(carga.data(), carga.size());
    qo::pacote::embaralhar(carga.data(), carga.size(), kSementeEstado);

    std::vector<uint8_t> arquivo(std::begin(kMagia), std::end(kMagia));
    arquivo.push_back(kVersaoFormato);
    arquivo.push_back(0);
    arquivo.insert(arquivo.end(), carga.begin(), carga.end());
    poeU32(arquivo, crc);
    return arquivo;
}

bool decodeLocalState(const uint8_t* dados, size_t n, EstadoLocal& estado, std::string* erro) {
    estado = EstadoLocal{};
    if (n < kMenorArquivo) return recusar(erro, "too short");
    if (!std::equal(std::begin(kMagia), std::end(kMagia), dados)) return recusar(erro, "bad magic");
    if (dados[4] != kVersaoFormato || dados[5] != 0) return recusar(erro, "unknown version");

    std::vector<uint8_t> carga(dados + kCabecalho, dados + n - 4);
    qo::pacote::embaralhar(carga.data(), carga.size(), kSementeEstado);
    uint32_t crcGuardado = 0;
    for (int i = 0; i < 4; ++i) crcGuardado |= static_cast<uint32_t>(dados[n - 4 + i]) << (8 * i);
    if (crcGuardado != qo::pacote::crc32(carga.data(), carga.size())) return recusar(erro, "CRC mismatch");

    Cursor c(carga.data(), carga.size());
    EstadoLocal lido;
    lido.versao = c.texto();
    lido.serie = static_cast<int64_t>(c.numero(8));
    const uint64_t quantos = c.numero(4);
    if (!c.ok()) return recusar(erro, "truncated header");
    // The count is checked against the bytes that are there, record by
    // record; nothing is reserved from it.
    for (uint64_t i = 0; i < quantos; ++i) {
        ArquivoInstalado a;
        a.caminho = c.texto();
        a.tamanho = c.numero(8);
        a.modificado = c.numero(8);
        if (!c.ok() || c.resta() < 32) return recusar(erro, "truncated record");
        const std::string hash = c.bytes(32);
        Digest d{};
        std::copy(hash.begin(), hash.end(), d.begin());
        a.sha256 = paraHex(d);
        // A path that breaks the rules is never followed (not even to look at
        // its size); the record goes, the others stay valid.
        if (caminhoAceito(a.caminho)) lido.arquivos.push_back(std::move(a));
    }
    if (c.resta() != 0) return recusar(erro, "bytes after the last record");
    estado = std::move(lido);
    return true;
}

bool gravarEstadoLocal(const std::string& caminho, const EstadoLocal& estado, std::string* erro) {
    const std::vector<uint8_t> bytes = encodeLocalState(estado);
    std::error_code ec;
    const std::filesystem::path pai = std::filesystem::path(caminho).parent_path();
    if (!pai.empty()) std::filesystem::create_directories(pai, ec);
    // The bytes reach the disk before the rename, and the rename the disk
    // before the answer, so that a crash or a full disk leaves either the old
    // file or the whole new one, never an empty one.
    return plataforma::gravarArquivoAtomico(
        caminho, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), erro,
        [] { mark(kMarkStateWritten); });
}

bool lerEstadoLocal(const std::string& caminho, EstadoLocal& estado, std::string* erro) {
    estado = EstadoLocal{};
    std::FILE* f = std::fopen(caminho.c_str(), "rb");
    if (!f) return recusar(erro, "cannot open");
    // The size is judged before a byte is read: a huge file here is damage
    // or mischief, never a state this program wrote.
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kLocalStateSizeLimit) {
        std::fclose(f);
        return recusar(erro, "not a regular file of at most 8 MiB");
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    const bool falhou = std::ferror(f) != 0;
    std::fclose(f);
    if (falhou) return recusar(erro, "read error");
    return decodeLocalState(bytes.data(), bytes.size(), estado, erro);
}

}  // namespace ovira::client::atualizador
