// Every player body in view swings at the hero's attack speed, taken from
// the hero's statistics at each step: a weapon the hero takes up speeds
// every body up at the next step.
#include <gtest/gtest.h>

#include <vector>

#include "data/bmd.h"
#include "game/game.h"
#include "support/bmd_writer.h"
#include "support/game_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::Actor;

TEST(PlayerBodySpeed, EveryBodySwingsAtTheHerosAttackSpeedOfTheStep) {
    test::GameRig rig;
    data::BmdModel body;
    body.name = "corpo";
    body.actions.resize(163);
    for (auto& action : body.actions) action.keyCount = 8;
    rig.root.write("Player/Player.bmd", test::writeBmd(body));
    ASSERT_TRUE(rig.enterFlatWorld(128, 128));
    client::Game& g = rig.game;
    WorldState& w = rig.session.world;
    ASSERT_EQ(g.heroClass(), 0);
    w.agility = 500;  // a class-0 hero: attack speed agility / 20 = 25
    test::defineClassicItem(g, 0, [](data::ItemDef& d) {
        d.DamageMin = 10;
        d.DamageMax = 12;
        d.AttackSpeed = 15;
        d.Durability = 20;
    });
    const std::vector<uint32_t> ids = {700, 701, 702};
    for (uint32_t id : ids) {
        Actor a = test::actorOnTile(id, client::kActorPlayer, 120 + static_cast<int32_t>(id % 10), 120);
        a.modelPath = "Player/Player.bmd";
        a.modelReady = true;
        a.state = client::kStateAttack;
        a.action = 35;  // a swing: 0.25 + 0.004 x attack speed keys a step
        test::putInView(g, a);
    }
    g.rebuildActorList();
    struct Case {
        int32_t weaponDurability;  // 0: no weapon in the right hand
        float speed;
    };
    for (const Case& c : {Case{0, 0.35f}, Case{20, 0.41f}, Case{0, 0.35f}}) {
        if (c.weaponDurability > 0) {
            w.inventory[0] = test::makeItem(0, 0, c.weaponDurability);
        } else {
            w.inventory.erase(0);
        }
        rig.steps(1);
        for (uint32_t id : ids) {
            const Actor& a = g.actors.at(id);
            ASSERT_EQ(a.action, 35);
            EXPECT_FLOAT_EQ(a.animSpeed, c.speed) << id << " with weapon " << c.weaponDurability;
        }
    }
}

}  // namespace
}  // namespace ovira
