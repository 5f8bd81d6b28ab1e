#include "plataforma/fonts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ovira::plataforma {
namespace {

namespace fs = std::filesystem;

// The files a default interface font may come from, best first. The fixed
// paths are where the common distributions install them; the bare names are
// looked for below the font folders when none of those paths exists.
const char* const kCaminhosConhecidos[] = {
#ifdef _WIN32
    "C:/Windows/Fonts/tahoma.ttf",
    "C:/Windows/Fonts/segoeui.ttf",
    "C:/Windows/Fonts/arial.ttf",
    "C:/Windows/Fonts/verdana.ttf",
#endif
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/liberation/LiberationSans-Regular.ttf",
#ifdef __APPLE__
    "/Library/Fonts/Arial.ttf",
    "/System/Library/Fonts/Supplemental/Arial.ttf",
#endif
};

const char* const kNomesProcurados[] = {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"};

// Font trees are shallow; a bound keeps a strange folder (a loop of links,
// a huge home folder) from stalling the start-up.
constexpr int kProfundidadeMaxima = 4;
constexpr int kEntradasMaximas = 20000;

bool pastaExiste(const std::string& caminho) {
    std::error_code erro;
    return fs::is_directory(caminho, erro);
}

void acrescentarSeExiste(std::vector<std::string>& pastas, const std::string& caminho) {
    if (caminho.empty() || !pastaExiste(caminho)) return;
    for (const auto& p : pastas) {
        if (p == caminho) return;
    }
    pastas.push_back(caminho);
}

// First file named `nome` below `raiz`, depth-first in name order so that the
// answer does not depend on the order the file system lists entries in.
std::string procurar(const fs::path& raiz, const std::string& nome, int profundidade,
                     int& orcamento) {
    if (profundidade > kProfundidadeMaxima) return {};
    std::error_code erro;
    fs::directory_iterator it(raiz, fs::directory_options::skip_permission_denied, erro);
    if (erro) return {};
    std::vector<fs::path> arquivos;
    std::vector<fs::path> subpastas;
    for (; it != fs::directory_iterator(); it.increment(erro)) {
        if (erro || --orcamento < 0) break;
        const auto& entrada = *it;
        std::error_code e2;
        if (entrada.is_directory(e2)) {
            subpastas.push_back(entrada.path());
        } else if (entrada.path().filename() == nome) {
            arquivos.push_back(entrada.path());
        }
    }
    for (const auto& a : arquivos) {
        if (arquivoLegivel(a.string())) return a.string();
    }
    std::sort(subpastas.begin(), subpastas.end());
    for (const auto& s : subpastas) {
        auto achado = procurar(s, nome, profundidade + 1, orcamento);
        if (!achado.empty()) return achado;
    }
    return {};
}

}  // namespace

std::string procurarArquivo(const std::string& pasta, const std::string& nome) {
    int orcamento = kEntradasMaximas;
    return procurar(pasta, nome, 0, orcamento);
}

std::string variavelAmbiente(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? std::string(valor) : std::string();
}

bool arquivoLegivel(const std::string& caminho) {
    if (caminho.empty()) return false;
    std::error_code erro;
    if (!fs::is_regular_file(caminho, erro)) return false;
    std::ifstream arquivo(caminho, std::ios::binary);
    return arquivo.good();
}

std::vector<std::string> pastasDeFontes() {
    std::vector<std::string> pastas;
#ifdef _WIN32
    const std::string windir = variavelAmbiente("WINDIR");
    acrescentarSeExiste(pastas, (windir.empty() ? std::string("C:/Windows") : windir) + "/Fonts");
#else
    const std::string home = variavelAmbiente("HOME");
    const std::string dadosUsuario = variavelAmbiente("XDG_DATA_HOME");
    if (!dadosUsuario.empty()) acrescentarSeExiste(pastas, dadosUsuario + "/fonts");
    if (!home.empty()) {
        acrescentarSeExiste(pastas, home + "/.local/share/fonts");
        acrescentarSeExiste(pastas, home + "/.fonts");
    }
#ifdef __APPLE__
    if (!home.empty()) acrescentarSeExiste(pastas, home + "/Library/Fonts");
    acrescentarSeExiste(pastas, "/Library/Fonts");
    acrescentarSeExiste(pastas, "/System/Library/Fonts");
#endif
    acrescentarSeExiste(pastas, "/usr/local/share/fonts");
    acrescentarSeExiste(pastas, "/usr/share/fonts");
#endif
    return pastas;
}

std::vector<std::string> fontesPadrao() {
    std::vector<std::string> caminhos;
    bool algumLegivel = false;
    for (const char* c : kCaminhosConhecidos) {
        caminhos.emplace_back(c);
        algumLegivel = algumLegivel || arquivoLegivel(caminhos.back());
    }
    // Walking the font folders costs time at start-up: only when none of the
    // usual places has a font.
    if (algumLegivel) return caminhos;
    const auto pastas = pastasDeFontes();
    for (const char* nome : kNomesProcurados) {
        for (const auto& pasta : pastas) {
            auto achado = procurarArquivo(pasta, nome);
            if (!achado.empty()) {
                caminhos.push_back(std::move(achado));
                break;
            }
        }
    }
    return caminhos;
}

}  // namespace ovira::plataforma
