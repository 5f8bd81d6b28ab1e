// Objects and ground items in view: every list frame, removals, moves,
// equipment seen, ground items, teleport and pk level, with their edge cases.
#include <iterator>
#include <utility>

#include <gtest/gtest.h>

#include "data/items_ext.h"
#include "world_apply_cases.h"

namespace ovira {
namespace {

using test::Bytes;
using test::c1;
using test::c2;
using test::makeItem;
using test::WorldCase;

// Thirteen bytes, the first of them the class byte: 0x23 gives cls 0x23 and classNibble 3 in the
// expected players.
const std::vector<uint8_t> kLooks = {0x23, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// One 37-byte player entry (plus extra bytes when entry is larger).
Bytes& playerEntry(Bytes& b, uint16_t wireId, const char* name, size_t extra = 0) {
    // The widths add up as 2+1+1+13+3+4+10+1+1+1 = 37. The last byte packs two values: 0x53 is
    // direction 5 in the high half and pk level 3 in the low half.
    b.u16be(wireId).u8(10).u8(11).raw(kLooks).zeros(3).u32(0x01020304).fixed(name, 10).u8(12).u8(13).u8(0x53);
    return b.zeros(extra);
}

// Builds what playerEntry should be read as, so the constants in the two functions must be changed
// together.
ViewportObject player(int32_t id, const char* name, int32_t generation, uint8_t isNew = 0) {
    ViewportObject o;
    o.id = id;
    o.kind = 0;
    o.x = 10;
    o.y = 11;
    o.appearance = kLooks;
    o.cls = 0x23;
    o.classNibble = 3;
    o.state = 0x01020304;
    o.name = name;
    o.targetX = 12;
    o.targetY = 13;
    o.direction = 5;
    o.pkLevel = 3;
    o.generation = generation;
    o.enteredGeneration = generation;  // each comes into an empty view
    o.isNew = isNew;
    return o;
}

// One 13-byte monster entry of class cls.
Bytes& monsterEntry(Bytes& b, uint16_t wireId, int32_t cls, uint8_t typeBits = 0) {
    // The class is split: its high bits share a byte with the type bits, and its low eight follow.
    // Class 300 (0x12C) with type bits 0xB is sent as B1 2C. The closing 0x60 gives direction 6.
    return b.u16be(wireId).u8((typeBits << 4) | (cls >> 8)).u8(cls & 0xFF).u32(9).u8(20).u8(21).u8(22).u8(23).u8(0x60);
}

// The counterpart of monsterEntry. The kind is passed in, as it is not on the wire but worked out
// from the class: 1 for a monster, 2 for an NPC.
ViewportObject monster(int32_t id, int32_t cls, int32_t kind, int32_t generation) {
    ViewportObject o;
    o.id = id;
    o.cls = cls;
    o.kind = kind;
    o.state = 9;
    o.x = 20;
    o.y = 21;
    o.targetX = 22;
    o.targetY = 23;
    o.direction = 6;
    o.generation = generation;
    o.enteredGeneration = generation;  // each comes into an empty view
    return o;
}

// Mirrors two effects of an arriving object: its entry is replaced whole, and its id leaves the
// dead ids.
void put(WorldState& w, const ViewportObject& o) {
    w.viewport[o.id] = o;
    w.deadIds.erase(o.id);
}

TEST(WorldView, PlayersAndTransformedPlayers) {
    Bytes one = Bytes().u8(0x12).u8(1);
    // Bit 0x8000 of the wire id is the new flag, so this entry is expected under 0x0210 with isNew
    // set.
    playerEntry(one, 0x8210, "Jogador");
    Bytes two = Bytes().u8(0x12).u8(2);
    playerEntry(two, 0x0211, "Um", 1);
    playerEntry(two, 0x0200, "Outro", 1);  // replaces the busy world's 0x200 whole
    Bytes hidden = Bytes().u8(0x12).u8(2);
    // The two names differ in more than case, but the lower-case "holvan" inside the first is what
    // hides it; "Holvan" with a capital is kept.
    playerEntry(hidden, 0x0212, "aholvanb");
    playerEntry(hidden, 0x0213, "Holvan");
    // Two entries of 38 bytes plus one byte do not divide evenly by the count of 2. The entry size
    // is found by that division, so a remainder leaves no size to trust.
    Bytes remainder = two;
    remainder.u8(0);
    // One entry of 36 bytes divides evenly but is one below the 37 that an entry needs.
    Bytes small = Bytes().u8(0x12).u8(1).zeros(36);

    // A transformed entry takes 28 bytes and has a two-byte class in place of the looks. Its 0x74
    // is read like the player's packed byte: direction 7, pk level 4.
    auto transformed = [](Bytes& b, uint16_t id, const char* name) -> Bytes& {
        return b.u16be(id).u8(30).u8(31).u16be(0x0123).zeros(2).u32(77).fixed(name, 10).u8(32).u8(33).u8(0x74).zeros(3);
    };
    Bytes t1 = Bytes().u8(0x45).u8(2);
    transformed(t1, 0x8220, "Virado");
    // The hidden name rule holds for this list too, so of the two entries just the first is
    // expected.
    transformed(t1, 0x0221, "xholvan");
    // The appearance is left empty in the expected object, because this frame carries no looks.
    ViewportObject t;
    t.id = 0x0220;
    t.isNew = 1;
    t.kind = 0;
    t.transformed = 1;
    t.x = 30;
    t.y = 31;
    t.cls = 0x0123;
    t.state = 77;
    t.name = "Virado";
    t.targetX = 32;
    t.targetY = 33;
    t.direction = 7;
    t.pkLevel = 4;
    t.generation = 5;
    t.enteredGeneration = 5;
    Bytes tShort = Bytes().u8(0x45).u8(2);
    transformed(tShort, 0x0220, "A");
    // 28 + 27 bytes is one short of two entries. The complete first entry must not be stored
    // either.
    tShort.zeros(27);

    // A true in the fifth place says that the frame has to be reported as malformed. A case with
    // an empty change and no true, such as count 0, is accepted and does nothing; it does not even
    // raise the generation.
    test::runWorldCases({
        {"one player, new flag, leaves the dead ids", c1(one),
         [](WorldState& w) {
             // A list that stores objects raises the generation by one, here to 5, and stamps that
             // number on each of its objects.
             w.viewportGeneration = 5;
             put(w, player(0x0210, "Jogador", 5, 1));
         },
         [](WorldState& w) { w.deadIds.insert(0x0210); }},
        {"C2 list reads one byte later", c2(one),
         [](WorldState& w) {
             w.viewportGeneration = 5;
             put(w, player(0x0210, "Jogador", 5, 1));
         }},
        {"38-byte entries; an earlier entry is replaced whole", c1(two),
         [](WorldState& w) {
             w.viewportGeneration = 5;
             put(w, player(0x0211, "Um", 5));
             // The figure that stayed keeps the generation it came in with.
             ViewportObject stayed = player(0x0200, "Outro", 5);
             // The value is taken from the world before put overwrites it. Object 0x0200 is seen
             // again in generation 5 but entered earlier, and the two stamps must stay apart.
             stayed.enteredGeneration = w.viewport.at(0x0200).enteredGeneration;
             put(w, stayed);
         }},
        {"hidden name skipped, capitalised one kept", c1(hidden),
         [](WorldState& w) {
             w.viewportGeneration = 5;
             put(w, player(0x0213, "Holvan", 5));
         }},
        {"a remainder makes the whole list malformed", c1(remainder), {}, {}, true},
        {"entries below 37 bytes", c1(small), {}, {}, true},
        {"count 0", c1(Bytes().u8(0x12).u8(0)), {}},
        {"no count", c1(Bytes().u8(0x12)), {}, {}, true},
        {"transformed players", c1(t1),
         [t](WorldState& w) {
             w.viewportGeneration = 5;
             put(w, t);
         }},
        {"transformed list too short", c1(tShort), {}, {}, true},
    });
}

TEST(WorldView, MonstersSummonedAndListedObjects) {
    Bytes m = Bytes().u8(0x13).u8(4);
    monsterEntry(m, 0x0230, 250);
    monsterEntry(m, 0x0231, 300, 0xB);
    monsterEntry(m, 0x0232, 370);
    monsterEntry(m, 0x8233, 199);
    // Type bits 0xB are 1011 in binary: the top bit goes to typeTopBit and the remaining 011 gives
    // typeBits 3.
    ViewportObject typed = monster(0x0231, 300, 1, 5);
    typed.typeBits = 3;
    typed.typeTopBit = 1;
    ViewportObject fresh = monster(0x0233, 199, 1, 5);
    fresh.isNew = 1;
    // Class 300 is a monster by the fixed ranges, as the first list shows. The same class is sent
    // again to a world whose hook names it an NPC.
    Bytes table = Bytes().u8(0x13).u8(1);
    monsterEntry(table, 0x0231, 300);

    // The NPC class ranges 200..260 and 367..380, each end on both sides,
    // and a class above 511 taken from the two low bits of the type byte.
    const std::pair<int32_t, int32_t> bounds[] = {{199, 1}, {200, 2}, {260, 2}, {261, 1}, {366, 1},
                                                  {367, 2}, {380, 2}, {381, 1}, {600, 1}};
    // The count is taken from the array, so a bound added there needs no second change here.
    Bytes ends = Bytes().u8(0x13).u8(static_cast<uint8_t>(std::size(bounds)));
    for (size_t i = 0; i < std::size(bounds); ++i)
        monsterEntry(ends, static_cast<uint16_t>(0x0260 + i), bounds[i].first, 0xB);

    Bytes s = Bytes().u8(0x1F).u8(1);
    // The first 13 bytes match a monster entry, and the owner's name of 10 follows, which makes
    // 23.
    monsterEntry(s, 0x0240, 250).zeros(0);
    s.fixed("Dono", 10);
    // the summoned entry's byte 12 also gives the pk level
    s.data()[2 + 12] = 0x64;
    // Class 250 would be an NPC in the plain monster list. Here kind 1 is expected, as a summoned
    // object skips the class ranges.
    ViewportObject summoned = monster(0x0240, 250, 1, 5);
    summoned.summoned = 1;
    summoned.pkLevel = 4;
    summoned.ownerName = "Dono";
    // 13 + 9 bytes is 22, one less than an entry with its full owner name.
    Bytes sSmall = Bytes().u8(0x1F).u8(1);
    monsterEntry(sSmall, 0x0240, 250).zeros(9);

    // All entries are 24 bytes long, whatever their type byte says. That lets type 5 be stepped
    // over without knowing its layout.
    Bytes listed = Bytes().u8(0x68).u8(3);
    // The class byte 0x23 is sent apart from the other twelve looks, and the reader has to join
    // them again into the 13 bytes of kLooks.
    listed.u8(1).u8(0x23).u8(0).u16be(0x8250).u8(40).u8(41).raw(std::vector<uint8_t>(kLooks.begin() + 1, kLooks.end()))
        .u8(0).u32(5);
    listed.u8(2).u16be(0x00FA).u16be(0x0251).u8(42).u8(43).zeros(13).u32(6);
    listed.u8(5).zeros(23);
    ViewportObject lp;
    lp.id = 0x0250;
    lp.kind = 0;
    lp.cls = 0x23;
    lp.appearance = kLooks;
    // The frame has no name field, and a listed player gets three spaces as its name; the listed
    // NPC below keeps an empty one.
    lp.name = "   ";
    // There is no target in the frame, so the object is expected to stand still, with the target
    // equal to its position.
    lp.x = lp.targetX = 40;
    lp.y = lp.targetY = 41;
    lp.state = 5;
    lp.listed = 1;
    lp.generation = 5;
    lp.enteredGeneration = 5;
    ViewportObject ln;
    ln.id = 0x0251;
    ln.kind = 2;
    ln.cls = 250;
    ln.x = ln.targetX = 42;
    ln.y = ln.targetY = 43;
    ln.state = 6;
    ln.listed = 1;
    ln.generation = 5;
    ln.enteredGeneration = 5;
    // Two entries need 48 bytes; 47 are given.
    Bytes listedShort = Bytes().u8(0x68).u8(2).zeros(47);

    test::runWorldCases({
        {"monsters and NPCs by class", c1(m),
         [=](WorldState& w) {
             w.viewportGeneration = 5;
             put(w, monster(0x0230, 250, 2, 5));
             put(w, typed);
             put(w, monster(0x0232, 370, 2, 5));
             put(w, fresh);
         }},
        {"class 300 listed in the NPC table", c1(table),
         [](WorldState& w) {
             w.viewportGeneration = 5;
             put(w, monster(0x0231, 300, 2, 5));
         },
         [](WorldState& w) { w.hooks.isNpcClass = [](int32_t cls) { return cls == 300; }; }},
        {"NPC class range ends", c1(ends),
         [=](WorldState& w) {
             w.viewportGeneration = 5;
             for (size_t i = 0; i < std::size(bounds); ++i) {
                 ViewportObject o = monster(static_cast<int32_t>(0x0260 + i), bounds[i].first, bounds[i].second, 5);
                 o.typeBits = 3;
                 o.typeTopBit = 1;
                 put(w, o);
             }
         }},
        {"monster entries below 13 bytes", c1(Bytes().u8(0x13).u8(1).zeros(12)), {}, {}, true},
        {"summoned monster is a monster whatever its class", c1(s),
         [=](WorldState& w) {
             w.viewportGeneration = 5;
             put(w, summoned);
         }},
        {"summoned entries of 22 bytes", c1(sSmall), {}, {}, true},
        {"listed objects; other types skipped", c1(listed),
         [=](WorldState& w) {
             w.viewportGeneration = 5;
             put(w, lp);
             put(w, ln);
         }},
        {"listed objects too short", c1(listedShort), {}, {}, true},
    });
}

TEST(WorldView, TheProgramsNpcClassTableNeedsNoHook) {
    // The table loaded from the content catalog; no hook is installed.
    client::npcClassTable().insert(301);
    Bytes m = Bytes().u8(0x13).u8(2);
    monsterEntry(m, 0x0230, 301);
    monsterEntry(m, 0x0231, 302);
    WorldState w;
    ASSERT_TRUE(w.apply(c1(m)));
    // The table is shared by the whole program, so the class is taken out again for the other
    // tests. The kinds were settled when the frame was applied, and erasing now does not alter
    // them.
    client::npcClassTable().erase(301);
    EXPECT_EQ(w.viewport.at(0x0230).kind, 2);
    EXPECT_EQ(w.viewport.at(0x0231).kind, 1);
}

TEST(WorldView, RemovalsMovesAndTheHero) {
    // The slot is the high half of slotLevel and the level code the low half: 0x23 is slot 2 with
    // code 3.
    auto equipment = [](uint8_t index, uint8_t slotLevel, uint8_t flags) {
        return Bytes().u8(0x25).u16be(0x0200).u8(index).u8(slotLevel).u8(0).u8(flags).u8(2).u8(0);
    };
    Item seen;
    // Bit 0x80 of the flags byte 0x85 adds 256 to the index 0x10, and the low bits give excellent
    // 5. Level code 3 stands for level 7, so the code is not the level itself.
    seen.index = 16 + 256;
    seen.level = 7;
    seen.excellent = 5;
    seen.set = 2;
    test::runWorldCases({
        {"destroy: flagged id keeps its entry but loses its title",
         c1(Bytes().u8(0x14).u8(2).u16be(0x0200).u16be(0x8300)),
         [](WorldState& w) {
             // 0x0200 is unflagged and loses both object and title. 0x8300 reaches just the title
             // of 0x0300, so that object must still be in view afterwards.
             w.viewport.erase(0x0200);
             w.shopTitles.erase(0x0200);
             w.shopTitles.erase(0x0300);
         },
         [](WorldState& w) { w.shopTitles[0x0300] = "Monstro?"; }},
        {"destroy short", c1(Bytes().u8(0x14).u8(2).u16be(0x0200)), {}, {}, true},
        {"death", c1(Bytes().u8(0x17).u16be(0x8600)), [](WorldState& w) { w.deadIds.insert(0x0600); }},
        {"death short is ignored silently", c1(Bytes().u8(0x17).u8(6)), {}},
        {"action turns the object", c1(Bytes().u8(0x18).u16be(0x0200).u8(5).u8(7)),
         [](WorldState& w) { w.viewport[0x0200].direction = 5; }},
        {"action with the flag bit names no object", c1(Bytes().u8(0x18).u16be(0x8200).u8(5).u8(7)), {}},
        {"action in C2", c2(Bytes().u8(0x18).u16be(0x0200).u8(5).u8(7)), {}, {}, true},
        {"action short", c1(Bytes().u8(0x18).u16be(0x0200).u8(5)), {}, {}, true},
        {"teleport on the same map", c1(Bytes().u8(0x1C).u8(0).u8(4).u8(5).u8(6).u8(2)),
         [](WorldState& w) {
             // With 0 in the first byte the new map and position are stored, but the view is kept
             // and mapMoved is not set, even though the map number is 4.
             w.teleportByte = 0;
             w.map = 4;
             w.x = 5;
             w.y = 6;
             w.direction = 2;
         }},
        {"teleport short", c1(Bytes().u8(0x1C).u8(1).u8(4).u8(5).u8(6)), {}, {}, true},
        {"ground items: money and an item", c1(Bytes().u8(0x20).u8(2).u16be(0x8410).u8(7).u8(8).raw(
                                                   test::fromHex("CF 00 01 80 02"))
                                                   .u16be(0x0411).u8(9).u8(10).raw(test::fromHex("CF 18 05 00 07"))),
         [](WorldState& w) {
             // The amount is put together from the third and the last item byte: 01 and 02 give 1
             // * 256 + 2 = 258. Id 0x8410 carries the new flag, so isNew is set.
             GroundItem money;
             money.id = 0x0410;
             money.isNew = 1;
             money.x = 7;
             money.y = 8;
             money.item.index = kItemMoney;
             money.money = 1;
             money.amount = 258;
             w.groundItems[0x0410] = money;
             // The first byte is CF as for the money, but without 0x80 in the fourth byte it is
             // plain item 207. The level comes from 0x18 shifted right by three, which is 3.
             GroundItem item;
             item.id = 0x0411;
             item.x = 9;
             item.y = 10;
             item.item.index = 207;
             item.item.level = 3;
             item.item.durability = 5;
             item.item.set = 7;
             w.groundItems[0x0411] = item;
         }},
        {"ground items with a remainder", c1(Bytes().u8(0x20).u8(2).zeros(19)), {}, {}, true},
        {"ground items of 8 bytes", c1(Bytes().u8(0x20).u8(2).zeros(16)), {}, {}, true},
        {"ground item empty marker stores an empty item",
         c1(Bytes().u8(0x20).u8(1).u16be(0x0400).u8(1).u8(2).raw(test::fromHex("FF 00 00 80 00"))),
         [](WorldState& w) {
             // The entry is stored although its item is empty, and it replaces whatever lay under
             // 0x0400 before.
             GroundItem g;
             g.id = 0x0400;
             g.x = 1;
             g.y = 2;
             w.groundItems[0x0400] = g;
         }},
        {"ground items gone", c1(Bytes().u8(0x21).u8(2).u16be(0x0400).u16be(0x0999)),
         [](WorldState& w) { w.groundItems.erase(0x0400); }},
        {"ground items gone short", c1(Bytes().u8(0x21).u8(1).u8(4)), {}, {}, true},
        {"equipment seen", c1(equipment(0x10, 0x23, 0x85)),
         [seen](WorldState& w) { w.viewport[0x0200].equipment[2] = seen; }},
        {"equipment seen in C2", c2(equipment(0x10, 0x23, 0x85)),
         [seen](WorldState& w) { w.viewport[0x0200].equipment[2] = seen; }},
        {"equipment FF stores an empty item", c1(equipment(0xFF, 0x20, 0)),
         [](WorldState& w) { w.viewport[0x0200].equipment[2] = Item{}; }},
        {"equipment level code 9 gives 0", c1(equipment(0x10, 0x49, 0)),
         [](WorldState& w) {
             // Level code 9 is outside the codes that have a level, so the item is kept with level
             // 0 and is not rejected.
             Item i;
             i.index = 16;
             i.set = 2;
             w.viewport[0x0200].equipment[4] = i;
         }},
        {"equipment slot 9 ignored", c1(equipment(0x10, 0x93, 0x85)), {}},
        {"equipment of an unknown object", c1(Bytes().u8(0x25).u16be(0x0777).zeros(6)), {}},
        {"equipment short", c1(Bytes().u8(0x25).u16be(0x0200).zeros(4)), {}, {}, true},
        {"equipment C2 of 10 bytes", c2(Bytes().u8(0x25).u16be(0x0200).zeros(4)), {}, {}, true},
        {"position of the hero", c1(Bytes().u8(0xD0).u16be(0x8101).u8(50).u8(60)),
         [](WorldState& w) {
             // The hero's position lives in the world itself, not in the viewport. The flag bit in
             // 0x8101 is dropped before the id is compared with the hero's.
             w.x = 50;
             w.y = 60;
         }},
        {"position of an object", c1(Bytes().u8(0xD0).u16be(0x8200).u8(50).u8(60)),
         [](WorldState& w) {
             auto& o = w.viewport[0x0200];
             // The target is moved as well; if it kept its old value, the object would still have
             // somewhere to walk to after being placed.
             o.x = o.targetX = 50;
             o.y = o.targetY = 60;
         }},
        {"position short", c1(Bytes().u8(0xD0).u16be(0x0200).u8(50)), {}, {}, true},
        {"move of the hero", c1(Bytes().u8(0xD7).u16be(0x0101).u8(51).u8(61).u8(0x70)),
         [](WorldState& w) {
             w.x = 51;
             w.y = 61;
             // The direction is the high half of the byte, so 0x70 is 7.
             w.direction = 7;
         }},
        {"move of an object", c2(Bytes().u8(0xD7).u16be(0x0300).u8(51).u8(61).u8(0x20)),
         [](WorldState& w) {
             auto& o = w.viewport[0x0300];
             o.x = o.targetX = 51;
             o.y = o.targetY = 61;
             o.direction = 2;
         }},
        {"move short", c1(Bytes().u8(0xD7).u16be(0x0300).u8(51).u8(61)), {}, {}, true},
        {"pk level of the hero", c1(Bytes().u8(0xF3).u8(0x08).u16be(0x0101).u8(6)),
         [](WorldState& w) { w.pkLevel = 6; }},
        {"pk level of a player", c1(Bytes().u8(0xF3).u8(0x08).u16be(0x8200).u8(2)),
         [](WorldState& w) { w.viewport[0x0200].pkLevel = 2; }},
        {"pk short", c1(Bytes().u8(0xF3).u8(0x08).u16be(0x0200)), {}, {}, true},
    });
}

// A server that puts thousands of monsters and ground items in view and
// never takes them away: each list keeps its limit, the nearest to the hero.
TEST(WorldView, AFloodOfObjectsAndGroundItemsKeepsTheNearest) {
    WorldState w;
    w.heroId = 0x0101;
    w.x = 100;
    w.y = 100;
    constexpr int kCount = 3000;
    // Monster i stands i / 24 tiles east of the hero (the farther, the
    // later), in frames of 250 entries.
    auto distance = [](int i) { return i / 24; };
    // At 13 bytes each, 250 entries take more than 3000 bytes. That is beyond the one-byte length
    // of a C1 frame, hence c2 below. The last monster stands 2999 / 24 = 124 tiles off, at x 224,
    // which still fits in a byte.
    for (int first = 0; first < kCount; first += 250) {
        Bytes b = Bytes().u8(0x13).u8(250);
        for (int i = first; i < first + 250; ++i)
            b.u16be(static_cast<uint16_t>(0x0200 + i)).u8(0).u8(3).u32(0).u8(static_cast<uint8_t>(100 + distance(i)))
                .u8(100).u8(100).u8(100).u8(0x20);
        ASSERT_TRUE(w.apply(c2(b)));
    }
    // An exact match is needed: fewer would mean that objects are dropped before the list is full.
    ASSERT_EQ(w.viewport.size(), WorldState::kObjectsInViewKept);
    int farthest = 0;
    for (const auto& [id, o] : w.viewport) farthest = std::max(farthest, o.x - 100);
    // Monsters are sent in order of distance, so the nearest N are the first N. The farthest one
    // left must then stand where number N - 1 was placed.
    EXPECT_EQ(farthest, distance(static_cast<int>(WorldState::kObjectsInViewKept) - 1));
    EXPECT_EQ(w.viewport.count(0x0200), 1u);

    // Ground items the same way, south of the hero.
    for (int first = 0; first < kCount; first += 250) {
        // Ground entries are 9 bytes: id, x, y and five item bytes. Here y grows and x stays, so
        // distance is tested along the other axis too.
        Bytes b = Bytes().u8(0x20).u8(250);
        for (int i = first; i < first + 250; ++i)
            b.u16be(static_cast<uint16_t>(0x0400 + i)).u8(100).u8(static_cast<uint8_t>(100 + distance(i)))
                .u8(0x10).u8(0).u8(0).u8(0).u8(0);
        ASSERT_TRUE(w.apply(c2(b)));
    }
    ASSERT_EQ(w.groundItems.size(), WorldState::kGroundItemsKept);
    int deepest = 0;
    for (const auto& [id, g] : w.groundItems) deepest = std::max(deepest, g.y - 100);
    EXPECT_EQ(deepest, distance(static_cast<int>(WorldState::kGroundItemsKept) - 1));

    // One more that comes nearer than all pushes out one of the farthest.
    Bytes near = Bytes().u8(0x13).u8(1);
    near.u16be(0x7000).u8(0).u8(3).u32(0).u8(100).u8(101).u8(100).u8(101).u8(0x20);
    ASSERT_TRUE(w.apply(c1(near)));
    EXPECT_EQ(w.viewport.size(), WorldState::kObjectsInViewKept);
    EXPECT_EQ(w.viewport.count(0x7000), 1u);
}

// The id is followed by twelve 16-bit levels, one for each equipment place.
std::vector<uint8_t> levelsFrame(uint32_t id) {
    Bytes b = Bytes().u32(id);
    for (int i = 0; i < 12; ++i) b.u16(3);
    return test::extFrame(0x42, b);
}

// Each of the twelve records takes eight bytes, and the item values run from 100 to 111 so that no
// two places look alike.
std::vector<uint8_t> wornFrame(uint32_t id) {
    Bytes b = Bytes().u32(id);
    for (int i = 0; i < 12; ++i) b.u32(100 + i).u16(3).u8(0).u8(0);
    return test::extFrame(0x43, b);
}

std::vector<uint8_t> stunFrame(uint32_t id) { return test::extFrame(0x41, Bytes().u32(id).u64(9)); }

// Three of the tables are filled by frames and the title directly. A failed ASSERT leaves just
// this function, not the test that called it.
void giveEntries(WorldState& w, int32_t id) {
    ASSERT_TRUE(w.apply(levelsFrame(static_cast<uint32_t>(id))));
    ASSERT_TRUE(w.apply(wornFrame(static_cast<uint32_t>(id))));
    ASSERT_TRUE(w.apply(stunFrame(static_cast<uint32_t>(id))));
    w.shopTitles[id] = "Loja";
}

// This and hasNoEntries are not opposites: an object that lost some of its four entries fails
// both, so a partial clean-up cannot pass as either. The cast is there because the stuns are keyed
// by 16-bit ids.
bool hasEntries(const WorldState& w, int32_t id) {
    return w.equipmentLevels.count(id) && w.extendedEquipment.count(id) && w.stuns.count(static_cast<uint16_t>(id)) &&
           w.shopTitles.count(id);
}

bool hasNoEntries(const WorldState& w, int32_t id) {
    return !w.equipmentLevels.count(id) && !w.extendedEquipment.count(id) && !w.stuns.count(static_cast<uint16_t>(id)) &&
           !w.shopTitles.count(id);
}

// An object pushed out of a full view, or told to leave it, takes its shop
// title, stun value and equipment tables along; the hero's stay.
TEST(WorldView, AnObjectThatLeavesTakesItsEntriesAlong) {
    WorldState w;
    w.heroId = 0x0101;
    w.x = 100;
    w.y = 100;
    const auto monster = [](Bytes& b, uint16_t id, int x) {
        b.u16be(id).u8(0).u8(3).u32(0).u8(static_cast<uint8_t>(x)).u8(100).u8(static_cast<uint8_t>(x)).u8(100).u8(0x20);
    };
    // Four frames of 100 fill the view exactly. Eight monsters share each tile, and the last group
    // stands 399 / 8 = 49 tiles from the hero.
    for (int first = 0; first < 400; first += 100) {
        Bytes b = Bytes().u8(0x13).u8(100);
        for (int i = first; i < first + 100; ++i) monster(b, static_cast<uint16_t>(0x0200 + i), 100 + i / 8);
        ASSERT_TRUE(w.apply(c2(b)));
    }
    ASSERT_EQ(w.viewport.size(), WorldState::kObjectsInViewKept);
    // These two are in the same outermost tile. The test therefore also settles the tie: the later
    // id goes and the one before it stays.
    const int32_t farthest = 0x0200 + 399, next = 0x0200 + 398;
    for (int32_t id : {farthest, next, 0x0200, 0x0201, 0x0101}) giveEntries(w, id);
    // Without this check the later hasNoEntries could pass simply because the entries had never
    // been stored.
    ASSERT_TRUE(hasEntries(w, farthest));

    // One more, nearer than all: the farthest goes, and its entries with it.
    Bytes near = Bytes().u8(0x13).u8(1);
    monster(near, 0x7000, 100);
    ASSERT_TRUE(w.apply(c1(near)));
    EXPECT_EQ(w.viewport.count(farthest), 0u);
    EXPECT_TRUE(hasNoEntries(w, farthest));
    EXPECT_TRUE(hasEntries(w, next));

    // A leave frame: 0x0200 goes with its entries; the flagged 0x8201 names
    // no object in view, only the shop title of 0x0201.
    ASSERT_TRUE(w.apply(c1(Bytes().u8(0x14).u8(2).u16be(0x0200).u16be(0x8201))));
    EXPECT_TRUE(hasNoEntries(w, 0x0200));
    // The flag bit makes the difference between the two ids of the frame: 0x0201 stays in view
    // with its equipment and loses just its title.
    EXPECT_EQ(w.viewport.count(0x0201), 1u);
    EXPECT_EQ(w.shopTitles.count(0x0201), 0u);
    EXPECT_EQ(w.equipmentLevels.count(0x0201), 1u);
    EXPECT_EQ(w.extendedEquipment.count(0x0201), 1u);

    // The hero is never in the view list; a leave frame naming it drops its
    // shop title only.
    ASSERT_TRUE(w.apply(c1(Bytes().u8(0x14).u8(1).u16be(0x0101))));
    // The tables of the hero are kept because no object was removed for this id. If they followed
    // the title, the hero would lose his equipment data to a single frame.
    EXPECT_EQ(w.equipmentLevels.count(0x0101), 1u);
    EXPECT_EQ(w.extendedEquipment.count(0x0101), 1u);
    EXPECT_EQ(w.stuns.count(0x0101), 1u);
}

// F9 41, 42 and 43 naming every id, none of them ever in view: each table
// stays within its bound, while the entries of the hero, of objects in view
// and the newest one (its object may come into view next) stay.
TEST(WorldView, ObjectTablesForIdsNeverInViewStayBounded) {
    WorldState w;
    w.heroId = 0x0101;
    // Object 0x0300 is the one id in view, far from flooding it, so its entries can be told from
    // those of ids never seen.
    ASSERT_TRUE(w.apply(c1(Bytes().u8(0x13).u8(1).u16be(0x0300).u8(0).u8(3).u32(0).u8(1).u8(1).u8(1).u8(1).u8(0x20))));
    giveEntries(w, 0x0101);
    giveEntries(w, 0x0300);
    for (uint32_t id = 0; id < 0x8000; ++id) {
        ASSERT_TRUE(w.apply(levelsFrame(id)));
        // The flag bit is set here on purpose. The entries must still land under the plain ids, or
        // the check for 0x7FFF below would find nothing.
        ASSERT_TRUE(w.apply(wornFrame(id | 0x8000)));
        ASSERT_TRUE(w.apply(stunFrame(id)));
        // The size is checked after every frame, since a table that overshot and was cut back
        // later would pass a single check at the end.
        ASSERT_LE(w.equipmentLevels.size(), WorldState::kObjectTablesKept);
        ASSERT_LE(w.extendedEquipment.size(), WorldState::kObjectTablesKept);
        ASSERT_LE(w.stuns.size(), WorldState::kObjectTablesKept);
    }
    // The counter follows frames, not entries: 32768 from the loop and two from giveEntries,
    // however many entries were dropped on the way.
    EXPECT_EQ(w.equipmentLevelsCount, 0x8000 + 2);
    for (int32_t id : {0x0101, 0x0300, 0x7FFF}) {
        EXPECT_EQ(w.equipmentLevels.count(id), 1u) << id;
        EXPECT_EQ(w.extendedEquipment.count(id), 1u) << id;
        EXPECT_EQ(w.stuns.count(static_cast<uint16_t>(id)), 1u) << id;
    }
    // Up to the bound nothing is dropped.
    WorldState few;
    for (uint32_t id = 1; id <= WorldState::kObjectTablesKept; ++id) ASSERT_TRUE(few.apply(levelsFrame(id)));
    EXPECT_EQ(few.equipmentLevels.size(), WorldState::kObjectTablesKept);
    ASSERT_TRUE(few.apply(levelsFrame(0x7000)));
    // Going past the bound does not push out just the oldest entry. Everything that belongs
    // neither to the hero nor to an object in view goes at once, which leaves the new entry alone.
    EXPECT_EQ(few.equipmentLevels.size(), 1u);
}

TEST(WorldView, TeleportToAnotherMapClearsWhatIsInView) {
    WorldState w = test::busyWorld();
    w.shopTitles[w.heroId] = "Minha";
    w.stuns[0x200] = 5;
    w.equipmentLevels[0x200] = std::vector<uint16_t>(12, 1);
    w.equipmentLevels[w.heroId] = std::vector<uint16_t>(12, 2);
    // The first byte is 1 here, and that is what clears the view and sets mapMoved; with 0 the
    // same frame leaves the objects in place.
    ASSERT_TRUE(w.apply(c1(Bytes().u8(0x1C).u8(1).u8(4).u8(5).u8(6).u8(2))));
    EXPECT_TRUE(w.viewport.empty());
    EXPECT_TRUE(w.groundItems.empty());
    EXPECT_TRUE(w.stuns.empty());
    // One entry in each table is the hero's own, while those of 0x200 went together with the view.
    EXPECT_EQ(w.shopTitles.size(), 1u);
    EXPECT_EQ(w.shopTitles[w.heroId], "Minha");
    EXPECT_EQ(w.equipmentLevels.count(w.heroId), 1u);
    EXPECT_EQ(w.equipmentLevels.size(), 1u);
    EXPECT_EQ(w.map, 4);
    EXPECT_EQ(w.mapMoved, 1);
    EXPECT_EQ(w.teleportByte, 1);
    // The generation stamps keep rising over map changes.
    Bytes one = Bytes().u8(0x12).u8(1);
    playerEntry(one, 0x0210, "Novo");
    ASSERT_TRUE(w.apply(c1(one)));
    // The busy world's next generation is 5, the same as without a teleport. Starting again from 0
    // would let stamps from before and after the change be mixed up.
    EXPECT_EQ(w.viewport[0x0210].generation, 5);
}

}  // namespace
}  // namespace ovira
