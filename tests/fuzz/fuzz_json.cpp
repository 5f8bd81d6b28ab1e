// The updater's JSON reader on arbitrary text: it must never read past the
// text, recurse without bound or report a position outside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "updater/json.h"

namespace json = ovira::client::atualizador::json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size heap copy, so that any read past the end is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    json::Analisador a(text);
    json::Valor v;
    const bool ok = a.valor(v, 0);
    if (a.pos > text.size()) std::abort();
    if (ok != a.erro.empty()) std::abort();
    if (ok && v.tipo == json::Tipo::Objeto && !v.membros.empty()) {
        if (v.membro(v.membros.front().first.c_str()) == nullptr &&
            v.membros.front().first.find('\0') == std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
