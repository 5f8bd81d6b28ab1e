// The code-bundle and app-package steps of an update run, and the tidying of
// the code folder at start-up.
#include "updater/code_bundle.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "plataforma/atomic_file.h"
#include "updater/updater.h"
#include "updater/sha256.h"
#include "plataforma/ascii.h"

namespace ovira::client::atualizador {

namespace {

// Returns the first entry with that name, or null. The pointer leads into the manifest, so it is
// good only while the manifest lives and its list is unchanged.
const CodigoPublicado* bundleByName(const Manifesto& manifesto, const std::string& name) {
    for (const CodigoPublicado& c : manifesto.codigo) {
        if (c.nome == name) return &c;
    }
    return nullptr;
}

// A failure to create the folder is not reported by itself; it shows up as the failed write that
// follows.
bool gravarArquivo(const std::string& path, const std::string& content) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return plataforma::writeFileAtomically(path, content);
}

// A signed file of the code folder: absent (or empty), verified, or there
// but not to be trusted.
enum class SignedFile { absent, verified, doubtful };

// An empty file counts as absent, but one that exists and cannot be read is doubtful, because it
// may still name libraries in use. The manifest is meaningful only when the answer is verified.
SignedFile readSignedFile(const std::string& path, const std::string& key, std::string& text,
                          Manifesto& manifesto) {
    const plataforma::ReadResult readResult = plataforma::readEntireFile(path, text);
    if (readResult == plataforma::ReadResult::Missing || (readResult == plataforma::ReadResult::Ok && text.empty())) {
        return SignedFile::absent;
    }
    if (readResult != plataforma::ReadResult::Ok) return SignedFile::doubtful;
    return lerManifestoAssinado(text, key, manifesto) ? SignedFile::verified : SignedFile::doubtful;
}

}  // namespace

// The file is named by its hash, so two versions of a library never share a path and a download
// does not overwrite another version. A key "android-x" gives the folder "x"; a key without the
// prefix is used whole.
std::string caminhoBiblioteca(const std::string& pastaCodigo, const std::string& codigoChave,
                              const std::string& sha256) {
    static const std::string kPrefix = "android-";
    const std::string folder =
        codigoChave.compare(0, kPrefix.size(), kPrefix) == 0 ? codigoChave.substr(kPrefix.size()) : codigoChave;
    return pastaCodigo + "/" + folder + "/" + sha256 + ".so";
}

// The size is compared first, so a missing or cut-off file is turned down without the cost of
// hashing it.
bool arquivoConfere(const std::string& path, uint64_t size, const std::string& sha256) {
    const int64_t n = tamanhoDoArquivo(path);
    return n >= 0 && static_cast<uint64_t>(n) == size && sha256DoArquivo(path) == sha256;
}

// Returns the hashes of code that must not be installed again, one per line in the file. A file
// that is missing or cannot be read gives an empty set, which blocks nothing.
std::set<std::string> lerRuins(const std::string& pastaCodigo) {
    std::set<std::string> badHashes;
    std::string text;
    if (plataforma::readEntireFile(pastaCodigo + "/" + kBadCodeFile, text) != plataforma::ReadResult::Ok) return badHashes;
    for (std::string_view line : splitLines(text, false)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        // A SHA-256 written in hexadecimal has 64 characters, so blank lines and lines of another
        // length are dropped. Trailing blanks and the carriage return went first, or a line ending
        // in CRLF would count 65.
        if (line.size() == 64) badHashes.emplace(line);
    }
    return badHashes;
}

