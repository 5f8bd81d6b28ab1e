// Readers of received frames: each takes the plain bytes of one frame, tests
// that it is the message it reads (frame type, codes, size) and fills a plain
// record, or answers false and the caller ignores the frame. Readers keep no
// state and never read past the frame's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "net/key_config.h"
#include "net/item.h"

namespace ovira::proto {

using Frame = std::vector<uint8_t>;

struct Hello {
    uint8_t result = 0;
    uint16_t ownIndex = 0;  // big-endian on the wire
    std::string version;
    bool extension = false;  // "RV" block present
    uint8_t extensionVersion = 0;
    uint32_t extensionFlags = 0;
};

struct CapabilityValue {
    uint8_t key = 0;
    uint64_t value = 0;
};

struct Capabilities {
    uint32_t flags = 0;
    uint8_t version = 0;
    std::vector<CapabilityValue> values;
};

struct MapServerMove {
    std::string host;
    uint16_t port = 0;
    uint32_t codes[4] = {0, 0, 0, 0};  // kept in frame order, not interpreted
};

struct ServerAddress {
    std::string host;
    uint16_t port = 0;
};

struct ServerListEntry {
    uint16_t serverId = 0;
    uint8_t load = 0;
};

// The connect server's texts for server groups and servers, kept by the
// session and updated in place by readServerNames.
struct ServerNames {
    using Texts = std::map<uint32_t, std::pair<std::string, std::string>>;  // name, description
    Texts groups;   // keyed by server group number
    Texts servers;  // keyed by server id
    bool received = false;
    bool secondFlag = false;
};

struct CharacterEntry {
    uint8_t slot = 0;
    std::string name;
    uint16_t level = 0;
    uint8_t code = 0;
    std::vector<uint8_t> appearance;
};

struct SlotItem {
    uint16_t slot = 0;
    Item item;
};

struct GroundItemEntry {
    uint16_t id = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    bool isNew = false;
    Item item;
};

struct CharacterStats {
    uint32_t level = 0;
    uint64_t experience = 0;
    uint64_t nextExperience = 0;
    uint64_t money = 0;
    // level-up points, strength, agility, vitality, energy, command, life,
    // maximum life, mana, maximum mana, stamina, maximum stamina
    uint32_t stats[12] = {};
    uint8_t pkLevel = 0;
    uint8_t status = 0;
    uint8_t heroClass = 0;
};

struct Position {
    uint32_t map = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t direction = 0;
    uint8_t spare = 0;
};

struct EquipmentLevels {
    uint32_t objectId = 0;
    std::vector<uint16_t> levels;  // twelve
};

struct StunState {
    uint32_t objectId = 0;
    uint64_t value = 0;  // 0 = the stun is over
};

struct SkillUse {
    uint32_t caster = 0;
    uint32_t secondId = 0;
    uint32_t skill = 0;
    uint32_t target = 0xFFFFFFFFu;  // none
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    uint16_t tileX = 0;
    uint16_t tileY = 0;
    uint8_t direction = 0;
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    uint16_t effect1 = 0;
    uint16_t effect2 = 0;
};

struct ExperienceGain {
    uint32_t target = 0;
    uint64_t experience = 0;
    uint32_t damage = 0;
    uint8_t marker = 0;
};

// Size in bytes of the extended item form of the extension frames.
inline constexpr size_t kExtendedItemSize = 24;

// The extended item at offset of the frame. An index of FFFFFFFF, or a form
// that does not lie whole inside the frame, gives an empty item.
Item readExtendedItem(const Frame& frame, size_t offset);

// Printable ASCII and well-formed UTF-8 of at least two bytes; no control
// characters, overlong forms, surrogates or values above 10FFFF.
bool isCleanUtf8(const uint8_t* bytes, size_t length);

// Connection-level frames.
bool readHello(const Frame& frame, Hello& out);                       // C1 F1 00
bool readLoginResult(const Frame& frame, uint8_t& result);            // C1 F1 01
bool readCharacterCreated(const Frame& frame, CharacterEntry& out);   // C1 F3 01
bool readCharacterSelected(const Frame& frame, uint8_t (&out)[4]);    // C1 F3 03
bool readKeyConfig(const Frame& frame, KeyConfig& out);               // C1 F3 30
bool readMapServerMove(const Frame& frame, MapServerMove& out);       // C1/C2 B1 00
bool readServerAddress(const Frame& frame, ServerAddress& out);       // C1 F4 03
bool readServerList(const Frame& frame, std::vector<ServerListEntry>& out);  // C2 F4 06
// All or nothing: a refused frame leaves out untouched.
bool readServerNames(const Frame& frame, ServerNames& out);           // C2 F4 20 01
bool readCapabilities(const Frame& frame, Capabilities& out);         // C1 F8 00

// Extension frames (C2, head F9).
bool readInventory(const Frame& frame, std::vector<SlotItem>& out);           // 10
bool readCharacterStats(const Frame& frame, CharacterStats& out);             // 11
bool readPosition(const Frame& frame, Position& out);                         // 12
bool readInventorySlot(const Frame& frame, SlotItem& out);                    // 13
bool readGroundItems(const Frame& frame, std::vector<GroundItemEntry>& out);  // 22
bool readItemObtained(const Frame& frame, SlotItem& out);                     // 23
bool readItemList(const Frame& frame, uint8_t& kind, std::vector<SlotItem>& out);  // 24
bool readStun(const Frame& frame, StunState& out);                            // 41
bool readEquipmentLevels(const Frame& frame, EquipmentLevels& out);           // 42
bool readSkillUse(const Frame& frame, SkillUse& out);                         // 52
bool readExperience(const Frame& frame, ExperienceGain& out);                 // 53

// True when frame is C2 with head F9 and this sub code and its declared
// length equals its size (the test every extension reader starts with).
bool isExtFrame(const Frame& frame, uint8_t sub);

}  // namespace ovira::proto
