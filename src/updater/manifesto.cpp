/*
 * Turns the text of an update manifest into a checked structure, and holds the helpers for paths,
 * hex and addresses that go with it. Signed text is split into a signature line and a body, the
 * signature is verified over the exact bytes of that body, and only then is the body parsed as
 * JSON. The section readers fill one local manifest and stop at the first bad entry, so the
 * caller's object changes only when the whole document is accepted. Failures come back as false,
 * with a message when the caller gave somewhere to put it.
 */
#include "updater/manifesto.h"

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
int32_t paraInt32(double d) {
    // NaN fails both comparisons below, and casting it to an integer is undefined, so it is
    // settled first.
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    // In range by now, so the cast only drops the fraction: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int32_t>(d);
}

// Every whole number up to this is exact in a double.
constexpr double kMaiorSerie = 9007199254740992.0;  // 2^53

uint64_t paraUint64(double d) {
    // Negative numbers have no unsigned value and casting them is undefined from -1 down, so they
    // become 0 along with NaN.
    if (std::isnan(d) || d <= 0) return 0;
    // The literal is not exact in a double and rounds to 2^64, so this comparison catches the
    // first value that would not fit.
    if (d >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(d);
}

// Returns false in every case, so a reader can report and leave in one statement. A null erro
// drops the message.
bool falha(std::string* erro, const std::string& motivo) {
    if (erro) *erro = "manifesto: " + motivo;
    return false;
}

// The bounds also refuse NaN, which fails every comparison, and they keep the value inside
// int32_t, so the later paraInt32 never saturates here.
bool lancadorValido(const json::Valor& v, double& lancador) {
    return lerNumero(v, "lancador", lancador) && lancador >= 0 && lancador <= 1000000000.0;
}

bool nomeDeBibliotecaValido(const std::string& nome) {
    // Seven is "lib", one character and ".so": "lib.so" has six and is refused. The length check
    // also keeps the compare and loop bounds below from underflowing.
    if (nome.size() < 7 || nome.size() > 64) return false;
    if (nome.compare(0, 3, "lib") != 0 || nome.compare(nome.size() - 3, 3, ".so") != 0) return false;
    // Looks only at the middle part. In "libmain.so" (10 characters) that is positions 3 to 6,
    // "main". A dot, a slash or an upper-case letter there refuses the name, so it cannot carry a
    // folder.
    for (size_t i = 3; i < nome.size() - 3; ++i) {
        const char c = nome[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

bool lerExecutaveis(const json::Valor& secao, Manifesto& m, std::string* erro) {
    for (const auto& [chave, v] : secao.membros) {
        if (v.tipo != json::Tipo::Objeto) return falha(erro, "executável " + chave + " não é um objeto");
        double tamanho = 0;
        // A missing or non-text hash arrives as empty text, which sha256Valido refuses for its
        // length.
        const std::string sha = lerTexto(v, "sha256");
        if (!lerNumero(v, "tamanho", tamanho) || tamanho < 1 || !sha256Valido(sha)) {
            return falha(erro, "executável " + chave + " sem tamanho / sha256");
        }
        // versao is optional: when it is missing the entry is kept with an empty text.
        m.executaveis.push_back({chave, paraUint64(tamanho), sha, lerTexto(v, "versao")});
    }
    return true;
}

// Reads each code entry with its nested table of libraries. The entry is built apart and joins the
// manifest only after all its libraries pass.
bool lerCodigo(const json::Valor& secao, Manifesto& m, std::string* erro) {
    for (const auto& [chave, v] : secao.membros) {
        const json::Valor* libs = v.membro("libs");
        double lancador = 0;
        if (v.tipo != json::Tipo::Objeto || !libs || libs->tipo != json::Tipo::Objeto ||
            !lancadorValido(v, lancador)) {
            return falha(erro, "código " + chave + " sem \"lancador\" / \"libs\"");
        }
        CodigoPublicado c;
        c.nome = chave;
        c.lancador = paraInt32(lancador);
        c.versao = lerTexto(v, "versao");
        for (const auto& [nome, lib] : libs->membros) {
            double tamanho = 0;
            if (!nomeDeBibliotecaValido(nome) || lib.tipo != json::Tipo::Objeto ||
                !lerNumero(lib, "tamanho", tamanho) || tamanho < 1 ||
                !sha256Valido(lerTexto(lib, "sha256"))) {
                return falha(erro, "código " + chave + ": biblioteca recusada \"" + nome + "\"");
            }
            // Searches the libraries accepted so far, so a second entry with the same name is
            // refused instead of hiding behind the first one that biblioteca() finds.
            if (c.biblioteca(nome)) {
                return falha(erro, "código " + chave + ": biblioteca repetida " + nome);
            }
            c.libs.push_back({nome, paraUint64(tamanho), lerTexto(lib, "sha256")});
        }
        m.codigo.push_back(std::move(c));
    }
    return true;
}

bool lerAplicativos(const json::Valor& secao, Manifesto& m, std::string* erro) {
    for (const auto& [chave, v] : secao.membros) {
        double lancador = 0;
        double tamanho = 0;
        const std::string sha = lerTexto(v, "sha256");
        if (v.tipo != json::Tipo::Objeto || !lancadorValido(v, lancador) ||
            !lerNumero(v, "tamanho", tamanho) || tamanho < 1 || !sha256Valido(sha)) {
            return falha(erro, "aplicativo " + chave + " sem lancador / tamanho / sha256");
        }
        m.aplicativo.push_back(
            {chave, paraInt32(lancador), lerTexto(v, "versao"), paraUint64(tamanho), sha});
    }
    return true;
}

// Reads the flat file list. Errors name an entry by its position counted from 1, since its path
// may be the very thing that is wrong.
bool lerArquivos(const json::Valor& lista, Manifesto& m, std::string* erro) {
    std::unordered_set<std::string> vistos;
    size_t numero = 0;
    for (const json::Valor& v : lista.itens) {
        const std::string rotulo = "arquivo " + std::to_string(++numero);
        if (v.tipo != json::Tipo::Objeto) return falha(erro, rotulo + " não é um objeto");
        ArquivoPublicado a;
        a.caminho = lerTexto(v, "caminho");
        a.sha256 = lerTexto(v, "sha256");
        a.grupo = lerTexto(v, "grupo");
        if (!caminhoAceito(a.caminho)) {
            return falha(erro, rotulo + ": caminho recusado \"" + a.caminho + "\"");
        }
        double tamanho = 0;
        // Zero is allowed here, unlike for executables, libraries and application packages: an
        // empty file is a legitimate entry.
        if (!lerNumero(v, "tamanho", tamanho) || tamanho < 0) {
            return falha(erro, rotulo + " sem \"tamanho\"");
        }
        a.tamanho = paraUint64(tamanho);
        if (!sha256Valido(a.sha256)) return falha(erro, rotulo + ": sha256 inválido");
        const json::Valor* essencial = v.membro("essencial");
        // Only a JSON true marks the file as essential. A missing member, the number 1 or the text
        // "true" all give false.
        a.essencial = essencial && essencial->tipo == json::Tipo::Booleano && essencial->booleano;
        // Compared without ASCII case, so "Data/a.txt" and "data/A.txt" count as the same file and
        // the second is refused. The stored path keeps its own case.
        if (!vistos.insert(chaveDeCaminho(a.caminho)).second) {
            return falha(erro, rotulo + ": caminho repetido " + a.caminho);
        }
        m.arquivos.push_back(std::move(a));
    }
    return true;
}

}  // namespace

// The pointer refers into libs, so it stops being valid once that vector grows or the object goes.
// Null when the name is not there.
const BibliotecaPublicada* CodigoPublicado::biblioteca(const std::string& nomeBiblioteca) const {
    for (const BibliotecaPublicada& b : libs) {
        if (b.nome == nomeBiblioteca) return &b;
    }
    return nullptr;
}

std::string chavePublicaCompilada() { return OVIRA_BUILD_CONTENT_KEY; }

// Splits at the first line feed. The first line must be "sem-assinatura" or "ed25519 " followed by
// 128 characters; anything else fails and leaves both outputs untouched. Nothing is verified here:
// unsigned text also splits well, with an empty signature.
bool separarAssinado(const std::string& texto, std::string& assinatura, std::string& corpo) {
    const size_t lf = texto.find('\n');
    if (texto.empty() || lf == std::string::npos) return false;
    size_t fimLinha = lf;
    // Accepts a header line ending in CR LF. Only the header is trimmed; the body is kept byte for
    // byte, because the signature covers it as it stands.
    if (fimLinha > 0 && texto[fimLinha - 1] == '\r') --fimLinha;
    const std::string linha = texto.substr(0, fimLinha);
    if (linha == "sem-assinatura") {
        assinatura.clear();
        corpo = texto.substr(lf + 1);
        return true;
    }
    static const std::string kPrefixo = "ed25519 ";
    // 128 characters are the 64 bytes of an Ed25519 signature in hex, so the whole line is 8 + 128
    // = 136 long. Whether they are hex digits is found out in verificarAssinatura.
    if (linha.compare(0, kPrefixo.size(), kPrefixo) == 0 && linha.size() == kPrefixo.size() + 128) {
        assinatura = linha.substr(kPrefixo.size());
        corpo = texto.substr(lf + 1);
        return true;
    }
    return false;
}

bool verificarAssinatura(const std::string& chave, const std::string& corpo,
                         const std::string& assinatura) {
    std::vector<uint8_t> pk;
    std::vector<uint8_t> sig;
    // The length is checked after decoding, since libsodium reads a fixed number of bytes from
    // each pointer and is not told their size.
    if (!hexParaBytes(chave, pk) || pk.size() != crypto_sign_PUBLICKEYBYTES) return false;
    if (!hexParaBytes(assinatura, sig) || sig.size() != crypto_sign_BYTES) return false;
    if (sodium_init() < 0) return false;
    // crypto_sign_open takes the signed message: signature, then the body.
    std::vector<unsigned char> assinado(sig.begin(), sig.end());
    assinado.insert(assinado.end(), corpo.begin(), corpo.end());
    // The opened message is shorter than the signed one by the signature, so this size is always
    // enough.
    std::vector<unsigned char> aberto(assinado.size());
    unsigned long long tamanhoAberto = 0;
    if (crypto_sign_open(aberto.data(), &tamanhoAberto, assinado.data(), assinado.size(),
                         pk.data()) != 0) {
        return false;
    }
    return tamanhoAberto == corpo.size();
}

// Parses an already separated body. Work goes into a local manifest that is moved out at the end,
// so on failure the caller's object keeps what it had.
bool lerManifesto(const std::string& corpo, Manifesto& manifesto, std::string* erro) {
    json::Analisador analisador(corpo);
    json::Valor raiz;
    if (!analisador.valor(raiz, 0)) return falha(erro, analisador.erro);
    // The parser stops after the first value, so the rest is checked here: trailing white space
    // passes, while "{} x" is refused.
    for (size_t i = analisador.pos; i < corpo.size(); ++i) {
        if (!isAsciiSpace(corpo[i])) return falha(erro, "texto depois do fim");
    }
    if (raiz.tipo != json::Tipo::Objeto) return falha(erro, "o topo não é um objeto");

    Manifesto m;
    double formato = 0;
    const json::Valor* f = raiz.membro("formato");
    if (!f || f->tipo != json::Tipo::Numero || f->numero < 1) return falha(erro, "sem \"formato\"");
    formato = f->numero;
    m.formato = paraInt32(formato);
    m.versao = lerTexto(raiz, "versao");
    double serie = 0;
    // Optional: when it is missing or not a number, m.serie keeps its default.
    if (lerNumero(raiz, "serie", serie)) {
        // The installed series only ever grows: a value that saturated or
        // lost its last digits would refuse every later publication.
        if (serie != std::trunc(serie) || std::fabs(serie) > kMaiorSerie) return falha(erro, "\"serie\" inválida");
        m.serie = static_cast<int64_t>(serie);
    }

    const json::Valor* secao = raiz.membro("executaveis");
    // A section that is missing or of another type is skipped without an error; one that is
    // present as an object must be valid in full.
    if (secao && secao->tipo == json::Tipo::Objeto && !lerExecutaveis(*secao, m, erro)) return false;
    secao = raiz.membro("codigo");
    if (secao && secao->tipo == json::Tipo::Objeto && !lerCodigo(*secao, m, erro)) return false;
    secao = raiz.membro("aplicativo");
    if (secao && secao->tipo == json::Tipo::Objeto && !lerAplicativos(*secao, m, erro)) return false;

    // Only formats below 2 carry the file list inside the manifest, and there it is required. From
    // 2 on, "arquivos" is not read at all. The test uses the number as written, so 1.5 still needs
    // the list.
    if (formato < 2) {
        const json::Valor* lista = raiz.membro("arquivos");
        if (!lista || lista->tipo != json::Tipo::Lista) return falha(erro, "sem a lista \"arquivos\"");
        if (!lerArquivos(*lista, m, erro)) return false;
    }
    manifesto = std::move(m);
    return true;
}

// The order matters: split, check the key, verify, and only then parse, so no JSON is read from a
// body whose signature did not match.
bool lerManifestoAssinado(const std::string& texto, const std::string& chave, Manifesto& manifesto,
                          std::string* erro) {
    std::string assinatura;
    std::string corpo;
    if (!separarAssinado(texto, assinatura, corpo)) {
        if (erro) *erro = kManifestoIlegivel;
        return false;
    }
    // Tested before the signature so that a missing key gets its own message instead of looking
    // like a bad signature.
    if (chave.empty()) {
        if (erro) *erro = kSemChavePublica;
        return false;
    }
    // Text headed "sem-assinatura" arrives here with an empty signature and is refused like a
    // wrong one.
    if (assinatura.empty() || !verificarAssinatura(chave, corpo, assinatura)) {
        if (erro) *erro = kAssinaturaInvalida;
        return false;
    }
    return lerManifesto(corpo, manifesto, erro);
}

// Key for comparing paths without case. Only A to Z change; other bytes, such as those of UTF-8
// letters, stay as they are.
std::string chaveDeCaminho(const std::string& caminho) {
    std::string r = caminho;
    for (char& c : r) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return r;
}

// The relative path is checked before joining, and completo is written only on success. A
// separator is added when the folder lacks one: "jogo" and "a/b" give "jogo/a/b".
bool caminhoNaInstalacao(const std::string& pasta, const std::string& relativo, std::string& completo,
                         std::string* erro) {
    if (!caminhoAceito(relativo)) {
        if (erro) *erro = "caminho recusado \"" + relativo + "\"";
        return false;
    }
    if (pasta.empty()) {
        completo = relativo;
    } else if (pasta.back() == '/' || pasta.back() == '\\') {
        completo = pasta + relativo;
    } else {
        completo = pasta + "/" + relativo;
    }
    return true;
}

// Moves paths under "data/", in any case, to another folder. With pastaDados "/sd/dados",
// "Data/x.txt" becomes "/sd/dados/x.txt", while "database/x.txt" is returned unchanged because its
// fifth character is not a slash.
std::string naPastaDeDados(const std::string& relativo, const std::string& pastaDados) {
    static constexpr std::string_view kDados = "data";
    const bool naPasta = relativo.size() > kDados.size() && relativo[kDados.size()] == '/' &&
                         toLower(std::string_view(relativo).substr(0, kDados.size())) == kDados;
    if (!naPasta || pastaDados.empty()) return relativo;
    return pastaDados + relativo.substr(kDados.size());
}

// Lower case only, the same form paraHex writes, so digests can be compared as plain text.
bool sha256Valido(const std::string& texto) {
    if (texto.size() != 64) return false;
    for (char c : texto) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Decodes hex in either case and ignores white space around it, but not inside. The output is
// replaced only on success. Empty text succeeds with no bytes, so callers must check the length.
bool hexParaBytes(const std::string& texto, std::vector<uint8_t>& bytes) {
    size_t inicio = 0;
    size_t fim = texto.size();
    while (inicio < fim && isAsciiSpace(texto[inicio])) ++inicio;
    while (fim > inicio && isAsciiSpace(texto[fim - 1])) --fim;
    if ((fim - inicio) % 2 != 0) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> r;
    r.reserve((fim - inicio) / 2);
    for (size_t i = inicio; i < fim; i += 2) {
        const int alto = nibble(texto[i]);
        const int baixo = nibble(texto[i + 1]);
        if (alto < 0 || baixo < 0) return false;
        // The first digit is the high half: "4F" gives 4 * 16 + 15 = 79.
        r.push_back(static_cast<uint8_t>(alto * 16 + baixo));
    }
    bytes = std::move(r);
    return true;
}

std::string lerTexto(const json::Valor& objeto, const char* chave) {
    const json::Valor* v = objeto.membro(chave);
    return v && v->tipo == json::Tipo::Texto ? v->texto : std::string();
}

// On false the number is left as the caller set it.
bool lerNumero(const json::Valor& objeto, const char* chave, double& numero) {
    const json::Valor* v = objeto.membro(chave);
    if (!v || v->tipo != json::Tipo::Numero) return false;
    numero = v->numero;
    return true;
}

// Objects are named by their hash and grouped by its first two characters: a hash starting "ab12"
// is found under "/objetos/ab/ab12...".
std::string urlDoObjeto(const std::string& urlBase, const std::string& sha256) {
    return urlBase + "/objetos/" + sha256.substr(0, 2) + "/" + sha256;
}

std::string urlDoManifesto(const std::string& urlBase) { return urlBase + "/" + kNomeManifesto; }

}  // namespace ovira::client::atualizador
