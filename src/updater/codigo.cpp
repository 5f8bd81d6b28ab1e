// The code-bundle and app-package steps of an update run, and the tidying of
// the code folder at start-up.
#include "updater/codigo.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "plataforma/atomic_file.h"
#include "updater/atualizador.h"
#include "updater/sha256.h"
#include "plataforma/ascii.h"

namespace ovira::client::atualizador {

namespace {

// The result points into `manifesto.codigo`, so it is valid only while that manifest lives and its
// list is unchanged. When a name appears twice, the first entry wins.
const CodigoPublicado* codigoPorNome(const Manifesto& manifesto, const std::string& nome) {
    for (const CodigoPublicado& c : manifesto.codigo) {
        if (c.nome == nome) return &c;
    }
    return nullptr;
}

// An error in creating the parent folder is dropped; the caller learns only whether the write
// itself went through.
bool gravarArquivo(const std::string& caminho, const std::string& conteudo) {
    std::error_code ec;
    const std::filesystem::path pai = std::filesystem::path(caminho).parent_path();
    if (!pai.empty()) std::filesystem::create_directories(pai, ec);
    return plataforma::writeFileAtomically(caminho, conteudo);
}

// A signed file of the code folder: absent (or empty), verified, or there
// but not to be trusted.
enum class Assinado { ausente, verificado, duvidoso };

// On `verificado`, `texto` holds the exact signed bytes and `manifesto` what they say.
// arrumarPastaCodigo relies on those bytes to copy one signed file over the other without signing
// anything.
Assinado lerAssinadoDaPasta(const std::string& caminho, const std::string& chave, std::string& texto,
                            Manifesto& manifesto) {
    const plataforma::ReadResult leitura = plataforma::readEntireFile(caminho, texto);
    if (leitura == plataforma::ReadResult::Missing || (leitura == plataforma::ReadResult::Ok && texto.empty())) {
        return Assinado::ausente;
    }
    // A file that is there but cannot be read is not the same as an absent one: absence lets the
    // tidying go on, while doubt stops it before any library is removed.
    if (leitura != plataforma::ReadResult::Ok) return Assinado::duvidoso;
    return lerManifestoAssinado(texto, chave, manifesto) ? Assinado::verificado : Assinado::duvidoso;
}

}  // namespace

std::string caminhoBiblioteca(const std::string& pastaCodigo, const std::string& codigoChave,
                              const std::string& sha256) {
    static const std::string kPrefixo = "android-";
    // The comparison also holds for a key shorter than the prefix, even an empty one, which is
    // then used whole. For example, "android-arm64" gives the folder "arm64", and "arm64" stays as
    // it is.
    const std::string pasta =
        codigoChave.compare(0, kPrefixo.size(), kPrefixo) == 0 ? codigoChave.substr(kPrefixo.size()) : codigoChave;
    return pastaCodigo + "/" + pasta + "/" + sha256 + ".so";
}

bool arquivoConfere(const std::string& caminho, uint64_t tamanho, const std::string& sha256) {
    const int64_t n = tamanhoDoArquivo(caminho);
    // The order matters: a negative size must be ruled out before the cast, which would turn -1
    // into a huge number, and the whole file is hashed only once its size fits.
    return n >= 0 && static_cast<uint64_t>(n) == tamanho && sha256DoArquivo(caminho) == sha256;
}

std::set<std::string> lerRuins(const std::string& pastaCodigo) {
    std::set<std::string> ruins;
    std::string texto;
    // An unreadable list gives an empty set, so trocarCodigo then holds back no code on its
    // account.
    if (plataforma::readEntireFile(pastaCodigo + "/" + kCodigoRuins, texto) != plataforma::ReadResult::Ok) return ruins;
    for (std::string_view linha : splitLines(texto, false)) {
        while (!linha.empty() && (linha.back() == '\r' || linha.back() == ' ' || linha.back() == '\t')) linha.remove_suffix(1);
        // Only the length is checked, after the trimming: a hash followed by a carriage return has
        // 65 characters, is cut to 64 and counts, while an empty or shortened line is skipped.
        if (linha.size() == 64) ruins.emplace(linha);
    }
    return ruins;
}

void arrumarPastaCodigo(const std::string& pastaCodigo, const std::string& codigoChave,
                        const std::string& codigoAtual, const std::string& chave) {
    ::unlink((pastaCodigo + "/" + kCodigoTentativa).c_str());

    std::string textoAtual;
    Manifesto atual;
    const Assinado estadoAtual = lerAssinadoDaPasta(pastaCodigo + "/" + kCodigoAtual, chave, textoAtual, atual);

    std::optional<Manifesto> bom;
    Assinado estadoBom = Assinado::ausente;
    if (estadoAtual == Assinado::verificado) {
        const CodigoPublicado* codigo = codigoPorNome(atual, codigoChave);
        const BibliotecaPublicada* principal = codigo ? codigo->biblioteca(kBibliotecaPrincipal) : nullptr;
        // The main library's hash ties the running code to the signed file. They differ when, for
        // instance, new code was recorded but an older one was started; the known-good file must
        // then stay as it is.
        if (principal && principal->sha256 == codigoAtual) {
            // The code that runs is the one "atual.assinado" names: it started,
            // so it becomes the known-good code.
            std::string textoBom;
            const std::string caminhoBom = pastaCodigo + "/" + kCodigoBom;
            // The file is rewritten only when its bytes differ, so an ordinary start with
            // unchanged code writes nothing here.
            if (plataforma::readEntireFile(caminhoBom, textoBom) != plataforma::ReadResult::Ok || textoBom != textoAtual) {
                gravarArquivo(caminhoBom, textoAtual);
            }
            bom = atual;
            estadoBom = Assinado::verificado;
        }
    }
    // Reached when "atual.assinado" is absent, in doubt, or names code other than the running one;
    // the known-good file on disk then has its own say in what is kept.
    if (!bom) {
        std::string textoBom;
        Manifesto lido;
        estadoBom = lerAssinadoDaPasta(pastaCodigo + "/" + kCodigoBom, chave, textoBom, lido);
        if (estadoBom == Assinado::verificado) bom = std::move(lido);
    }

    // A file this build cannot trust names nothing reliably; removing by it
    // could take away the code that runs.
    for (const auto& [estado, nome] : {std::pair{estadoAtual, kCodigoAtual}, std::pair{estadoBom, kCodigoBom}}) {
        if (estado == Assinado::duvidoso) {
            std::fprintf(stderr, "atualizador: %s/%s não confere com a chave; nenhuma biblioteca removida\n",
                         pastaCodigo.c_str(), nome);
            return;
        }
    }

    // The union of both manifests' libraries, as file names. A library shared by the two is held
    // once, and a manifest without an entry for this key adds nothing.
    std::set<std::string> manter;
    for (const Manifesto* m : {estadoAtual == Assinado::verificado ? &atual : nullptr, bom ? &*bom : nullptr}) {
        const CodigoPublicado* codigo = m ? codigoPorNome(*m, codigoChave) : nullptr;
        if (!codigo) continue;
        for (const BibliotecaPublicada& b : codigo->libs) manter.insert(b.sha256 + ".so");
    }

    // The "x" stands in for a hash and is dropped again by `parent_path`; going through
    // caminhoBiblioteca keeps this folder the same as the one downloads go to.
    const std::filesystem::path pastaBibliotecas =
        std::filesystem::path(caminhoBiblioteca(pastaCodigo, codigoChave, "x")).parent_path();
    std::error_code ec;
    std::filesystem::directory_iterator it(pastaBibliotecas, ec);
    if (ec) return;
    // Paths are gathered first and removed after the walk, because whether a directory iterator
    // notices changes made during its walk is unspecified.
    std::vector<std::filesystem::path> remover;
    for (std::filesystem::directory_iterator fim; it != fim; it.increment(ec)) {
        if (ec) break;
        const std::string nome = it->path().filename().string();
        std::error_code ecTipo;
        // Only regular files ending in ".so" with something before it are candidates. A transfer
        // left by baixarArquivo ends in ".so.parcial", so it survives the tidying and can be
        // resumed.
        if (!it->is_regular_file(ecTipo) || nome.size() < 4 || nome.compare(nome.size() - 3, 3, ".so") != 0) continue;
        if (!manter.count(nome)) remover.push_back(it->path());
    }
    for (const auto& p : remover) ::unlink(p.c_str());
}

// Returns true when new code was recorded or when baixarAplicativo took over the run, and false
// when the current code simply goes on.
bool Atualizador::trocarCodigo(const Manifesto& manifesto, const std::string& textoAssinado) {
    if (config_.codigoChave.empty() || config_.pastaCodigo.empty()) return false;
    const CodigoPublicado* codigo = codigoPorNome(manifesto, config_.codigoChave);
    const BibliotecaPublicada* principal = codigo ? codigo->biblioteca(kBibliotecaPrincipal) : nullptr;
    if (!principal) return false;
    // The launcher check comes before the hash check, so a launcher that is too old leads to the
    // package step even if the main library is already the published one. With launcher 3 and code
    // asking for 4, no library is fetched.
    if (config_.lancador < codigo->lancador) return baixarAplicativo(manifesto, *codigo);
    if (principal->sha256 == config_.codigoAtual) return false;
    // Without this check, code that failed to start would be fetched and recorded again on each
    // run.
    if (lerRuins(config_.pastaCodigo).count(principal->sha256)) {
        std::fprintf(stderr,
                     "atualizador: o código %s publicado não abriu neste aparelho; seguindo com o atual até sair outro\n",
                     codigo->versao.c_str());
        return false;
    }

    struct Baixar {
        const BibliotecaPublicada* biblioteca;
        std::string caminho;
    };
    std::vector<Baixar> lista;
    uint64_t total = 0;
    for (const BibliotecaPublicada& b : codigo->libs) {
        const auto atual = config_.bibliotecasAtuais.find(b.nome);
        // A library that the running code already uses with the same hash needs no transfer.
        if (atual != config_.bibliotecasAtuais.end() && atual->second == b.sha256) continue;
        const std::string caminho = caminhoBiblioteca(config_.pastaCodigo, config_.codigoChave, b.sha256);
        if (arquivoConfere(caminho, b.tamanho, b.sha256)) continue;
        lista.push_back({&b, caminho});
        total = somaSaturada(total, b.tamanho);
    }
    // The list may be empty, when each library is already in use or on disk; the loop below then
    // does nothing and only the signed file is written.
    iniciarContagem(total, lista.size());
    const std::string versao = codigo->versao.empty() ? manifesto.versao : codigo->versao;
    definirFase(Fase::executavel, "Atualizando o jogo para a versão " + versao + "...", "");

    for (const Baixar& item : lista) {
        std::string erro;
        if (!baixarArquivo(urlDoObjeto(config_.urlBase, item.biblioteca->sha256), item.caminho, item.biblioteca->tamanho,
                           item.biblioteca->sha256, &erro)) {
            std::fprintf(stderr, "atualizador: o código novo não entrou (%s: %s); seguindo com este\n",
                         item.biblioteca->nome.c_str(), erro.c_str());
            // Leaving here keeps "atual.assinado" untouched, so it never names a library that did
            // not arrive.
            return false;
        }
        std::lock_guard<std::mutex> trava(mutexEstado_);
        ++situacao_.arquivosFeitos;
    }
    // This write is the switch to the new code and must come after the last download. Libraries
    // are stored under their hashes, so until now the files of the old code have kept their names
    // and contents.
    if (!gravarArquivo(config_.pastaCodigo + "/" + kCodigoAtual, textoAssinado)) {
        std::fprintf(stderr, "atualizador: não gravou %s/%s; seguindo com este código\n", config_.pastaCodigo.c_str(),
                     kCodigoAtual);
        return false;
    }
    std::lock_guard<std::mutex> trava(mutexEstado_);
    situacao_.executavelTrocado = true;
    situacao_.fase = Fase::pronto;
    situacao_.versao = manifesto.versao;
    situacao_.texto = "Jogo atualizado: reiniciando...";
    situacao_.bytesFeitos = situacao_.bytesTotal;
    return true;
}

// False means that there is no suitable package to offer. True means that this step settled the
// run, which includes a failed download.
bool Atualizador::baixarAplicativo(const Manifesto& manifesto, const CodigoPublicado& codigo) {
    const AplicativoPublicado* pacote = nullptr;
    if (!config_.aplicativoChave.empty()) {
        for (const AplicativoPublicado& a : manifesto.aplicativo) {
            if (a.nome == config_.aplicativoChave) {
                pacote = &a;
                break;
            }
        }
    }
    // A package whose own launcher is still below what the code asks for would not help: with code
    // asking for 5 and a package carrying 4, the same request would come back after installing.
    if (!pacote || pacote->lancador < codigo.lancador || config_.pastaAplicativo.empty()) {
        std::fprintf(stderr,
                     "atualizador: o código publicado pede o lançador %d (este é o %d) e não há aplicativo novo "
                     "publicado\n",
                     codigo.lancador, config_.lancador);
        return false;
    }
    const std::string caminho = config_.pastaAplicativo + "/" + pacote->sha256 + ".apk";
    {
        // A path left from before is cleared first, so that no earlier package is offered while
        // this one downloads. The block releases the lock before the calls that follow.
        std::lock_guard<std::mutex> trava(mutexEstado_);
        situacao_.pacoteParaInstalar.clear();
    }
    iniciarContagem(pacote->tamanho, 1);
    const std::string versao = pacote->versao.empty() ? manifesto.versao : pacote->versao;
    definirFase(Fase::aplicativo, "Baixando o aplicativo novo (versão " + versao + ")...", "");

    // A complete package from an earlier run is used again without a transfer.
    if (!arquivoConfere(caminho, pacote->tamanho, pacote->sha256)) {
        std::string erro;
        if (!baixarArquivo(urlDoObjeto(config_.urlBase, pacote->sha256), caminho, pacote->tamanho, pacote->sha256,
                           &erro)) {
            falhar("Não foi possível baixar o aplicativo novo (" + erro + ").");
            return true;
        }
    }
    // Older packages are of no further use.
    std::error_code ec;
    // The clearing starts only once the new package has passed its check, so a failed download
    // leaves the folder's other files alone.
    std::filesystem::directory_iterator it(config_.pastaAplicativo, ec);
    if (!ec) {
        std::vector<std::filesystem::path> outros;
        for (std::filesystem::directory_iterator fim; it != fim; it.increment(ec)) {
            if (ec) break;
            // Whatever has another file name goes, partial transfers of other packages included.
            if (it->path().filename() != std::filesystem::path(caminho).filename()) outros.push_back(it->path());
        }
        for (const auto& p : outros) {
            std::error_code ecRemover;
            std::filesystem::remove(p, ecRemover);
        }
    }
    std::lock_guard<std::mutex> trava(mutexEstado_);
    situacao_.fase = Fase::aplicativo;
    // The path is published only now, with the file complete, and under the same lock as the text
    // that asks the player to install it.
    situacao_.pacoteParaInstalar = caminho;
    situacao_.bytesFeitos = situacao_.bytesTotal;
    situacao_.arquivosFeitos = 1;
    situacao_.texto = "Toque em Instalar na janela do sistema para continuar.";
    situacao_.detalhe = "Esta versão do jogo pede o aplicativo novo (versão " + versao + ").";
    return true;
}

}  // namespace ovira::client::atualizador
