// Feeds random game-server frames through WorldState::apply, one after the
// other, on a world state with something in every container. Each input byte
// group builds one frame: a selector (C1, C2 or raw bytes, and a head from a
// table of the heads the world state handles, or the input's own head) and a
// body length, so the fuzzer reaches every handler past its frame test.
// Checks: a frame counted as malformed changed nothing else but its head's
// count, a false result raised no counter but the head's, and the guild
// table keeps its size.
//
// Speed: the start worlds are built once and copied into a world that lives
// across inputs, and the per-frame snapshot leaves the guild table out (by
// far the largest part of the state): entries up to the registered count
// are kept aside, and the rest must still be empty after a refused frame.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/siege_state.h"
#include "game/social/events.h"
#include "game/siege_world.h"
#include "net/world_state.h"

namespace {

using ovira::GuildEntry;
using ovira::Item;
using ovira::WorldState;

constexpr uint8_t kHeads[] = {
    0x00, 0x02, 0x0C, 0x0D, 0x12, 0x13, 0x14, 0x17, 0x18, 0x1C, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24,
    0x25, 0x28, 0x2A, 0x30, 0x31, 0x32, 0x33, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3F,
    0x45, 0x46, 0x68, 0x81, 0x82, 0x83, 0x86, 0xAF, 0xB2, 0xD0, 0xD7, 0xF3, 0xFE, 0xF9, 0x0B, 0x0F,
    0x16, 0x9C, 0x26, 0x27, 0x29, 0x2C, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x92, 0x93,
    0x94, 0x95, 0x96, 0x9B, 0x9D, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC,
    0xAD,
};

Item item(int32_t index, int32_t durability) {
    Item i;
    i.index = index;
    i.durability = durability;
    return i;
}

WorldState startWorld(uint8_t setup) {
    WorldState w;
    w.heroId = 0x0101;
    w.heroName = "Heroi";
    w.capabilityFlags = (setup & 1) ? 0x2004F : 0;
    if (setup & 2) w.capabilityFlags |= 0x4000;
    w.shopMode = (setup & 4) ? ovira::kShopViewing : ovira::kShopOwn;
    w.hooks.isNpcClass = [](int32_t cls) { return cls % 7 == 0; };
    w.hooks.eventOfMap = ovira::rules::eventOfMap;
    ovira::siege::installWorldHooks(w);
    for (int32_t id : {0x0101, 0x0200, 0x0300}) {
        ovira::ViewportObject o;
        o.id = id;
        o.kind = id == 0x0300 ? 1 : 0;
        o.name = "Obj";
        w.viewport[id] = o;
        w.shopTitles[id] = "t";
    }
    w.inventory[1] = item(421, 3);
    w.inventory[12] = item(3, 2);
    w.inventory[80] = item(5, 1);
    w.ownPrices[80] = 10;
    w.viewedItems[90] = item(6, 1);
    w.viewedPrices[90] = 20;
    w.npcList.push_back({4, item(7, 1)});
    w.chaosBox[0] = item(8, 1);
    w.trainerBox[1] = item(9, 1);
    w.trade.ownItems[2] = item(10, 1);
    w.trade.partnerItems[3] = item(11, 1);
    w.pendingMoveSlot = 12;
    w.pendingSellSlot = 12;
    w.pendingBuySlot = 90;
    ovira::GroundItem g;
    g.id = 0x400;
    w.groundItems[g.id] = g;
    w.guilds[0].number = 5;
    w.registeredGuilds = 1;
    // The siege state's copies of the hero's guild as any frame leaves them,
    // so that a refused first frame finds them already current.
    ovira::siege::syncOwnGuild(w);
    return w;
}

// Selector values 0..62 (above the two form bits) name a table head; 63
// takes the next byte as an index from head 63 on, and an index past the
// table keeps the input's own first body byte as the head.
constexpr size_t kEscape = 63;

std::vector<uint8_t> buildFrame(const uint8_t*& p, const uint8_t* end) {
    const uint8_t selector = *p++;
    const int form = selector & 3;
    size_t head = selector >> 2;
    if (form != 3 && head == kEscape && p < end) head = kEscape + *p++;
    size_t length = p < end ? *p++ : 0;
    if (static_cast<size_t>(end - p) < length) length = static_cast<size_t>(end - p);
    std::vector<uint8_t> body(p, p + length);
    p += length;
    if (form == 3) return body;  // raw bytes
    if (head < sizeof(kHeads)) body.insert(body.begin(), kHeads[head]);
    std::vector<uint8_t> frame;
    if (form == 2 || (body.size() > 0 && body[0] == 0xF9)) {
        const size_t n = body.size() + 3;
        frame = {0xC2, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    } else {
        frame = {0xC1, static_cast<uint8_t>(body.size() + 2)};
    }
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// The state of everything but the guild table, and the registered part of
// the table, before one frame.
struct Snapshot {
    WorldState rest;
    std::vector<GuildEntry> registered;
    ovira::GuildTable aside;

    void take(WorldState& w) {
        aside = std::move(w.guilds);
        rest = w;
        w.guilds = std::move(aside);
        const size_t n = std::min(static_cast<size_t>(std::max(w.registeredGuilds, 0)), w.guilds.size());
        registered.assign(w.guilds.begin(), w.guilds.begin() + static_cast<std::ptrdiff_t>(n));
    }

    // True when w equals the snapshot with the two counters taken from w.
    bool unchangedBut(WorldState& w, WorldState& expected) {
        aside = std::move(w.guilds);
        expected = rest;
        expected.malformedFrames = w.malformedFrames;
        expected.framesByHead = w.framesByHead;
        const bool same = expected == w;
        w.guilds = std::move(aside);
        if (!same) return false;
        auto entry = w.guilds.begin();
        for (const GuildEntry& kept : registered)
            if (!(*entry++ == kept)) return false;
        static const std::array<uint8_t, 64> kNoMark{};
        for (; entry != w.guilds.end(); ++entry)
            if (entry->number != -1 || !entry->name.empty() || !entry->allianceName.empty() || entry->mark != kNoMark)
                return false;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static WorldState starts[8];
    static bool built[8] = {};
    static WorldState w;
    static WorldState expected;
    static Snapshot before;
    const uint8_t setup = data[0] & 7;
    if (!built[setup]) {
        starts[setup] = startWorld(setup);
        built[setup] = true;
    }
    w = starts[setup];
    const uint8_t* p = data + 1;
    const uint8_t* end = data + size;
    while (p < end) {
        const std::vector<uint8_t> frame = buildFrame(p, end);
        before.take(w);
        const int32_t malformedBefore = w.malformedFrames;
        const bool handled = w.apply(frame);
        if (w.guilds.size() != WorldState::kGuildTableSize) std::abort();
        if (w.malformedFrames < malformedBefore) std::abort();
        if (w.malformedFrames > malformedBefore || !handled) {
            if (!handled && w.malformedFrames != malformedBefore) std::abort();
            if (!before.unchangedBut(w, expected)) std::abort();
            if (w.malformedFrames > malformedBefore + 1) std::abort();
        }
    }
    return 0;
}
