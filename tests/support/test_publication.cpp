#include "support/test_publication.h"

#include <cstdlib>
#include <fstream>

#include "support/fake_transport.h"

namespace ovira::test {

std::string hexDe(const unsigned char* bytes, size_t n) {
    static const char kDigitos[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(kDigitos[bytes[i] >> 4]);
        s.push_back(kDigitos[bytes[i] & 15]);
    }
    return s;
}

std::string sha256De(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return hexDe(digest, sizeof digest);
}

ChavesTeste::ChavesTeste() {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk_, sk_);
}

std::string ChavesTeste::publica() const { return hexDe(pk_, sizeof pk_); }

std::string ChavesTeste::assinatura(const std::string& corpo) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(corpo.data()), corpo.size(), sk_);
    return hexDe(sig, sizeof sig);
}

std::string ChavesTeste::assinar(const std::string& corpo, const char* fimDeLinha) const {
    return "ed25519 " + assinatura(corpo) + fimDeLinha + corpo;
}

std::string corpoManifesto(const std::vector<ArquivoTeste>& arquivos, const std::string& versao, int64_t serie,
                           const std::string& extra, int formato) {
    std::string s = "{\"formato\":" + std::to_string(formato) + ",\"versao\":\"" + versao +
                    "\",\"serie\":" + std::to_string(serie) + extra + ",\"arquivos\":[";
    for (size_t i = 0; i < arquivos.size(); ++i) {
        const ArquivoTeste& a = arquivos[i];
        if (i > 0) s += ",";
        s += "{\"caminho\":\"" + a.caminho + "\",\"tamanho\":" + std::to_string(a.conteudo.size()) +
             ",\"sha256\":\"" + sha256De(a.conteudo) + "\"";
        if (!a.grupo.empty()) s += ",\"grupo\":\"" + a.grupo + "\"";
        if (a.essencial) s += ",\"essencial\":true";
        s += "}";
    }
    return s + "]}\n";
}

std::string caminhoDoObjeto(const std::string& bytes) {
    const std::string sha = sha256De(bytes);
    return "objetos/" + sha.substr(0, 2) + "/" + sha;
}

void publicarObjetos(TransporteFalso& transporte, const std::string& base, const std::vector<ArquivoTeste>& arquivos) {
    for (const ArquivoTeste& a : arquivos) transporte.publicar(base + "/" + caminhoDoObjeto(a.conteudo), a.conteudo);
}

void gravarObjetos(const std::filesystem::path& raiz, const std::vector<ArquivoTeste>& arquivos) {
    for (const ArquivoTeste& a : arquivos) {
        const std::filesystem::path p = raiz / caminhoDoObjeto(a.conteudo);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(a.conteudo.data(), static_cast<std::streamsize>(a.conteudo.size()));
    }
}

std::string bytesDeTeste(size_t n, uint32_t semente) {
    std::string s(n, '\0');
    uint32_t x = semente * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

}  // namespace ovira::test
