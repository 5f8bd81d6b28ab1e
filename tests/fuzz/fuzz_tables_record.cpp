// Record tables decoded record by record: the first byte picks the table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/classic_tables.h"

// Spends the first byte on the choice of table and decodes the rest as the file, which may be
// empty. The gate count is checked; the other readers only have to survive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovira::data;
    if (size == 0) return 0;
    const std::vector<uint8_t> file(data + 1, data + size);
    switch (data[0] % 6) {
        case 0:
        case 1: {
            // Six is even, so parity survives the remainder: selector 7 lands in case 1 and reads
            // names, selector 6 in case 0 and reads chat.
            FilterTable table;
            readFilterBmd(file, data[0] % 2 ? FilterKind::kName : FilterKind::kChat, table);
            break;
        }
        case 2: {
            std::vector<GateDef> gates;
            readGateBmd(file, gates);
            if (gates.size() != file.size() / kGateRecordSize) __builtin_trap();
            break;
        }
        case 3: {
            MoveTable table;
            readMoveReqBmd(file, table);
            break;
        }
        case 4: {
            std::vector<QuestDef> quests;
            readQuestBmd(file, quests);
            // The record decoder also gets the raw bytes directly, whatever their length.
            decodeQuestRecord(file.data(), file.size());
            break;
        }
        default: {
            std::vector<DialogEntry> entries;
            readDialogBmd(file, entries);
            break;
        }
    }
    return 0;
}
