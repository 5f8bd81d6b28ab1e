// The process-wide mount list and the reads that go through it.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "data/disk_file.h"
#include "data/pacote.h"
#include "plataforma/ascii.h"

namespace qo::pacote {

namespace {

struct ListaMontagens {
    std::mutex mutex;
    std::vector<Montagem> montagens;
};

ListaMontagens& lista() {
    static ListaMontagens instancia;
    return instancia;
}

struct Resolucao {
    bool coberto = false;
    const Montagem* montagem = nullptr;  // the covering mount
    int posicao = -1;                    // entry in montagem->leitor, or -1
};

// Must be called with the mount list's mutex held.
Resolucao localizar(const std::vector<Montagem>& montagens, const std::string& caminho) {
    std::string n = normalizar(caminho);
    Resolucao r;
    for (const Montagem& m : montagens) {
        const std::string& raiz = m.raizNormalizada;
        if (n == raiz) {
            r.coberto = true;
            if (!r.montagem) r.montagem = &m;
            continue;
        }
        if (n.size() > raiz.size() + 1 && n.compare(0, raiz.size(), raiz) == 0 && n[raiz.size()] == '/') {
            r.coberto = true;
            int pos = m.leitor->procurar(std::string_view(n).substr(raiz.size() + 1));
            if (pos >= 0) {
                r.montagem = &m;
                r.posicao = pos;
                return r;
            }
            if (!r.montagem) r.montagem = &m;
        }
    }
    return r;
}

std::string semBarrasFinais(std::string texto) {
    while (!texto.empty() && (texto.back() == '/' || texto.back() == '\\')) texto.pop_back();
    return texto;
}

}  // namespace

bool montar(const std::string& raiz, const std::string& pacote, std::string* erro) {
    std::string raizNormalizada = normalizar(raiz);
    std::string pacoteNormalizado = normalizar(pacote);
    auto& l = lista();
    {
        std::lock_guard<std::mutex> trava(l.mutex);
        for (const Montagem& m : l.montagens)
            if (m.raizNormalizada == raizNormalizada && normalizar(m.leitor->caminho) == pacoteNormalizado) return true;
    }
    // Opening reads the whole index; readers must not wait for that.
    auto leitor = std::make_shared<Leitor>();
    if (!leitor->abrir(pacote, erro)) return false;
    std::lock_guard<std::mutex> trava(l.mutex);
    l.montagens.push_back(Montagem{std::move(raizNormalizada), raiz, std::move(leitor)});
    return true;
}

std::vector<std::string> listarPacotes(const std::string& pasta) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator pastas(fs::path(pasta), ec);
    if (ec) return out;
    for (const fs::directory_entry& sub : pastas) {
        std::error_code e2;
        if (!sub.is_directory(e2)) continue;
        fs::directory_iterator arquivos(sub.path(), e2);
        if (e2) continue;
        for (const fs::directory_entry& arq : arquivos) {
            std::error_code e3;
            if (!arq.is_regular_file(e3)) continue;
            std::string nome = ovira::toLower(arq.path().filename().string());
            bool hd = nome == "hd.mpk" || (nome.size() >= 8 && nome.compare(0, 3, "hd-") == 0 &&
                                           nome.compare(nome.size() - 4, 4, ".mpk") == 0);
            if (hd) out.push_back(arq.path().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string raizHd(const std::string& pasta) { return semBarrasFinais(pasta) + "/@hd"; }

int montarPasta(const std::string& pasta, std::string* erro) {
    int montados = 0;
    std::string raiz = raizHd(pasta);
    for (const std::string& pacote : listarPacotes(pasta)) {
        std::string motivo;
        if (montar(raiz, pacote, &motivo)) {
            ++montados;
        } else if (erro) {
            if (!erro->empty()) *erro += "; ";
            *erro += motivo;
        }
    }
    return montados;
}

bool coberto(const std::string& caminho) {
    auto& l = lista();
    std::lock_guard<std::mutex> trava(l.mutex);
    return localizar(l.montagens, caminho).coberto;
}

bool existe(const std::string& caminho) {
    {
        auto& l = lista();
        std::lock_guard<std::mutex> trava(l.mutex);
        Resolucao r = localizar(l.montagens, caminho);
        if (r.coberto) return r.posicao >= 0;
    }
    if (caminho.empty()) return false;
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(caminho), ec);
}

std::string caminhoNoPacote(const std::string& base, const std::string& relativo) {
    auto& l = lista();
    std::lock_guard<std::mutex> trava(l.mutex);
    Resolucao r = localizar(l.montagens, base + "/" + relativo);
    if (!r.coberto || r.posicao < 0) return {};
    return semBarrasFinais(r.montagem->raiz) + "/" + r.montagem->leitor->entradas[static_cast<size_t>(r.posicao)].nome;
}

bool lerDoPacote(const std::string& caminho, std::vector<uint8_t>& saida, std::string* erro, bool* estaCoberto) {
    saida.clear();
    std::shared_ptr<const Leitor> leitor;
    int posicao = -1;
    {
        auto& l = lista();
        std::lock_guard<std::mutex> trava(l.mutex);
        Resolucao r = localizar(l.montagens, caminho);
        if (estaCoberto) *estaCoberto = r.coberto;
        if (!r.coberto) return false;
        if (r.posicao < 0) {
            if (erro) *erro = "não está no pacote: " + caminho;
            return true;
        }
        // Hold the package itself, not the list, while reading.
        leitor = r.montagem->leitor;
        posicao = r.posicao;
    }
    leitor->ler(posicao, saida, erro);
    return true;
}

bool lerArquivo(const std::string& caminho, std::vector<uint8_t>& saida, std::string* erro) {
    std::string motivo;
    if (lerDoPacote(caminho, saida, &motivo)) {
        if (motivo.empty()) return true;
        if (erro) *erro = std::move(motivo);
        return false;
    }
    if (!ovira::data::readWholeDiskFile(caminho, saida)) {
        if (erro) *erro = "cannot open " + caminho;
        return false;
    }
    return true;
}

Arquivo::Arquivo(const std::string& caminho) {
    std::vector<uint8_t> bytes;
    if (!lerArquivo(caminho, bytes)) {
        setstate(std::ios::failbit);
        return;
    }
    str(std::string(bytes.begin(), bytes.end()));
}

}  // namespace qo::pacote
