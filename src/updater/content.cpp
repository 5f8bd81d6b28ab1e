// Downloading one published object with resume, retries and a hash check,
// and installing the content of a manifest with parallel workers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "updater/updater.h"
#include "updater/markers.h"
#include "updater/sha256.h"

namespace ovira::client::atualizador {

namespace {

// Owns the descriptor of the partial file of one transfer.
class PartialFile {
public:
    PartialFile(const std::string& path, bool append) {
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        fd_ = ::open(path.c_str(), flags, 0644);
        if (fd_ < 0) error_ = errno;
    }
    ~PartialFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The server sent the whole object instead of the range asked for.
    bool clear() {
        if (fd_ < 0) return false;
        if (::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0) return true;
        error_ = errno;
        return false;
    }
    bool writeAll(const uint8_t* data, uint64_t n) {
        while (n > 0) {
            const ssize_t written = ::write(fd_, data, static_cast<size_t>(std::min<uint64_t>(n, 1u << 20)));
            if (written < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                return false;
            }
            if (written == 0) {
                error_ = ENOSPC;
                return false;
            }
            data += written;
            n -= static_cast<uint64_t>(written);
        }
        return true;
    }
    // The system's words for what refused the bytes: the open, a clear or a
    // write.
    std::string failure() const { return std::strerror(error_ != 0 ? error_ : EIO); }

private:
    int fd_ = -1;
    int error_ = 0;
};

// The file's bytes reach the disk before it takes its final name, so that a
// crash after the rename never leaves an empty file under a recorded name.
void syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void createParentFolder(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

// Two names of one file-system object (a case-insensitive file system gives
// a file under every spelling of its name).
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    return ec ? true : same;  // in doubt, the file is kept
}

// Joins every thread it was given when it goes, whatever path leaves the scope.
class Workers {
public:
    ~Workers() { joinAll(); }
    void start(std::function<void()> task) { threads_.emplace_back(std::move(task)); }
    void joinAll() {
        for (auto& t : threads_) {
            if (t.joinable()) t.join();
        }
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

}  // namespace

bool Atualizador::baixarArquivo(const std::string& url, const std::string& destino, uint64_t tamanho,
                                const std::string& sha256, std::string* erro) {
    const std::string partialPath = destino + ".parcial";
    createParentFolder(destino);

    for (int attempt = 0; attempt < config_.tentativas && !cancelar.load(); ++attempt) {
        const int64_t partialSize = tamanhoDoArquivo(partialPath);
        uint64_t h = partialSize > 0 ? static_cast<uint64_t>(partialSize) : 0;
        bool exists = partialSize >= 0;
        if (h > tamanho) {
            ::unlink(partialPath.c_str());
            h = 0;
            exists = false;
        }
        bytesRecebidos_ += h;
        uint64_t counted = h;
        std::string cutShort;
        // The disk refused the bytes (full, or a folder nobody may write):
        // that, not the server's file, is what the player must hear about.
        std::string writeRefused;

        if (h < tamanho || (tamanho == 0 && !exists)) {
            PartialFile partialFile(partialPath, h > 0);
            bool writeFailed = !partialFile.isOpen();
            bool stoppedHere = false;  // the sink, not the line, ended the body
            const Resposta r = transport_.buscar(
                url, h,
                [&](int status, uint64_t) {
                    if (status == 200 && h > 0) {
                        writeFailed = writeFailed || !partialFile.clear();
                        bytesRecebidos_ -= counted;
                        counted = 0;
                    }
                },
                [&](const uint8_t* data, uint64_t n) {
                    if (cancelar.load() || writeFailed) {
                        stoppedHere = true;
                        return false;
                    }
                    if (!partialFile.writeAll(data, n)) writeFailed = true;
                    bytesRecebidos_ += n;
                    bytesMoved_ += n;
                    counted += n;
                    // A piece past the declared size is kept and then stops
                    // the transfer; the check below throws the file away.
                    stoppedHere = writeFailed || counted > tamanho;
                    return !stoppedHere;
                },
                &cancelar);
            // The line dropped in the middle of the body: the bytes that came
            // stay for the next attempt, which waits as after any failure.
            if (!r.erro.empty() && !stoppedHere) cutShort = r.erro;
            if (writeFailed) writeRefused = "não gravou " + destino + ": " + partialFile.failure();
            if (r.status != 200 && r.status != 206 && r.status != 416) {
                const std::string reason = r.status != 0   ? "HTTP " + std::to_string(r.status)
                                           : !r.erro.empty() ? r.erro
                                                             : "sem resposta";
                if (erro) *erro = reason;
                bytesRecebidos_ -= counted;
                if (r.status == 403 || r.status == 404) return false;
                wait(0.2 * (attempt + 1));
                continue;
            }
        }

        if (cancelar.load()) {
            bytesRecebidos_ -= counted;
            return false;
        }
        const int64_t obtained = tamanhoDoArquivo(partialPath);
        if (obtained >= 0 && static_cast<uint64_t>(obtained) == tamanho && sha256DoArquivo(partialPath) == sha256) {
            syncFile(partialPath);
            mark(kMarkFileDownloaded);
            if (std::rename(partialPath.c_str(), destino.c_str()) != 0) {
                ::unlink(destino.c_str());
                if (std::rename(partialPath.c_str(), destino.c_str()) != 0) {
                    if (erro) *erro = "não gravou " + destino + ": " + std::strerror(errno);
                    bytesRecebidos_ -= counted;
                    return false;
                }
            }
            if (tamanho >= counted) {
                bytesRecebidos_ += tamanho - counted;
            } else {
                bytesRecebidos_ -= counted - tamanho;
            }
            return true;
        }
        bytesRecebidos_ -= counted;
        if (obtained < 0 || static_cast<uint64_t>(obtained) >= tamanho) ::unlink(partialPath.c_str());
        // A refused write or a line that dropped is not a wrong file: its
        // reason stands, and the next attempt waits as after any failure.
        const std::string& failure = !writeRefused.empty() ? writeRefused : cutShort;
        if (!failure.empty()) {
            if (erro) *erro = failure;
            wait(0.2 * (attempt + 1));
            continue;
        }
        if (erro) *erro = "conteúdo diferente do manifesto (SHA-256)";
    }
    return false;
}

bool Atualizador::baixarConteudo(const Manifesto& manifesto, const EstadoLocal& instalado) {
    // The installed map, the first failure and the time of the last save are
    // shared by the download threads under this lock; the status mutex may be
    // taken while it is held, never the other way round.
    std::mutex resultsMutex;
    std::map<std::string, ArquivoInstalado> installedMap;
    std::string firstFailure;
    double lastSave = 0;

    for (const ArquivoInstalado& a : instalado.arquivos) {
        // A record whose path breaks the rules is never followed, not even to
        // look at its size.
        if (caminhoAceito(a.caminho)) installedMap[a.caminho] = a;
    }
    // Whether this run has put a file in place (under resultsMutex). Until it
    // has, the installation on disk is the one the run found, and so is its
    // record: the files the check confirmed are no new part of it, and a
    // copied game recorded nowhere must keep starting without the server.
    bool filesReplaced = false;
    const std::string stateFile = statePath();
    const auto save = [&](bool complete) {  // under resultsMutex
        EstadoLocal e;
        e.versao = complete ? manifesto.versao : instalado.versao;
        e.serie = complete ? manifesto.serie : instalado.serie;
        e.completo = complete;
        for (const auto& [path, record] : installedMap) e.arquivos.push_back(record);
        gravarEstadoLocal(stateFile, e);
    };

    std::vector<const ArquivoPublicado*> candidates;
    for (const ArquivoPublicado& a : manifesto.arquivos) {
        if (a.grupo.empty() || config_.grupos.count(a.grupo)) candidates.push_back(&a);
    }
    std::stable_partition(candidates.begin(), candidates.end(), [](const ArquivoPublicado* a) { return a->essencial; });
    {
        std::lock_guard<std::mutex> lock(statusMutex_);
        status_.arquivosTotal = candidates.size();
        status_.arquivosFeitos = 0;
    }

    std::vector<const ArquivoPublicado*> toDownload;
    uint64_t bytesToDownload = 0;
    bool showedChecking = false;
    double lastTextTime = 0;
    for (size_t i = 0; i < candidates.size() && !cancelar.load(); ++i) {
        const ArquivoPublicado& a = *candidates[i];
        std::string installPath;
        if (!installedPath(a.caminho, installPath)) continue;
        const int64_t n = tamanhoDoArquivo(installPath);
        if (n < 0 || static_cast<uint64_t>(n) != a.tamanho) {
            toDownload.push_back(&a);
            bytesToDownload = saturatingAdd(bytesToDownload, a.tamanho);
            continue;
        }
        const auto record = installedMap.find(a.caminho);
        const uint64_t writeTime = horaDeEscrita(installPath);
        if (record != installedMap.end() && record->second.sha256 == a.sha256 && record->second.tamanho == a.tamanho &&
            record->second.modificado == writeTime) {
            continue;
        }
        const double now = relogio();
        if (!showedChecking || now - lastTextTime > 0.1) {
            showedChecking = true;
            lastTextTime = now;
            definirFase(Fase::conferindo, "Conferindo os arquivos instalados...",
                        contarComPontos(i) + " de " + contarComPontos(candidates.size()) + ": " + a.caminho);
        }
        if (sha256DoArquivo(installPath) == a.sha256) {
            installedMap[a.caminho] = ArquivoInstalado{a.caminho, a.tamanho, writeTime, a.sha256};
        } else {
            toDownload.push_back(&a);
            bytesToDownload = saturatingAdd(bytesToDownload, a.tamanho);
        }
    }
    if (cancelar.load()) return false;

    const bool essentialMissing = std::any_of(toDownload.begin(), toDownload.end(), [](const ArquivoPublicado* a) { return a->essencial; });
    startCounting(bytesToDownload, toDownload.size());
    {
        std::lock_guard<std::mutex> lock(statusMutex_);
        status_.essenciaisProntos = !essentialMissing;
    }
    if (!toDownload.empty()) {
        definirFase(Fase::baixando,
                    manifesto.versao.empty() ? "Baixando o conteúdo do jogo..."
                                             : "Baixando o conteúdo do jogo (versão " + manifesto.versao + ")...",
                    "");
    }
    lastSave = relogio();

    const auto task = [&](const ArquivoPublicado& a) {
        std::string installPath;
        std::string reason;
        bool ok = installedPath(a.caminho, installPath, &reason) &&
                  baixarArquivo(urlDoObjeto(config_.urlBase, a.sha256), installPath, a.tamanho, a.sha256, &reason);
        std::lock_guard<std::mutex> lock(resultsMutex);
        if (ok) {
            filesReplaced = true;
            installedMap[a.caminho] = ArquivoInstalado{a.caminho, a.tamanho, horaDeEscrita(installPath), a.sha256};
            {
                std::lock_guard<std::mutex> statusLock(statusMutex_);
                ++status_.arquivosFeitos;
            }
            const double now = relogio();
            if (now - lastSave > 2.0) {
                lastSave = now;
                save(false);
            }
        } else if (!cancelar.load()) {
            // A transfer the cancel stopped is no failure of its file.
            if (firstFailure.empty()) firstFailure = a.caminho + ": " + reason;
            // The other threads take no further file and their transfers stop.
            cancelar.store(true);
        }
    };

    size_t parallelStart = 0;
    while (parallelStart < toDownload.size() && toDownload[parallelStart]->essencial && !cancelar.load()) {
        task(*toDownload[parallelStart++]);
    }
    {
        std::lock_guard<std::mutex> lock(statusMutex_);
        status_.essenciaisProntos = !cancelar.load();
    }

    std::atomic<size_t> next{parallelStart};
    {
        Workers workers;
        try {
            for (int32_t t = 0; t < config_.trabalhadores; ++t) {
                workers.start([&] {
                    while (!cancelar.load()) {
                        const size_t i = next.fetch_add(1);
                        if (i >= toDownload.size()) return;
                        task(*toDownload[i]);
                    }
                });
            }
        } catch (const std::system_error& e) {
            std::lock_guard<std::mutex> lock(resultsMutex);
            if (firstFailure.empty()) firstFailure = std::string("(sem trabalhadores): ") + e.what();
            cancelar.store(true);
        }
        workers.joinAll();
    }

    std::lock_guard<std::mutex> lock(resultsMutex);
    if (!firstFailure.empty() || cancelar.load()) {
        if (filesReplaced) save(false);
        falhar(firstFailure.empty() ? std::string("Download interrompido.") : "Falha ao baixar " + firstFailure);
        return false;
    }

    // Files of an earlier publication that this one no longer lists. A path
    // listed in another spelling is another name of the file just installed
    // where names ignore case; it is removed only when it is a file of its own.
    std::unordered_set<std::string> listed;
    std::unordered_map<std::string, std::vector<const ArquivoPublicado*>> byKey;
    for (const ArquivoPublicado& a : manifesto.arquivos) {
        listed.insert(a.caminho);
        byKey[pathKey(a.caminho)].push_back(&a);
    }
    for (auto it = installedMap.begin(); it != installedMap.end();) {
        if (listed.count(it->first)) {
            ++it;
            continue;
        }
        std::string path;
        if (installedPath(it->first, path)) {
            bool otherName = false;
            const auto similar = byKey.find(pathKey(it->first));
            if (similar != byKey.end()) {
                for (const ArquivoPublicado* a : similar->second) {
                    std::string listedPath;
                    if (installedPath(a->caminho, listedPath) && sameFile(path, listedPath)) {
                        otherName = true;
                    }
                }
            }
            if (!otherName) ::unlink(path.c_str());
        }
        it = installedMap.erase(it);
    }
    save(true);

    std::lock_guard<std::mutex> statusLock(statusMutex_);
    endReadyLocked(toDownload.empty() ? "O jogo já está atualizado." : "Conteúdo instalado.");
    status_.versao = manifesto.versao;
    status_.detalhe = "versão " + manifesto.versao;
    return true;
}

}  // namespace ovira::client::atualizador
