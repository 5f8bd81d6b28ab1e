// The area hit's own rules on plain values: where the castle ground refuses
// it, which actors it reports (the cap of five, each exclusion, the radius
// on both axes, players only when allowed or locked) and which monsters show
// no hit mark, on any map and on the siege map.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/area_hit_rules.h"

namespace ovira {
namespace {

using client::AreaCandidate;

// A live monster with that id standing at (x, y).
AreaCandidate monster(int16_t id, float x = 1000, float y = 1000) {
    // Fields not set here keep their defaults, and the tables below rely on those defaults making
    // a monster that can be reported.
    AreaCandidate c;
    c.alive = 1;
    c.side = rules::kAreaSideMonster;
    c.id = id;
    c.x = x;
    c.y = y;
    return c;
}

// Differs from monster() in its side alone, so a different result for the two comes from the side.
AreaCandidate player(int16_t id, float x = 1000, float y = 1000) {
    AreaCandidate c = monster(id, x, y);
    c.side = rules::kAreaSidePlayer;
    return c;
}

// Ids run from 1 to count and all stand on the centre used below, so distance never decides and
// the ids show which ones the cap kept.
std::vector<AreaCandidate> monsters(int16_t count) {
    std::vector<AreaCandidate> list;
    for (int16_t id = 1; id <= count; ++id) list.push_back(monster(id));
    return list;
}

TEST(AreaHitRules, TheCastleGroundRefusesOnlyDuringTheSiegeOnItsMap) {
    struct Case {
        int32_t map;
        bool siege;
        uint16_t attribute;
        bool allowed;
    };
    // 0xFEFF is every bit except 0x100 and is allowed, while 0x100 alone is refused, so that
    // single bit decides. Maps 29 and 31 sit on either side of 30 and catch a range test in place
    // of an equal one.
    const Case cases[] = {
        {30, true, 0x100, false}, {30, true, 0xFFFF, false}, {30, true, 0xFEFF, true}, {30, true, 0, true},
        {30, false, 0x100, true}, {29, true, 0x100, true},   {31, true, 0x100, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::areaHitAllowed(c.map, c.siege, c.attribute), c.allowed)
            << c.map << " " << c.siege << " " << c.attribute;
    }
}

TEST(AreaHitRules, TargetsInOrderUpToFive) {
    // Centre (1000, 1000), radius 5: a candidate 5 away counts, one a step
    // further does not, along either axis and on either side.
    const auto only = [](AreaCandidate c) { return std::vector<AreaCandidate>{c}; };
    // Changes one field of a monster that would otherwise be reported, so an empty result can be
    // laid to that field.
    const auto withFlag = [](uint8_t AreaCandidate::*flag, uint8_t value) {
        AreaCandidate c = monster(7);
        c.*flag = value;
        return std::vector<AreaCandidate>{c};
    };
    // The first of six is dead and ids 2 to 6 are expected. A cap that counted candidates looked
    // at would stop after id 5 and report four.
    std::vector<AreaCandidate> firstDead = monsters(6);
    firstDead[0].alive = 0;
    // Players and monsters alternate and the ids are not sorted, so the result shows that list
    // order is kept, with no grouping by side.
    std::vector<AreaCandidate> mixed = {player(3), monster(9), player(4), monster(2)};
    // The cases using this lock id 6 and allow players, so neither of the two can let in a side
    // that is not player or monster.
    const auto ofSide = [](int32_t side) {
        AreaCandidate c = monster(6);
        c.side = side;
        return std::vector<AreaCandidate>{c};
    };
    // locked is an actor id; -1 matches no candidate here. ids is compared as a whole, so order
    // and count matter as well as membership.
    struct Case {
        const char* what;
        std::vector<AreaCandidate> candidates;
        float radius;
        int32_t locked;
        bool players;
        std::vector<uint16_t> ids;
    };
    // The radius is inclusive and measured as a true distance: offsets 3 and 4 give 9 + 16 = 25,
    // which is 5 squared, but 4.99 squared is 24.9001 and leaves the target out. Locking player 4
    // adds that player in its list place, between 9 and 2, and leaves player 3 out; locking
    // monster 9 lets no player in.
    const Case cases[] = {
        {"four monsters", monsters(4), 5, -1, false, {1, 2, 3, 4}},
        {"five monsters", monsters(5), 5, -1, false, {1, 2, 3, 4, 5}},
        {"six monsters: the first five", monsters(6), 5, -1, false, {1, 2, 3, 4, 5}},
        {"the cap counts targets, not candidates", firstDead, 5, -1, false, {2, 3, 4, 5, 6}},
        {"dead", withFlag(&AreaCandidate::alive, 0), 5, -1, false, {}},
        {"not listed", withFlag(&AreaCandidate::valid, 0), 5, -1, false, {}},
        {"the hero", withFlag(&AreaCandidate::self, 1), 5, -1, false, {}},
        {"spare", withFlag(&AreaCandidate::spare, 1), 5, -1, false, {}},
        {"east at the radius", only(monster(7, 1005, 1000)), 5, -1, false, {7}},
        {"east beyond", only(monster(7, 1005.01f, 1000)), 5, -1, false, {}},
        {"west at the radius", only(monster(7, 995, 1000)), 5, -1, false, {7}},
        {"north at the radius", only(monster(7, 1000, 1005)), 5, -1, false, {7}},
        {"north beyond", only(monster(7, 1000, 1005.01f)), 5, -1, false, {}},
        {"south beyond", only(monster(7, 1000, 994.99f)), 5, -1, false, {}},
        {"diagonal 3-4-5 at the radius", only(monster(7, 1003, 1004)), 5, -1, false, {7}},
        {"diagonal 3-4-5 beyond a smaller radius", only(monster(7, 1003, 1004)), 4.99f, -1, false, {}},
        {"players held back", mixed, 5, -1, false, {9, 2}},
        {"players allowed", mixed, 5, -1, true, {3, 9, 4, 2}},
        {"the locked player alone", mixed, 5, 4, false, {9, 4, 2}},
        {"a locked monster changes nothing", mixed, 5, 9, false, {9, 2}},
        {"another kind, locked, players allowed", ofSide(rules::kAreaSideOther), 5, 6, true, {}},
        {"a kind between player and monster", ofSide(3), 5, 6, true, {}},
        {"no kind", ofSide(0), 5, 6, true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::areaHitTargets(c.candidates, 1000, 1000, c.radius, c.locked, c.players), c.ids) << c.what;
    }
}

TEST(AreaHitRules, MonstersWithoutAHitMark) {
    // Each listed monster and its neighbours, on maps 0, 29 and 31 (any map)
    // and 30 (the siege map).
    struct Case {
        // anyMap is the answer expected away from map 30, siegeMap the one on it. No row is true
        // and then false: a monster without a mark elsewhere has none on the siege map either.
        int32_t monster;
        bool anyMap;
        bool siegeMap;
    };
    // The false rows fence in the true ones: 222 is false between 221 and 223, so one range over
    // 221 to 224 would fail, and so would one over 73 to 77.
    const Case cases[] = {
        {72, false, false},  {73, true, true},    {74, false, false},  {75, true, true},   {76, false, false},
        {77, true, true},    {78, false, false},  {130, false, false}, {131, true, true},  {134, true, true},
        {135, false, false}, {151, false, false}, {152, true, true},   {157, true, true},  {158, false, false},
        {103, false, false}, {104, false, true},  {105, false, false}, {214, false, false}, {215, false, true},
        {221, false, true},  {222, false, false}, {223, false, true},  {224, false, true},  {225, false, false},
        {276, false, false}, {277, false, true},  {278, false, true},  {279, false, false}, {282, false, false},
        {283, false, true},  {284, false, false}, {285, false, false}, {286, false, true},  {287, false, true},
        {288, false, true},  {289, false, false},
    };
    for (const Case& c : cases) {
        // 29 and 31 border the siege map, so a comparison off by one shows up; 0 stands for a map
        // far from it.
        for (const int32_t map : {0, 29, 30, 31}) {
            // Monster 104, for example, is expected to give true on map 30 and false on the other
            // three.
            EXPECT_EQ(rules::ignoresHitMark(c.monster, map), map == 30 ? c.siegeMap : c.anyMap)
                << c.monster << " on map " << map;
        }
    }
}

}  // namespace
}  // namespace ovira
