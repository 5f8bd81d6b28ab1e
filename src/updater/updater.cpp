/*
 * Carries out one update run: executar() collects the manifest in memory, checks its signature,
 * compares its series with the recorded one, then tries the code step, the executable step and the
 * content step in that order, stopping as soon as one of them ends the run. The steps report
 * through status_, guarded by statusMutex_, while the byte counts are atomics that estado() merges
 * into the copy it gives the screen's thread. A manifest that cannot be used goes to
 * offlineOuFalha(), which decides from the files on disk whether the game can still start.
 */
#include "updater/updater.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <limits>
#include <thread>

#include "plataforma/atomic_file.h"

namespace ovira::client::atualizador {

namespace {

double steadyClockSeconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) / 1e9;
}

void sleepSeconds(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The app-package phase counts as a download until the package path is set; from then on estado()
// leaves the texts and bytes as the step wrote them.
bool inDownloadPhase(const Situacao& s) {
    return s.fase == Fase::baixando || s.fase == Fase::executavel ||
           (s.fase == Fase::aplicativo && s.pacoteParaInstalar.empty());
}

}  // namespace

const char* nomeDaFase(Fase phase) {
    switch (phase) {
        case Fase::manifesto: return "manifesto";
        case Fase::conferindo: return "conferindo";
        case Fase::baixando: return "baixando";
        case Fase::executavel: return "executavel";
        case Fase::aplicativo: return "aplicativo";
        case Fase::pronto: return "pronto";
        case Fase::offline: return "offline";
        case Fase::erro: return "erro";
    }
    return "?";
}

// The unit is chosen before rounding, so 1048575 bytes still print as "1024 KB" and 1572864 as
// "1,5 MB". The largest 64-bit value has 11 digits before the decimals in GB, well inside the
// buffer.
std::string formatarTamanho(uint64_t n) {
    char buffer[32];
    if (n <= 1023) {
        std::snprintf(buffer, sizeof buffer, "%llu B", static_cast<unsigned long long>(n));
    } else if (n <= 1048575) {
        std::snprintf(buffer, sizeof buffer, "%.0f KB", static_cast<double>(n) / 1024.0);
    } else if (n >= 1073741824) {
        std::snprintf(buffer, sizeof buffer, "%.2f GB", static_cast<double>(n) / 1073741824.0);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f MB", static_cast<double>(n) / 1048576.0);
    }
    std::string s = buffer;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string contarComPontos(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string s;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the digits left, this one included, are a multiple of three: for
        // 1234567 at i = 1 (6 left) and i = 4 (3 left). The test on i keeps 123 from becoming
        // ".123".
        if (i > 0 && (digits.size() - i) % 3 == 0) s.push_back('.');
        s.push_back(digits[i]);
    }
    return s;
}

std::string juntarCaminho(const std::string& pasta, const std::string& relativo) {
    if (pasta.empty()) return relativo;
    if (pasta.back() == '/' || pasta.back() == '\\') return pasta + relativo;
    return pasta + "/" + relativo;
}

