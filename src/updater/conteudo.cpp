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

#include "updater/atualizador.h"
#include "updater/marcos.h"
#include "updater/sha256.h"

namespace ovira::client::atualizador {

namespace {

// Owns the descriptor of the partial file of one transfer.
class ArquivoParcial {
public:
    // A failed open leaves -1 in the descriptor, which callers see through aberto(). Append mode
    // keeps the bytes of an earlier attempt, and truncate mode starts the file again from nothing.
    ArquivoParcial(const std::string& caminho, bool acrescentar) {
        const int modo = O_WRONLY | O_CREAT | O_CLOEXEC | (acrescentar ? O_APPEND : O_TRUNC);
        fd_ = ::open(caminho.c_str(), modo, 0644);
    }
    ~ArquivoParcial() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time, perhaps after the system had given
    // that number to another file.
    ArquivoParcial(const ArquivoParcial&) = delete;
    ArquivoParcial& operator=(const ArquivoParcial&) = delete;

    bool aberto() const { return fd_ >= 0; }
    // The server sent the whole object instead of the range asked for.
    bool esvaziar() { return fd_ >= 0 && ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0; }
    // One write may take fewer bytes than it was offered, so the loop moves on by what was really
    // written. A piece of 2.5 MiB needs at least three calls, as each offers at most 1 MiB.
    bool escrever(const uint8_t* dados, uint64_t n) {
        while (n > 0) {
            const ssize_t feito = ::write(fd_, dados, static_cast<size_t>(std::min<uint64_t>(n, 1u << 20)));
            if (feito < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            // A write that takes nothing counts as a failure, or the loop could spin for ever.
            if (feito == 0) return false;
            dados += feito;
            n -= static_cast<uint64_t>(feito);
        }
        return true;
    }

private:
    int fd_ = -1;
};

// The file's bytes reach the disk before it takes its final name, so that a
// crash after the rename never leaves an empty file under a recorded name.
void sincronizarArquivo(const std::string& caminho) {
    // The writer's descriptor is already closed by now, so the file is opened again by name just
    // to flush it.
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// An error is dropped here. If the folder is really missing, opening the partial file fails next
// and the download is not accepted.
void criarPastaDe(const std::string& caminho) {
    std::error_code ec;
    const std::filesystem::path pai = std::filesystem::path(caminho).parent_path();
    if (!pai.empty()) std::filesystem::create_directories(pai, ec);
}

// Two names of one file-system object (a case-insensitive file system gives
// a file under every spelling of its name).
bool mesmoArquivo(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool igual = std::filesystem::equivalent(a, b, ec);
    return ec ? true : igual;  // in doubt, the file is kept
}

// Joins every thread it was given when it goes, whatever path leaves the scope.
class Trabalhadores {
public:
    // Destroying a std::thread that is still joinable ends the program, so the join must come
    // before the vector goes.
    ~Trabalhadores() { juntar(); }
    void iniciar(std::function<void()> tarefa) { threads_.emplace_back(std::move(tarefa)); }
    void juntar() {
        for (auto& t : threads_) {
            if (t.joinable()) t.join();
        }
        // Emptying the list makes a second call harmless: the destructor finds nothing left after
        // an explicit juntar().
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

}  // namespace

bool Atualizador::baixarArquivo(const std::string& url, const std::string& destino, uint64_t tamanho,
                                const std::string& sha256, std::string* erro) {
    // The partial file sits beside its target, so the final rename stays in one folder, and its
    // fixed name lets a later call find it and resume.
    const std::string parcial = destino + ".parcial";
    criarPastaDe(destino);

    // Each attempt measures the partial file afresh, so what a broken transfer left behind is the
    // starting point of the next one.
    for (int tentativa = 0; tentativa < config_.tentativas && !cancelar.load(); ++tentativa) {
        const int64_t tamanhoParcial = tamanhoDoArquivo(parcial);
        uint64_t h = tamanhoParcial > 0 ? static_cast<uint64_t>(tamanhoParcial) : 0;
        bool existe = tamanhoParcial >= 0;
        // A partial file longer than the declared size cannot be the start of this object, so it
        // is dropped and the transfer begins at byte 0.
        if (h > tamanho) {
            ::unlink(parcial.c_str());
            h = 0;
            existe = false;
        }
        // Bytes already on disk count as received. The local counter holds what this attempt has
        // added to the shared total, so that every failing exit can take back exactly that much.
        bytesRecebidos_ += h;
        uint64_t contados = h;

        // A partial file that already has the full length goes straight to the hash check. An
        // object of size 0 with no partial file still comes in here, because opening the file is
        // what creates it.
        if (h < tamanho || (tamanho == 0 && !existe)) {
            // The inner block closes this descriptor before the file is measured and hashed below.
            ArquivoParcial arquivo(parcial, h > 0);
            bool falhouEscrita = !arquivo.aberto();
            const Resposta r = transporte_.buscar(
                url, h,
                [&](int status, uint64_t) {
                    // Status 200 means the body starts at byte 0 although a range was asked for.
                    // With 400 of 1000 bytes on disk, the file is emptied and the 400 leave the
                    // total before the full 1000 arrive; otherwise the new body would land after
                    // the old bytes.
                    if (status == 200 && h > 0) {
                        falhouEscrita = falhouEscrita || !arquivo.esvaziar();
                        bytesRecebidos_ -= contados;
                        contados = 0;
                    }
                },
                [&](const uint8_t* dados, uint64_t n) {
                    if (cancelar.load() || falhouEscrita) return false;
                    if (!arquivo.escrever(dados, n)) falhouEscrita = true;
                    bytesRecebidos_ += n;
                    contados += n;
                    // A piece past the declared size is kept and then stops
                    // the transfer; the check below throws the file away.
                    return !falhouEscrita && contados <= tamanho;
                });
            // These three statuses go on to the size and hash check, which alone decides whether
            // the file is good. Any other status, or 0 for no answer, ends this attempt.
            if (r.status != 200 && r.status != 206 && r.status != 416) {
                const std::string motivo = r.status != 0   ? "HTTP " + std::to_string(r.status)
                                           : !r.erro.empty() ? r.erro
                                                             : "sem resposta";
                if (erro) *erro = motivo;
                bytesRecebidos_ -= contados;
                // These two answers end the call at once, with no further attempts.
                if (r.status == 403 || r.status == 404) return false;
                // The wait grows with each failed attempt: 0.2, then 0.4, then 0.6.
                esperar(0.2 * (tentativa + 1));
                continue;
            }
        }

        // The partial file stays on disk when the download is cancelled, so a later call can
        // resume it.
        if (cancelar.load()) {
            bytesRecebidos_ -= contados;
            return false;
        }
        const int64_t obtido = tamanhoDoArquivo(parcial);
        // The cheap size test comes first, so that only a file of the right length is hashed.
        if (obtido >= 0 && static_cast<uint64_t>(obtido) == tamanho && sha256DoArquivo(parcial) == sha256) {
            sincronizarArquivo(parcial);
            marcar(kMarcoArquivoBaixado);
            // The rename replaces an existing target in one step. Only if that fails is the target
            // removed and the rename tried once more; a second failure leaves the complete partial
            // file for a later call.
            if (std::rename(parcial.c_str(), destino.c_str()) != 0) {
                ::unlink(destino.c_str());
                if (std::rename(parcial.c_str(), destino.c_str()) != 0) {
                    if (erro) *erro = "não gravou " + destino + ": " + std::strerror(errno);
                    bytesRecebidos_ -= contados;
                    return false;
                }
            }
            // After a success the shared total has grown by exactly the declared size. Both values
            // are unsigned, so the larger one must be on the left of the subtraction.
            if (tamanho >= contados) {
                bytesRecebidos_ += tamanho - contados;
            } else {
                bytesRecebidos_ -= contados - tamanho;
            }
            return true;
        }
        bytesRecebidos_ -= contados;
        // A file of full length or more with the wrong content cannot be mended by resuming, so it
        // goes. A shorter one is kept: 700 of 1000 bytes lets the next attempt ask from byte 700.
        if (obtido < 0 || static_cast<uint64_t>(obtido) >= tamanho) ::unlink(parcial.c_str());
        if (erro) *erro = "conteúdo diferente do manifesto (SHA-256)";
    }
    return false;
}

bool Atualizador::baixarConteudo(const Manifesto& manifesto, const EstadoLocal& instalado) {
    // The installed map, the first failure and the time of the last save are
    // shared by the download threads under this lock; the status mutex may be
    // taken while it is held, never the other way round.
    std::mutex mutexResultados;
    std::map<std::string, ArquivoInstalado> mapa;
    std::string primeiraFalha;
    double ultimoSalvamento = 0;

    for (const ArquivoInstalado& a : instalado.arquivos) {
        // A record whose path breaks the rules is never followed, not even to
        // look at its size.
        if (caminhoAceito(a.caminho)) mapa[a.caminho] = a;
    }
    const std::string caminhoEstado = caminhoDoEstado();
    const auto salvar = [&](bool completo) {  // under mutexResultados
        EstadoLocal e;
        // The new version is recorded only once everything is installed. A save made midway keeps
        // the old version but includes the files finished so far, so the next run need not fetch
        // them again.
        e.versao = completo ? manifesto.versao : instalado.versao;
        e.serie = completo ? manifesto.serie : instalado.serie;
        for (const auto& [caminho, registro] : mapa) e.arquivos.push_back(registro);
        gravarEstadoLocal(caminhoEstado, e);
    };

    std::vector<const ArquivoPublicado*> candidatos;
    for (const ArquivoPublicado& a : manifesto.arquivos) {
        // A file without a group is wanted by every installation; the others only when their group
        // is configured.
        if (a.grupo.empty() || config_.grupos.count(a.grupo)) candidatos.push_back(&a);
    }
    // Essential files move to the front and both halves keep the manifest's order. The one-by-one
    // loop further down relies on this, as it stops at the first file that is not essential.
    std::stable_partition(candidatos.begin(), candidatos.end(), [](const ArquivoPublicado* a) { return a->essencial; });
    {
        std::lock_guard<std::mutex> trava(mutexEstado_);
        situacao_.arquivosTotal = candidatos.size();
        situacao_.arquivosFeitos = 0;
    }

    std::vector<const ArquivoPublicado*> lista;
    uint64_t bytesDaLista = 0;
    bool mostrouConferindo = false;
    double ultimoTexto = 0;
    for (size_t i = 0; i < candidatos.size() && !cancelar.load(); ++i) {
        const ArquivoPublicado& a = *candidatos[i];
        std::string destino;
        if (!caminhoInstalado(a.caminho, destino)) continue;
        const int64_t n = tamanhoDoArquivo(destino);
        // A missing file or one of another size needs no hash to be known as wrong.
        if (n < 0 || static_cast<uint64_t>(n) != a.tamanho) {
            lista.push_back(&a);
            bytesDaLista = somaSaturada(bytesDaLista, a.tamanho);
            continue;
        }
        const auto registro = mapa.find(a.caminho);
        const uint64_t hora = horaDeEscrita(destino);
        // A file is taken as unchanged without hashing it when its recorded hash and size match
        // the manifest and its write time is still the recorded one.
        if (registro != mapa.end() && registro->second.sha256 == a.sha256 && registro->second.tamanho == a.tamanho &&
            registro->second.modificado == hora) {
            continue;
        }
        const double agora = relogio();
        if (!mostrouConferindo || agora - ultimoTexto > 0.1) {
            mostrouConferindo = true;
            ultimoTexto = agora;
            definirFase(Fase::conferindo, "Conferindo os arquivos instalados...",
                        contarComPontos(i) + " de " + contarComPontos(candidatos.size()) + ": " + a.caminho);
        }
        if (sha256DoArquivo(destino) == a.sha256) {
            // The write time was read before hashing. If the file changes in the meantime, the
            // recorded time no longer fits and the next run hashes it again.
            mapa[a.caminho] = ArquivoInstalado{a.caminho, a.tamanho, hora, a.sha256};
        } else {
            lista.push_back(&a);
            bytesDaLista = somaSaturada(bytesDaLista, a.tamanho);
        }
    }
    if (cancelar.load()) return false;

    // When no essential file is missing, they are announced as ready before the first download
    // starts.
    const bool faltaEssencial = std::any_of(lista.begin(), lista.end(), [](const ArquivoPublicado* a) { return a->essencial; });
    iniciarContagem(bytesDaLista, lista.size());
    {
        std::lock_guard<std::mutex> trava(mutexEstado_);
        situacao_.essenciaisProntos = !faltaEssencial;
    }
    if (!lista.empty()) {
        definirFase(Fase::baixando,
                    manifesto.versao.empty() ? "Baixando o conteúdo do jogo..."
                                             : "Baixando o conteúdo do jogo (versão " + manifesto.versao + ")...",
                    "");
    }
    ultimoSalvamento = relogio();

    // The transfer itself runs without the lock; only the recording of its result is serialised
    // between the threads.
    const auto tarefa = [&](const ArquivoPublicado& a) {
        std::string destino;
        std::string motivo;
        bool ok = caminhoInstalado(a.caminho, destino, &motivo) &&
                  baixarArquivo(urlDoObjeto(config_.urlBase, a.sha256), destino, a.tamanho, a.sha256, &motivo);
        std::lock_guard<std::mutex> trava(mutexResultados);
        if (ok) {
            mapa[a.caminho] = ArquivoInstalado{a.caminho, a.tamanho, horaDeEscrita(destino), a.sha256};
            {
                std::lock_guard<std::mutex> travaEstado(mutexEstado_);
                ++situacao_.arquivosFeitos;
            }
            const double agora = relogio();
            // Saving rewrites the whole state, so it is done only when more than 2.0 on the clock
            // has passed since the last save, not after each file.
            if (agora - ultimoSalvamento > 2.0) {
                ultimoSalvamento = agora;
                salvar(false);
            }
        } else {
            // The reason is stored before the cancel flag is set, so transfers that stop because
            // of that flag cannot replace the real cause.
            if (primeiraFalha.empty()) primeiraFalha = a.caminho + ": " + motivo;
            // The other threads take no further file and their transfers stop.
            cancelar.store(true);
        }
    };

    size_t inicioParalelo = 0;
    // Essential files are fetched one at a time on this thread, and the workers start only after
    // them.
    while (inicioParalelo < lista.size() && lista[inicioParalelo]->essencial && !cancelar.load()) {
        tarefa(*lista[inicioParalelo++]);
    }
    {
        std::lock_guard<std::mutex> trava(mutexEstado_);
        situacao_.essenciaisProntos = !cancelar.load();
    }

    // Each fetch_add hands an index to one thread only. The counter may run past the end of the
    // list, which just tells a worker to return.
    std::atomic<size_t> proximo{inicioParalelo};
    {
        Trabalhadores trabalhadores;
        try {
            for (int32_t t = 0; t < config_.trabalhadores; ++t) {
                trabalhadores.iniciar([&] {
                    while (!cancelar.load()) {
                        const size_t i = proximo.fetch_add(1);
                        if (i >= lista.size()) return;
                        tarefa(*lista[i]);
                    }
                });
            }
        } catch (const std::system_error& e) {
            // Threads already running are told to stop. This lock must be released before the join
            // below, since a worker needs it to record its last result.
            std::lock_guard<std::mutex> trava(mutexResultados);
            if (primeiraFalha.empty()) primeiraFalha = std::string("(sem trabalhadores): ") + e.what();
            cancelar.store(true);
        }
        trabalhadores.juntar();
    }

    std::lock_guard<std::mutex> trava(mutexResultados);
    if (!primeiraFalha.empty() || cancelar.load()) {
        // Files finished before the failure are kept on record under the old version.
        salvar(false);
        falhar(primeiraFalha.empty() ? std::string("Download interrompido.") : "Falha ao baixar " + primeiraFalha);
        return false;
    }

    // Files of an earlier publication that this one no longer lists. A path
    // listed in another spelling is another name of the file just installed
    // where names ignore case; it is removed only when it is a file of its own.
    std::unordered_set<std::string> listados;
    std::unordered_map<std::string, std::vector<const ArquivoPublicado*>> porChave;
    // The whole manifest is used here, not just the chosen groups, so an installed file of a group
    // no longer configured is not deleted while it is still listed.
    for (const ArquivoPublicado& a : manifesto.arquivos) {
        listados.insert(a.caminho);
        porChave[chaveDeCaminho(a.caminho)].push_back(&a);
    }
    for (auto it = mapa.begin(); it != mapa.end();) {
        if (listados.count(it->first)) {
            ++it;
            continue;
        }
        std::string caminho;
        // A recorded path that is refused here loses its record, but nothing on disk is touched.
        if (caminhoInstalado(it->first, caminho)) {
            bool outroNome = false;
            const auto parecidos = porChave.find(chaveDeCaminho(it->first));
            if (parecidos != porChave.end()) {
                for (const ArquivoPublicado* a : parecidos->second) {
                    std::string listado;
                    if (caminhoInstalado(a->caminho, listado) && mesmoArquivo(caminho, listado)) {
                        outroNome = true;
                    }
                }
            }
            if (!outroNome) ::unlink(caminho.c_str());
        }
        it = mapa.erase(it);
    }
    // The final save comes after the removals. If the program stops among them, the old records
    // are still in the state file and the next complete run tries again.
    salvar(true);

    std::lock_guard<std::mutex> travaEstado(mutexEstado_);
    situacao_.fase = Fase::pronto;
    situacao_.versao = manifesto.versao;
    situacao_.texto = lista.empty() ? "O jogo já está atualizado." : "Conteúdo instalado.";
    situacao_.detalhe = "versão " + manifesto.versao;
    situacao_.bytesFeitos = situacao_.bytesTotal;
    return true;
}

}  // namespace ovira::client::atualizador
