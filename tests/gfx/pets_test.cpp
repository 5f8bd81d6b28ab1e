// Pet models, the riders' actions and the bone points that seat a rider.
#include <gtest/gtest.h>

#include "data/bmd.h"
#include "gfx/effects/pets.h"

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
