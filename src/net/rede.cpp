#include "net/rede.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <vector>

#include "ovira_network_key.h"
#include "plataforma/ascii.h"
#include "plataforma/biblioteca.h"
#include "plataforma/lzms.h"
#include "plataforma/pasta_usuario.h"
#include "plataforma/processo.h"
#include "plataforma/recurso_anexado.h"

namespace ovira::rede {

namespace fs = std::filesystem;

namespace {

// The library's five entry points. All texts are zero-terminated UTF-8.
struct Entradas {
    int (*iniciar)(const char* chave, const char* pasta, const char* nome, const char* extra, int log) = nullptr;
    int (*estado)(char* texto, int tamanho) = nullptr;
    void (*ip)(char* texto, int tamanho) = nullptr;
    int (*discar)(const char* host, uint16_t porta, int timeoutMs, char* erro, int tamanho) = nullptr;
    void (*parar)() = nullptr;

    bool completas() const { return iniciar && estado && ip && discar && parar; }
};

std::mutex& mutexRede() {
    static std::mutex m;
    return m;
}
bool g_iniciada = false;
Entradas g_entradas;

// The key compiled into the build, in writable memory so that it can be
// wiped once the library has it.
char g_chaveCompilada[] = OVIRA_BUILD_NETWORK_KEY;

// This program's offset basis of the library hash (not the published one)
// and the FNV prime.
constexpr uint64_t kBaseHash = 0x6a09e667f3bcc909ull;
constexpr uint64_t kPrimoFnv = 0x100000001b3ull;

uint64_t fnvSeguir(uint64_t h, const uint8_t* bytes, size_t tamanho) {
    for (size_t i = 0; i < tamanho; ++i) {
        h ^= bytes[i];
        h *= kPrimoFnv;
    }
    return h;
}

uint64_t lerU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{p[i]} << (8 * i);
    return v;
}

void porU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The hash of a file read in pieces of 1 MiB; false when it cannot be read.
bool hashDoArquivo(const fs::path& arquivo, uint64_t& hash) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) return false;
    std::vector<char> pedaco(size_t{1} << 20);
    uint64_t h = kBaseHash;
    while (in) {
        in.read(pedaco.data(), static_cast<std::streamsize>(pedaco.size()));
        h = fnvSeguir(h, reinterpret_cast<const uint8_t*>(pedaco.data()), static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return false;
    hash = h;
    return true;
}

// A regular file (no link) of that size and hash.
bool arquivoConfere(const fs::path& arquivo, uint64_t tamanho, uint64_t hash) {
    std::error_code ec;
    if (fs::symlink_status(arquivo, ec).type() != fs::file_type::regular) return false;
    if (fs::file_size(arquivo, ec) != tamanho || ec) return false;
    uint64_t h = 0;
    return hashDoArquivo(arquivo, h) && h == hash;
}

bool carregar(const std::string& path, Entradas& out, std::string* erro) {
    // Every library loaded stays loaded for the whole process.
    plataforma::Biblioteca b;
    if (!b.abrir(path, erro)) return false;
    out.iniciar = reinterpret_cast<decltype(out.iniciar)>(b.simbolo("qotsnet_iniciar"));
    out.estado = reinterpret_cast<decltype(out.estado)>(b.simbolo("qotsnet_estado"));
    out.ip = reinterpret_cast<decltype(out.ip)>(b.simbolo("qotsnet_ip"));
    out.discar = reinterpret_cast<decltype(out.discar)>(b.simbolo("qotsnet_discar"));
    out.parar = reinterpret_cast<decltype(out.parar)>(b.simbolo("qotsnet_parar"));
    return true;
}

std::string envTexto(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Overwrites a key's bytes in a way the optimizer may not drop.
void apagar(char* bytes, size_t tamanho) {
    volatile char* p = bytes;
    for (size_t i = 0; i < tamanho; ++i) p[i] = 0;
}

void apagar(std::string& s) {
    apagar(s.data(), s.size());
    s.clear();
}

// Wipes the program's copy of the key however the start ends.
struct ChaveEmUso {
    std::string texto;
    ~ChaveEmUso() { apagar(texto); }
};

std::string textoDe(const char* buf, size_t size) {
    return std::string(buf, strnlen(buf, size));
}

// An IPv6 address may come in brackets ("[fd7a::1]"); the node and the
// names list know it bare.
std::string semColchetes(std::string host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host;
}

bool terminaCom(const std::string& s, const std::string& fim) {
    return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}

bool nomeValido(const std::string& nome) {
    if (nome.size() != 14 || nome.compare(0, 8, "jogador-") != 0) return false;
    for (size_t i = 8; i < 14; ++i) {
        char c = nome[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

std::string pastaPadrao() {
    const std::string base = plataforma::pastaUsuario();
    if (base.empty()) return {};
    return base + "/Qo 42.17RV/rede";
}

uint64_t hashBiblioteca(const uint8_t* bytes, size_t tamanho) { return fnvSeguir(kBaseHash, bytes, tamanho); }

std::string nomeDesempacotado(uint64_t hash) {
    char nome[48];
    std::snprintf(nome, sizeof nome, "qotsnet-%016llx.so", static_cast<unsigned long long>(hash));
    return nome;
}

bool montarRecurso(const std::vector<uint8_t>& biblioteca, std::vector<uint8_t>& recurso, std::string* erro) {
    if (biblioteca.empty() || biblioteca.size() > kTamanhoMaximo) {
        if (erro) *erro = "the library must have 1 to 2147483648 bytes";
        return false;
    }
    std::vector<uint8_t> comprimido;
    if (!plataforma::comprimirLzms(biblioteca, comprimido, erro)) return false;
    recurso = {'Q', 'O', 'T', 'S'};
    porU64(recurso, biblioteca.size());
    porU64(recurso, hashBiblioteca(biblioteca.data(), biblioteca.size()));
    recurso.insert(recurso.end(), comprimido.begin(), comprimido.end());
    return true;
}

bool desempacotar(const std::string& executavel, const std::string& pasta, std::string* caminho, std::string* erro) {
    auto falha = [&](const std::string& texto) {
        if (erro) *erro = texto;
        return false;
    };
    std::vector<uint8_t> recurso;
    const plataforma::Recurso lido =
        executavel.empty() ? plataforma::Recurso::Ausente : plataforma::lerRecursoAnexado(executavel, kRecurso, recurso);
    if (lido == plataforma::Recurso::Ausente) return falha("a rede do jogo não veio neste executável");
    const std::string danificado = "recurso da rede do jogo danificado";
    if (lido != plataforma::Recurso::Ok || recurso.size() < kCabecalho || std::memcmp(recurso.data(), "QOTS", 4) != 0)
        return falha(danificado);
    const uint64_t tamanho = lerU64(recurso.data() + 4);
    const uint64_t hash = lerU64(recurso.data() + 12);
    if (tamanho == 0 || tamanho > kTamanhoMaximo) return falha(danificado);

    const std::string nome = nomeDesempacotado(hash);
    const fs::path alvo = fs::u8path(pasta) / nome;
    auto pronto = [&] {
        if (caminho) *caminho = alvo.string();
        return true;
    };
    if (arquivoConfere(alvo, tamanho, hash)) return pronto();

    std::vector<uint8_t> biblioteca;
    const plataforma::Descompressao d = plataforma::descomprimirLzms(
        recurso.data() + kCabecalho, recurso.size() - kCabecalho, static_cast<size_t>(tamanho), biblioteca);
    if (d == plataforma::Descompressao::SemDescompressor) return falha("descompressor do Windows indisponível");
    if (d != plataforma::Descompressao::Ok || biblioteca.size() != tamanho ||
        hashBiblioteca(biblioteca.data(), biblioteca.size()) != hash)
        return falha(danificado + " (descompressão)");

    // Older versions and temporary files left behind go now.
    std::error_code ec;
    for (fs::directory_iterator it(fs::u8path(pasta), ec), fim; !ec && it != fim; it.increment(ec)) {
        const std::string entrada = it->path().filename().string();
        if (entrada.size() >= 8 && entrada.compare(0, 8, "qotsnet-") == 0 && entrada != nome) {
            std::error_code apagando;
            fs::remove(it->path(), apagando);
        }
    }
    if (ec) return falha("não foi possível ler a pasta da rede do jogo (" + pasta + ")");

    const std::string naoGravou = "não foi possível gravar a rede do jogo em " + pasta;
    fs::path temporario = alvo;
    temporario += ".tmp";
    {
        std::ofstream out(temporario, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(biblioteca.data()), static_cast<std::streamsize>(biblioteca.size()));
        out.close();
        if (!out) {
            fs::remove(temporario, ec);
            return falha(naoGravou);
        }
    }
    fs::rename(temporario, alvo, ec);
    if (ec) {
        std::error_code apagando;
        fs::remove(temporario, apagando);
        // Another copy of the program may have written it meanwhile.
        if (arquivoConfere(alvo, tamanho, hash)) return pronto();
        return falha(naoGravou);
    }
    return pronto();
}

std::string nomeDoNo(const std::string& pasta) {
    fs::path arquivo = fs::u8path(pasta) / "nome.txt";
    {
        std::ifstream in(arquivo, std::ios::binary);
        std::string linha;
        if (in && std::getline(in, linha)) {
            while (!linha.empty() && (linha.back() == '\r' || linha.back() == ' ' || linha.back() == '\t'))
                linha.pop_back();
            if (nomeValido(linha)) return linha;
        }
    }
    std::random_device rd;
    char buf[32];
    std::snprintf(buf, sizeof buf, "jogador-%06x", static_cast<unsigned>(rd()) & 0xFFFFFFu);
    std::string nome = buf;
    std::error_code ec;
    fs::create_directories(fs::u8path(pasta), ec);
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out << nome << '\n';
    return nome;
}

bool iniciar(const Opcoes& opcoes, std::string* erro) {
    std::lock_guard<std::mutex> lock(mutexRede());
    if (g_iniciada) return true;
    auto falha = [&](const std::string& texto) {
        if (erro) *erro = texto;
        return false;
    };

    std::string pasta = opcoes.pastaEstado.empty() ? pastaPadrao() : opcoes.pastaEstado;
    std::error_code ec;
    if (!pasta.empty()) fs::create_directories(fs::u8path(pasta), ec);
    if (pasta.empty() || !fs::is_directory(fs::u8path(pasta), ec))
        return falha("não foi possível criar a pasta da rede do jogo (" + pasta + ")");

    // Copied straight into the one string that is wiped on the way out.
    ChaveEmUso chave;
    chave.texto.assign(opcoes.chave.empty() ? g_chaveCompilada : opcoes.chave.c_str());
    if (chave.texto.empty()) return falha("este cliente foi compilado sem a chave da rede do jogo");

    std::string path = opcoes.biblioteca;
    if (path.empty()) path = envTexto("OVIRA_REDE_DLL");
    if (path.empty() && !desempacotar(plataforma::caminhoExecutavel(), pasta, &path, erro)) return false;

    Entradas e;
    std::string motivo;
    if (!carregar(path, e, &motivo))
        return falha("não foi possível carregar a rede do jogo (" + path + ", erro " + motivo + ")");
    if (!e.completas()) return falha("a rede do jogo deste executável está incompleta");

    std::string nome = opcoes.nomeNo.empty() ? nomeDoNo(pasta) : opcoes.nomeNo;
    const int r = e.iniciar(chave.texto.c_str(), pasta.c_str(), nome.c_str(), "", opcoes.log ? 1 : 0);
    // The library has the key now: neither copy of it stays behind.
    apagar(chave.texto);
    apagar(g_chaveCompilada, sizeof g_chaveCompilada);
    if (r != 0) return falha("a rede do jogo já estava iniciada");

    g_entradas = e;
    g_iniciada = true;
    std::vector<std::string> hosts = opcoes.hostsDaRede;
    setConnectRedirect([hosts](const std::string& host, uint16_t porta, int timeoutMs, std::string* outHost,
                               uint16_t* outPort, std::string* error) {
        return discar(hosts, host, porta, timeoutMs, outHost, outPort, error);
    });
    return true;
}

int estado(std::string* texto) {
    decltype(Entradas::estado) f = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutexRede());
        if (g_iniciada) f = g_entradas.estado;
    }
    if (!f) {
        if (texto) texto->clear();
        return 0;
    }
    std::array<char, 512> buf{};
    int s = f(buf.data(), static_cast<int>(buf.size()));
    if (s < 0 || s > 5) s = 5;
    if (texto) *texto = textoDe(buf.data(), buf.size());
    return s;
}

bool estadoFinal(int s) { return s == 0 || s == 2 || s == 3 || s == 5; }

std::string meuIp() {
    decltype(Entradas::ip) f = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutexRede());
        if (g_iniciada) f = g_entradas.ip;
    }
    if (!f) return {};
    std::array<char, 64> buf{};
    f(buf.data(), static_cast<int>(buf.size()));
    return textoDe(buf.data(), buf.size());
}

std::string descricao(int s, const std::string& textoBiblioteca) {
    switch (s) {
    case 0: return "A rede do jogo não está ligada.";
    case 1: return "Conectando à rede do jogo...";
    case 2: return "Conectado à rede do jogo.";
    case 3:
        return "A chave de acesso à rede do jogo expirou ou foi revogada.\n"
               "Baixe o cliente atualizado ou fale com o administrador do servidor.";
    case 4:
        return "Sem conexão com a internet.\n"
               "Verifique a rede deste aparelho; o jogo continua tentando...";
    default:
        return textoBiblioteca.empty() ? std::string("Falha na rede do jogo.")
                                       : "Falha na rede do jogo: " + textoBiblioteca;
    }
}

bool ehDaRede(const std::string& host, const std::vector<std::string>& hostsDaRede) {
    if (isDottedIPv4(host)) {
        int a = std::atoi(host.c_str());
        size_t ponto = host.find('.');
        int b = std::atoi(host.c_str() + ponto + 1);
        return a == 100 && b >= 64;
    }
    const std::string h = semColchetes(toLower(host));
    if (h.size() >= 15 && h.compare(0, 15, "fd7a:115c:a1e0:") == 0) return true;
    std::string sufixo = kSufixoDns;
    if (terminaCom(h, sufixo) || terminaCom(h, sufixo + ".")) return true;
    for (const std::string& n : hostsDaRede)
        if (!n.empty() && toLower(n) == h) return true;
    return false;
}

Destino discar(const std::vector<std::string>& hostsDaRede, const std::string& host, uint16_t porta,
               int timeoutMs, std::string* hostSaida, uint16_t* portaSaida, std::string* erro) {
    if (!ehDaRede(host, hostsDaRede)) return Destino::Direto;
    std::string texto;
    int s = estado(&texto);
    if (s == 0 || s == 3 || s == 5) {
        if (erro) *erro = descricao(s, texto);
        return Destino::Falhar;
    }
    const std::string h = semColchetes(host);
    // While the node is still joining, the first connection waits for it.
    int piso = s == 2 ? 8000 : 45000;
    int t = std::max(timeoutMs, piso);

    decltype(Entradas::discar) f = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutexRede());
        if (g_iniciada) f = g_entradas.discar;
    }
    std::array<char, 512> buf{};
    int r = f ? f(h.c_str(), porta, t, buf.data(), static_cast<int>(buf.size())) : 0;
    if (r >= 1 && r <= 65535) {
        if (hostSaida) *hostSaida = "127.0.0.1";
        if (portaSaida) *portaSaida = static_cast<uint16_t>(r);
        return Destino::Redirecionar;
    }
    if (erro) *erro = "rede do jogo: " + textoDe(buf.data(), buf.size());
    return Destino::Falhar;
}

}  // namespace ovira::rede
