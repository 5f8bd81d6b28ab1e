// Pet models, the riders' actions and the bone points that seat a rider.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "data/bmd.h"
#include "gfx/effects/pets.h"
#include "gfx/scene/companion_flight.h"

namespace ovira::gfx {
namespace {

// A model of still bones, one action of `keys` key frames, each bone
// standing at its own place without a turn.
data::BmdModel stillModel(const std::vector<std::pair<std::string, V3>>& bones, uint32_t keys) {
    data::BmdModel model;
    data::BmdAction action;
    action.keyCount = keys;
    model.actions.push_back(action);
    for (const auto& [name, at] : bones) {
        data::BmdBone bone;
        bone.name = name;
        for (uint32_t k = 0; k < keys; ++k) bone.keys.insert(bone.keys.end(), {at.x, at.y, at.z});
        bone.keys.insert(bone.keys.end(), size_t(keys) * 3, 0.0f);
        model.bones.push_back(std::move(bone));
    }
    return model;
}

TEST(Pets, ModelsFoldersAndScales) {
    EXPECT_EQ(petModelPath(198), "Skill/Rider01.bmd");
    EXPECT_EQ(petModelPath(921), "Player/Helper01.bmd");
    EXPECT_EQ(petModelPath(68746), "Item/skeletonpet.bmd");
    EXPECT_EQ(petModelPath(500), "");
    EXPECT_EQ(petModelPath(68668, 6), "Skill/dezive_gold.bmd");  // gold wins over blue
    EXPECT_EQ(petModelPath(68668, 3), "Skill/dezive_blue.bmd");
    EXPECT_EQ(petModelPath(68668, 1), "Skill/dezive_black.bmd");
    EXPECT_EQ(petModelPath(68668, 0), "Skill/dezive_red.bmd");
    EXPECT_EQ(petModelPath(198, 4), "Skill/Rider01.bmd");

    struct Case {
        int32_t model;
        const char* folder;
        float scale;
    };
    const Case cases[] = {{921, "Item", 1.0f},   {198, "Item", 1.0f},    {269, "Skill", 1.0f},
                          {191, "Skill", 1.0f},  {68668, "Skill", 1.0f}, {68695, "Item", 0.2f},
                          {68696, "Item", 0.4f}, {68698, "Item", 0.8f},  {68730, "Item", 0.6f}};
    for (const Case& c : cases) {
        EXPECT_EQ(petTextureFolder(c.model), c.folder) << c.model;
        EXPECT_FLOAT_EQ(petDrawScale(c.model), c.scale) << c.model;
    }

    std::vector<PetSlot> slots(kPetSlots);
    slots[2].owner = 7;
    slots[4].owner = 7;
    slots[4].live = true;
    EXPECT_EQ(findPetSlot(slots, 7), 4);
    EXPECT_EQ(findPetSlot(slots, 8), -1);
}

TEST(Pets, RiderActionsByMountAndMap) {
    struct Case {
        int32_t model, action, map, expected;
    };
    const Case cases[] = {
        {198, 15, 0, 2}, {269, 15, 8, 3}, {269, 15, 0, 2}, {198, 64, 10, 7}, {198, 65, 0, 6},
        {198, 40, 8, 3}, {269, 40, 8, 5}, {269, 40, 0, 4}, {198, 1, 8, 0},  {269, 1, 10, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(riderAction(c.model, c.action, c.map), c.expected) << c.model << " " << c.action << " " << c.map;
    }
    for (const int32_t a : {11, 12, 32, 33, 50, 55, 64, 65, 109}) EXPECT_TRUE(isRidingAction(a)) << a;
    for (const int32_t a : {10, 13, 31, 49, 56, 66, 108}) EXPECT_FALSE(isRidingAction(a)) << a;
}

TEST(Pets, SeatAndHipPointsComeFromTheirNamedBones) {
    data::BmdModel mount = stillModel({{"Bip01 Spine1", {9, 9, 9}}, {"Bip01 Spine1", {10, 0, 50}}}, 2);
    V3 seat;
    ASSERT_TRUE(mountSeatPoint(mount, 0, 0.5f, seat));  // the last bone of that name
    EXPECT_NEAR(seat.x, 23.53431f, 1e-4);
    EXPECT_NEAR(seat.y, -50.891544f, 1e-4);
    EXPECT_NEAR(seat.z, 54.968644f, 1e-4);
    EXPECT_FALSE(mountSeatPoint(mount, 1, 0, seat));  // no such action

    mount.bones[1].dummy = true;  // dummies do not count
    ASSERT_TRUE(mountSeatPoint(mount, 0, 0, seat));
    EXPECT_NEAR(seat.x, 22.53431f, 1e-4);

    data::BmdModel rider = stillModel({{"Bip01 Spine", {0, 0, 30}}}, 4);
    V3 hip;
    ASSERT_TRUE(riderHipPoint(rider, 0, 1, hip));
    EXPECT_EQ(hip, (V3{0, 0, 50}));
    EXPECT_FALSE(riderHipPoint(mount, 0, 0, hip));
}

}  // namespace
}  // namespace ovira::gfx

namespace ovira::gfx {
namespace {

TEST(Pets, ItemsBringTheirModels) {
    const std::pair<int32_t, int32_t> cases[] = {
        {416, 921},     {418, 198},     {419, 269},     {420, 191},     {3132, 68668},  {3159, 68695},
        {3160, 68696},  {3162, 68698},  {3174, 68710},  {3194, 68730},  {3210, 68746},  {417, -1},
        {421, -1},      {3161, -1},     {0, -1},        {-1, -1},
    };
    for (const auto& [item, model] : cases) EXPECT_EQ(petModelForItem(item), model) << item;
}

TEST(Pets, ASlotStartsAtItsOwnerAndAFlierAboveIt) {
    std::vector<PetSlot> slots(kPetSlots);
    slots[0].live = true;
    const V3 owner{1000, 2000, 50};
    // A mount stands on its owner; the randoms do not move it.
    EXPECT_EQ(createPetSlot(slots, 198, 7, owner, 90, 0, 0x3ff, 0, 0x7f), 1);
    EXPECT_EQ(slots[1].position, owner);
    EXPECT_FLOAT_EQ(slots[1].facing, 90);
    EXPECT_FLOAT_EQ(slots[1].speed, 0.5f);
    EXPECT_EQ(slots[1].owner, 7u);
    // A flier by the masked randoms: 0x3ff -> 511 - 256, 0 -> -256,
    // 0xff -> 128 + 127.
    EXPECT_EQ(createPetSlot(slots, 68695, 8, owner, 0, 0, 0x3ff, 0, 0xff), 2);
    EXPECT_EQ(slots[2].position, (V3{1255, 1744, 305}));
    EXPECT_EQ(createPetSlot(slots, 921, 8, owner, 0, 0, 256, 256, 0), 3);
    EXPECT_EQ(slots[3].position, (V3{1000, 2000, 178}));

    EXPECT_EQ(createPetSlot(slots, 198, 9, owner, 0, 20, 0, 0, 0), -1) << "no pets on the castle maps";
    EXPECT_EQ(createPetSlot(slots, 500, 9, owner, 0, 0, 0, 0, 0), -1) << "a model without a file";
    for (size_t i = 4; i < kPetSlots; ++i) EXPECT_GE(createPetSlot(slots, 198, 10, owner, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(createPetSlot(slots, 198, 11, owner, 0, 0, 0, 0, 0), -1) << "all ten taken";
    // A freed slot is taken whole afresh.
    slots[5].live = false;
    slots[5].count = 12;
    EXPECT_EQ(createPetSlot(slots, 269, 12, owner, 0, 0, 0, 0, 0), 5);
    EXPECT_EQ(slots[5].count, 0);
}

PetOwner ownerAt(V3 at, int32_t action) {
    PetOwner o;
    o.position = at;
    o.yaw = 45;
    o.action = action;
    return o;
}

TEST(Pets, MountsCarryTheirRiderAndTakeTheirActions) {
    uint32_t state = 0;
    struct Case {
        int32_t model, ownerAction, map;
        int32_t action;
        float speed, z;
    };
    const Case cases[] = {
        {269, 15, 10, 3, 0.34f, 90},   // the low mount over the sky map: 10 under, flying
        {269, 15, 0, 2, 0.34f, 70},    // elsewhere 30 under
        {269, 15, -1, 2, 0.34f, 100},  // no map yet
        {198, 40, 8, 3, 0.34f, 100},
        {68668, 20, 0, 1, 1.0f, 100},  // the Dezive walking, striking, standing
        {68668, 40, 0, 2, 0.6f, 100},
        {68668, 1, 0, 0, 0.4f, 100},
        {191, 83, 0, 3, 0.34f, 100},   // the Zari Reduv by its rider's action
        {191, 75, 0, 1, 0.34f, 100},
        {191, 80, 0, 2, 0.3f, 100},
        {191, 1, 0, 0, 0.3f, 100},
    };
    for (const Case& c : cases) {
        PetSlot slot;
        slot.live = true;
        slot.kind = c.model;
        slot.count = 5;
        EXPECT_EQ(slot.update(ownerAt({300, 400, 100}, c.ownerAction), c.map, state), c.action) << c.model;
        EXPECT_FLOAT_EQ(slot.speed, c.speed) << c.model;
        EXPECT_FLOAT_EQ(slot.position.z, c.z) << c.model;
        EXPECT_FLOAT_EQ(slot.position.x, 300) << c.model;
        EXPECT_FLOAT_EQ(slot.facing, 45) << c.model;
        EXPECT_FLOAT_EQ(slot.alpha, 1) << c.model;
        if (c.model == 191) EXPECT_EQ(slot.count, c.action == 0 ? 0 : 5) << "the strike restarts when it stops";
    }
    EXPECT_EQ(state, 0u) << "mounts draw nothing";

    // In a safe zone the mount hides and keeps its place and pose.
    PetSlot mount;
    mount.live = true;
    mount.kind = 198;
    mount.alpha = 1;
    mount.position = {5, 6, 7};
    mount.action = 2;
    mount.frame = 1.5f;
    PetOwner safe = ownerAt({300, 400, 100}, 15);
    safe.safeZone = true;
    EXPECT_EQ(mount.update(safe, 0, state), -1);
    EXPECT_FLOAT_EQ(mount.alpha, 0);
    EXPECT_EQ(mount.position, (V3{5, 6, 7}));
    EXPECT_EQ(mount.action, 2);
    // A dying rider's mount fades a tenth a step, not below 0.
    PetOwner dying = ownerAt({0, 0, 0}, 1);
    dying.dying = true;
    mount.alpha = 0.15f;
    mount.update(dying, 0, state);
    EXPECT_NEAR(mount.alpha, 0.05f, 1e-6);
    mount.update(dying, 0, state);
    EXPECT_FLOAT_EQ(mount.alpha, 0);

    PetSlot unknown;
    unknown.live = true;
    unknown.kind = 500;
    EXPECT_EQ(unknown.update(ownerAt({}, 15), 0, state), -1);
    PetSlot dead;
    dead.kind = 198;
    EXPECT_EQ(dead.update(ownerAt({}, 15), 0, state), -1);
}

TEST(Pets, AFlierTurnsAtMostTwentyDegreesTowardAFarOwner) {
    // From state 0 the generator gives 0x3C6EF35F (jitter 3 - 8 = -5), then
    // 0x47502932, whose bits 8..12 are not all clear: no new speeds.
    struct Case {
        float yaw, ownerX, ownerY, expected;
    };
    const Case cases[] = {
        {0, 1000, 0, 20},     // owner toward +x (90): 20 of the 90 degrees
        {80, 1000, 0, 90},    // within 20: all the way
        {350, 0, 1000, 330},  // toward +y (180) the short way round is down
        {10, -1000, 0, 350},  // toward -x (270): through 0
        {33, 100, 0, 33},     // within 150 units: no turn
    };
    for (const Case& c : cases) {
        PetSlot pet;
        pet.live = true;
        pet.kind = 68695;
        pet.facing = c.yaw;
        pet.position = {0, 0, 150};
        uint32_t state = 0;
        followOwner(pet, {c.ownerX, c.ownerY, 0}, state);
        EXPECT_NEAR(pet.facing, c.expected, 1e-3) << c.yaw << " toward " << c.ownerX << "," << c.ownerY;
        EXPECT_EQ(state, 1196435762u);
        EXPECT_FLOAT_EQ(pet.position.z, 145);
    }

    // It moves by its speeds turned by its heading: forward is -y at 0, +x at 90.
    PetSlot pet;
    pet.kind = 921;
    pet.facing = 90;
    pet.forwardSpeed = -10;
    pet.climbSpeed = 2;
    pet.position = {0, 0, 150};
    uint32_t state = 0;
    followOwner(pet, {1, 0, 0}, state);  // near: no turn
    EXPECT_NEAR(pet.position.x, 10, 1e-4);
    EXPECT_NEAR(pet.position.y, 0, 1e-4);
    EXPECT_NEAR(pet.position.z, 147, 1e-4);
    EXPECT_FLOAT_EQ(pet.climbSpeed, 2) << "between 100 and 200 above the owner";
}

TEST(Pets, AFlierNowAndThenPicksNewSpeedsAndKeepsItsHeight) {
    // State 41: the second value has bits 8..12 clear; then w = 40, a
    // heading of 249 near the owner and a climb of 2.7 (0.9 far off, where
    // no heading is drawn).
    PetSlot near;
    near.kind = 921;
    near.facing = 10;
    near.sideSpeed = 3;
    near.position = {0, 0, 50};
    uint32_t state = 41;
    followOwner(near, {0, 100, 0}, state);
    EXPECT_FLOAT_EQ(near.forwardSpeed, -5.6f);
    EXPECT_FLOAT_EQ(near.facing, 249);
    EXPECT_FLOAT_EQ(near.sideSpeed, 0);
    EXPECT_NEAR(near.climbSpeed, 2.7f + 1.5f, 1e-5) << "below 100 over the owner it climbs faster";

    PetSlot far;
    far.kind = 921;
    far.position = {0, 0, 500};
    state = 41;
    followOwner(far, {0, 5000, 0}, state);
    EXPECT_FLOAT_EQ(far.forwardSpeed, -16.8f);
    EXPECT_NEAR(far.climbSpeed, 0.9f - 1.5f, 1e-5) << "above 200 over the owner it sinks";
    EXPECT_FLOAT_EQ(far.facing, 20) << "only the turn toward the owner";
}

TEST(Pets, TheZariReduvStrikeRingGrowsThenTheFinalBlowFalls) {
    PetSlot horse;
    horse.kind = 191;
    horse.position = {1000, 1000, 0};
    horse.frame = 8.5f;
    int draws = 0;
    const std::function<int()> random = [&draws] { return draws++ == 0 ? 90 : 1; };
    // Count 0 -> 1: odd, radius 0 x 150; count 3: radius 150.
    horse.count = 2;
    ZariReduvStrike s = zariReduvStrike(horse, 20, random);
    EXPECT_EQ(horse.count, 3);
    EXPECT_TRUE(s.wave);
    ASSERT_EQ(s.ring.size(), 6u);
    // Start 90, first point at 150 degrees: (0, 150) turned by 150 about z.
    const V3 first = s.ring[0].position;
    EXPECT_NEAR(first.x, 1000 - 150 * std::sin(150 * 3.14159265f / 180), 1e-2);
    EXPECT_NEAR(first.y, 1000 + 150 * std::cos(150 * 3.14159265f / 180), 1e-2);
    EXPECT_EQ(s.ring[0].effect, 278);
    EXPECT_TRUE(s.shake);
    EXPECT_FLOAT_EQ(s.shakeValue, (1 % 3 - 3) * 0.7f);

    s = zariReduvStrike(horse, 21, random);  // count 4: even, no ring
    EXPECT_FALSE(s.wave);
    EXPECT_TRUE(s.ring.empty());
    draws = 0;
    s = zariReduvStrike(horse, 22, random);  // count 5: radius 300
    EXPECT_NEAR(std::hypot(s.ring[0].position.x - 1000, s.ring[0].position.y - 1000), 300, 1e-2);

    // Outside the window the blow falls at 19 and the count jumps to 253.
    horse.frame = 3;
    horse.count = 17;
    EXPECT_FALSE(zariReduvStrike(horse, 1, random).finalBlow);
    EXPECT_TRUE(zariReduvStrike(horse, 1, random).finalBlow);
    EXPECT_EQ(horse.count, 253);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(zariReduvStrike(horse, 1, random).finalBlow);
    EXPECT_EQ(horse.count, 0) << "wrapped past 255";
}

TEST(Pets, SparklesFallFadeAndLeaveInOrder) {
    std::vector<CompanionSpark> sparkles(3);
    sparkles[0].life = 2;
    sparkles[1].life = 1;
    sparkles[2].life = 3;
    sparkles[2].z = 10;
    stepCompanionSparks(sparkles);
    ASSERT_EQ(sparkles.size(), 2u);
    EXPECT_EQ(sparkles[0].life, 1);
    EXPECT_FLOAT_EQ(sparkles[0].alpha, 0.0625f);
    EXPECT_FLOAT_EQ(sparkles[1].alpha, 0.125f);
    EXPECT_FLOAT_EQ(sparkles[1].fall, -2);
    stepCompanionSparks(sparkles);
    EXPECT_FLOAT_EQ(sparkles[0].z, 8) << "10, then 10 - 2";
}

}  // namespace
}  // namespace ovira::gfx
