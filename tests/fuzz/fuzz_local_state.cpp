// The updater's state file on arbitrary bytes: every length and count is
// checked against the bytes there, and no accepted record breaks the path
// rules. Accepted files must also survive a write and a second read: the
// bytes come back unchanged unless a record with a refused path was dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "updater/local_state.h"
#include "updater/manifest.h"

namespace atz = ovira::client::atualizador;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    atz::EstadoLocal e;
    if (!atz::decodeLocalState(bytes.data(), bytes.size(), e)) {
        if (!e.arquivos.empty() || !e.versao.empty() || e.serie != 0) std::abort();
        return 0;
    }
    for (const auto& a : e.arquivos) {
        if (!atz::caminhoAceito(a.caminho) || !atz::sha256Valido(a.sha256)) std::abort();
    }
    const std::vector<uint8_t> written = atz::encodeLocalState(e);
    if (written == bytes) return 0;
    atz::EstadoLocal reread;
    if (written.size() >= bytes.size() || !atz::decodeLocalState(written.data(), written.size(), reread)) {
        std::abort();
    }
    if (reread.versao != e.versao || reread.serie != e.serie || reread.arquivos.size() != e.arquivos.size()) std::abort();
    for (size_t i = 0; i < e.arquivos.size(); ++i) {
        const auto& a = e.arquivos[i];
        const auto& b = reread.arquivos[i];
        if (a.caminho != b.caminho || a.tamanho != b.tamanho || a.modificado != b.modificado || a.sha256 != b.sha256) {
            std::abort();
        }
    }
    return 0;
}
