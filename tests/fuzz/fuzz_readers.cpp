// Feeds one frame to every server packet reader, the character list and
// master-tree readers and the world state's send bookkeeping. The first
// input byte picks a frame head to put in front of the rest (with a length
// that matches), so the fuzzer reaches past every reader's frame test; a
// selector past the table feeds the bytes as they are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/readers.h"
#include "net/server_frames.h"
#include "net/world_state.h"

namespace {

using namespace ovira::proto;

struct Head {
    bool c2;
    uint8_t head;
    uint8_t sub;
};

constexpr Head kHeads[] = {
    {false, 0xF1, 0x00}, {false, 0xF1, 0x01}, {false, 0xF3, 0x01}, {false, 0xF3, 0x03}, {false, 0xF3, 0x30},
    {false, 0xB1, 0x00}, {true, 0xB1, 0x00},  {false, 0xF4, 0x03}, {true, 0xF4, 0x06},  {true, 0xF4, 0x20},
    {false, 0xF8, 0x00}, {false, 0xF3, 0x00}, {true, 0xF9, 0x10},  {true, 0xF9, 0x11},  {true, 0xF9, 0x12},
    {true, 0xF9, 0x13},  {true, 0xF9, 0x22},  {true, 0xF9, 0x23},  {true, 0xF9, 0x24},  {true, 0xF9, 0x41},
    {true, 0xF9, 0x42},  {true, 0xF9, 0x52},  {true, 0xF9, 0x53},  {true, 0xF9, 0x38},  {true, 0xF9, 0x39},
    {true, 0xF9, 0x3B},  {false, 0x24, 0x00}, {false, 0x3F, 0x06}, {false, 0x3A, 0x00},
};

void check(bool condition) {
    if (!condition) std::abort();
}

void feed(const Frame& f) {
    Hello hello;
    readHello(f, hello);
    uint8_t byte = 0;
    readLoginResult(f, byte);
    CharacterEntry created;
    readCharacterCreated(f, created);
    uint8_t selected[4];
    readCharacterSelected(f, selected);
    KeyConfig keys;
    readKeyConfig(f, keys);
    MapServerMove move;
    readMapServerMove(f, move);
    ServerAddress address;
    readServerAddress(f, address);
    std::vector<ServerListEntry> servers;
    readServerList(f, servers);
    Capabilities caps;
    readCapabilities(f, caps);

    // Server names are all or nothing: a refused frame leaves them as they were.
    ServerNames names;
    names.groups[1] = {"Grupo", "Um"};
    names.servers[2] = {"Servidor", "Dois"};
    const ServerNames before = names;
    if (!readServerNames(f, names)) {
        check(names.groups == before.groups && names.servers == before.servers && !names.received);
    } else {
        for (const auto* texts : {&names.groups, &names.servers})
            for (const auto& [key, pair] : *texts)
                check(isCleanUtf8(reinterpret_cast<const uint8_t*>(pair.first.data()), pair.first.size()));
    }

    std::vector<SlotItem> items;
    readInventory(f, items);
    CharacterStats stats;
    readCharacterStats(f, stats);
    Position position;
    readPosition(f, position);
    SlotItem slot;
    readInventorySlot(f, slot);
    readItemObtained(f, slot);
    std::vector<GroundItemEntry> ground;
    readGroundItems(f, ground);
    readItemList(f, byte, items);
    StunState stun;
    readStun(f, stun);
    EquipmentLevels levels;
    if (readEquipmentLevels(f, levels)) check(levels.levels.size() == 12);
    SkillUse skill;
    readSkillUse(f, skill);
    ExperienceGain gain;
    readExperience(f, gain);
    for (size_t at = 0; at < f.size(); at += 7) {
        const ovira::Item item = readExtendedItem(f, at);
        check(item.index >= -1 && item.level >= 0 && item.option >= 0);
    }

    isConnectServerHello(f);
    CharacterList list;
    if (readCharacterList(f, list)) check(list.entries.size() <= 255);

    // What the master readers take, the writers give back unchanged.
    MasterLevel level;
    if (readMasterLevel(f, level)) {
        MasterLevel again;
        check(readMasterLevel(writeMasterLevel(level), again));
        check(again.level == level.level && again.points == level.points && again.flags == level.flags);
    }
    std::vector<MasterNode> nodes;
    if (readMasterTree(f, byte, nodes) && nodes.size() <= kMasterTreeMaxNodes) {
        bool shortNames = true;
        for (const auto& n : nodes) shortNames = shortNames && n.name.size() <= kMasterNameMax;
        if (shortNames) {
            std::vector<MasterNode> again;
            uint8_t key = 0;
            check(readMasterTree(writeMasterTree(byte, nodes), key, again));
            check(key == byte && again == nodes);
        }
    }
    MasterPointResult points;
    readMasterPointResult(f, points);

    // Building a world state costs its whole guild table; one serves every run.
    static ovira::WorldState world;
    world.noteSent(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t selector = data[0];
    Frame frame;
    if (selector < std::size(kHeads)) {
        const Head& h = kHeads[selector];
        const size_t total = (h.c2 ? 5 : 4) + size - 1;
        if (h.c2) {
            frame = {0xC2, static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total), h.head, h.sub};
        } else {
            frame = {0xC1, static_cast<uint8_t>(total), h.head, h.sub};
        }
        frame.insert(frame.end(), data + 1, data + size);
    } else {
        frame.assign(data + 1, data + size);
    }
    feed(frame);
    return 0;
}
