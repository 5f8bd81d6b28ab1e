// The siege state's reading of the server's siege frames (B2..B9, BB) and
// its own small steps: queued texts and boxes, castle NPC records, gates,
// shots and the hero's role.
#include <algorithm>

#include "data/byte_cursor.h"
#include "game/siege_state.h"
#include "net/pacote.h"
#include "net/requests.h"

namespace ovira::siege {

namespace {

// Field readers; every caller has checked the frame's length first.
uint32_t le32(const uint8_t* f, size_t i) { return static_cast<uint32_t>(data::readLittleEndian(f + i, 4)); }
// Reads six bytes: a big-endian two-byte number, then four single bytes.
DateTime dateAt(const uint8_t* f, size_t i) {
    return {readU16be(f + i), f[i + 2], f[i + 3], f[i + 4], f[i + 5]};
}

constexpr uint32_t kListFailed = 860;
constexpr uint32_t kNotAllowed = 1386;

// Sizes of one list record on the wire: seven 4-byte fields; a name of 8, a count of 4 and 2
// single bytes; 2 bytes and a name of 8. The list loops step by these.
constexpr size_t kNpcRecordSize = 28;
constexpr size_t kRegisteredRecordSize = 14;
constexpr size_t kFinalRecordSize = 10;
constexpr size_t kNameField = 8;
constexpr size_t kMasterField = 10;
constexpr uint32_t kBoxMs = 3000;
constexpr uint32_t kLongBoxMs = 30000;

struct GateTile {
    int32_t x, y;
};
// A gate is recognised by its exact tile, so one standing anywhere else never changes the terrain.
constexpr GateTile kGateTiles[] = {{67, 114}, {93, 114}, {119, 114}, {81, 161}, {107, 161}, {93, 204}};

}  // namespace

// The field may fill its whole width without a terminating zero, so the length is bounded by n;
// bytes after the first zero are dropped.
std::string fixedString(const uint8_t* bytes, size_t n) {
    size_t end = 0;
    while (end < n && bytes[end] != 0) ++end;
    return std::string(reinterpret_cast<const char*>(bytes), end);
}

bool gateBlockRect(int32_t x, int32_t y, bool set, AttributeChange& out) {
    for (const GateTile& t : kGateTiles) {
        if (t.x == x && t.y == y) {
            // The blocked strip starts one tile left and one row up: gate 93, 114 gives 92, 115.
            // When no gate matches, out is left untouched.
            out = {x - 1, y + 1, 4, 1, 4, static_cast<uint8_t>(set ? 1 : 0)};
            return true;
        }
    }
    return false;
}

// The empty text makes siegeDrain look the line up by its id.
void State::pushText(uint32_t id) { texts.push_back({id, {}}); }

void State::pushMessage(uint32_t durationMs, uint32_t id, const std::string& argument) {
    // The -1 means there is no second line, and the final 1 marks the box as timed.
    messages.push_back({durationMs, id, -1, argument, {}, 1});
}

// Also asks for the open popup to be closed, so this one replaces it. siegeDrain folds several
// close requests of one pump into a single one.
void State::pushPopupText(uint32_t id) {
    ++closeRequests;
    messages.push_back({0, id, -1, {}, {}, 0});
}

namespace {

// Whether the map holds the key or has room for it.
template <class Map>
bool roomFor(const Map& map, uint32_t key) {
    // A full map still accepts updates to keys it holds; only new keys are refused, which bounds
    // what the server's ids can make it grow to.
    return map.size() < kCastleNpcsKept || map.count(key) != 0;
}

}  // namespace

// Finds the record or creates one holding just its number and index. Callers must handle null,
// which means the map is full. The pointer stays valid when other records are added, as std::map
// does not move its elements.
NpcRecord* State::npcRecord(bool statue, uint32_t index) {
    std::map<uint32_t, NpcRecord>& records = statue ? statues : gates;
    auto it = records.find(index);
    if (it == records.end()) {
        if (!roomFor(records, index)) return nullptr;
        NpcRecord fresh;
        fresh.number = static_cast<uint32_t>(statue ? kStatueNpc : kGateNpc);
        fresh.index = index;
        it = records.emplace(index, fresh).first;
    }
    return &it->second;
}

// Replaces the whole record, unlike npcRecord, whose callers change single fields. Other NPC
// numbers, and new ones once the map is full, are dropped silently.
void State::storeNpc(const NpcRecord& record) {
    const bool gate = record.number == static_cast<uint32_t>(kGateNpc);
    if (!gate && record.number != static_cast<uint32_t>(kStatueNpc)) return;
    std::map<uint32_t, NpcRecord>& records = gate ? gates : statues;
    if (roomFor(records, record.index)) records[record.index] = record;
}

// Remembers the state and queues what siegeDrain carries out: the animation, the terrain change
// and the sound. The animation and sound are queued even if the state map is full.
void State::setGateState(uint32_t id, bool open, const Objects& objects) {
    const uint8_t value = open ? 1 : 0;
    if (roomFor(gateStates, id)) gateStates[id] = value;
    gateChanges.push_back({id, value});
    int32_t x = 0, y = 0;
    AttributeChange change;
    // A closed gate blocks, so the flag is the reverse of open. The terrain stays as it is when
    // the object's position is unknown or is no gate tile.
    if (objects.position(id, x, y) && gateBlockRect(x, y, !open, change)) attributeChanges.push_back(change);
    ++gateSounds;
}

void State::addMarker(const MapMarker& marker) {
    // The oldest marker gives way to the new one, so the list never grows past its limit.
    if (markers.size() >= kMarkersKept) markers.erase(markers.begin());
    markers.push_back(marker);
}

// Answers with the three requests once; the flag turns later calls into an empty list, so callers
// may ask repeatedly.
std::vector<std::vector<uint8_t>> State::requestLordLists() {
    if (lordListsRequested) return {};
    lordListsRequested = 1;
    return {proto::buildSiegeLordList(0x01).bytes, proto::buildSiegeLordList(0x02).bytes,
            proto::buildSiegeTaxesRequest().bytes};
}

void State::setOwnGuild(int32_t map, const std::string& allianceName, const std::string& guildName) {
    // Off the castle map the role is -1, for which applyPacket ignores markers and squad orders.
    int32_t newRole = -1;
    if (map == kCastleMap) {
        switch (ownGuildStatus) {
            case 0xFF: newRole = 0; break;
            case 0x00: case 0x20: case 0x40: newRole = 1; break;
            // Status 0x80 commands only if the guild stands alone or leads its alliance: guild A
            // in alliance B gets role 1, guild B in alliance B gets role 2.
            case 0x80: newRole = allianceName.empty() || allianceName == guildName ? 2 : 1; break;
            default: return;  // a rank the siege does not know keeps the role
        }
    }
    // An unchanged role must leave early, or each repeated call would wipe the markers, the
    // squads' orders and the panel.
    if (newRole == role) return;
    role = newRole;
    markers.clear();
    commandWord = 0;
    panel = MapPanel{};
}

// The caller guarantees five bytes; each case checks for the further bytes it reads. Byte 4 is the
// result for most sub-codes, but 0x13, 0x14, 0x17 and 0x1D give it another meaning and do not use
// the result.
void State::applyCastleCommand(const uint8_t* f, size_t n, int sub, Objects& objects, int32_t map) {
    const int result = f[4];
    const bool ok = result == 1;
    // The failure texts of the sub-codes whose other results only speak.
    const auto failure = [&](std::initializer_list<std::pair<int, uint32_t>> table) {
        for (const auto& [r, id] : table) {
            if (r == result) pushText(id);
        }
    };
    switch (sub) {
        case 0x00:
            // The last field occupies bytes 42 to 45, hence 46. The three dates of six bytes each
            // end at 24, where the guild's name begins. Result 2 fills the state just as 1 does.
            if ((result == 1 || result == 2) && n >= 46) {
                castleState = static_cast<int8_t>(f[5]);
                stateOwnerGuild = fixedString(f + 24, kNameField);
                ownerMaster = fixedString(f + 32, kMasterField);
                dateA = dateAt(f, 6);
                dateB = dateAt(f, 12);
                dateC = dateAt(f, 18);
                remaining = readU32be(f + 42);
                ++stateCounter;
            }
            failure({{0, 1500}, {3, 1501}, {4, 1502}});
            break;
        case 0x01:
            if (ok) {
                registered = 1;
                pushText(1504);
            } else if (result <= 8) {
                // The texts run in step with the results: 0 gives 1503, 2 gives 1505 and 8 gives
                // 1511. Higher results stay silent.
                pushText(1503 + static_cast<uint32_t>(result));
            }
            break;
        case 0x02:
            if (ok) {
                // After a withdrawal the own registration and the guild list are asked for again;
                // siegeDrain sends what is queued here.
                requests.push_back(proto::buildSiegeRegistrationRequest().bytes);
                requests.push_back(proto::buildSiegeRegisteredGuilds().bytes);
                registered = 0;
                pushText(1513);
            }
            failure({{0, 1512}, {2, 1514}, {3, 1515}});
            break;
        case 0x03:
            if (ok && n >= 18) {
                // The byte works in reverse: 0 means registered. Results 0 and 2 also clear the
                // flag, while other answers leave it alone.
                registered = f[17] == 0 ? 1 : 0;
                marks = readU32be(f + 13);
            } else if (result == 0 || result == 2) {
                registered = 0;
            }
            break;
        case 0x04:
            if (ok && n >= 17) marks = readU32be(f + 13);
            failure({{0, 1516}, {2, 1517}, {3, 1518}});
            break;
        case 0x05:
            if (ok && n >= 16) {
                const uint32_t number = le32(f, 8);
                const uint32_t index = le32(f, 12);
                // Only the number and index are taken from the frame, so the new record starts
                // from fixed values, different for gates and statues.
                if (number == static_cast<uint32_t>(kGateNpc)) storeNpc({number, index, 0, 0, 500000, 500000, 0x00010000});
                if (number == static_cast<uint32_t>(kStatueNpc)) storeNpc({number, index, 0, 0, 400000, 400000, 0});
            }
            failure({{0, 1519}, {2, kNotAllowed}, {3, 1520}, {4, 1616}});
            break;
        case 0x06:
            if (ok && n >= 24) {
                // Any number other than the gate's is treated as a statue's. A record not yet
                // known is created here, and a full map drops the update.
                if (NpcRecord* r = npcRecord(le32(f, 8) != static_cast<uint32_t>(kGateNpc), le32(f, 12))) {
                    r->hp = le32(f, 16);
                    r->maximumHp = le32(f, 20);
                }
            }
            failure({{0, 1519}, {2, kNotAllowed}, {3, 1520}});
            break;
        case 0x07:
            if (ok && n >= 24) {
                NpcRecord* r = npcRecord(le32(f, 8) != static_cast<uint32_t>(kGateNpc), le32(f, 12));
                const int64_t value = le32(f, 20);
                // Without a record the selector becomes 0 and falls to the default, so r is not
                // dereferenced when null.
                switch (r ? le32(f, 16) : 0) {
                    case 1: r->defense = value; break;
                    case 2: r->regeneration = value; break;
                    // Raising the maximum also fills the current hit points.
                    case 3: r->maximumHp = r->hp = value; break;
                    default: break;
                }
            } else if (result >= 3 && result <= 7) {
                // Results 3 to 7 give texts 1520 to 1524. The table below holds only 0 and 2, so
                // no failure speaks twice.
                pushText(1517 + static_cast<uint32_t>(result));
            }
            failure({{0, 1519}, {2, kNotAllowed}});
            break;
        case 0x08:
            if (ok && n >= 15) {
                // The rates are single bytes here but four-byte numbers in sub-code 0x09; the
                // money is eight bytes, big-endian.
                taxRate1 = f[5];
                taxRate2 = f[6];
                castleMoney = readBigEndian(f + 7, 8);
            }
            failure({{0, 1525}, {2, kNotAllowed}});
            break;
        case 0x09:
            if (ok && n >= 10) {
                const uint32_t value = readU32be(f + 6);
                // Byte 5 says which value changed: 1 or 2 a tax rate, 3 the entry fee.
                if (f[5] == 1) taxRate1 = value;
                if (f[5] == 2) taxRate2 = value;
                if (f[5] == 3) {
                    entryFee = value;
                    entryFeeCopy = value;
                }
            }
            failure({{0, 1526}, {2, kNotAllowed}});
            break;
        case 0x10:
            if (ok && n >= 13) castleMoney = readBigEndian(f + 5, 8);
            failure({{0, 1527}, {2, kNotAllowed}});
            break;
        case 0x11:
            if (ok && n >= 7) {
                leverPending = 1;
                leverGate = readU16be(f + 5);
            }
            break;
        case 0x12:
            if (ok && n >= 8) {
                const uint32_t id = readU16be(f + 6);
                // The object must currently be known as a gate, whereas 0x13 accepts any known
                // object.
                if (objects.kind(id) == kGateNpc) setGateState(id, f[5] != 0, objects);
            }
            break;
        case 0x13:
            if (n >= 7) {
                const uint32_t id = readU16be(f + 5);
                if (objects.kind(id) >= 0) {
                    // Byte 4 is the open flag here, not a result. siegeDrain uses the remembered
                    // id to drop the attack target if it is this gate.
                    if (f[4] != 0) lastOpenedGate = id;
                    setGateState(id, f[4] != 0, objects);
                }
            }
            break;
        case 0x14:
            if (n >= 9) {
                const std::string first = objects.name(readU16be(f + 4));
                if (f[8] == 0) pushMessage(kBoxMs, 1484, first);
                if (f[8] == 1) pushMessage(kBoxMs, 1485, first);
                if (f[8] == 2) {
                    const std::string second = objects.name(readU16be(f + 6));
                    // The box has two lines: the first names the second object, or uses text 1487
                    // if that has no name, and the second line names the first object.
                    messages.push_back({kBoxMs, second.empty() ? 1487u : 1486u, 1488, second, first, 1});
                }
            }
            break;
        case 0x15:
            // Each answer closes the popup before it. Result 0 opens a box of 30 seconds, and
            // results 1 to 3 replace it with a 3 second one, texts 1490 to 1492.
            ++closeRequests;
            if (result == 0) pushMessage(kLongBoxMs, 1489, {});
            if (result >= 1 && result <= 3) pushMessage(kBoxMs, 1489 + static_cast<uint32_t>(result), {});
            break;
        case 0x16:
            ++closeRequests;
            if (result == 0) {
                pushMessage(kBoxMs, 1493, {});
                crownFlag = 1;
            } else if (result == 1) {
                pushMessage(kBoxMs, 1494, {});
                crownFlag = 0;
            } else if (result == 2) {
                // Result 2 only speaks and leaves crownFlag as it was.
                pushMessage(kBoxMs, 1495, {});
            }
            break;
        case 0x17:
            // The old value must be saved before the next line overwrites it.
            previouslyRunning = running;
            running = f[4] != 0 ? 1 : 0;
            // siegeDrain swaps the map's attribute and light files when it sees this counter grow,
            // so it is raised on the castle map only.
            if (map == kCastleMap) ++terrainCounter;
            startWordA = 243;
            startWordB = 400;
            break;
        case 0x18:
            if (n >= 13) {
                if (result == 0) notices.push_back({1496, fixedString(f + 5, kNameField)});
                // Both results announce a guild, but only 1 records it as the owner.
                if (result == 1) {
                    ownerGuild = fixedString(f + 5, kNameField);
                    ownerKnown = 1;
                    notices.push_back({1497, ownerGuild});
                }
            }
            break;
        case 0x19:
            if (result == 0) sideFlags = 0;
            // The same bits the tactical map tests in an actor's flags to tell the sides apart.
            if (result == 1) sideFlags = 0x40000;
            if (result == 2) sideFlags = 0x80000;
            break;
        case 0x1A:
            if (n >= 6 && result == 1) wordA = f[5];
            if (n >= 6 && result == 2) wordB = f[5];
            break;
        case 0x1D:
            if (n >= 8 && role >= 0) {
                commandWord = le32(f, 4);
                // The limit of 8 guards the array index. Slot 0 is stored but not drawn, as
                // drawSiegeSquads starts at 1. The 100 starts the blink that stepSquadBlinks
                // counts down.
                if (role > 0 && f[4] < 8) panel.commandMarks[f[4]] = {f[4], {f[5], f[6], f[7]}, 100};
            }
            break;
        case 0x1F:
            if (ok && n >= 6) zoneOpen = f[5] != 0 ? 1 : 0;
            if (result == 0) pushPopupText(kListFailed);
            if (result == 2) pushPopupText(kNotAllowed);
            break;
        default: break;
    }
}

void State::addShot(const uint8_t* f, size_t n, int sub) {
    if (sub == 1 && n >= 5) {
        if (f[4] == 0) {
            // A line with its own text is shown as it stands, so its id of 0 is not looked up.
            texts.push_back({0, "Falha no disparo da arma de cerco."});
            return;
        }
        if (n < 10) return;
        Shot s;
        // With effect 0 siegeDrain spawns no projectile but still plays the firing sound.
        s.effect = f[7] == 1 ? 296 : f[7] == 2 ? 297 : 0;
        s.flag = f[4] == 1 ? 1 : 0;
        s.hasSource = 1;
        s.sourceId = static_cast<int32_t>(readU16be(f + 5));
        // Only the height is set, because siegeDrain takes x and y from the weapon's actor; if
        // that is out of view nothing is drawn.
        s.sourceZ = 500.0f;
        // One tile is 100 world units, so byte 120 becomes 12000.
        s.targetX = f[8] * 100.0f;
        s.targetY = f[9] * 100.0f;
        s.targetZ = 100.0f;
        if (f[4] == 1) {
            // The two arguments are the low and the high byte of the weapon's id, which bytes 5
            // and 6 carry high byte first.
            s.argument1 = f[6];
            s.argument2 = f[5];
        }
        shots.push_back(s);
    } else if (sub == 2 && n >= 7) {
        // Incoming shots start from the two siege camps.
        Shot s;
        s.effect = f[4] == 1 ? 296 : f[4] == 2 ? 297 : 0;
        s.sourceX = f[4] == 2 ? 9400.0f : 9200.0f;
        s.sourceY = f[4] == 2 ? 19000.0f : 3000.0f;
        s.sourceZ = 500.0f;
        s.targetX = f[5] * 100.0f;
        s.targetY = f[6] * 100.0f;
        s.targetZ = 100.0f;
        // Makes siegeDrain add the impact effect at the target, which shots of the first kind do
        // not ask for here.
        s.impact = 1;
        shots.push_back(s);
    }
}

// Returns whether the frame's code belongs to the siege, not whether it changed anything: a known
// code with too few bytes, or for another role, still gives true. Null, under three bytes or
// another header gives false.
bool State::applyPacket(const uint8_t* f, size_t n, int32_t map, Objects& objects) {
    if (!f || n < 3) return false;
    int code = -1, sub = -1;
    // The 0xC1 header has a one-byte size and its code at 2; 0xC2 has a two-byte size, which moves
    // code and sub-code one further. A frame ending before the sub-code gets -1, which matches no
    // case.
    if (f[0] == 0xC1) {
        code = f[2];
        sub = n > 3 ? f[3] : -1;
    } else if (f[0] == 0xC2 && n >= 4) {
        code = f[3];
        sub = n >= 5 ? f[4] : -1;
    } else {
        return false;
    }
    switch (code) {
        case 0xB2:
            if (n >= 5) applyCastleCommand(f, n, sub, objects, map);
            return true;
        case 0xB3:
            if (n < 5) return true;
            if (f[4] == 1 && n >= 12) {
                // The count may claim more than the frame holds: only whole
                // records are read, and NPCs missing from the list stay.
                const uint32_t count = le32(f, 8);
                for (size_t i = 0, at = 12; i < count && at + kNpcRecordSize <= n; ++i, at += kNpcRecordSize) {
                    storeNpc({le32(f, at), le32(f, at + 4), le32(f, at + 8), le32(f, at + 12), le32(f, at + 16),
                              le32(f, at + 20), le32(f, at + 24)});
                }
            } else if (f[4] == 0) {
                pushText(kListFailed);
            } else if (f[4] == 2) {
                pushText(kNotAllowed);
            }
            return true;
        case 0xB4:
            if (n < 5) return true;
            if (f[4] == 1 && n >= 12) {
                // The old list is cleared only by a successful answer, so a refusal leaves it on
                // display.
                registeredGuilds.clear();
                const uint32_t count = le32(f, 8);
                // The frame's length limits the count: 40 bytes claiming 5 records hold (40 - 12)
                // / 14 = 2 whole ones.
                for (size_t i = 0, at = 12; i < count && at + kRegisteredRecordSize <= n;
                     ++i, at += kRegisteredRecordSize) {
                    registeredGuilds.push_back({fixedString(f + at, kNameField), readU32be(f + at + 8), {f[at + 12], f[at + 13]}});
                }
                // Equal counts keep their arrival order.
                std::stable_sort(registeredGuilds.begin(), registeredGuilds.end(),
                                 [](const RegisteredGuild& a, const RegisteredGuild& b) { return a.marks < b.marks; });
            } else if (f[4] == 0) {
                pushText(kListFailed);
            }
            return true;
        case 0xB5:
            if (n < 5) return true;
            if (f[4] == 1 && n >= 12) {
                finalGuilds.clear();
                const uint32_t count = le32(f, 8);
                for (size_t i = 0, at = 12; i < count && at + kFinalRecordSize <= n; ++i, at += kFinalRecordSize) {
                    finalGuilds.push_back({{f[at], f[at + 1]}, fixedString(f + at + 2, kNameField)});
                }
            } else if (f[4] == 0) {
                pushText(kListFailed);
            } else if (f[4] == 2 || f[4] == 3) {
                pushText(1609);
            }
            return true;
        case 0xB6:
            if (role == 2 && n >= 8) {
                markers.clear();
                panel.markersChanged = 1;
                // Read as signed, so a count with the top bit set becomes negative and the loop
                // reads nothing. The loop stops at the limit, so addMarker does not push out
                // markers of the same list.
                const auto count = static_cast<int32_t>(le32(f, 4));
                for (size_t at = 8; count > 0 && markers.size() < static_cast<size_t>(count) && at + 2 <= n &&
                                    markers.size() < kMarkersKept;
                     at += 2) {
                    addMarker({0, f[at], f[at + 1]});
                    panel.markersChanged = 0;
                }
            }
            return true;
        case 0xBB:
            if (role == 2 && n >= 5 && f[4] != 0) {
                for (size_t i = 0, at = 5; i < f[4] && at + 3 <= n; ++i, at += 3) {
                    // These markers join the list without clearing it. Kind 0 is left to frame
                    // 0xB6, so a kind byte of 0 becomes 1 and shows in the second marker colour.
                    addMarker({static_cast<uint8_t>(f[at] + 1), f[at + 1], f[at + 2]});
                    panel.markersChanged = 0;
                }
            }
            return true;
        case 0xB7:
            if (sub == 0 && n >= 8 && f[4] == 1) {
                weaponId = readU16be(f + 6);
                weaponKind = f[5];
                ++weaponCounter;
            } else if (sub == 0 && n >= 5 && f[4] == 0) {
                texts.push_back({0, "Falha ao selecionar a arma de cerco."});
            }
            // Called for each sub-code; addShot ignores those other than 1 and 2, including the
            // selection handled above.
            addShot(f, n, sub);
            return true;
        case 0xB8:
            if (sub == 1 && n >= 5) {
                if (f[4] != 0) {
                    skillLevel = f[4];
                } else {
                    // 255 means no skill was saved. The slot must be handed to restoreSkill before
                    // savedSkill is reset; siegeDrain then selects it.
                    if (savedSkill != 255) restoreSkill = savedSkill;
                    skillLevel = 0;
                    savedSkill = 255;
                }
            }
            return true;
        case 0xB9:
            if (sub == 1 && n >= 7) {
                objects.setMark(readU16be(f + 4), f[6]);
            } else if (sub == 2 && n >= 36) {
                for (size_t i = 0; i < 32; ++i) {
                    // Each byte holds two cells, high half first: 0xA3 gives 10 and then 3, so 32
                    // bytes fill 64 cells.
                    ownerMark[2 * i] = f[4 + i] >> 4;
                    ownerMark[2 * i + 1] = f[4 + i] & 0x0F;
                }
                ++markCounter;
            } else if (sub == 3 && n >= 5) {
                // The last field ends at byte 19, hence 20. The fee is little-endian here, while
                // sub-code 0x09 sends it big-endian.
                if (f[4] != 0 && n >= 20) {
                    feeMode = f[4];
                    zoneOpen = f[5] != 0 ? 1 : 0;
                    entryFee = le32(f, 8);
                    maximumFee = le32(f, 12);
                    feeStep = le32(f, 16);
                    feeInfoPending = 1;
                } else if (f[4] == 0) {
                    pushPopupText(kListFailed);
                }
            } else if (sub == 5 && n >= 5 && f[4] == 0) {
                pushPopupText(kListFailed);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace ovira::siege