int64_t tamanhoDoArquivo(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as one, while a folder gives
    // -1.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

uint64_t horaDeEscrita(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // Unlike tamanhoDoArquivo this does not ask for a regular file, so a folder has a time too.
    return static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec);
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    // Comparing with max - b keeps the test itself from wrapping, which a + b could do.
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

Atualizador::Atualizador(Transporte& transport, Config config)
    : relogio(steadyClockSeconds), wait(sleepSeconds), transport_(transport),
      config_(std::move(config)) {
    while (!config_.urlBase.empty() && config_.urlBase.back() == '/') config_.urlBase.pop_back();
    config_.trabalhadores = std::max(config_.trabalhadores, 1);
    config_.tentativas = std::max(config_.tentativas, 1);
}

// Works on a copy, so the live figures merged in below do not touch status_. relogio runs with the
// mutex held: a replacement clock must not call back into a method that takes it, since std::mutex
// is not recursive.
Situacao Atualizador::estado() const {
    std::lock_guard<std::mutex> lock(statusMutex_);
    Situacao s = status_;
    if (!inDownloadPhase(s)) return s;
    const uint64_t done = std::min(s.bytesTotal, bytesRecebidos_.load());
    s.bytesFeitos = done;
    const double elapsed = relogio() - inicioDownload_;
    // In the first half second the divisor is too small for a steady figure, so the rate stays 0.
    // After that, 3145728 bytes in 2 seconds give 1572864, shown as "(1,5 MB/s)".
    const double rate = elapsed > 0.5 ? static_cast<double>(bytesMoved_.load()) / elapsed : 0.0;
    // Converting a double beyond the range of uint64_t is undefined, so the value is capped a
    // little below 2^64, which is about 1.845e19.
    const uint64_t perSecond = rate >= 1.8e19 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(rate);
    s.detalhe = formatarTamanho(done) + " de " + formatarTamanho(s.bytesTotal);
    if (perSecond > 0) s.detalhe += " (" + formatarTamanho(perSecond) + "/s)";
    if (s.arquivosTotal != 0) {
        s.detalhe += " - " + contarComPontos(s.arquivosFeitos) + " de " + contarComPontos(s.arquivosTotal) + " arquivos";
    }
    return s;
}

// Phase and both texts change under one lock, so a reader cannot see a new phase with the old
// text. Totals and the other fields stay as they were.
void Atualizador::definirFase(Fase fase, const std::string& texto, const std::string& detalhe) {
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_.fase = fase;
    status_.texto = texto;
    status_.detalhe = detalhe;
}

void Atualizador::falhar(const std::string& mensagem) {
    std::fprintf(stderr, "atualizador: %s\n", mensagem.c_str());
    definirFase(Fase::erro, mensagem, "");
}

// Takes no lock because the caller already holds it, and locking twice would deadlock. Once the
// phase is pronto, estado() stops replacing bytesFeitos with the counter, so the full bar set here
// stays.
void Atualizador::endReadyLocked(const std::string& texto) {
    status_.fase = Fase::pronto;
    status_.texto = texto;
    status_.bytesFeitos = status_.bytesTotal;
}

// Must run before the transfers of the phase start, since it would wipe the bytes they had already
// counted. It leaves the phase itself to definirFase().
void Atualizador::startCounting(uint64_t bytesTotal, uint64_t arquivosTotal) {
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_.bytesTotal = bytesTotal;
    status_.arquivosTotal = arquivosTotal;
    status_.arquivosFeitos = 0;
    bytesRecebidos_ = 0;
    bytesMoved_ = 0;
    inicioDownload_ = relogio();
}

// The disk checks run without the mutex, so the screen can go on reading the status meanwhile.
bool Atualizador::offlineOuFalha(const std::string& mensagem) {
    std::fprintf(stderr, "atualizador: %s\n", mensagem.c_str());
    EstadoLocal installed;
    lerEstadoLocal(statePath(), installed);
    bool usable = false;
    if (!installed.completo) {
        // The last run stopped half-way: a part of a first installation, or
        // old files beside new ones, is no game to start.
        usable = false;
    } else if (!installed.arquivos.empty()) {
        // Sizes only: hashing the whole installation here would keep a player
        // without a connection waiting for nothing.
        usable = std::all_of(installed.arquivos.begin(), installed.arquivos.end(), [&](const ArquivoInstalado& a) {
            std::string path;
            if (!installedPath(a.caminho, path)) return false;
            const int64_t n = tamanhoDoArquivo(path);
            // The sign is tested first: the -1 of a missing file would turn into a huge size once
            // cast to unsigned.
            return n >= 0 && static_cast<uint64_t>(n) == a.tamanho;
        });
    } else {
        // An installation the updater never recorded (a copied game folder).
        const std::string keysFile = inDataFolder("Data/Enc1.dat", config_.dataFolderName);
        // One file stands for the whole installation here, and an empty one will do, as -1 is the
        // sole sign of absence.
        usable = tamanhoDoArquivo(juntarCaminho(config_.pastaInstalacao, keysFile)) >= 0;
    }
    if (!usable) {
        falhar("Não foi possível baixar o conteúdo do jogo (" + mensagem + ").");
        return false;
    }
    // Locked after the failure branch, because falhar() takes the same mutex through
    // definirFase().
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_.versao = installed.versao;
    status_.fase = Fase::offline;
    status_.texto = "Sem conexão com o servidor de conteúdo: jogando com os arquivos já instalados.";
    status_.detalhe = mensagem;
    return true;
}

bool Atualizador::installedPath(const std::string& relative, std::string& fullPath, std::string* error) const {
    return pathInInstallation(config_.pastaInstalacao, inDataFolder(relative, config_.dataFolderName), fullPath, error);
}

std::string Atualizador::statePath() const {
    return juntarCaminho(config_.pastaInstalacao, inDataFolder(kStateFile, config_.dataFolderName));
}

// Meant to be a thread's whole work: a std::exception escaping it there would end the process, so
// it becomes the erro phase instead.
void Atualizador::executar() {
    try {
        definirFase(Fase::manifesto, "Procurando atualizações...", "");

        std::string manifestText;
        bool tooLarge = false;
        const Resposta r = transport_.buscar(
            manifestUrl(config_.urlBase), 0,
            [&](int, uint64_t size) { tooLarge = size > kManifestSizeLimit; },
            [&](const uint8_t* data, uint64_t n) {
                if (cancelar.load() || tooLarge) return false;
                // The text held never exceeds the limit, so the subtraction cannot wrap. With
                // 67108860 bytes held, 4 more are taken and 5 are refused.
                if (n > kManifestSizeLimit - manifestText.size()) {
                    tooLarge = true;
                    return false;
                }
                manifestText.append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
                return true;
            },
            &cancelar);
        // A cancelled run leaves without setting a phase, so the status stays as it last stood.
        if (cancelar.load()) return;
        // A status of 0 means no HTTP answer; the reason is then the transport's own text, or "sem
        // resposta" when it gave none.
        if (r.status != 200) {
            std::string reason = r.status != 0   ? "HTTP " + std::to_string(r.status)
                                 : !r.erro.empty() ? r.erro
                                                   : "sem resposta";
            offlineOuFalha("manifesto: " + reason);
            return;
        }
        // A cut-off text must not be read as if it were whole.
        if (tooLarge) {
            // Tested before r.erro, so the limit is given as the reason even if the transport also
            // reports the transfer it was told to stop.
            offlineOuFalha("manifesto: maior que o limite de 64 MiB");
            return;
        }
        // Nor one the line dropped half-way: its reason is the line's, not a
        // bad signature.
        if (!r.erro.empty()) {
            offlineOuFalha("manifesto: " + r.erro);
            return;
        }

        Manifesto manifesto;
        std::string error;
        if (!lerManifestoAssinado(manifestText, config_.chavePublica, manifesto, &error)) {
            offlineOuFalha(error);
            return;
        }

        // A run killed while it replaced the state file leaves its temporary
        // file behind; it goes before the file is read.
        plataforma::removeAbandonedTemporaries(statePath());
        EstadoLocal installed;
        lerEstadoLocal(statePath(), installed);
        // An older publication replayed by the server or by someone in between
        // is never installed over a newer one; the same series resumes.
        if (manifesto.serie < installed.serie) {
            offlineOuFalha("o manifesto publicado é mais velho que o instalado");
            return;
        }
        if (trocarCodigo(manifesto, manifestText)) return;
        if (trocarExecutavel(manifesto)) return;
        // Comes after trocarExecutavel(), so a build that can replace itself does so before its
        // age becomes an error.
        if (manifesto.formato >= 2) {
            falhar("Esta versão do jogo é antiga demais para o conteúdo publicado: baixe o jogo de novo.");
            return;
        }
        baixarConteudo(manifesto, installed);
    } catch (const std::exception& e) {
        falhar(std::string("erro interno (") + e.what() + ")");
    }
}

}  // namespace ovira::client::atualizador