// Meant for start-up, with codigoAtual as the hash of the main library now running. It decides
// which signed file describes working code, then deletes the libraries that neither the current
// nor the known-good file names. Any doubt about either file ends it before a deletion.
void arrumarPastaCodigo(const std::string& pastaCodigo, const std::string& codigoChave,
                        const std::string& codigoAtual, const std::string& key) {
    ::unlink((pastaCodigo + "/" + kAttemptMarkerFile).c_str());

    std::string currentText;
    Manifesto current;
    const SignedFile currentState = readSignedFile(pastaCodigo + "/" + kCurrentCodeFile, key, currentText, current);

    std::optional<Manifesto> good;
    SignedFile goodState = SignedFile::absent;
    if (currentState == SignedFile::verified) {
        const CodigoPublicado* bundle = bundleByName(current, codigoChave);
        const BibliotecaPublicada* mainLibrary = bundle ? bundle->biblioteca(kMainLibrary) : nullptr;
        // Verified is not enough: the current file may name code that was downloaded but is not
        // what runs now. Only a matching hash shows that this bundle has started.
        if (mainLibrary && mainLibrary->sha256 == codigoAtual) {
            // The code that runs is the one "atual.assinado" names: it started,
            // so it becomes the known-good code.
            std::string goodText;
            const std::string goodPath = pastaCodigo + "/" + kGoodCodeFile;
            // The file is rewritten only when its text differs, so an ordinary start costs a read
            // and no write.
            if (plataforma::readEntireFile(goodPath, goodText) != plataforma::ReadResult::Ok || goodText != currentText) {
                gravarArquivo(goodPath, currentText);
            }
            good = current;
            goodState = SignedFile::verified;
        }
    }
    // Reached when the running code is not the one the current file names, or that file is absent
    // or doubtful. The known-good file then has to speak for itself and pass the signature check.
    if (!good) {
        std::string goodText;
        Manifesto readManifest;
        goodState = readSignedFile(pastaCodigo + "/" + kGoodCodeFile, key, goodText, readManifest);
        if (goodState == SignedFile::verified) good = std::move(readManifest);
    }

    // A file this build cannot trust names nothing reliably; removing by it
    // could take away the code that runs.
    for (const auto& [state, name] : {std::pair{currentState, kCurrentCodeFile}, std::pair{goodState, kGoodCodeFile}}) {
        if (state == SignedFile::doubtful) {
            std::fprintf(stderr, "atualizador: %s/%s não confere com a chave; nenhuma biblioteca removida\n",
                         pastaCodigo.c_str(), name);
            return;
        }
    }

    // The libraries of both manifests stay. If the current one lists A and B and the good one B
    // and C, then A, B and C are kept and D goes. When neither file exists the set is empty and
    // every library in the folder is removed.
    std::set<std::string> keep;
    for (const Manifesto* m : {currentState == SignedFile::verified ? &current : nullptr, good ? &*good : nullptr}) {
        const CodigoPublicado* bundle = m ? bundleByName(*m, codigoChave) : nullptr;
        if (!bundle) continue;
        for (const BibliotecaPublicada& b : bundle->libs) keep.insert(b.sha256 + ".so");
    }

    // The "x" stands in for a hash, since only the parent folder is wanted; this way the folder
    // rule lives in caminhoBiblioteca() alone.
    const std::filesystem::path libraryFolder =
        std::filesystem::path(caminhoBiblioteca(pastaCodigo, codigoChave, "x")).parent_path();
    std::error_code ec;
    std::filesystem::directory_iterator it(libraryFolder, ec);
    // Without the folder there is nothing to tidy.
    if (ec) return;
    // Names are gathered first and deleted afterwards, because whether a directory iterator
    // notices changes made during the walk is unspecified.
    std::vector<std::filesystem::path> toRemove;
    for (std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        std::error_code ecType;
        // The length test comes before the comparison because name.size() - 3 would wrap around on
        // a shorter name. It also leaves alone a file called just ".so".
        if (!it->is_regular_file(ecType) || name.size() < 4 || name.compare(name.size() - 3, 3, ".so") != 0) continue;
        if (!keep.count(name)) toRemove.push_back(it->path());
    }
    for (const auto& p : toRemove) ::unlink(p.c_str());
}

// Returns true when the run must stop here, and false when it goes on with the code already
// running. Most failures give false on purpose: the running code still works, so a bad download of
// new code should not keep the player out.
bool Atualizador::trocarCodigo(const Manifesto& manifesto, const std::string& signedText) {
    if (config_.codigoChave.empty() || config_.pastaCodigo.empty()) return false;
    const CodigoPublicado* bundle = bundleByName(manifesto, config_.codigoChave);
    const BibliotecaPublicada* mainLibrary = bundle ? bundle->biblioteca(kMainLibrary) : nullptr;
    if (!mainLibrary) return false;
    // The launcher is checked before the hashes, since a bundle that asks for a newer launcher is
    // of no use to this one. With launcher 3 and a bundle that needs 4, the way forward is the
    // application package.
    if (config_.lancador < bundle->lancador) return baixarAplicativo(manifesto, *bundle);
    // Only the main library is compared, so its hash stands for the whole bundle when deciding
    // whether there is something new.
    if (mainLibrary->sha256 == config_.codigoAtual) return false;
    // Without this check, code that failed to open here would be downloaded and tried again on
    // every run. A new publication has another hash and gets its chance.
    if (lerRuins(config_.pastaCodigo).count(mainLibrary->sha256)) {
        std::fprintf(stderr,
                     "atualizador: o código %s publicado não abriu neste aparelho; seguindo com o atual até sair outro\n",
                     bundle->versao.c_str());
        return false;
    }

    struct Download {
        const BibliotecaPublicada* library;
        std::string path;
    };
    // The entries point into the manifest's own list, which outlives this function's use of them.
    std::vector<Download> downloads;
    uint64_t total = 0;
    for (const BibliotecaPublicada& b : bundle->libs) {
        const auto current = config_.bibliotecasAtuais.find(b.nome);
        // A library already loaded with the same hash needs no download, even if it is not in the
        // code folder.
        if (current != config_.bibliotecasAtuais.end() && current->second == b.sha256) continue;
        const std::string path = caminhoBiblioteca(config_.pastaCodigo, config_.codigoChave, b.sha256);
        // Files that an earlier, interrupted run finished are found here and not fetched again.
        if (arquivoConfere(path, b.tamanho, b.sha256)) continue;
        downloads.push_back({&b, path});
        // The sizes come from the manifest; a saturating sum keeps a huge total from wrapping into
        // a small one.
        total = saturatingAdd(total, b.tamanho);
    }
    // The totals are set before the phase changes, so the first status shown in the new phase
    // already has them. The list may be empty, and then only the signed file is left to write.
    startCounting(total, downloads.size());
    const std::string version = bundle->versao.empty() ? manifesto.versao : bundle->versao;
    definirFase(Fase::executavel, "Atualizando o jogo para a versão " + version + "...", "");

    for (const Download& item : downloads) {
        std::string error;
        if (!baixarArquivo(urlDoObjeto(config_.urlBase, item.library->sha256), item.path, item.library->tamanho,
                           item.library->sha256, &error)) {
            std::fprintf(stderr, "atualizador: o código novo não entrou (%s: %s); seguindo com este\n",
                         item.library->nome.c_str(), error.c_str());
            // Libraries already fetched stay in the folder, where the next attempt can pick them
            // up. The signed file has not been touched, so the current code remains the chosen
            // one.
            return false;
        }
        // The lock lasts to the end of this pass of the loop and is not held during the next
        // download.
        std::lock_guard<std::mutex> lock(statusMutex_);
        ++status_.arquivosFeitos;
    }
    // This write is the moment of the switch, so it comes after every library is in place. Written
    // earlier, an interruption would leave the signed file naming libraries that are not there.
    if (!gravarArquivo(config_.pastaCodigo + "/" + kCurrentCodeFile, signedText)) {
        std::fprintf(stderr, "atualizador: não gravou %s/%s; seguindo com este código\n", config_.pastaCodigo.c_str(),
                     kCurrentCodeFile);
        return false;
    }
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_.executavelTrocado = true;
    endReadyLocked("Jogo atualizado: reiniciando...");
    status_.versao = manifesto.versao;
    return true;
}

