// gate-y14.txt and movereq-y14.txt under any text: the gate table never grows
// beyond 65536 entries and holds each row at its index; the destinations
// match the header number and have non-zero indexes and names the table's
// UTF-8 test keeps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/gates_y14.h"
#include "data/tsv_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ovira::data::GateDef> gates;
    size_t refused = 0;
    const ovira::data::LoadResult g = ovira::data::readGateText(text, gates, &refused);
    if (g.ok == gates.empty()) std::abort();
    if (gates.size() > 65536) std::abort();
    for (size_t i = 0; i < gates.size(); ++i) {
        if (gates[i].row != static_cast<int32_t>(i)) std::abort();
    }

    ovira::data::MoveTable table;
    const ovira::data::LoadResult m = ovira::data::readMoveReqText(text, table);
    if (m.ok == table.destinations.empty()) std::abort();
    if (table.header != table.destinations.size()) std::abort();
    for (const auto& d : table.destinations) {
        if (d.index <= 0) std::abort();
        // Names are cut at quotes out of a text that passed the table's own
        // UTF-8 test (lead and continuation bytes only; overlong forms pass),
        // so each passes it again and comes back unchanged.
        for (const std::string* s : {&d.name, &d.secondName}) {
            if (ovira::data::textAsUtf8(*s) != *s) std::abort();
        }
    }
    return 0;
}
