/*
 * Runs one update pass of the game and keeps a status that can be read from other threads
 * meanwhile. executar() fetches the signed manifest, checks its signature and series, and then
 * tries the code bundle, the executable and the content in turn, stopping at the first step that
 * ends the run. Trouble before the manifest is accepted goes to offlineOuFalha(), which lets the
 * player in when the installed files look whole and otherwise ends in falhar(). The shared
 * situacao_ is written under mutexEstado_, and estado() returns a copy with the progress text
 * worked out at that moment.
 */
#include "updater/atualizador.h"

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

// The steady clock does not jump when the system time is changed, so a time difference taken from
// it cannot go negative. Its value means something only as a difference.
double segundosDoRelogioFirme() {
    const auto agora = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(agora).count()) / 1e9;
}

void dormirSegundos(double segundos) {
    if (segundos > 0) std::this_thread::sleep_for(std::chrono::duration<double>(segundos));
}

// The application phase counts as a download only until the package path is set. From then on the
// text asks the player to install, and estado() must not replace it with progress figures.
bool emFaseDeDownload(const Situacao& s) {
    return s.fase == Fase::baixando || s.fase == Fase::executavel ||
           (s.fase == Fase::aplicativo && s.pacoteParaInstalar.empty());
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a phase left
// without a name; the "?" answers for values outside the enum.
const char* nomeDaFase(Fase fase) {
    switch (fase) {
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

// Whole kilobytes, one decimal for megabytes and two for gigabytes: 1572864 gives "1,5 MB". The
// kilobyte branch rounds, so 1048575 comes out as "1024 KB" and one byte more as "1,0 MB".
std::string formatarTamanho(uint64_t n) {
    char texto[32];
    if (n <= 1023) {
        std::snprintf(texto, sizeof texto, "%llu B", static_cast<unsigned long long>(n));
    } else if (n <= 1048575) {
        std::snprintf(texto, sizeof texto, "%.0f KB", static_cast<double>(n) / 1024.0);
    } else if (n >= 1073741824) {
        std::snprintf(texto, sizeof texto, "%.2f GB", static_cast<double>(n) / 1073741824.0);
    } else {
        std::snprintf(texto, sizeof texto, "%.1f MB", static_cast<double>(n) / 1048576.0);
    }
    std::string s = texto;
    // The point from snprintf becomes the decimal comma used in Portuguese.
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string contarComPontos(uint64_t n) {
    const std::string digitos = std::to_string(n);
    std::string s;
    for (size_t i = 0; i < digitos.size(); ++i) {
        // A point goes in wherever the digits still to come are a multiple of three. For 1234567
        // that is before index 1 (six left) and index 4 (three left), giving "1.234.567".
        if (i > 0 && (digitos.size() - i) % 3 == 0) s.push_back('.');
        s.push_back(digitos[i]);
    }
    return s;
}

std::string juntarCaminho(const std::string& pasta, const std::string& relativo) {
    if (pasta.empty()) return relativo;
    if (pasta.back() == '/' || pasta.back() == '\\') return pasta + relativo;
    return pasta + "/" + relativo;
}

// The -1 keeps a missing path, or one that is not a regular file, apart from an empty file, whose
// size is 0. Callers must test the sign before casting to unsigned.
int64_t tamanhoDoArquivo(const std::string& caminho) {
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

// Nanoseconds since the epoch, or 0 when the file cannot be examined.
uint64_t horaDeEscrita(const std::string& caminho) {
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec);
}

uint64_t somaSaturada(uint64_t a, uint64_t b) {
    // The test subtracts instead of adding, so it cannot overflow itself; a sum that would wrap
    // stays at the largest value.
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// The clock and the sleep are replaceable members that start with the real ones. The base address
// loses its trailing slashes, and workers and attempts are raised to at least 1, so a zero or
// negative setting still leaves one of each.
Atualizador::Atualizador(Transporte& transporte, Config config)
    : relogio(segundosDoRelogioFirme), esperar(dormirSegundos), transporte_(transporte),
      config_(std::move(config)) {
    while (!config_.urlBase.empty() && config_.urlBase.back() == '/') config_.urlBase.pop_back();
    config_.trabalhadores = std::max(config_.trabalhadores, 1);
    config_.tentativas = std::max(config_.tentativas, 1);
}

// Outside the download phases the stored status goes out as it is. During them the text is built
// on the copy: 3 MB of 10 MB after 2 seconds reads "3,0 MB de 10,0 MB (1,5 MB/s)", followed by the
// file count when there is one.
Situacao Atualizador::estado() const {
    std::lock_guard<std::mutex> trava(mutexEstado_);
    Situacao s = situacao_;
    if (!emFaseDeDownload(s)) return s;
    // The count is capped at the total, so progress never shows more than the whole.
    const uint64_t feito = std::min(s.bytesTotal, bytesRecebidos_.load());
    s.bytesFeitos = feito;
    const double decorrido = relogio() - inicioDownload_;
    // The first half second gives no rate: dividing by so short a time would show wild figures, or
    // divide by zero.
    const double taxa = decorrido > 0.5 ? static_cast<double>(feito) / decorrido : 0.0;
    // Converting a double too large for uint64_t is undefined, so the rate is cut off a little
    // below 2^64, which is about 1.84e19.
    const uint64_t porSegundo = taxa >= 1.8e19 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(taxa);
    s.detalhe = formatarTamanho(feito) + " de " + formatarTamanho(s.bytesTotal);
    if (porSegundo > 0) s.detalhe += " (" + formatarTamanho(porSegundo) + "/s)";
    if (s.arquivosTotal != 0) {
        s.detalhe += " - " + contarComPontos(s.arquivosFeitos) + " de " + contarComPontos(s.arquivosTotal) + " arquivos";
    }
    return s;
}

// The three fields change under one lock, so a reader never sees a new phase with the old text.
// The mutex is not recursive: whoever calls this or falhar() must not hold it.
void Atualizador::definirFase(Fase fase, const std::string& texto, const std::string& detalhe) {
    std::lock_guard<std::mutex> trava(mutexEstado_);
    situacao_.fase = fase;
    situacao_.texto = texto;
    situacao_.detalhe = detalhe;
}

void Atualizador::falhar(const std::string& mensagem) {
    std::fprintf(stderr, "atualizador: %s\n", mensagem.c_str());
    definirFase(Fase::erro, mensagem, "");
}

// The byte count and the start time restart together with the totals; otherwise the rate would
// divide new bytes by old time. The phase is left for the caller to set.
void Atualizador::iniciarContagem(uint64_t bytesTotal, uint64_t arquivosTotal) {
    std::lock_guard<std::mutex> trava(mutexEstado_);
    situacao_.bytesTotal = bytesTotal;
    situacao_.arquivosTotal = arquivosTotal;
    situacao_.arquivosFeitos = 0;
    bytesRecebidos_ = 0;
    inicioDownload_ = relogio();
}

// Returns true when the game can be played with what is installed. With a recorded installation
// every file must exist at its recorded size; without a record, the presence of one key file
// decides.
bool Atualizador::offlineOuFalha(const std::string& mensagem) {
    std::fprintf(stderr, "atualizador: %s\n", mensagem.c_str());
    EstadoLocal instalado;
    lerEstadoLocal(caminhoDoEstado(), instalado);
    bool utilizavel = false;
    if (!instalado.arquivos.empty()) {
        // Sizes only: hashing the whole installation here would keep a player
        // without a connection waiting for nothing.
        utilizavel = std::all_of(instalado.arquivos.begin(), instalado.arquivos.end(), [&](const ArquivoInstalado& a) {
            std::string caminho;
            if (!caminhoInstalado(a.caminho, caminho)) return false;
            const int64_t n = tamanhoDoArquivo(caminho);
            return n >= 0 && static_cast<uint64_t>(n) == a.tamanho;
        });
    } else {
        // An installation the updater never recorded (a copied game folder).
        const std::string chaves = naPastaDeDados("Data/Enc1.dat", config_.pastaDados);
        utilizavel = tamanhoDoArquivo(juntarCaminho(config_.pastaInstalacao, chaves)) >= 0;
    }
    if (!utilizavel) {
        falhar("Não foi possível baixar o conteúdo do jogo (" + mensagem + ").");
        return false;
    }
    std::lock_guard<std::mutex> trava(mutexEstado_);
    situacao_.versao = instalado.versao;
    situacao_.fase = Fase::offline;
    situacao_.texto = "Sem conexão com o servidor de conteúdo: jogando com os arquivos já instalados.";
    situacao_.detalhe = mensagem;
    return true;
}

// A manifest path is first mapped to the configured data folder, then resolved inside the
// installation folder. False means the path was refused and completo is not to be used.
bool Atualizador::caminhoInstalado(const std::string& relativo, std::string& completo, std::string* erro) const {
    return caminhoNaInstalacao(config_.pastaInstalacao, naPastaDeDados(relativo, config_.pastaDados), completo, erro);
}

std::string Atualizador::caminhoDoEstado() const {
    return juntarCaminho(config_.pastaInstalacao, naPastaDeDados(kArquivoEstado, config_.pastaDados));
}

void Atualizador::executar() {
    try {
        definirFase(Fase::manifesto, "Procurando atualizações...", "");

        std::string texto;
        bool grandeDemais = false;
        const Resposta r = transporte_.buscar(
            urlDoManifesto(config_.urlBase), 0,
            [&](int, uint64_t tamanho) { grandeDemais = tamanho > kLimiteManifesto; },
            [&](const uint8_t* dados, uint64_t n) {
                if (cancelar.load() || grandeDemais) return false;
                // Comparing with the room that is left avoids a sum that could overflow. The text
                // never grows past the limit, so the subtraction cannot wrap.
                if (n > kLimiteManifesto - texto.size()) {
                    grandeDemais = true;
                    return false;
                }
                texto.append(reinterpret_cast<const char*>(dados), static_cast<size_t>(n));
                return true;
            });
        // Cancelling comes first: a stopped transfer would otherwise be taken for a lost
        // connection and change the phase.
        if (cancelar.load()) return;
        if (r.status != 200) {
            std::string motivo = r.status != 0   ? "HTTP " + std::to_string(r.status)
                                 : !r.erro.empty() ? r.erro
                                                   : "sem resposta";
            offlineOuFalha("manifesto: " + motivo);
            return;
        }
        // A cut-off text must not be read as if it were whole.
        if (grandeDemais) {
            offlineOuFalha("manifesto: maior que o limite de 64 MiB");
            return;
        }

        Manifesto manifesto;
        std::string erro;
        // No field of the manifest is used before its signature has been checked.
        if (!lerManifestoAssinado(texto, config_.chavePublica, manifesto, &erro)) {
            offlineOuFalha(erro);
            return;
        }

        // A run killed while it replaced the state file leaves its temporary
        // file behind; it goes before the file is read.
        plataforma::removeAbandonedTemporaries(caminhoDoEstado());
        EstadoLocal instalado;
        lerEstadoLocal(caminhoDoEstado(), instalado);
        // An older publication replayed by the server or by someone in between
        // is never installed over a newer one; the same series resumes.
        if (manifesto.serie < instalado.serie) {
            offlineOuFalha("o manifesto publicado é mais velho que o instalado");
            return;
        }
        // True means that this step has settled the run, be it with new code, a package to install
        // or an error. The signed text goes along unchanged because trocarCodigo() stores it to be
        // verified again at start-up.
        if (trocarCodigo(manifesto, texto)) return;
        if (trocarExecutavel(manifesto)) return;
        // This comes after the two steps above so that they have their chance to bring in a newer
        // program; only when neither did is the player told to download the game again.
        if (manifesto.formato >= 2) {
            falhar("Esta versão do jogo é antiga demais para o conteúdo publicado: baixe o jogo de novo.");
            return;
        }
        baixarConteudo(manifesto, instalado);
    } catch (const std::exception& e) {
        falhar(std::string("erro interno (") + e.what() + ")");
    }
}

}  // namespace ovira::client::atualizador
