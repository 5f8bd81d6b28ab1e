// The per-user registry file is a text anybody can edit: reading any value
// from it and storing one into it must work on any bytes, and what was
// stored must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plataforma/user_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovira::plataforma;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const char* key = "SOFTWARE\\Holvan\\Qo\\Config";
    for (const char* name : {"Largura", "Nome", "a", ""}) valueInText(text, key, name);

    // The first bytes pick the stored value; the rest is the file.
    const std::string_view value = text.substr(0, std::min<size_t>(size, 6));
    const RegistryValue stored{size % 3 == 0 ? 1u : size % 3 == 1 ? 4u : 7u, std::string(value)};
    const std::string changed = textWithValue(text, key, "Nome", stored);
    const auto back = valueInText(changed, key, "nome");
    if (!back || back->type != stored.type || back->data != stored.data) std::abort();
    return 0;
}
