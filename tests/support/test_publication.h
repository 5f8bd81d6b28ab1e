// What an update server publishes, made in tests: an Ed25519 key pair that
// signs manifests, manifest bodies for a list of files, and the objects laid
// out by their SHA-256 (in a fake transport or in a folder a real server
// serves).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sodium.h>

namespace ovira::test {

class TransporteFalso;

// Lower-case hexadecimal of bytes.
std::string hexDe(const unsigned char* bytes, size_t n);
// SHA-256 of the bytes, straight from libsodium, in lower-case hexadecimal.
std::string sha256De(const std::string& bytes);

class ChavesTeste {
public:
    ChavesTeste();
    // The public key in hexadecimal, as Config::chavePublica takes it.
    std::string publica() const;
    // The signature of the body in hexadecimal.
    std::string assinatura(const std::string& corpo) const;
    // "ed25519 " + signature + line end + body.
    std::string assinar(const std::string& corpo, const char* fimDeLinha = "\n") const;

private:
    unsigned char pk_[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk_[crypto_sign_SECRETKEYBYTES];
};

struct ArquivoTeste {
    ArquivoTeste(std::string caminhoArquivo, std::string bytes, std::string grupoArquivo = "", bool ehEssencial = false)
        : caminho(std::move(caminhoArquivo)), conteudo(std::move(bytes)), grupo(std::move(grupoArquivo)),
          essencial(ehEssencial) {}

    std::string caminho;
    std::string conteudo;
    std::string grupo;
    bool essencial = false;
};

// The JSON body of a manifest listing the files; `extra` (members with a
// leading comma) is added to the top object.
std::string corpoManifesto(const std::vector<ArquivoTeste>& arquivos, const std::string& versao, int64_t serie,
                           const std::string& extra = "", int formato = 1);

// "objetos/" + first two characters + "/" + the SHA-256 of the bytes.
std::string caminhoDoObjeto(const std::string& bytes);

// Publishes the bytes of every file under base + "/" + caminhoDoObjeto.
void publicarObjetos(TransporteFalso& transporte, const std::string& base, const std::vector<ArquivoTeste>& arquivos);
// Writes them into a folder that a server serves as base.
void gravarObjetos(const std::filesystem::path& raiz, const std::vector<ArquivoTeste>& arquivos);

// Bytes of a given length that differ with the seed.
std::string bytesDeTeste(size_t n, uint32_t semente);

}  // namespace ovira::test
