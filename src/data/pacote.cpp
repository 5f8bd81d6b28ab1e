// The package format: keystream, checksum, names, and the reader of one file.
#include "data/pacote.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <new>

#include "data/disk_file.h"
#include "data/classic_keys.h"
#include "data/vector_crc.h"
#include "data/byte_cursor.h"

namespace qo::pacote {

namespace {

constexpr size_t kCiclo = 4096;
using FluxoChave = std::array<uint8_t, kCiclo>;

constexpr uint32_t kMult = 1664525u, kSoma = 1013904223u;
constexpr size_t kPistas = 32;

// kPistas steps of the generator at once: s(n+32) = kMultSalto * s(n) + kSomaSalto.
constexpr std::pair<uint32_t, uint32_t> saltoDasPistas() {
    uint32_t mult = 1, soma = 0;
    for (size_t i = 0; i < kPistas; ++i) {
        mult *= kMult;
        soma = soma * kMult + kSoma;
    }
    return {mult, soma};
}
constexpr uint32_t kMultSalto = saltoDasPistas().first, kSomaSalto = saltoDasPistas().second;

// The two loops that every entry byte passes through get a second build for
// processors with 256-bit and with 512-bit vectors, chosen once when the
// program loads.
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define OVIRA_VETORIAL __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define OVIRA_VETORIAL
#endif

// The first bytes of the keystream (all 4096 unless fewer are needed). The
// generator is run as 32 interleaved lanes that jump 32 steps at a time: the
// same bytes as one step after another, without the serial chain of 4096
// multiplications that would dominate the read of a small entry.
OVIRA_VETORIAL void preencherFluxo(uint32_t semente, uint8_t* fluxo, size_t necessarios) {
    uint32_t estado = semente != 0 ? semente : ovira::data::chaves::kPackageDefaultSeed;
    uint32_t pistas[kPistas];
    for (uint32_t& p : pistas) p = estado = estado * kMult + kSoma;
    const size_t fim = std::min(necessarios, kCiclo);
    for (size_t base = 0; base < fim; base += kPistas) {
        for (size_t i = 0; i < kPistas; ++i) {
            fluxo[base + i] = static_cast<uint8_t>(pistas[i] >> 24);
            pistas[i] = pistas[i] * kMultSalto + kSomaSalto;
        }
    }
}

FluxoChave fluxoDe(uint32_t semente, size_t necessarios = kCiclo) {
    FluxoChave fluxo;
    preencherFluxo(semente, fluxo.data(), necessarios);
    return fluxo;
}

OVIRA_VETORIAL void xorCom(uint8_t* buffer, const uint8_t* fluxo, size_t tamanho) {
    for (size_t i = 0; i < tamanho; ++i) buffer[i] ^= fluxo[i];
}

// XORs buffer bytes that sit at absolute position inicio.. of the stream.
void aplicar(const uint8_t* fluxo, uint8_t* buffer, size_t tamanho, uint64_t inicio) {
    size_t fase = static_cast<size_t>(inicio % kCiclo);
    while (tamanho > 0) {
        const size_t n = std::min(tamanho, kCiclo - fase);
        xorCom(buffer, fluxo + fase, n);
        buffer += n;
        tamanho -= n;
        fase = 0;
    }
}

// One slice of a mapped entry, deciphered into the caller's buffer and
// checksummed on the way; runs under the mapping's guard, so it only
// touches plain memory. Slices start at a whole keystream period.
struct FatiaMapeada {
    uint8_t* destino;
    const uint8_t* fluxo;
    uint32_t crc;
};

void decifrarDoMapa(const uint8_t* origem, size_t tamanho, void* contexto) {
    auto* fatia = static_cast<FatiaMapeada*>(contexto);
    fatia->crc = ovira::data::decifrarComCrc(fatia->destino, origem, fatia->fluxo, tamanho, fatia->crc);
}

std::string comPrefixo(const std::string& caminho, std::string_view mensagem) {
    std::string out = caminho;
    out += ": ";
    out += mensagem;
    return out;
}

bool falha(std::string* erro, std::string texto) {
    if (erro) *erro = std::move(texto);
    return false;
}

}  // namespace

void embaralhar(uint8_t* buffer, size_t tamanho, uint32_t semente) {
    if (buffer == nullptr || tamanho == 0) return;
    aplicar(fluxoDe(semente, tamanho).data(), buffer, tamanho, 0);
}

uint32_t crc32(const uint8_t* dados, size_t tamanho, uint32_t inicio) {
    return ovira::data::crc32Continuado(inicio, dados, tamanho);
}

namespace {

uint32_t sementeNormalizada(std::string_view normalizado) {
    uint32_t h = 2166136261u;
    for (unsigned char c : normalizado) {
        h ^= c;
        h *= 16777619u;
    }
    return h ^ ovira::data::chaves::kPackageEntryWord;
}

}  // namespace

uint32_t fnv1a32(std::string_view nome) { return sementeNormalizada(normalizar(nome)); }

std::string normalizar(std::string_view caminho) {
    std::string out;
    out.reserve(caminho.size());
    for (char c : caminho) {
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    for (size_t at; out.size() >= 3 && (at = out.find("/./")) != std::string::npos;) out.erase(at + 1, 2);
    while (out.size() >= 2 && out.compare(0, 2, "./") == 0) out.erase(0, 2);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool Leitor::abrir(const std::string& caminhoPacote, std::string* erro) {
    // A refused package leaves the reader empty.
    auto esvaziar = [&] {
        entradas.clear();
        indice.clear();
        sementes_.clear();
        arquivo_.reset();
        mapa_.reset();
    };
    esvaziar();
    caminho = caminhoPacote;
    auto recusa = [&](std::string_view mensagem) {
        esvaziar();
        return falha(erro, comPrefixo(caminho, mensagem));
    };

    auto arquivo = std::make_shared<ovira::data::ArquivoDisco>(caminho);
    if (!arquivo->isOpen() || !arquivo->isRegular()) return recusa("não abriu");
    uint8_t cabecalho[kTamanhoCabecalho];
    if (!arquivo->readAt(0, cabecalho, sizeof cabecalho)) return recusa("menor que o cabeçalho");

    if (std::memcmp(cabecalho, "QOPK", 4) != 0) return recusa("não é um pacote QOPK");
    ovira::data::ByteCursor cab(cabecalho, sizeof cabecalho);
    cab.skip(4);
    uint16_t versao = cab.u16();
    cab.skip(2);
    uint32_t quantidade = cab.u32();
    uint32_t tamanhoIndice = cab.u32();
    uint64_t offsetIndice = cab.u64();
    uint32_t crcIndice = cab.u32();
    cab.skip(4);
    uint32_t crcCabecalho = cab.u32();
    if (crc32(cabecalho, 32) != crcCabecalho) return recusa("cabeçalho corrompido");
    if (versao != 1) return recusa("versão " + std::to_string(versao) + " desconhecida");

    auto tamanhoArquivo = arquivo->size();
    if (!tamanhoArquivo || offsetIndice < kTamanhoCabecalho || offsetIndice > *tamanhoArquivo ||
        *tamanhoArquivo - offsetIndice != tamanhoIndice)
        return recusa("índice fora do arquivo (arquivo truncado?)");

    std::vector<uint8_t> bytesIndice;
    try {
        bytesIndice.resize(tamanhoIndice);
    } catch (const std::bad_alloc&) {
        return recusa("índice ilegível");
    }
    if (tamanhoIndice > 0 && !arquivo->readAt(offsetIndice, bytesIndice.data(), bytesIndice.size()))
        return recusa("índice ilegível");
    embaralhar(bytesIndice.data(), bytesIndice.size(), ovira::data::chaves::kPackageIndexSeed);
    if (crc32(bytesIndice.data(), bytesIndice.size()) != crcIndice) return recusa("índice corrompido");

    // The smallest record is 22 bytes, so the index bounds what the count may claim.
    entradas.reserve(std::min<size_t>(quantidade, bytesIndice.size() / 22));
    ovira::data::ByteCursor cur(bytesIndice.data(), bytesIndice.size());
    for (uint32_t i = 0; i < quantidade; ++i) {
        if (!cur.has(2)) return recusa("índice curto");
        uint16_t n = cur.u16();
        if (!cur.has(size_t{n} + 20)) return recusa("índice curto");
        Entrada e;
        e.nome = cur.text(n);
        e.offset = cur.u64();
        e.tamanho = cur.u64();
        e.crc = cur.u32();
        if (e.offset < kTamanhoCabecalho || e.offset > offsetIndice || e.tamanho > offsetIndice - e.offset)
            return recusa("entrada fora do arquivo: " + e.nome);
        entradas.push_back(std::move(e));
    }
    // Bytes after the last record (also any index at all under a count of 0)
    // mean the count and the index disagree about what the package holds.
    if (cur.remaining() != 0) return recusa("índice com sobra");

    ordenarIndice();

    // Entries are read straight from a mapping of the checked file; where the
    // system cannot map it, through the descriptor.
    auto mapa = std::make_shared<const ovira::data::MapaArquivo>(*arquivo, *tamanhoArquivo);
    if (mapa->isMapped()) mapa_ = std::move(mapa);
    arquivo_ = std::move(arquivo);
    return true;
}

namespace {

// The first 16 bytes of a name as two big-endian numbers, zero-padded: when
// two names' keys differ they order the names as their bytes do, so the sort
// compares whole names only where the keys tie.
struct ChaveNome {
    uint64_t alta = 0, baixa = 0;
    uint32_t posicao = 0;
};

ChaveNome chaveDe(std::string_view nome, uint32_t posicao) {
    ChaveNome chave;
    chave.posicao = posicao;
    for (size_t i = 0; i < 16; ++i) {
        const uint64_t byte = i < nome.size() ? static_cast<unsigned char>(nome[i]) : 0;
        (i < 8 ? chave.alta : chave.baixa) |= byte << (8 * (7 - i % 8));
    }
    return chave;
}

}  // namespace

void Leitor::ordenarIndice() {
    // Sorting small keys and moving each name once is much cheaper than
    // sorting the (name, position) pairs themselves.
    std::vector<std::string> nomes(entradas.size());
    std::vector<ChaveNome> chaves(entradas.size());
    sementes_.resize(entradas.size());
    for (size_t i = 0; i < entradas.size(); ++i) {
        nomes[i] = normalizar(entradas[i].nome);
        chaves[i] = chaveDe(nomes[i], static_cast<uint32_t>(i));
        sementes_[i] = sementeNormalizada(nomes[i]);
    }
    std::sort(chaves.begin(), chaves.end(), [&](const ChaveNome& a, const ChaveNome& b) {
        if (a.alta != b.alta) return a.alta < b.alta;
        if (a.baixa != b.baixa) return a.baixa < b.baixa;
        if (const int c = nomes[a.posicao].compare(nomes[b.posicao]); c != 0) return c < 0;
        return a.posicao < b.posicao;
    });
    indice.clear();
    indice.reserve(chaves.size());
    for (const ChaveNome& chave : chaves) indice.emplace_back(std::move(nomes[chave.posicao]), static_cast<int>(chave.posicao));
}

int Leitor::procurar(std::string_view nome) const {
    std::string chave = normalizar(nome);
    auto it = std::lower_bound(indice.begin(), indice.end(), chave,
                               [](const std::pair<std::string, int>& a, const std::string& b) { return a.first < b; });
    if (it == indice.end() || it->first != chave) return -1;
    return it->second;
}

bool Leitor::ler(int posicao, std::vector<uint8_t>& saida, std::string* erro) const {
    if (posicao < 0 || static_cast<size_t>(posicao) >= entradas.size()) {
        saida.clear();
        return falha(erro, "entrada inexistente");
    }
    const Entrada& e = entradas[static_cast<size_t>(posicao)];
    auto naoLeu = [&] {
        saida.clear();
        saida.shrink_to_fit();
        return falha(erro, comPrefixo(caminho, "não leu " + e.nome));
    };

    if (!arquivo_ || e.tamanho > SIZE_MAX / 2) return naoLeu();
    const size_t total = static_cast<size_t>(e.tamanho);
    // A buffer the caller reuses is written over where it already has bytes,
    // without zeroing them first; one too small is emptied before it grows,
    // so that its old bytes are not copied along.
    if (saida.capacity() < total) saida.clear();
    if (saida.size() > total) saida.resize(total);
    try {
        saida.reserve(total);
    } catch (const std::bad_alloc&) {
        return naoLeu();
    }

    // Decipher and checksum a slice at a time, so that each slice is still
    // in the nearest cache for the checksum where the two passes are apart;
    // the slice also bounds the zeroing that growing the output costs.
    constexpr size_t kFatia = 16 * 1024;
    static_assert(kFatia % kCiclo == 0);
    const FluxoChave fluxo = fluxoDe(sementes_[static_cast<size_t>(posicao)], total);
    if (mapa_) mapa_->prefetch(e.offset, total);
    uint32_t crc = 0;
    for (size_t feito = 0; feito < total;) {
        const size_t n = std::min(kFatia, total - feito);
        if (saida.size() < feito + n) saida.resize(feito + n);
        uint8_t* fatia = saida.data() + feito;
        if (mapa_) {
            FatiaMapeada contexto{fatia, fluxo.data(), crc};
            if (!mapa_->readGuarded(e.offset + feito, n, &decifrarDoMapa, &contexto)) return naoLeu();
            crc = contexto.crc;
        } else {
            if (!arquivo_->readAt(e.offset + feito, fatia, n)) return naoLeu();
            aplicar(fluxo.data(), fatia, n, feito);
            crc = crc32(fatia, n, crc);
        }
        feito += n;
    }
    if (crc != e.crc) {
        // A mapping reads zeros, not an error, past the end of a file cut
        // short inside the entry's last page: that is a failed read too.
        const auto tamanhoAgora = arquivo_->size();
        if (mapa_ && (!tamanhoAgora || *tamanhoAgora < e.offset + e.tamanho)) return naoLeu();
        saida.clear();
        saida.shrink_to_fit();
        return falha(erro, comPrefixo(caminho, e.nome + " corrompido (CRC32)"));
    }
    return true;
}

}  // namespace qo::pacote
