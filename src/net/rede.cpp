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

#include "plataforma/biblioteca.h"
#include "plataforma/pasta_usuario.h"
#include "plataforma/ascii.h"

namespace ovira::rede {

namespace fs = std::filesystem;

namespace {

std::mutex& mutexRede() {
    static std::mutex m;
    return m;
}
bool g_iniciada = false;
Entradas g_entradas;
Carregador g_carregador;

bool carregarComDlopen(const std::string& path, Entradas& out, std::string* erro) {
    // Every library loaded stays loaded for the whole process; a failed start
    // may be retried with another path, so several may be kept.
    static std::vector<plataforma::Biblioteca> abertas;
    plataforma::Biblioteca b;
    if (!b.abrir(path, erro)) return false;
    out.iniciar = reinterpret_cast<decltype(out.iniciar)>(b.simbolo("qotsnet_iniciar"));
    out.estado = reinterpret_cast<decltype(out.estado)>(b.simbolo("qotsnet_estado"));
    out.ip = reinterpret_cast<decltype(out.ip)>(b.simbolo("qotsnet_ip"));
    out.discar = reinterpret_cast<decltype(out.discar)>(b.simbolo("qotsnet_discar"));
    out.parar = reinterpret_cast<decltype(out.parar)>(b.simbolo("qotsnet_parar"));
    abertas.push_back(b);
    return true;
}

std::string envTexto(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Overwrites a key's bytes in a way the optimizer may not drop.
void apagar(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

std::string textoDe(const char* buf, size_t size) {
    return std::string(buf, strnlen(buf, size));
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

void definirCarregador(Carregador carregador) {
    std::lock_guard<std::mutex> lock(mutexRede());
    g_carregador = std::move(carregador);
}

std::string pastaPadrao() {
    std::string base = plataforma::pastaLocalUsuario();
    if (base.empty()) return {};
    return base + "/Qo 42.17RV/rede";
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

    // No key is built into the program: it comes from the option or the
    // environment, so a copy of the executable gives nobody access.
    std::string chave = opcoes.chave.empty() ? envTexto("OVIRA_REDE_CHAVE") : opcoes.chave;
    if (chave.empty()) {
        return falha("chave da rede do jogo não configurada (opção da chave ou OVIRA_REDE_CHAVE); "
                     "rede do jogo indisponível");
    }

    std::string path = opcoes.biblioteca;
    if (path.empty()) path = envTexto("OVIRA_REDE_DLL");
    if (path.empty()) {
        // This build carries no packed library.
        apagar(chave);
        return falha("a rede do jogo não veio neste executável");
    }

    Entradas e;
    std::string motivo;
    bool carregou = g_carregador ? g_carregador(path, e, &motivo) : carregarComDlopen(path, e, &motivo);
    if (!carregou) {
        apagar(chave);
        return falha("não foi possível carregar a rede do jogo (" + path + ", erro " + motivo + ")");
    }
    if (!e.completas()) {
        apagar(chave);
        return falha("a rede do jogo deste executável está incompleta");
    }

    std::string nome = opcoes.nomeNo.empty() ? nomeDoNo(pasta) : opcoes.nomeNo;
    int r = e.iniciar(chave.c_str(), pasta.c_str(), nome.c_str(), "", opcoes.log ? 1 : 0);
    apagar(chave);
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
    std::string h = lowerAscii(host);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    if (h.size() >= 15 && h.compare(0, 15, "fd7a:115c:a1e0:") == 0) return true;
    std::string sufixo = kSufixoDns;
    if (terminaCom(h, sufixo) || terminaCom(h, sufixo + ".")) return true;
    for (const std::string& n : hostsDaRede)
        if (!n.empty() && lowerAscii(n) == h) return true;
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
    std::string h = host;
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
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
