// Replacing the running executable with a newer published one.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "updater/atualizador.h"
#include "updater/marcos.h"
#include "updater/sha256.h"

namespace ovira::client::atualizador {

void apagarExecutavelVelho(const std::string& executavel) {
    if (executavel.empty()) return;
    ::unlink((executavel + ".velho").c_str());
}

bool substituirExecutavel(const std::string& executavel, const std::string& novo, std::string* erro) {
    const std::string velho = executavel + ".velho";
    ::unlink(velho.c_str());

    // The new file gets the running one's permission bits, or it could not
    // be started.
    struct stat st {};
    if (::stat(executavel.c_str(), &st) != 0) {
        if (erro) *erro = "não renomeou " + executavel + ": " + std::strerror(errno);
        return false;
    }
    if (::chmod(novo.c_str(), st.st_mode & 07777) != 0) {
        if (erro) *erro = "não pôs o novo executável: " + std::string(std::strerror(errno));
        return false;
    }

    // The running file keeps its name until the new one replaces it in one
    // rename: a second name (or, where links are not allowed, a copy) holds
    // it aside first, so no moment leaves the program's name empty.
    if (::link(executavel.c_str(), velho.c_str()) != 0) {
        const int codigoLink = errno;
        std::error_code ec;
        if (!std::filesystem::copy_file(executavel, velho, ec)) {
            ::unlink(velho.c_str());
            if (erro) *erro = "não renomeou " + executavel + ": " + std::strerror(codigoLink);
            return false;
        }
    }
    marcar(kMarcoTrocaExecutavel);
    if (std::rename(novo.c_str(), executavel.c_str()) != 0) {
        const int codigo = errno;
        ::unlink(velho.c_str());
        if (erro) *erro = "não pôs o novo executável: " + std::string(std::strerror(codigo));
        return false;
    }
    return true;
}

bool Atualizador::trocarExecutavel(const Manifesto& manifesto) {
    if (config_.plataforma.empty() || config_.executavel.empty()) return false;
    const ExecutavelPublicado* publicado = nullptr;
    for (const ExecutavelPublicado& e : manifesto.executaveis) {
        if (e.plataforma == config_.plataforma) publicado = &e;  // the last one counts
    }
    if (!publicado) return false;
    if (sha256DoArquivo(config_.executavel) == publicado->sha256) return false;

    iniciarContagem(publicado->tamanho, 1);
    const std::string versao = publicado->versao.empty() ? manifesto.versao : publicado->versao;
    definirFase(Fase::executavel, "Atualizando o jogo para a versão " + versao + "...", "");

    const std::string novo = config_.executavel + ".novo";
    std::string erro;
    if (!baixarArquivo(urlDoObjeto(config_.urlBase, publicado->sha256), novo, publicado->tamanho, publicado->sha256,
                       &erro) ||
        !substituirExecutavel(config_.executavel, novo, &erro)) {
        std::fprintf(stderr, "atualizador: o executável novo não entrou (%s); seguindo com este\n", erro.c_str());
        return false;
    }
    std::lock_guard<std::mutex> trava(mutexEstado_);
    situacao_.executavelTrocado = true;
    situacao_.fase = Fase::pronto;
    situacao_.texto = "Jogo atualizado: abrindo de novo...";
    return true;
}

}  // namespace ovira::client::atualizador
