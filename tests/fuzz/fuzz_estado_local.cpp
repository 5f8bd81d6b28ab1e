// The updater's state file on arbitrary bytes: every length and count is
// checked against the bytes there, and no accepted record breaks the path
// rules. Accepted files must also survive a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "updater/estado_local.h"
#include "updater/manifesto.h"

namespace atz = ovira::client::atualizador;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    atz::EstadoLocal e;
    if (!atz::decodificarEstadoLocal(bytes.data(), bytes.size(), e)) {
        if (!e.arquivos.empty() || !e.versao.empty() || e.serie != 0) std::abort();
        return 0;
    }
    for (const auto& a : e.arquivos) {
        if (!atz::caminhoAceito(a.caminho) || !atz::sha256Valido(a.sha256)) std::abort();
    }
    if (atz::codificarEstadoLocal(e) != bytes) std::abort();
    return 0;
}
