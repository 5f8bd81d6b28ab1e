// The skill effects as the program wires them: the end of a skill starts
// the caster's effects in the effect list, and those that strike report
// their hits to the server in the area-hit request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/bytes.h"
#include "support/game_rig.h"

namespace ovira::client {
namespace {

using test::GameRig;

constexpr uint32_t kFarBeetle = 0x2001;
constexpr uint32_t kNearBeetle = 0x2002;

// The hero ends a skill with two beetles east of it, one tile and three
// tiles away; each skill's effect reports the beetles it reaches, from the
// tile where it strikes, with the skill's number (the request is C1 1D:
// skill, tile x, tile y, serial, count, then id and flag per beetle).
TEST(SkillEffectHooks, AreaSkillsReportTheirHitsToTheServer) {
    struct Case {
        int32_t skill;
        int32_t aimX;       // the tile the skill was aimed at (row 100)
        const char* frame;  // the first area-hit request, plain
    };
    const std::vector<Case> cases = {
        // The fire at the aimed tile (103) burns the far beetle.
        {5, 103, "C1 0B 1D 05 67 64 00 01 20 01 00"},
        // The whirlwind starts at the hero's tile and takes the near one.
        {8, 100, "C1 0B 1D 08 64 64 00 01 20 02 00"},
        // The meteor falls aslant and lands a tile past the aim, by the far
        // beetle.
        {13, 103, "C1 0B 1D 0D 68 64 00 01 20 01 00"},
    };
    for (const Case& c : cases) {
        GameRig rig;
        Game& g = rig.game;
        ASSERT_TRUE(rig.enterFlatWorld(100, 100)) << c.skill;
        rig.blankSkills();
        rig.session.world.skills = {{3, c.skill, 1}};
        test::putInView(g, test::actorOnTile(kFarBeetle, kActorMonster, 103, 100));
        test::putInView(g, test::actorOnTile(kNearBeetle, kActorMonster, 101, 100));
        Actor& hero = *g.heroActor();
        hero.attackCode = c.skill;
        hero.targetId = static_cast<int32_t>(kFarBeetle);
        g.skillPoint = {c.aimX * 100.0f + 50, 10050, c.aimX, 100, true};
        g.attackEnd(hero);
        rig.steps(60);
        const auto frames = rig.framesWithHead(0x1D);
        ASSERT_FALSE(frames.empty()) << "skill " << c.skill << " should report a hit";
        EXPECT_EQ(test::toHex(frames[0]), c.frame) << "skill " << c.skill;
    }
}

}  // namespace
}  // namespace ovira::client
