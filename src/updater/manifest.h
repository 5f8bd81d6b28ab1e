// The update server's signed manifest: the signature line, the JSON body with
// every check and message, the Ed25519 verification, the path rules and the
// URLs under which the server publishes objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_roots.h"
#include "updater/json.h"

namespace ovira::client::atualizador {

struct ArquivoPublicado {
    std::string caminho;
    uint64_t tamanho = 0;
    std::string sha256;
    std::string grupo;
    bool essencial = false;
};

struct ExecutavelPublicado {
    std::string plataforma;
    uint64_t tamanho = 0;
    std::string sha256;
    std::string versao;
};

struct BibliotecaPublicada {
    std::string nome;
    uint64_t tamanho = 0;
    std::string sha256;
};

struct CodigoPublicado {
    std::string nome;
    int32_t lancador = 0;
    std::string versao;
    std::vector<BibliotecaPublicada> libs;

    // The first library of that exact name, or null.
    const BibliotecaPublicada* biblioteca(const std::string& libraryName) const;
};

struct AplicativoPublicado {
    std::string nome;
    int32_t lancador = 0;
    std::string versao;
    uint64_t tamanho = 0;
    std::string sha256;
};

struct Manifesto {
    int32_t formato = 0;
    std::string versao;
    int64_t serie = 0;
    std::vector<ArquivoPublicado> arquivos;
    std::vector<ExecutavelPublicado> executaveis;
    std::vector<CodigoPublicado> codigo;
    std::vector<AplicativoPublicado> aplicativo;
};

// The name of the signed manifest under the base URL.
inline constexpr const char* kManifestName = "manifesto.assinado";

// Refusals of the signed text, without the "manifesto: " prefix.
inline constexpr const char* kUnreadableManifest = "manifesto ilegível";
inline constexpr const char* kInvalidSignature = "manifesto com assinatura inválida: recusado";
// A build without a public key cannot tell a genuine manifest from a forged
// one, so it accepts none and keeps the installed files.
inline constexpr const char* kNoPublicKey =
    "manifesto recusado: nenhuma chave pública compilada (OVIRA_CONTEUDO_CHAVE); "
    "mantendo os arquivos instalados";

// The public key compiled into this build (64 hexadecimal characters), or
// the empty text when the build has none.
std::string compiledPublicKey();

// Splits the fetched text into the signature (128 hexadecimal characters, or
// empty for "sem-assinatura") and the body bytes. False when the first line
// is unreadable or there is no line feed at all.
bool separarAssinado(const std::string& texto, std::string& assinatura, std::string& corpo);

// True when the Ed25519 signature (hexadecimal) is valid for the body under
// the public key (hexadecimal).
bool verificarAssinatura(const std::string& chave, const std::string& corpo,
                         const std::string& assinatura);

// Parses and checks the body; on failure the record is left as it was and the
// error (when asked) is "manifesto: " followed by the reason.
bool lerManifesto(const std::string& corpo, Manifesto& manifesto, std::string* erro = nullptr);

// Split, verify, read. An empty key refuses every manifest (kNoPublicKey).
bool lerManifestoAssinado(const std::string& texto, const std::string& chave, Manifesto& manifesto,
                          std::string* erro = nullptr);

// Every manifest or state-file path must pass the data layer's path rules
// (ovira::data::caminhoAceito) before anything is written or removed under it.
using ovira::data::caminhoAceito;

// Two paths that give the same key name one file where names ignore case:
// the path with ASCII letters lower-cased. A manifest lists no two paths with
// one key.
std::string pathKey(const std::string& path);

// The path under the installation folder that a manifest or state-file path
// names: folder + "/" + relative (no "/" added when folder ends with one; just
// relative when folder is empty). A path that breaks the rules above gives
// false and "caminho recusado \"<path>\"": it is never followed. Every write
// or removal the updater makes goes through this.
bool pathInInstallation(const std::string& folder, const std::string& relative, std::string& fullPath,
                        std::string* error = nullptr);

// The path with a first component "Data" (in any case) spelt dataFolderName,
// the way the data folder is named on this disk; other paths unchanged.
std::string inDataFolder(const std::string& relative, const std::string& dataFolderName);

// Exactly 64 characters of 0-9 and a-f.
bool sha256Valido(const std::string& texto);

// Hexadecimal to bytes after trimming white space at both ends; false on an
// odd length or any other character.
bool hexParaBytes(const std::string& texto, std::vector<uint8_t>& bytes);

// The member's string, or empty when it is missing or not a string.
std::string lerTexto(const json::Valor& object, const char* key);
// True and the number when the member exists and is a number.
bool lerNumero(const json::Valor& object, const char* key, double& number);

// urlBase (no trailing "/") + "/objetos/" + first two characters + "/" + sha256.
std::string urlDoObjeto(const std::string& urlBase, const std::string& sha256);
// urlBase + "/" + "manifesto.assinado".
std::string manifestUrl(const std::string& urlBase);

}  // namespace ovira::client::atualizador
