// The client's model of the castle siege: the castle's standing and dates,
// the guild lists, the castle NPCs, taxes, gates, siege weapons, the siege
// map's markers and the hero's siege role. The world state holds it in a
// slot; this layer creates it there on first use, so a reset world state
// starts a fresh one. The state never calls the game or the interface: it
// reads world objects through `Objects` and leaves its results in queues,
// counters and flags that the game drains after every network pump.
// Frames from the server cannot grow it without end: the gate and statue
// records and the gate states keep at most kCastleNpcsKept ids each (an id
// past that is not stored), the siege map at most kMarkersKept markers (the
// oldest go first).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/world_state.h"

namespace ovira::siege {

inline constexpr int32_t kGateNpc = 277;
inline constexpr int32_t kStatueNpc = 283;
inline constexpr int32_t kCastleMap = 30;
inline constexpr size_t kCastleNpcsKept = 128;
inline constexpr size_t kMarkersKept = 1024;

// The world objects as the siege state sees them. The hero's own id answers
// with kind 0, the hero's position and name; an unknown id with -1, false or
// an empty name.
class Objects {
public:
    virtual ~Objects() = default;
    // The object's type number (NPC or monster number), 0 for the hero, -1
    // for an unknown id.
    virtual int kind(uint32_t id) const = 0;
    virtual bool position(uint32_t id, int32_t& x, int32_t& y) const = 0;
    virtual std::string name(uint32_t id) const = 0;
    // Stores a byte on the object in view; unknown ids are ignored.
    virtual void setMark(uint32_t id, uint8_t value) = 0;
};

struct NpcRecord {
    uint32_t number = 0;  // 277 gate, 283 statue
    uint32_t index = 0;
    int64_t defense = 0;
    int64_t regeneration = 0;
    int64_t maximumHp = 0;
    int64_t hp = 0;
    uint32_t extra = 0;  // kept as received

    friend bool operator==(const NpcRecord&, const NpcRecord&) = default;
};

struct RegisteredGuild {
    std::string name;  // at most 8 bytes, wire text
    uint32_t marks = 0;
    std::array<uint8_t, 2> bytes{};  // kept as received

    friend bool operator==(const RegisteredGuild&, const RegisteredGuild&) = default;
};

struct FinalGuild {
    std::array<uint8_t, 2> bytes{};  // kept as received
    std::string name;                // at most 8 bytes, wire text

    friend bool operator==(const FinalGuild&, const FinalGuild&) = default;
};

struct MapMarker {
    uint8_t kind = 0;  // 0 a guild member, else the server's kind + 1
    uint8_t x = 0;
    uint8_t y = 0;

    friend bool operator==(const MapMarker&, const MapMarker&) = default;
};

struct CommandMark {
    uint8_t slot = 0;  // 0..7
    std::array<uint8_t, 3> bytes{};
    uint8_t value = 0;  // 100 once written

    friend bool operator==(const CommandMark&, const CommandMark&) = default;
};

struct DateTime {
    uint16_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A chat line: the text when not empty, else the game text of the id.
struct TextLine {
    uint32_t textId = 0;
    std::string text;

    friend bool operator==(const TextLine&, const TextLine&) = default;
};

struct Notice {
    uint32_t textId = 0;
    std::string argument;  // wire text

    friend bool operator==(const Notice&, const Notice&) = default;
};

struct MessageBox {
    uint32_t durationMs = 0;  // 0: no time-out
    uint32_t textId = 0;
    int32_t secondTextId = -1;  // -1 none
    std::string firstArgument, secondArgument;  // wire texts
    uint8_t timed = 0;

    friend bool operator==(const MessageBox&, const MessageBox&) = default;
};

struct AttributeChange {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint8_t bits = 0;
    uint8_t set = 0;  // 1 sets the bits, 0 clears them

    friend bool operator==(const AttributeChange&, const AttributeChange&) = default;
};

struct GateChange {
    uint32_t id = 0;
    uint8_t open = 0;

