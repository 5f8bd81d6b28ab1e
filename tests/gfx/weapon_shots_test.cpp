// The rules of an attack's weapon swings: which swings it asks for, the
// arrows of a shot, the weapons some monsters hold and the sound files.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/effects/weapon_rules.h"

namespace {

using namespace ovira::gfx;

TEST(WeaponShots, SwingRequestsByModelActionSkillAndTarget) {
    // One expected request. They are compared by position, so the order in which the swings are
    // asked for is part of the rule.
    struct Want {
        bool atTarget;
        int32_t skillValue, multi, skillCode;
        bool sound, skip;
    };
    struct Case {
        const char* name;
        int32_t model, action;
        bool player;
        int32_t code;
        bool target;
        std::vector<Want> want;
    };
    // An empty list means that no swing is asked for. With a target and skill 24 the hero gets two
    // requests: the first carries the skill, the second has multi 1 and is marked skip. Without a
    // target one request carries both the skill and multi 1. The monsters with skills 46 and 52
    // get a plain swing first and the skill in the second request, which is aimed at the target
    // for 46 but not for 52.
    const Case cases[] = {
        {"hero swing at a target with skill 24", 497, 46, true, 24, true,
         {{true, 24, 0, 24, false, false}, {false, 24, 1, 0, false, true}}},
        {"hero melee action at a target", 497, 40, true, 0, true, {}},
        {"hero mounted crossbow at a target", 497, 55, true, 0, true, {{true, 0, 0, 0, false, false}}},
        // The swing actions 46..49, 54 and 55, each end on both sides.
        {"hero action 45 at a target", 497, 45, true, 0, true, {}},
        {"hero action 49 at a target", 497, 49, true, 0, true, {{true, 0, 0, 0, false, false}}},
        {"hero action 50 at a target", 497, 50, true, 0, true, {}},
        {"hero action 53 at a target", 497, 53, true, 0, true, {}},
        {"hero action 54 at a target", 497, 54, true, 0, true, {{true, 0, 0, 0, false, false}}},
        {"hero action 56 at a target", 497, 56, true, 0, true, {}},
        {"archer monster at a target with skill 46", 341, 2, false, 46, true,
         {{true, 0, 0, 0, false, false}, {true, 46, 0, 46, true, true}}},
        {"skill 52 at a target", 359, 2, false, 52, true,
         {{true, 0, 0, 0, false, false}, {false, 52, 0, 52, false, true}}},
        {"monster 365 at a target", 365, 2, false, 0, true, {}},
        {"monster 365 without a target", 365, 2, false, 0, false, {{false, 0, 0, 0, false, false}}},
        {"hero swing without a target, skill 24", 497, 47, true, 24, false, {{false, 24, 1, 24, false, false}}},
        {"hero melee without a target", 497, 40, true, 24, false, {}},
        {"player-like catalog body without a target", 420, 3, true, 51, false, {{false, 51, 0, 51, false, false}}},
        {"plain monster without a target", 330, 2, false, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SwingRequest> got = swingRequests(c.model, c.action, c.player, c.code, c.target);
        // Must stop the test on a mismatch, since the loop below indexes the expected list by the
        // size of the received one.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].atTarget, c.want[i].atTarget) << i;
            EXPECT_EQ(got[i].skillValue, c.want[i].skillValue) << i;
            EXPECT_EQ(got[i].multi, c.want[i].multi) << i;
            EXPECT_EQ(got[i].skillCode, c.want[i].skillCode) << i;
            EXPECT_EQ(got[i].sound, c.want[i].sound) << i;
            EXPECT_EQ(got[i].skip, c.want[i].skip) << i;
        }
    }
}

TEST(WeaponShots, TheArrowsOfAShotAndWhatEachIs) {
    struct Case {
        int32_t model;
        uint8_t flag;
        int32_t code;
        std::vector<float> offsets;
        std::vector<uint8_t> flags;
        float turn;
        bool extra;
    };
    // With flag 1, models 651 and 652 spread four arrows and 633 three, but skill 51 brings 652
    // back to a single arrow. Every arrow takes the flag of the shot. The turn of 15 comes only
    // with the four arrows, and extra is set for 652 in two rows but not in the one with skill 51.
    const Case cases[] = {
        {652, 1, 24, {5, 15, -5, -15}, {1, 1, 1, 1}, 15, true},
        {651, 1, 0, {5, 15, -5, -15}, {1, 1, 1, 1}, 15, false},
        {633, 1, 24, {0, 15, -15}, {1, 1, 1}, 0, false},
        {652, 1, 51, {0}, {1}, 0, false},
        {652, 0, 0, {0}, {0}, 0, true},
        {641, 2, 0, {0}, {2}, 0, false},
    };
    for (const Case& c : cases) {
        // The cast prints the flag as a number; a uint8_t would go to the message as a character.
        SCOPED_TRACE(testing::Message() << c.model << " flag " << int(c.flag) << " skill " << c.code);
        const ShotFan fan = shotFan(c.model, c.flag, c.code);
        EXPECT_EQ(fan.offsets, c.offsets);
        EXPECT_EQ(fan.arrowFlags, c.flags);
        EXPECT_EQ(fan.turn, c.turn);
        EXPECT_EQ(fan.extra, c.extra);
    }

    // Flag 2 gives kind 99 and outranks the skill: skill 52 is kind 2 with flag 0 but 99 with flag
    // 2, while its sound stays 85. A sound of -1 means none.
    const struct {
        int32_t code;
        uint8_t flag;
        int32_t kind, sound;
        bool missile;
    } kinds[] = {
        {0, 0, 0, -1, false}, {52, 2, 99, 85, false}, {52, 0, 2, 85, false},
        {51, 0, 0, 130, false}, {46, 1, 0, -1, true}, {24, 2, 99, -1, false},
    };
    for (const auto& k : kinds) {
        const ShotKind got = shotKind(k.code, k.flag);
        EXPECT_EQ(got.kind, k.kind) << k.code;
        EXPECT_EQ(got.soundId, k.sound) << k.code;
        EXPECT_EQ(got.missile, k.missile) << k.code;
    }
}

TEST(WeaponShots, MonsterWeaponsAndSoundFiles) {
    const struct {
        int32_t model, right, left;
        bool holds;
    } weapons[] = {{341, 643, -1, true}, {354, 646, -1, true}, {359, -1, 647, true}, {360, 647, -1, true},
                   {365, -1, 636, true}, {342, -1, -1, false}, {497, -1, -1, false}};
    for (const auto& w : weapons) {
        // Both start at 7, a value no row expects, so the checks show that each hand is written
        // every time, with -1 for an empty one, even when the function returns false.
        int32_t right = 7, left = 7;
        EXPECT_EQ(monsterWeaponModels(w.model, right, left), w.holds) << w.model;
        EXPECT_EQ(right, w.right) << w.model;
        EXPECT_EQ(left, w.left) << w.model;
    }

    // 85 and 130 are the sounds that shotKind gives for skills 52 and 51. An id without a file,
    // such as 86 or the -1 for no sound, gives an empty name.
    const struct {
        int32_t id;
        const char* file;
    } sounds[] = {{62, "Sound/eSwingLightSword.wav"}, {85, "Sound/eBow.wav"}, {130, "Sound/eIceArrow.wav"},
                  {490, "Sound/BattleCastle/oSWFire.wav"}, {535, "Sound/BattleCastle/sCFireArrow.wav"},
                  {86, ""}, {-1, ""}};
    for (const auto& s : sounds) EXPECT_EQ(swingSoundFile(s.id), s.file) << s.id;
}

}  // namespace