// False means there is no package that would help, and the run goes on. True ends the run, both
// when the package is ready to install and when its download failed.
bool Atualizador::baixarAplicativo(const Manifesto& manifesto, const CodigoPublicado& bundle) {
    const AplicativoPublicado* package = nullptr;
    if (!config_.aplicativoChave.empty()) {
        for (const AplicativoPublicado& a : manifesto.aplicativo) {
            if (a.nome == config_.aplicativoChave) {
                package = &a;
                break;
            }
        }
    }
    // A package whose launcher is still older than the bundle requires would be installed for
    // nothing: if the bundle needs 5 and the package brings 4, it is turned down.
    if (!package || package->lancador < bundle.lancador || config_.pastaAplicativo.empty()) {
        std::fprintf(stderr,
                     "atualizador: o código publicado pede o lançador %d (este é o %d) e não há aplicativo novo "
                     "publicado\n",
                     bundle.lancador, config_.lancador);
        return false;
    }
    const std::string path = config_.pastaAplicativo + "/" + package->sha256 + ".apk";
    {
        std::lock_guard<std::mutex> lock(statusMutex_);
        // An old path has to go before the phase is set, because the application phase counts as a
        // download only while this field is empty. The inner block ends the lock before the long
        // work below.
        status_.pacoteParaInstalar.clear();
    }
    startCounting(package->tamanho, 1);
    const std::string version = package->versao.empty() ? manifesto.versao : package->versao;
    definirFase(Fase::aplicativo, "Baixando o aplicativo novo (versão " + version + ")...", "");

    // A complete package from an earlier run is offered again without a download.
    if (!arquivoConfere(path, package->tamanho, package->sha256)) {
        std::string error;
        if (!baixarArquivo(urlDoObjeto(config_.urlBase, package->sha256), path, package->tamanho, package->sha256,
                           &error)) {
            falhar("Não foi possível baixar o aplicativo novo (" + error + ").");
            // True although it failed: falhar() has already set the error, and a later step of the
            // run would write over it.
            return true;
        }
    }
    // Older packages are of no further use.
    std::error_code ec;
    std::filesystem::directory_iterator it(config_.pastaAplicativo, ec);
    // Done only once the new package is complete. Every other entry is a candidate, whatever its
    // extension, so this folder must hold nothing but packages. A failed removal is ignored, since
    // it does not stop the installation.
    if (!ec) {
        std::vector<std::filesystem::path> others;
        for (std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            if (it->path().filename() != std::filesystem::path(path).filename()) others.push_back(it->path());
        }
        for (const auto& p : others) {
            std::error_code ecRemove;
            std::filesystem::remove(p, ecRemove);
        }
    }
    // Path, phase and texts change under one lock. Setting the path ends the live progress
    // figures, so the final byte and file counts are filled in by hand; the 1 matches the single
    // file announced to startCounting().
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_.fase = Fase::aplicativo;
    status_.pacoteParaInstalar = path;
    status_.bytesFeitos = status_.bytesTotal;
    status_.arquivosFeitos = 1;
    status_.texto = "Toque em Instalar na janela do sistema para continuar.";
    status_.detalhe = "Esta versão do jogo pede o aplicativo novo (versão " + version + ").";
    return true;
}

}  // namespace ovira::client::atualizador