    friend bool operator==(const GateChange&, const GateChange&) = default;
};

// A siege weapon's shot; positions in hundredths of a tile.
struct Shot {
    int32_t effect = 0;  // 296, 297 or 0
    int32_t flag = 0;
    uint8_t hasSource = 0;
    int32_t sourceId = 0;
    float sourceX = 0, sourceY = 0, sourceZ = 0;
    float targetX = 0, targetY = 0, targetZ = 0;
    int32_t argument1 = 0, argument2 = 0;
    uint8_t impact = 0;

    friend bool operator==(const Shot&, const Shot&) = default;
};

// The siege map panel in the 640x480 space. The command marks are the
// squads: slot = squad number 1..7, bytes = tile x, tile y and order
// (0 attack, 1 defend, 2 wait, 3 none), value = the blink counter.
struct MapPanel {
    int32_t x = 489, y = 259;
    uint8_t shown = 1;
    int32_t zoom = 1;     // 1 half the map around the hero, 2 the whole map
    float scale = 1.0f;   // the map's opacity, 0.5..1.1
    int32_t scrollX = 0, scrollY = 0;
    std::array<CommandMark, 8> commandMarks{};
    int32_t markersChanged = 1;  // 1 after the markers were emptied (none drawn), 0 once one was added
    int32_t selectedOrder = 3;   // the commander's chosen order, 3 none
    uint8_t selectedSquad = 0;   // 0 none, 1..7
    uint8_t targetX = 0, targetY = 0;  // the last ordered tile

    friend bool operator==(const MapPanel&, const MapPanel&) = default;
};

struct State {
    // ---- queues the game drains after every pump
    std::vector<TextLine> texts;
    std::vector<MessageBox> messages;
    int32_t closeRequests = 0;  // the popup that is open should close
    std::vector<Notice> notices;
    std::vector<std::vector<uint8_t>> requests;  // complete C1 frames to send
    std::vector<AttributeChange> attributeChanges;
    int32_t gateSounds = 0;
    uint32_t lastOpenedGate = 0xFFFFFFFFu;  // none

    // ---- registration, castle NPCs, money
    uint8_t registered = 0;
    std::map<uint32_t, NpcRecord> gates;    // by NPC index
    std::map<uint32_t, NpcRecord> statues;  // by NPC index
    uint64_t taxRate1 = 0, taxRate2 = 0;
    uint64_t entryFeeCopy = 0;
    uint64_t castleMoney = 0;
    uint32_t wordA = 0, wordB = 0;

    // ---- lever and hunting zone
    uint8_t leverPending = 0;  // a lever window should open
    uint32_t leverGate = 0;
    uint8_t zoneOpen = 0;
    uint32_t feeMode = 0;  // 3 the owner sets the fee, 2 enters free, any other a visitor
    uint32_t entryFee = 0;
    uint32_t maximumFee = 0, feeStep = 0;
    uint8_t feeInfoPending = 0;  // an entry-fee window should open

    // ---- gates and the siege's course
    std::map<uint32_t, uint8_t> gateStates;  // gate id -> open
    std::vector<GateChange> gateChanges;
    uint8_t crownFlag = 0;
    uint8_t running = 0, previouslyRunning = 0;
    int32_t terrainCounter = 0;  // siege start/end notices received on the castle map
    uint32_t startWordA = 0, startWordB = 0;
    std::string ownerGuild;  // wire text
    uint8_t ownerKnown = 0;
    uint32_t sideFlags = 0;  // 0, 0x40000 or 0x80000
    std::vector<RegisteredGuild> registeredGuilds;  // by mark count, smallest first
    std::vector<FinalGuild> finalGuilds;
    std::array<uint8_t, 64> ownerMark{};  // 8x8 palette indexes of the owner's mark
    int32_t markCounter = 0;              // 0: no banner to show

    // ---- siege skill
    uint8_t skillLevel = 0;        // the hero's siege skill level
    uint8_t savedSkill = 255;      // selection to restore, 255 none
    uint8_t designatedSkill = 67;  // the skill selected once the level reaches its requirement
    int32_t restoreSkill = -1;     // selection to restore now

