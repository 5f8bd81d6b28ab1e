// What the game keeps by the ids of one place ends when the hero leaves it:
// a warp to another map, a gate to another place on the same map and an
// entry on another map each bring actors that take the old ones' ids (here
// in the very pump that moves the hero), and none of them is the target,
// the followed or picked player, the repeat lock or the speaker the hero
// had there. A player kept by reference is that player only while his id
// still names him.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/social/command_window.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"
#include "support/terrain_writer.h"
#include "support/world_writer.h"

namespace ovira {
namespace {
namespace map_change {

using test::Bytes;
using test::c1Frame;
using test::GameRig;
using Frames = std::vector<std::vector<uint8_t>>;

constexpr uint8_t kHeroX = 100, kHeroY = 100;
constexpr uint8_t kOtherMap = 2;
constexpr uint16_t kPlayerId = 0x0301;
constexpr uint16_t kMonsterId = 0x0402;

std::vector<uint8_t> player(const std::string& name, uint8_t x, uint8_t y) {
    return test::playerInViewFrame(kPlayerId, x, y, name, std::vector<uint8_t>(13, 0xFF));
}
std::vector<uint8_t> monster(uint8_t x, uint8_t y) {
    return c1Frame(Bytes().u8(0x13).u8(1).u16be(0x8000 | kMonsterId).u8(0).u8(12).u32(0).u8(x).u8(y).u8(x).u8(y).u8(0x20));
}
std::vector<uint8_t> chatFrom(const std::string& name, const std::string& text) {
    return c1Frame(Bytes().u8(0x00).fixed(name, 10).raw(text).u8(0));
}
std::vector<uint8_t> outOfView(uint16_t id) { return c1Frame(Bytes().u8(0x14).u8(1).u16be(id)); }
// The hero's skill list: skill 9 in slot 0.
std::vector<uint8_t> skills() { return c1Frame(Bytes().u8(0xF3).u8(0x11).u8(1).u8(0).u8(0).u8(9).u8(0x08)); }

// The hero and his place: the map and the tile he stands on there.
struct Place {
    uint8_t map, x, y;
};

struct MapRig {
    GameRig rig;
    client::Game& g = rig.game;
    Place at{0, kHeroX, kHeroY};

