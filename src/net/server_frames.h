// The connect server's hello test, the character list reader, and the
// readers and writers of the master-tree extension frames (F9 38, 39, 3B).
// The writers let a scripted run show the master tree without a server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/readers.h"

namespace ovira::proto {

struct CharacterList {
    uint8_t classLimit = 0;   // classes at or above it cannot be created
    uint8_t secondByte = 0;   // kept with the list, not interpreted
    std::vector<CharacterEntry> entries;
};

struct MasterLevel {
    uint32_t level = 0;
    uint64_t values[3] = {0, 0, 0};
    uint32_t points = 0;
    uint32_t levelLimit = 0;
    uint32_t shownLevel = 0;
    uint8_t flags = 0;  // bits 0..2: the three master flags
};

struct MasterPointResult {
    uint8_t result = 0;
    uint32_t node = 0;
    uint8_t extra = 0;  // kept, not used by the world state
    uint32_t points = 0;
};

struct MasterNode {
    uint32_t number = 0;
    uint8_t tree = 0;
    uint8_t position = 0;
    uint8_t firstCost = 0;
    uint8_t maxLevel = 0;
    uint32_t requiredNode = 0;  // 0 for none
    uint32_t currentLevel = 0;
    uint8_t effectByte1 = 0;
    uint8_t effectByte2 = 0;
    uint32_t effectValue1 = 0;
    uint32_t effectValue2 = 0;
    std::string name;  // raw bytes as sent

    friend bool operator==(const MasterNode&, const MasterNode&) = default;
};

// Nodes past this many are not written; names are cut to kMasterNameMax bytes.
inline constexpr size_t kMasterTreeMaxNodes = 600;
inline constexpr size_t kMasterNameMax = 63;
inline constexpr size_t kMasterLevelFrameSize = 50;

// Exactly C1 04 00 01.
bool isConnectServerHello(const Frame& frame);

// C1 F3 00. On a refused entry size the two header bytes are still taken
// and the entries stay empty.
bool readCharacterList(const Frame& frame, CharacterList& out);

bool readMasterLevel(const Frame& frame, MasterLevel& out);
bool readMasterPointResult(const Frame& frame, MasterPointResult& out);
// The node list is emptied first; nodes read before a refusal stay in it.
bool readMasterTree(const Frame& frame, uint8_t& listKey, std::vector<MasterNode>& nodes);

std::vector<uint8_t> writeMasterLevel(const MasterLevel& level);
std::vector<uint8_t> writeMasterTree(uint8_t listKey, const std::vector<MasterNode>& nodes);

}  // namespace ovira::proto
