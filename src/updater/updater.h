// One update run: the options, the phases and the status snapshot that the
// screen reads every frame from another thread, and the steps of the run
// (manifest, code bundle, executable, content) that share that status.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "plataforma/transport.h"
#include "updater/local_state.h"
#include "updater/manifest.h"

namespace ovira::client::atualizador {

struct Config {
    // Base URL of the update server; the constructor removes every "/" at its end.
    std::string urlBase;
    // The folder that holds the Data folder; the state file and every
    // manifest path are relative to it.
    std::string pastaInstalacao;
    // How the Data folder is spelt on this disk ("data", "DATA" ...): paths
    // that start with Data are installed there, where the game reads.
    std::string dataFolderName = "Data";
    // The Ed25519 public key in hexadecimal. Empty: every manifest is refused.
    std::string chavePublica;
    // Optional content groups installed besides the ungrouped files ("hd").
    std::set<std::string> grupos;
    // This build's key under "executaveis" and the running executable's full
    // path; both empty when the executable is not managed.
    std::string plataforma;
    std::string executavel;
    int32_t trabalhadores = 8;  // parallel downloads; below 1 becomes 1
    int32_t tentativas = 3;     // attempts per file; below 1 becomes 1
    // Code bundle and app package, on platforms that have them; empty here.
    std::string codigoChave;
    std::string pastaCodigo;
    int32_t lancador = 0;
    std::string codigoAtual;
    std::map<std::string, std::string> bibliotecasAtuais;
    std::string aplicativoChave;
    std::string pastaAplicativo;
};

enum class Fase : int {
    manifesto = 0,
    conferindo = 1,
    baixando = 2,
    executavel = 3,
    aplicativo = 4,
    pronto = 5,
    offline = 6,
    erro = 7,
};

// "manifesto", "conferindo", ... "erro"; "?" for any other value.
const char* nomeDaFase(Fase phase);

struct Situacao {
    Fase fase = Fase::manifesto;
    std::string texto;
    std::string detalhe;
    uint64_t bytesFeitos = 0;
    uint64_t bytesTotal = 0;
    uint64_t arquivosFeitos = 0;
    uint64_t arquivosTotal = 0;
    bool essenciaisProntos = false;
    bool executavelTrocado = false;
    std::string pacoteParaInstalar;
    std::string versao;
};

// The manifest text is collected whole in memory and refused above this.
inline constexpr uint64_t kManifestSizeLimit = 67108864;

class Atualizador {
public:
    Atualizador(Transporte& transport, Config config);
    Atualizador(const Atualizador&) = delete;
    Atualizador& operator=(const Atualizador&) = delete;

    // The whole run, on the calling thread; the outcome is read with estado().
    void executar();

    // A consistent copy of the status; any thread, any time.
    Situacao estado() const;

    // Storing true stops the run at its next look (between files and inside
    // every transfer). Never cleared during a run.
    std::atomic<bool> cancelar{false};

    // Seconds of a monotonic clock, and the wait between attempts; both may
    // be called from several threads. Tests replace them before executar().
    std::function<double()> relogio;
    std::function<void(double seconds)> wait;

    const Config& config() const { return config_; }

    // ---- steps of the run, each usable on its own
    // Fetches one published object into destino through destino + ".parcial"
    // (resumed across attempts and runs) and accepts it only with exactly
    // `tamanho` bytes of that SHA-256. On false, erro holds the last reason.
    bool baixarArquivo(const std::string& url, const std::string& destino, uint64_t tamanho,
                       const std::string& sha256, std::string* erro = nullptr);
    // Checks and installs the content; true when the run ended in pronto.
    bool baixarConteudo(const Manifesto& manifesto, const EstadoLocal& instalado);
    // Downloads and swaps in a new executable; true when the run ended in
    // pronto with executavelTrocado. False leaves the run to go on.
    bool trocarExecutavel(const Manifesto& manifesto);
    // The code-bundle step; true when it took the run over (its phase is set).
    bool trocarCodigo(const Manifesto& manifesto, const std::string& signedText);
    // The app-package step, reached from trocarCodigo.
    bool baixarAplicativo(const Manifesto& manifesto, const CodigoPublicado& bundle);

    // ---- status operations the steps share
    void definirFase(Fase fase, const std::string& texto, const std::string& detalhe);
    // Prints "atualizador: <mensagem>" to standard error and ends in erro.
    void falhar(const std::string& mensagem);
    // Ends the run in pronto with the text and the bar full: whatever the
    // step counted is done. The caller holds the status mutex and sets the
    // rest of what its end says.
    void endReadyLocked(const std::string& texto);
    // The manifest was not usable: offline when the installed files are
    // (true), else erro.
    bool offlineOuFalha(const std::string& mensagem);
    // Starts a download phase: its byte and file totals, no file done yet,
    // the byte counter at 0 and the clock of the rate at now.
    void startCounting(uint64_t bytesTotal, uint64_t arquivosTotal);
    // Where a manifest or state-file path lies in this installation
    // (pathInInstallation in the data folder as the disk spells it).
    bool installedPath(const std::string& relative, std::string& fullPath, std::string* error = nullptr) const;
    // The state file of this installation.
    std::string statePath() const;

private:
    Transporte& transport_;
    Config config_;
    mutable std::mutex statusMutex_;
    Situacao status_;            // guarded by statusMutex_
    double inicioDownload_ = 0;    // guarded by statusMutex_
    // Bytes of the current download phase, changed by every transfer
    // without the mutex; estado() clamps it with bytesTotal.
    std::atomic<uint64_t> bytesRecebidos_{0};
    // Bytes the transfers of the current phase brought over the wire; the
    // rate is measured from these, not from bytes resumed off the disk.
    std::atomic<uint64_t> bytesMoved_{0};
};

// "%llu B", "%.0f KB", "%.1f MB" or "%.2f GB", with "," for ".".
std::string formatarTamanho(uint64_t n);
// Decimal with "." before every group of three digits: 1234567 -> "1.234.567".
std::string contarComPontos(uint64_t n);
// relativo alone when pasta is empty, else pasta + "/" + relativo (no "/"
// added when pasta ends in "/" or "\"). For fixed names only: paths from a
// manifest or the state file go through Atualizador::installedPath.
std::string juntarCaminho(const std::string& pasta, const std::string& relativo);
// The size of a regular file, or -1 when there is none or it cannot be read.
int64_t tamanhoDoArquivo(const std::string& path);
// The file's last-write time in nanoseconds since the epoch; 0 when unknown.
uint64_t horaDeEscrita(const std::string& path);
// a + b, or the largest value instead of wrapping.
uint64_t saturatingAdd(uint64_t a, uint64_t b);

// Deletes executavel + ".velho" (left by an earlier swap) when executavel is
// not empty; failures are ignored. The start-up calls it before the screen.
void apagarExecutavelVelho(const std::string& executavel);
// Puts novo in executavel's place and keeps the running file as
// executavel + ".velho". At every moment executavel names a whole program,
// so a kill during the swap leaves one that starts.
bool substituirExecutavel(const std::string& executavel, const std::string& novo, std::string* erro = nullptr);

}  // namespace ovira::client::atualizador
