// The content catalog's own text tables: the monster skill effect script,
// the pet table and the actor options column, on arbitrary text. Byte 0
// picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/monster_effects.h"
#include "data/pets.h"
#include "data/catalog_records.h"

// Parses the bytes after the selector with one of three readers and traps when a result breaks
// that reader's rules. An input of one byte is valid and gives an empty text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 3) {
        case 0: {
            ovira::client::MonsterSkillFxScript script;
            if (script.parse(text, &error)) {
                for (const auto& [id, unit] : script.units) {
                    // The map key must repeat the unit's own id, and a unit without steps is
                    // allowed only when it is marked as having no effect.
                    if (unit.id != id || (unit.steps.empty() && !unit.noEffect)) __builtin_trap();
                    // Accepted steps keep delay within 0 to 60000 and repeat within 1 to 16.
                    for (const auto& step : unit.steps)
                        if (step.delay < 0 || step.delay > 60000 || step.repeat < 1 || step.repeat > 16)
                            __builtin_trap();
                }
            } else if (error.rfind("monster_skill_fx.txt linha ", 0) != 0) {
                __builtin_trap();
            }
            break;
        }
        case 1:
            if (ovira::client::parsePetTable(text, &error)) {
                // The parsed rows are read back through petTable(), not from a local result.
                for (const auto& [index, rows] : ovira::client::petTable()) {
                    if (index < 512) __builtin_trap();
                    ovira::client::petOptionLines(index, -1);
                }
            } else if (!ovira::client::petTable().empty()) {
                // A refused text must leave that table empty, even if an earlier run filled it.
                __builtin_trap();
            }
            break;
        default: {
            ovira::client::ActorModel model;
            model.parseOptions(text);
            model.scaleForMap(7);
            break;
        }
    }
    return 0;
}