    // ---- role and the siege map
    int32_t role = -1;  // -1 off the castle map, 0 no guild, 1 member, 2 commander
    int32_t ownGuildIndex = -1;  // copy of the hero's guild index
    uint8_t ownGuildStatus = 0;  // copy of the hero's guild rank
    std::vector<MapMarker> markers;
    uint32_t commandWord = 0;
    MapPanel panel;
    uint8_t lordListsRequested = 0;

    // ---- the castle's standing (B2 00)
    int32_t castleState = 0;  // 1 guild registration, 3 mark registration, 5 and 6 final list
    std::string stateOwnerGuild, ownerMaster;  // wire texts
    DateTime dateA, dateB, dateC;
    uint32_t remaining = 0;
    int32_t stateCounter = 0;
    uint32_t marks = 0;

    // ---- siege weapons
    int32_t weaponCounter = 0;
    uint32_t weaponId = 0, weaponKind = 0;
    std::vector<Shot> shots;

    bool objectLock = false;  // world objects of the siege map cannot be picked

    // True for the codes B2..B9 and BB (also when nothing changed).
    bool applyPacket(const uint8_t* bytes, size_t length, int32_t map, Objects& objects);
    // The hero's role from the map and the guild rank copy.
    void setOwnGuild(int32_t map, const std::string& allianceName, const std::string& guildName);
    // The castle lord's lists, once in the state's life.
    std::vector<std::vector<uint8_t>> requestLordLists();

    void pushText(uint32_t id);
    void pushMessage(uint32_t durationMs, uint32_t id, const std::string& argument);
    void pushPopupText(uint32_t id);
    // The gate's or statue's record, made when new; null for a new index
    // once kCastleNpcsKept are kept.
    NpcRecord* npcRecord(bool statue, uint32_t index);
    void storeNpc(const NpcRecord& record);
    void setGateState(uint32_t id, bool open, const Objects& objects);
    void addMarker(const MapMarker& marker);
    void applyCastleCommand(const uint8_t* f, size_t n, int sub, Objects& objects, int32_t map);
    void addShot(const uint8_t* f, size_t n, int sub);

    friend bool operator==(const State&, const State&) = default;
};

// The blocking rectangle of one of the six castle gate tiles: the four tiles
// x-1..x+2 of row y+1, bit 4. False for other tiles.
bool gateBlockRect(int32_t x, int32_t y, bool set, AttributeChange& out);
// A name field: the bytes up to the first zero, at most n.
std::string fixedString(const uint8_t* bytes, size_t n);

// The automatic selection of the designated siege skill: with the siege on,
// a guild rank byte other than 0 and the skill level at the requirement,
// apply puts slot into selected (true); otherwise the current selection is
// remembered as the saved skill unless it lies in 67..72 (false). Nothing
// happens outside those conditions.
bool designatedSkill(State& state, bool siegeOn, uint8_t rank, int32_t requirement, bool apply, int32_t slot,
                     int32_t& selected);

// The siege state of this world state, created with its start values when
// the world state has none yet.
State& of(WorldState& world);
// The siege state, or the start values when none was created yet.
const State& of(const WorldState& world);

// A width x height picture of an 8 x 8 owner mark, row-major, red in the low
// byte and alpha in the high one: a warm ramp for a frame, a grey ramp
// inside it, and the mark in the middle 32 x 32 pixels, each mark pixel
// 4 x 4. Empty mark pixels follow guildMarkColor's emptyIsClear.
std::vector<uint32_t> ownerMarkImage(const std::array<uint8_t, 64>& mark, int width, int height, bool emptyIsClear);
inline constexpr int kBannerSide = 64;
// The castle owner's banner that the siege map's flag shows, 64 x 64.
std::vector<uint32_t> bannerImage(const std::array<uint8_t, 64>& mark);

}  // namespace ovira::siege
