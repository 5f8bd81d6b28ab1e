// Replacing the running executable with a newer published one.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "updater/updater.h"
#include "updater/markers.h"
#include "updater/sha256.h"

namespace ovira::client::atualizador {

void apagarExecutavelVelho(const std::string& executavel) {
    if (executavel.empty()) return;
    ::unlink((executavel + ".velho").c_str());
}

bool substituirExecutavel(const std::string& executavel, const std::string& novo, std::string* erro) {
    const std::string oldFile = executavel + ".velho";
    ::unlink(oldFile.c_str());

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
    if (::link(executavel.c_str(), oldFile.c_str()) != 0) {
        const int linkError = errno;
        std::error_code ec;
        if (!std::filesystem::copy_file(executavel, oldFile, ec)) {
            ::unlink(oldFile.c_str());
            if (erro) *erro = "não renomeou " + executavel + ": " + std::strerror(linkError);
            return false;
        }
    }
    mark(kMarkExecutableSwap);
    if (std::rename(novo.c_str(), executavel.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(oldFile.c_str());
        if (erro) *erro = "não pôs o novo executável: " + std::string(std::strerror(renameError));
        return false;
    }
    return true;
}

bool Atualizador::trocarExecutavel(const Manifesto& manifesto) {
    if (config_.plataforma.empty() || config_.executavel.empty()) return false;
    const ExecutavelPublicado* published = nullptr;
    for (const ExecutavelPublicado& e : manifesto.executaveis) {
        if (e.plataforma == config_.plataforma) published = &e;  // the last one counts
    }
    if (!published) return false;
    if (sha256DoArquivo(config_.executavel) == published->sha256) return false;

    startCounting(published->tamanho, 1);
    const std::string version = published->versao.empty() ? manifesto.versao : published->versao;
    definirFase(Fase::executavel, "Atualizando o jogo para a versão " + version + "...", "");

    const std::string newFile = config_.executavel + ".novo";
    std::string error;
    if (!baixarArquivo(urlDoObjeto(config_.urlBase, published->sha256), newFile, published->tamanho, published->sha256,
                       &error) ||
        !substituirExecutavel(config_.executavel, newFile, &error)) {
        std::fprintf(stderr, "atualizador: o executável novo não entrou (%s); seguindo com este\n", error.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_.executavelTrocado = true;
    endReadyLocked("Jogo atualizado: abrindo de novo...");
    return true;
}

}  // namespace ovira::client::atualizador
