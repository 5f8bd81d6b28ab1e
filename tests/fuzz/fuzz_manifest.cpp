// The update manifest on arbitrary text: splitting the signature line,
// verifying it and reading the body must refuse garbage without crashing,
// and whatever is accepted must keep the path rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "updater/manifesto.h"

namespace atz = ovira::client::atualizador;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    std::string assinatura;
    std::string corpo;
    if (atz::separarAssinado(texto, assinatura, corpo)) {
        if (!assinatura.empty() && assinatura.size() != 128) std::abort();
        const std::string chave(64, '1');
        if (!assinatura.empty() && atz::verificarAssinatura(chave, corpo, assinatura)) std::abort();
    } else {
        corpo = texto;
    }
    atz::Manifesto m;
    std::string erro;
    if (atz::lerManifesto(corpo, m, &erro)) {
        for (const auto& a : m.arquivos) {
            if (!atz::caminhoAceito(a.caminho) || !atz::sha256Valido(a.sha256)) std::abort();
        }
    } else if (erro.rfind("manifesto: ", 0) != 0) {
        std::abort();
    }
    atz::Manifesto semChave;
    if (atz::lerManifestoAssinado(texto, "", semChave, &erro)) std::abort();
    return 0;
}