    bool enter() {
        rig.root.write(test::testWorldDir(kOtherMap) + "/Terrain.map", test::writeMap(test::fullLayers(0), false));
        if (!rig.enterFlatWorld(kHeroX, kHeroY)) return false;
        // Ana two tiles east, the monster three.
        send({player("Ana", kHeroX + 2, kHeroY), monster(kHeroX + 3, kHeroY)});
        return g.findActor(kPlayerId) && g.findActor(kMonsterId);
    }
    // The frames in one pump.
    void send(const Frames& frames) {
        for (const std::vector<uint8_t>& f : frames) rig.serverSends(f);
        rig.steps(2);
    }
    // The automatic attack on and skill 9 cast at the monster with a click
    // of the right button: its repetition locks on the monster.
    void castAtMonster() {
        rig.blankSkills();
        send({skills()});
        g.autoAttack = true;
        g.skillTable.skills[9].Range = 6;
        g.setCurrentSkill(0);
        if (client::Actor* hero = g.heroActor()) hero->action = 1;
        const client::Actor* target = g.findActor(kMonsterId);
        const client::PickTarget aim{client::kPickActor, target->tileX, target->tileY, kMonsterId};
        g.rightButton(true, aim, 0);
        g.rightButton(false, aim, 0);
        rig.steps(2);
    }
    void follow(uint16_t id) {
        client::CommandEffects fx;
        fx.followTarget = id;
        g.applyCommandEffects(fx);
    }
    // A click on the ground five tiles east of the hero: where the hero
    // walks, "x,y", empty when nowhere.
    std::string walkAfterAClick() {
        g.click(client::PickTarget{client::kPickTile, at.x + 5, at.y, 0}, false, false);
        const client::HeroTask& task = g.mapLife.task;
        return task.kind == client::kTaskWalk ? std::to_string(task.tileX) + "," + std::to_string(task.tileY) : "";
    }
    std::string here(int east) const { return std::to_string(at.x + east) + "," + std::to_string(at.y); }
};

TEST(MapChange, NothingOfTheOldPlaceNamesAnActorOfTheNext) {
    struct Way {
        const char* name;
        Place to;
        std::function<std::vector<uint8_t>(const Place&)> move;
    };
    const Way ways[] = {
        {"a warp to another map", {kOtherMap, kHeroX, kHeroY},
         [](const Place& p) { return test::teleportFrame(p.map, p.x, p.y); }},
        {"a gate to another place on the same map", {0, 30, 30},
         [](const Place& p) { return test::teleportFrame(p.map, p.x, p.y); }},
        {"an entry on another map", {kOtherMap, 60, 60},
         [](const Place& p) { return test::joinedFrame(p.map, p.x, p.y); }},
    };
    struct Kept {
        const char* what;
        std::function<void(MapRig&)> act;
        std::function<std::string(MapRig&)> reader;
        std::function<std::string(MapRig&)> before;  // as read at the old place
        std::string after;                           // at the new one
    };
    const Kept kept[] = {
        // The repetition casts once the hero's casting pose ends, about
        // every fourteen steps.
        {"the repeat lock: its skill requests",
         [](MapRig& r) { r.castAtMonster(); },
         [](MapRig& r) {
             const int64_t sent = r.g.statistics.skillRequests;
             r.rig.steps(30);
             return std::to_string(r.g.mapLife.lockedTarget) + " +" +
                    std::to_string(r.g.statistics.skillRequests > sent ? 1 : 0);
         },
         [](MapRig&) { return std::to_string(kMonsterId) + " +1"; }, "-1 +0"},
        {"the followed player: a click on the ground", [](MapRig& r) { r.follow(kPlayerId); },
         [](MapRig& r) { return r.walkAfterAClick(); }, [](MapRig& r) { return r.here(2); }, "five east"},
        {"the picked player: the commands' target",
         [](MapRig& r) { ASSERT_TRUE(r.g.pickPlayer(kPlayerId)); },
         [](MapRig& r) {
             const client::CommandContext c = r.g.commandContext(0);
             return c.hasTarget ? c.target.name : std::string();
         },
         [](MapRig&) { return std::string("Ana"); }, ""},
        {"a speech bubble: the words over the id", [](MapRig& r) { r.send({chatFrom("Ana", "Oi")}); },
         [](MapRig& r) {
             for (const client::BubbleSlot& s : r.g.mapLife.bubbles) {
                 if (s.actorId == kPlayerId && s.visible()) return s.name + ": " + s.lowerText;
             }
             return std::string();
         },
         [](MapRig&) { return std::string("Ana: Oi"); }, ""},
        // The hero goes along, and his own words with him.
        {"the hero's own bubble: his words", [](MapRig& r) { r.send({chatFrom(r.g.heroActor()->name, "Vamos")}); },
         [](MapRig& r) {
             for (const client::BubbleSlot& s : r.g.mapLife.bubbles) {
                 if (s.actorId == static_cast<uint32_t>(r.rig.session.world.heroId) && s.visible()) return s.lowerText;
             }
             return std::string();
         },
         [](MapRig&) { return std::string("Vamos"); }, "Vamos"},
        {"the monster attacked: the target panel's", [](MapRig& r) { r.g.attack(kMonsterId); },
         [](MapRig& r) { return std::to_string(r.g.mapLife.lastAttackTarget.id); },
         [](MapRig&) { return std::to_string(kMonsterId); }, "0"},
    };
    for (const Way& way : ways) {
        for (const Kept& k : kept) {
            SCOPED_TRACE(std::string(k.what) + ", after " + way.name);
            MapRig r;
            ASSERT_TRUE(r.enter());
            k.act(r);
            ASSERT_EQ(k.reader(r), k.before(r)) << "at the old place";
            // The move and the next place's view in one pump: Bia and a
            // monster there under the old ones' ids.
            const Place to = way.to;
            r.send({way.move(to), player("Bia", to.x + 2, to.y), monster(to.x + 3, to.y)});
            r.at = to;
            ASSERT_EQ(r.g.mapNumber, to.map);
            ASSERT_NE(r.g.findActor(kPlayerId), nullptr);
            ASSERT_NE(r.g.findActor(kMonsterId), nullptr);
            const std::string expected = std::string(k.after) == "five east" ? r.here(5) : k.after;
            EXPECT_EQ(k.reader(r), expected) << "at the new place";
        }
    }
}

// The effects on the ground and among the figures stood at the old map's
// points and over its figures: after a warp or an entry on another map, a
// blood stain, a flare and a damage number of the old map show nowhere,
// as on a map entered fresh. A gate to another place on the same map keeps
// them: they are still there to see. Before, all three stayed and were
// drawn at the same points of the next map.
TEST(MapChange, TheOldMapsEffectsStayOnIt) {
    struct Way {
        const char* name;
        Place to;
        std::function<std::vector<uint8_t>(const Place&)> move;
        bool kept;
    };
    const Way ways[] = {
        {"a warp to another map", {kOtherMap, kHeroX, kHeroY},
         [](const Place& p) { return test::teleportFrame(p.map, p.x, p.y); }, false},
        {"an entry on another map", {kOtherMap, 60, 60},
         [](const Place& p) { return test::joinedFrame(p.map, p.x, p.y); }, false},
        {"a gate to another place on the same map", {0, 30, 30},
         [](const Place& p) { return test::teleportFrame(p.map, p.x, p.y); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        MapRig r;
        ASSERT_TRUE(r.enter());
        const client::Actor* monster = r.g.findActor(kMonsterId);
        ASSERT_NE(monster, nullptr);
        const gfx::V3 at = monster->position();
        gfx::GroundMark stain;
        stain.live = true;
        stain.type = gfx::kBloodStain;
        stain.size = 1;
        stain.pos = at;
        stain.life = 1000;
        r.g.loadedMap.groundMarks.slots[0] = stain;
        r.g.loadedMap.flares.push_back(
            {int32_t(at.x), int32_t(at.y), int32_t(at.z), r.g.stepClock, 1000.0});
        r.g.addDamageNumber(*monster, 25, 1, 1, 1, 15, 0);
        const auto effects = [&r] {
            int numbers = 0;
            for (const client::DamageNumber& d : r.g.loadedMap.damageNumbers) numbers += d.alive ? 1 : 0;
            return std::to_string(r.g.loadedMap.groundMarks.liveCount()) + " stains, " +
                   std::to_string(r.g.loadedMap.flares.size()) + " flares, " + std::to_string(numbers) +
                   " numbers";
        };
        const std::string before = effects();
        ASSERT_EQ(before, "1 stains, 1 flares, 1 numbers");
        r.send({way.move(way.to)});
        ASSERT_EQ(r.g.mapNumber, way.to.map);
        EXPECT_EQ(effects(), way.kept ? before : "0 stains, 0 flares, 0 numbers");
    }
}

// A follow and a pick keep the player with his name: when he leaves the
// view they end (the hero does not run after him when he comes back), and
// another player given his id in the same pump is nobody the hero chose.
TEST(MapChange, AFollowedOrPickedPlayerIsOnlyHimself) {
    struct Way {
        const char* name;
        Frames leave;      // in one pump
        Frames after;      // in the next
        const char* shown;  // the name over the player with the id then
    };
    const Way ways[] = {
        {"leaves the view and comes back", {outOfView(kPlayerId)}, {player("Ana", kHeroX + 2, kHeroY)}, "Ana"},
        {"leaves the view and another takes his id", {outOfView(kPlayerId), player("Bia", kHeroX + 2, kHeroY)}, {},
         "Bia"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        MapRig r;
        ASSERT_TRUE(r.enter());
        r.follow(kPlayerId);
        ASSERT_TRUE(r.g.pickPlayer(kPlayerId));
        r.send(way.leave);
        r.send(way.after);
        ASSERT_NE(r.g.findActor(kPlayerId), nullptr);
        EXPECT_EQ(r.g.findActor(kPlayerId)->name, way.shown);
        EXPECT_FALSE(r.g.commandContext(0).hasTarget) << "the picked player";
        EXPECT_EQ(r.walkAfterAClick(), r.here(5)) << "the followed player";
    }
}

}  // namespace map_change
}  // namespace
}  // namespace ovira
