/*
 * Turns the signed text of a manifest into a checked Manifesto, or refuses it with a reason.
 * Control runs from lerManifestoAssinado: the first line is split off, the Ed25519 signature is
 * checked over the bytes after it, and then those same bytes go to the JSON parser and the section
 * readers. The readers append to a Manifesto local to lerManifesto, which replaces the caller's
 * record once everything has passed. JSON numbers arrive as doubles, so they are checked for range
 * first and converted with saturation afterwards. The helpers for paths, hexadecimal text and URLs
 * keep no state between calls.
 */
#include "updater/manifest.h"

#include <sodium.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "ovira_build_config.h"
#include "plataforma/ascii.h"

namespace ovira::client::atualizador {

namespace {

// Truncation toward zero that saturates instead of overflowing: a manifest
// may write 1e300 where a size belongs, and that must not be undefined.
int32_t toInt32(double d) {
    // NaN compares false with both bounds below, so without this line it would reach the cast,
    // which is undefined for it.
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

// Every whole number up to this is exact in a double.
constexpr double kLargestSeries = 9007199254740992.0;  // 2^53

// Fractions are cut off (1.9 gives 1); NaN and negative numbers give 0.
uint64_t toUint64(double d) {
    if (std::isnan(d) || d <= 0) return 0;
    // The literal has no exact double and rounds to 2^64, so the comparison catches just the
    // values that do not fit; the next smaller double, 2^64 - 2048, still casts correctly.
    if (d >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(d);
}

// Always false, so that a check can refuse and return in one statement. The prefix is added here;
// reasons passed in must not carry it.
bool fail(std::string* error, const std::string& reason) {
    if (error) *error = "manifesto: " + reason;
    return false;
}

// The upper limit lies below 2^31 - 1, so toInt32 never saturates on an accepted value. A fraction
// passes and is cut off later: 2.7 becomes 2. launcher may be overwritten even when the answer is
// false.
bool validLauncher(const json::Valor& v, double& launcher) {
    return lerNumero(v, "lancador", launcher) && launcher >= 0 && launcher <= 1000000000.0;
}

bool validLibraryName(const std::string& name) {
    // Seven characters are "lib", one character of name and ".so"; "lib.so" has six and is
    // refused. This also keeps the prefix and the suffix from overlapping in the comparisons
    // below.
    if (name.size() < 7 || name.size() > 64) return false;
    if (name.compare(0, 3, "lib") != 0 || name.compare(name.size() - 3, 3, ".so") != 0) return false;
    // Just the part between "lib" and ".so" is looked at. Capitals, dots and slashes are refused
    // there, so a name cannot carry a folder: "libjogo_2.so" passes, "lib../x.so" does not.
    for (size_t i = 3; i < name.size() - 3; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

bool readExecutables(const json::Valor& section, Manifesto& m, std::string* error) {
    for (const auto& [key, v] : section.membros) {
        if (v.tipo != json::Tipo::Objeto) return fail(error, "executável " + key + " não é um objeto");
        double size = 0;
        const std::string sha = lerTexto(v, "sha256");
        // The size is judged before its fraction is cut off, so 0.5 is refused here instead of
        // being stored as 0.
        if (!lerNumero(v, "tamanho", size) || size < 1 || !sha256Valido(sha)) {
            return fail(error, "executável " + key + " sem tamanho / sha256");
        }
        // The member's key becomes plataforma. Keys are not checked for repeats, so a repeated one
        // adds a second entry; a missing "versao" is stored as empty text.
        m.executaveis.push_back({key, toUint64(size), sha, lerTexto(v, "versao")});
    }
    return true;
}

bool readCodeBundles(const json::Valor& section, Manifesto& m, std::string* error) {
    for (const auto& [key, v] : section.membros) {
        // membro gives null on anything but an object, so this lookup may come before the type
        // check; the condition below tests libs before using it.
        const json::Valor* libs = v.membro("libs");
        double launcher = 0;
        if (v.tipo != json::Tipo::Objeto || !libs || libs->tipo != json::Tipo::Objeto ||
            !validLauncher(v, launcher)) {
            return fail(error, "código " + key + " sem \"lancador\" / \"libs\"");
        }
        CodigoPublicado c;
        c.nome = key;
        c.lancador = toInt32(launcher);
        c.versao = lerTexto(v, "versao");
        for (const auto& [name, lib] : libs->membros) {
            double size = 0;
            if (!validLibraryName(name) || lib.tipo != json::Tipo::Objeto ||
                !lerNumero(lib, "tamanho", size) || size < 1 ||
                !sha256Valido(lerTexto(lib, "sha256"))) {
                return fail(error, "código " + key + ": biblioteca recusada \"" + name + "\"");
            }
            // The JSON tree keeps repeated keys as separate members, so a library listed twice
            // does arrive here. Without this check, biblioteca would find the first entry and hide
            // the second.
            if (c.biblioteca(name)) {
                return fail(error, "código " + key + ": biblioteca repetida " + name);
            }
            c.libs.push_back({name, toUint64(size), lerTexto(lib, "sha256")});
        }
        m.codigo.push_back(std::move(c));
    }
    return true;
}

bool readAppPackages(const json::Valor& section, Manifesto& m, std::string* error) {
    for (const auto& [key, v] : section.membros) {
        double launcher = 0;
        double size = 0;
        const std::string sha = lerTexto(v, "sha256");
        if (v.tipo != json::Tipo::Objeto || !validLauncher(v, launcher) ||
            !lerNumero(v, "tamanho", size) || size < 1 || !sha256Valido(sha)) {
            return fail(error, "aplicativo " + key + " sem lancador / tamanho / sha256");
        }
        m.aplicativo.push_back(
            {key, toInt32(launcher), lerTexto(v, "versao"), toUint64(size), sha});
    }
    return true;
}

// Entries are numbered from 1 in the messages. The first bad entry ends the reading and refuses
// the whole manifest, since lerManifesto then drops what was gathered.
bool readFiles(const json::Valor& files, Manifesto& m, std::string* error) {
    std::unordered_set<std::string> seen;
    size_t number = 0;
    for (const json::Valor& v : files.itens) {
        const std::string label = "arquivo " + std::to_string(++number);
        if (v.tipo != json::Tipo::Objeto) return fail(error, label + " não é um objeto");
        ArquivoPublicado a;
        a.caminho = lerTexto(v, "caminho");
        a.sha256 = lerTexto(v, "sha256");
        a.grupo = lerTexto(v, "grupo");
        if (!caminhoAceito(a.caminho)) {
            return fail(error, label + ": caminho recusado \"" + a.caminho + "\"");
        }
        double size = 0;
        // Zero is accepted here, unlike for executables, libraries and app packages: a published
        // file may be empty.
        if (!lerNumero(v, "tamanho", size) || size < 0) {
            return fail(error, label + " sem \"tamanho\"");
        }
        a.tamanho = toUint64(size);
        if (!sha256Valido(a.sha256)) return fail(error, label + ": sha256 inválido");
        const json::Valor* essentialValue = v.membro("essencial");
        // Anything but the JSON value true counts as false, including a missing member and the
        // text "true".
        a.essencial = essentialValue && essentialValue->tipo == json::Tipo::Booleano && essentialValue->booleano;
        // insert reports false when the key is already there. Comparing by pathKey makes
        // "Data/A.png" and "data/a.png" a repeat, because they would overwrite each other on a
        // disk that ignores case.
        if (!seen.insert(pathKey(a.caminho)).second) {
            return fail(error, label + ": caminho repetido " + a.caminho);
        }
        m.arquivos.push_back(std::move(a));
    }
    return true;
}

}  // namespace

// The pointer leads into libs and is valid until that vector changes.
const BibliotecaPublicada* CodigoPublicado::biblioteca(const std::string& libraryName) const {
    for (const BibliotecaPublicada& b : libs) {
        if (b.nome == libraryName) return &b;
    }
    return nullptr;
}

std::string compiledPublicKey() { return OVIRA_BUILD_CONTENT_KEY; }

// On false both outputs are left as they were. The signature's characters are merely counted here;
// whether they are hexadecimal is found out by verificarAssinatura.
bool separarAssinado(const std::string& texto, std::string& assinatura, std::string& corpo) {
    const size_t lf = texto.find('\n');
    if (texto.empty() || lf == std::string::npos) return false;
    size_t lineEnd = lf;
    // A CR before the first LF belongs to the line ending. The body is taken byte for byte, CRs
    // included, because the signature covers exactly those bytes.
    if (lineEnd > 0 && texto[lineEnd - 1] == '\r') --lineEnd;
    const std::string line = texto.substr(0, lineEnd);
    if (line == "sem-assinatura") {
        assinatura.clear();
        corpo = texto.substr(lf + 1);
        return true;
    }
    static const std::string kPrefix = "ed25519 ";
    // The line must be exactly 8 + 128 = 136 characters long; one trailing space makes 137 and is
    // refused.
    if (line.compare(0, kPrefix.size(), kPrefix) == 0 && line.size() == kPrefix.size() + 128) {
        assinatura = line.substr(kPrefix.size());
        corpo = texto.substr(lf + 1);
        return true;
    }
    return false;
}

bool verificarAssinatura(const std::string& chave, const std::string& corpo,
                         const std::string& assinatura) {
    std::vector<uint8_t> pk;
    std::vector<uint8_t> sig;
    // libsodium takes the key as a bare pointer and reads a fixed number of bytes, so the length
    // must be checked first. The signature's length needs its check too: 126 digits and two
    // trailing spaces pass separarAssinado, but hexParaBytes trims them to 63 bytes.
    if (!hexParaBytes(chave, pk) || pk.size() != crypto_sign_PUBLICKEYBYTES) return false;
    if (!hexParaBytes(assinatura, sig) || sig.size() != crypto_sign_BYTES) return false;
    // sodium_init gives 1 when the library is already initialised, so repeated calls are fine and
    // just a negative result is a failure.
    if (sodium_init() < 0) return false;
    // crypto_sign_open takes the signed message: signature, then the body.
    std::vector<unsigned char> signedMessage(sig.begin(), sig.end());
    signedMessage.insert(signedMessage.end(), corpo.begin(), corpo.end());
    std::vector<unsigned char> opened(signedMessage.size());
    unsigned long long openedSize = 0;
    if (crypto_sign_open(opened.data(), &openedSize, signedMessage.data(), signedMessage.size(),
                         pk.data()) != 0) {
        return false;
    }
    return openedSize == corpo.size();
}

bool lerManifesto(const std::string& corpo, Manifesto& manifesto, std::string* erro) {
    json::Analisador parser(corpo);
    json::Valor root;
    if (!parser.valor(root, 0)) return fail(erro, parser.erro);
    // The parser stops after one value, and pos tells where. White space may follow, such as a
    // final line feed; a second value or stray text refuses the manifest.
    for (size_t i = parser.pos; i < corpo.size(); ++i) {
        if (!isAsciiSpace(corpo[i])) return fail(erro, "texto depois do fim");
    }
    if (root.tipo != json::Tipo::Objeto) return fail(erro, "o topo não é um objeto");

    Manifesto m;
    double format = 0;
    const json::Valor* f = root.membro("formato");
    if (!f || f->tipo != json::Tipo::Numero || f->numero < 1) return fail(erro, "sem \"formato\"");
    format = f->numero;
    m.formato = toInt32(format);
    m.versao = lerTexto(root, "versao");
    double series = 0;
    // A "serie" that is missing or not a number is no error and leaves 0.
    if (lerNumero(root, "serie", series)) {
        // The installed series only ever grows: a value that saturated or
        // lost its last digits would refuse every later publication.
        if (series != std::trunc(series) || std::fabs(series) > kLargestSeries) return fail(erro, "\"serie\" inválida");
        m.serie = static_cast<int64_t>(series);
    }

    // A section that is missing or not an object is skipped and its list stays empty, but one bad
    // entry inside an object refuses the manifest. The reader has set the error by then, hence the
    // plain return false.
    const json::Valor* section = root.membro("executaveis");
    if (section && section->tipo == json::Tipo::Objeto && !readExecutables(*section, m, erro)) return false;
    section = root.membro("codigo");
    if (section && section->tipo == json::Tipo::Objeto && !readCodeBundles(*section, m, erro)) return false;
    section = root.membro("aplicativo");
    if (section && section->tipo == json::Tipo::Objeto && !readAppPackages(*section, m, erro)) return false;

    // The comparison uses the number as written, not the truncated formato. From format 2 on,
    // "arquivos" is not read even when present, and m.arquivos stays empty.
    if (format < 2) {
        const json::Valor* files = root.membro("arquivos");
        if (!files || files->tipo != json::Tipo::Lista) return fail(erro, "sem a lista \"arquivos\"");
        if (!readFiles(*files, m, erro)) return false;
    }
    manifesto = std::move(m);
    return true;
}

// The order matters: the JSON parser sees the body only after the signature has been accepted.
// Text that cannot be split is reported as unreadable even when chave is empty.
bool lerManifestoAssinado(const std::string& texto, const std::string& chave, Manifesto& manifesto,
                          std::string* erro) {
    std::string assinatura;
    std::string corpo;
    if (!separarAssinado(texto, assinatura, corpo)) {
        if (erro) *erro = kUnreadableManifest;
        return false;
    }
    if (chave.empty()) {
        if (erro) *erro = kNoPublicKey;
        return false;
    }
    // "sem-assinatura" is a readable first line that yields an empty signature; it is refused here
    // with the same message as a wrong one.
    if (assinatura.empty() || !verificarAssinatura(chave, corpo, assinatura)) {
        if (erro) *erro = kInvalidSignature;
        return false;
    }
    return lerManifesto(corpo, manifesto, erro);
}

std::string pathKey(const std::string& path) {
    std::string r = path;
    for (char& c : r) {
        // Bytes outside A-Z stay as they are, so accented letters that differ in case give
        // different keys.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return r;
}

bool pathInInstallation(const std::string& folder, const std::string& relative, std::string& fullPath,
                        std::string* error) {
    // The rules are applied before anything is joined, and a refusal leaves fullPath untouched.
    if (!caminhoAceito(relative)) {
        if (error) *error = "caminho recusado \"" + relative + "\"";
        return false;
    }
    if (folder.empty()) {
        fullPath = relative;
    } else if (folder.back() == '/' || folder.back() == '\\') {
        fullPath = folder + relative;
    } else {
        fullPath = folder + "/" + relative;
    }
    return true;
}

std::string inDataFolder(const std::string& relative, const std::string& dataFolderName) {
    // The component must end right after four characters: "DATA/x.bin" with the folder name "Data"
    // gives "Data/x.bin", while "database/x" and a bare "data" come back unchanged. The size test
    // also guards the index that follows it.
    static constexpr std::string_view kData = "data";
    const bool inFolder = relative.size() > kData.size() && relative[kData.size()] == '/' &&
                         toLower(std::string_view(relative).substr(0, kData.size())) == kData;
    if (!inFolder || dataFolderName.empty()) return relative;
    return dataFolderName + relative.substr(kData.size());
}

// Capitals are refused although hexParaBytes takes them, so an accepted digest has a single
// spelling and can be compared as text.
bool sha256Valido(const std::string& texto) {
    if (texto.size() != 64) return false;
    for (char c : texto) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Empty or all-blank text succeeds with no bytes, so callers that need a fixed length must check
// the size themselves. On false, bytes keeps its old content.
bool hexParaBytes(const std::string& texto, std::vector<uint8_t>& bytes) {
    size_t start = 0;
    size_t end = texto.size();
    while (start < end && isAsciiSpace(texto[start])) ++start;
    while (end > start && isAsciiSpace(texto[end - 1])) --end;
    // An even length also guarantees that texto[i + 1] in the loop below stays inside the trimmed
    // range.
    if ((end - start) % 2 != 0) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> r;
    r.reserve((end - start) / 2);
    for (size_t i = start; i < end; i += 2) {
        const int high = nibble(texto[i]);
        const int low = nibble(texto[i + 1]);
        if (high < 0 || low < 0) return false;
        // The first digit is the high half: "a7" gives 10 * 16 + 7 = 167.
        r.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    bytes = std::move(r);
    return true;
}

// Missing and wrongly typed members look alike to the caller. For a digest sha256Valido then
// refuses the empty text; a "versao" simply stays empty.
std::string lerTexto(const json::Valor& object, const char* key) {
    const json::Valor* v = object.membro(key);
    return v && v->tipo == json::Tipo::Texto ? v->texto : std::string();
}

// On false, number is not touched, so the caller's initial value remains.
bool lerNumero(const json::Valor& object, const char* key, double& number) {
    const json::Valor* v = object.membro(key);
    if (!v || v->tipo != json::Tipo::Numero) return false;
    number = v->numero;
    return true;
}

// sha256 is not checked here; digests that came through lerManifesto have already passed
// sha256Valido.
std::string urlDoObjeto(const std::string& urlBase, const std::string& sha256) {
    return urlBase + "/objetos/" + sha256.substr(0, 2) + "/" + sha256;
}

std::string manifestUrl(const std::string& urlBase) { return urlBase + "/" + kManifestName; }

}  // namespace ovira::client::atualizador
