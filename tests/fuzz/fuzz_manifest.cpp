// The update manifest on arbitrary text: splitting the signature line,
// verifying it and reading the body must refuse garbage without crashing,
// and whatever is accepted must keep the path rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "updater/manifest.h"

namespace atz = ovira::client::atualizador;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string signature;
    std::string body;
    if (atz::separarAssinado(text, signature, body)) {
        if (!signature.empty() && signature.size() != 128) std::abort();
        const std::string key(64, '1');
        if (!signature.empty() && atz::verificarAssinatura(key, body, signature)) std::abort();
    } else {
        body = text;
    }
    atz::Manifesto m;
    std::string error;
    if (atz::lerManifesto(body, m, &error)) {
        for (const auto& a : m.arquivos) {
            if (!atz::caminhoAceito(a.caminho) || !atz::sha256Valido(a.sha256)) std::abort();
        }
    } else if (error.rfind("manifesto: ", 0) != 0) {
        std::abort();
    }
    atz::Manifesto withoutKey;
    if (atz::lerManifestoAssinado(text, "", withoutKey, &error)) std::abort();
    return 0;
}
