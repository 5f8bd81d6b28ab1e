// The key configuration that the server keeps for a character: the record
// that head F3 30 carries in and that the key-settings request sends back.
#pragma once

#include <array>
#include <cstdint>

namespace ovira::proto {

struct KeyConfig {
    std::array<uint8_t, 10> skillKeys{};
    bool autoAttack = false;
    bool whisperSound = false;
    bool helpBarShown = false;
    std::array<int32_t, 3> quickItems{};  // item codes of the potion quick slots
    bool chatShown = false;               // when false the line count is not sent
    int32_t chatLines = 0;
    float chatAlpha = 0.0f;  // 0 means "use the default", which the game decides
};

}  // namespace ovira::proto
