// The weapon effects of the effect step: the glow joints of a held staff,
// which an outlaw's weapon does not show.
#include <gtest/gtest.h>

#include "game/game.h"
#include "support/jogo_teste.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;

TEST(GameWeaponFx, AHeldThunderStaffStartsItsJointsUnlessItsPlayerIsAnOutlaw) {
    struct Case {
        const char* what;
        int32_t pk;
        int32_t started;
    };
    const Case cases[] = {{"plain player", 0, 3}, {"outlaw", 6, 0}};
    for (const Case& c : cases) {
        test::GameRig rig;
        Game& g = rig.game;
        Actor a = test::actorOnTile(5, client::kActorPlayer, 10, 10);
        a.appearance.rightHand = 18;  // model 523
        client::ModelAttachment staff;
        staff.spec.modelId = 523;
        staff.bone = 33;
        staff.handSlot = 0;
        a.parts = {staff};
        test::putInView(g, a);
        g.session.world.viewport[5].pkLevel = c.pk;
        g.weaponTickFx();
        EXPECT_EQ(g.statistics.jointsStarted, c.started) << c.what;
        EXPECT_EQ(g.joints.liveCount(), c.started) << c.what;
    }
}

}  // namespace
}  // namespace ovira
