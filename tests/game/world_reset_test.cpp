// The game across a world it leaves: the world model is rebuilt with its
// counters at 0 on the return to the character list and on a move to
// another game server, so the game's copies of them start again, and the
// next world's first frames are news even when they come with the entry;
// chat that came with the reset is still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/game_rig.h"
#include "game/items/item_use.h"
#include "game/social/command_window.h"
#include "gfx/effects/pets.h"
#include "support/server_frames.h"
#include "support/terrain_writer.h"
#include "support/test_world.h"
#include "support/world_writer.h"

namespace ovira {
namespace {

using test::Bytes;
using test::GameRig;
using test::WorldReset;

// Out of the world and back in, that way, on the map and tile; the frames
// of entry come with the entry. whileOut runs between the two.
bool reenter(GameRig& rig, WorldReset way, uint8_t map, std::vector<std::vector<uint8_t>> entry = {},
             const std::function<void()>& whileOut = {}) {
    entry.insert(entry.begin(), test::joinedFrame(map, 100, 100));
    const bool back = way == WorldReset::NewHello ? rig.reconnectWorld(entry, whileOut) : rig.reenterWorld(entry, whileOut);
    return back && rig.game.heroActor() != nullptr;
}

// The event map of the score box (Vadar Uzarid).
constexpr uint8_t kEventMap = 9;

// A frame applied in one world, the world left that way, and the same frame
// applied in the next world with its entry: each time the game reacts as a
// reader of it would see (a box queued for the interface, which takes it; a
// window sync the event windows follow; a quest talk opened). A row for
// each copy the game keeps of a world model counter: a copy left at the old
// world's count would take the entry's frame for old news.
TEST(WorldReset, TheNextWorldsFirstFramesAreNews) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> frames;  // in one pump
        std::function<int(client::Game&)> reactions;
        uint8_t map = kEventMap;
    };
    const auto boxesOf = [](int kind) {
        return [kind](client::Game& g) {
            const int n = static_cast<int>(std::count_if(g.worldLife.popupQueue.begin(), g.worldLife.popupQueue.end(),
                                                         [kind](const client::PopupRequest& r) { return r.kind == kind; }));
            g.worldLife.popupQueue.clear();
            return n;
        };
    };
    const auto soundsOf = [](const char* path) {
        return [path](client::Game& g) {
            const auto heard = [path](const client::SoundEvent& e) { return e.path == path; };
            const int n = static_cast<int>(std::count_if(g.soundEvents.begin(), g.soundEvents.end(), heard));
            g.soundEvents.erase(std::remove_if(g.soundEvents.begin(), g.soundEvents.end(), heard), g.soundEvents.end());
            return n;
        };
    };
    // A player in view beside the hero, and the side the guild event's map
    // gives him (9B: value 2).
    constexpr uint16_t kSided = 0x0311;
    const std::vector<uint8_t> sidedPlayer =
        test::playerInViewFrame(kSided, 101, 100, "Lado", std::vector<uint8_t>(13, 0xFF));
    const std::vector<uint8_t> side = test::c1Frame(Bytes().u8(0x9B).u8(0).zeros(6).u16(kSided).u8(2).u8(0));
    // The raven in the hero's left hand (421), and its order to attack.
    const std::vector<uint8_t> ravenInHand =
        test::c1Frame(Bytes().u8(0xF3).u8(0x10).u8(1).u8(1).u8(0xA5).u8(0).u8(200).u8(0x80).u8(0));
    const std::vector<uint8_t> ravenOrder = test::c1Frame(Bytes().u8(0xA7).u8(0).u8(1).u16be(0xFFFF).u8(0));
    const Case cases[] = {
        {"score box", {test::c1Frame(Bytes().u8(0x93).u8(1).u8(0))}, boxesOf(139)},
        {"ticket dialog", {test::c1Frame(Bytes().u8(0x94).u8(1).u16(0))},
         [](client::Game& g) { return g.windowSyncCount; }},
        {"quest state", {test::c1Frame(Bytes().u8(0xA1).u8(0).u8(1))},
         [](client::Game& g) { return g.dialogOpenCount; }},
        // The bag with a mount (418) in the pet slot: the hero mounting
        // outside a safe zone raises its dust, in each world it enters.
        {"mount's dust", {test::c1Frame(Bytes().u8(0xF3).u8(0x10).u8(1).u8(8).u8(0xA2).u8(0).u8(200).u8(0x80).u8(0))},
         [](client::Game& g) {
             const std::vector<int32_t> types = test::liveEffectTypes(g);
             return static_cast<int>(std::count(types.begin(), types.end(), 1566));
         }},
        {"quest reward: its sound", {test::c1Frame(Bytes().u8(0xA3).u16be(0x0123).u8(0).u8(0))},
         soundsOf("Sound/nMalonSkillMaster.wav")},
        {"the guild event's sides: a player's", {sidedPlayer, side},
         [](client::Game& g) {
             const client::Actor* a = g.findActor(kSided);
             return a && a->relation == 2 ? 1 : 0;
         },
         12},
        {"the raven's orders: its mode", {ravenInHand, ravenOrder},
         [](client::Game& g) {
             const auto raven = g.loadedMap.ravens.find(static_cast<uint32_t>(g.session.world.heroId));
             return raven != g.loadedMap.ravens.end() && raven->second.flight.mode == 1 ? 1 : 0;
         }},
    };
    for (const WorldReset way : test::kWorldResets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " after " + test::worldResetName(way));
            GameRig rig;
            ASSERT_TRUE(rig.enterFlatWorld(100, 100, c.map));
            const int before = c.reactions(rig.game);
            for (const std::vector<uint8_t>& f : c.frames) rig.serverSends(f);
            rig.steps(2);
            const int first = c.reactions(rig.game);
            ASSERT_EQ(first - before, 1);
            int between = 0;
            ASSERT_TRUE(reenter(rig, way, c.map, c.frames, [&] {
                ASSERT_FALSE(rig.game.inWorld());
                between = c.reactions(rig.game);
            }));
            EXPECT_EQ(c.reactions(rig.game) - between, 1);
        }
    }
}

// The castle owner's banner the scene carries: the next world's first mark
// is drawn, though the world model numbers it as it numbered the last
// world's first, and the version the renderer uploads by moves on with it.
TEST(WorldReset, TheNextWorldsCastleMarkIsDrawn) {
    // The owner's mark, every pixel of one palette index: 4 red, 12 blue.
    const auto markOf = [](uint8_t index) {
        Bytes b = Bytes().u8(0xB9).u8(2);
        for (int i = 0; i < 32; ++i) b.u8(static_cast<uint8_t>(index << 4 | index));
        return test::c1Frame(b);
    };
    constexpr size_t kMarkCentre = 32 * 64 + 32;
    for (const WorldReset way : test::kWorldResets) {
        SCOPED_TRACE(test::worldResetName(way));
        GameRig rig;
        ASSERT_TRUE(rig.enterFlatWorld(100, 100));
        rig.serverSends(markOf(4));
        rig.steps(2);
        gfx::SceneFrame frame;  // kept from frame to frame, as the shell keeps it
        rig.game.fillScene(frame);
        ASSERT_EQ(frame.bannerPixels.size(), 64u * 64u);
        ASSERT_EQ(frame.bannerPixels[kMarkCentre], 0xFF0000FFu) << "red";
        const uint32_t firstVersion = frame.bannerVersion;
        ASSERT_TRUE(reenter(rig, way, 0, {markOf(12)}));
        rig.game.fillScene(frame);
        ASSERT_EQ(frame.bannerPixels.size(), 64u * 64u);
        EXPECT_EQ(frame.bannerPixels[kMarkCentre], 0xFFFF0000u) << "the next world's blue mark";
        EXPECT_NE(frame.bannerVersion, firstVersion) << "a version the renderer has not uploaded";
    }
}

// A whisper in the same batch as the reset reaches the chat: the game takes
// the world model's chat records only after the pump that reset it.
TEST(WorldReset, AWhisperThatCameWithTheResetIsRead) {
    for (const WorldReset way : test::kWorldResets) {
        SCOPED_TRACE(test::worldResetName(way));
        GameRig rig;
        ASSERT_TRUE(rig.enterFlatWorld(100, 100));
        rig.serverSends(test::c1Frame(Bytes().u8(0x02).fixed("Caio", 10).raw("ainda aqui?")));
        ASSERT_TRUE(reenter(rig, way, 0, {}, [&rig] {
            ASSERT_FALSE(rig.game.inWorld());
            ASSERT_FALSE(rig.game.chatLog.entries.empty());
            EXPECT_EQ(rig.game.chatLog.entries.back().name, "Caio");
            EXPECT_EQ(rig.game.chatLog.entries.back().text, "ainda aqui?");
        }));
    }
}

// The player picked for the commands in one world is nobody in the next,
// even when a player of the next world, in view with the entry, has the
// same id.
TEST(WorldReset, ThePlayerPickedForTheCommandsStaysInItsWorld) {
    const auto playerInView = [](uint16_t id, const char* name) {
        const std::vector<uint8_t> looks = {0x23, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        return test::c1Frame(Bytes().u8(0x12).u8(1).u16be(0x8000 | id).u8(101).u8(101).raw(looks).zeros(3).u32(0)
                                 .fixed(name, 10).u8(101).u8(101).u8(0x53));
    };
    for (const WorldReset way : test::kWorldResets) {
        SCOPED_TRACE(test::worldResetName(way));
        GameRig rig;
        ASSERT_TRUE(rig.enterFlatWorld(100, 100));
        rig.serverSends(playerInView(0x0210, "Jogador"));
        rig.steps(2);
        ASSERT_TRUE(rig.game.pickPlayer(0x0210));
        ASSERT_TRUE(rig.game.commandContext(0).hasTarget);
        EXPECT_EQ(rig.game.commandContext(0).target.name, "Jogador");
        ASSERT_TRUE(reenter(rig, way, 0, {playerInView(0x0210, "Outro")}));
        ASSERT_NE(rig.game.findActor(0x0210), nullptr);
        EXPECT_FALSE(rig.game.commandContext(0).hasTarget) << "another player the hero never picked";
    }
}

// The world ends in the world model at a greeting of a game server; the
// game ends its own with it even when the next world is entered within the
// same pump, where no step of the game sees the hero out of the world: a
// move whose new server puts the hero in as soon as he logs in, and a
// greeting the same server follows at once with the hero's entry. The old
// world's trade partner and picked player are nobody's in the next, and
// the next world's first frames reach its own record: the player in view
// with the entry, under the old one's id.
TEST(WorldReset, AWorldEnteredWithinThePumpThatEndedTheLastOneIsANewWorld) {
    const auto playerInView = [](uint16_t id, const char* name) {
        const std::vector<uint8_t> looks = {0x23, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        return test::c1Frame(Bytes().u8(0x12).u8(1).u16be(0x8000 | id).u8(101).u8(101).raw(looks).zeros(3).u32(0)
                                 .fixed(name, 10).u8(101).u8(101).u8(0x53));
    };
    const std::vector<uint8_t> selected = test::characterSelectedFrame({0x11, 0x22, 0x33, 0x44});
    const std::vector<std::vector<uint8_t>> entry = {selected, test::joinedFrame(0, 100, 100),
                                                     playerInView(0x0210, "Outro")};
    struct Case {
        const char* what;
        std::function<void(GameRig&)> end;
    };
    const Case cases[] = {
        {"a move whose new server answers at once",
         [&](GameRig& rig) {
             std::vector<test::Reply> replies;
             for (const std::vector<uint8_t>& frame : entry) replies.push_back(test::encipheredReply(frame));
             rig.server.answer(test::ServerRole::GameServer, 0xB1, 0x01, replies);
             rig.server.last().sendEnciphered(test::mapServerMoveFrame("ms", 55902, {1, 2, 3, 4}));
         }},
        {"a greeting followed by the entry",
         [&](GameRig& rig) {
             rig.server.last().sendPlain(test::gameHelloFrame(3, "10442"));
             for (const std::vector<uint8_t>& frame : entry) rig.server.last().sendEnciphered(frame);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        ASSERT_TRUE(rig.enterFlatWorld(100, 100));
        rig.serverSends(playerInView(0x0210, "Jogador"));
        rig.serverSends(test::c1Frame(Bytes().u8(0x37).u8(1).fixed("Rival", 10).zeros(6)));
        rig.steps(2);
        ASSERT_TRUE(rig.game.pickPlayer(0x0210));
        ASSERT_EQ(rig.game.worldLife.tradeRecall.lastPartner, "Rival");
        const int32_t resets = rig.game.worldResets;
        c.end(rig);
        rig.steps(1);
        ASSERT_EQ(rig.session.state, ConnState::InWorld) << "the next world entered within one pump";
        EXPECT_EQ(rig.game.worldResets, resets + 1);
        EXPECT_EQ(rig.game.worldLife.tradeRecall.lastPartner, "");
        EXPECT_FALSE(rig.game.commandContext(0).hasTarget) << "another player the hero never picked";
        const client::Actor* other = rig.game.findActor(0x0210);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->name, "Outro");
    }
}

// The party of the world left is no party of the next: the HUD lists no
// member and the party's rules see none, until a server sends a list.
TEST(WorldReset, TheOldWorldsPartyIsNoPartyInTheNext) {
    const auto member = [](Bytes& b, const char* name) {
        b.fixed(name, 10).u8(1).u8(0).u8(100).u8(100).zeros(2).u32(500).u32(1000);
    };
    Bytes list = Bytes().u8(0x42).u8(1).u8(2);
    member(list, "Arqueira");
    member(list, "Vizinha");
    for (const WorldReset way : test::kWorldResets) {
        SCOPED_TRACE(test::worldResetName(way));
        GameRig rig;
        ASSERT_TRUE(rig.enterFlatWorld(100, 100));
        rig.serverSends(test::c1Frame(list));
        rig.steps(2);
        ASSERT_EQ(rig.game.worldLife.partyList.size(), 2);
        ASSERT_TRUE(reenter(rig, way, 0));
        EXPECT_EQ(rig.game.worldLife.partyList.size(), 0);
        rig.serverSends(test::c1Frame(list));
        rig.steps(2);
        EXPECT_EQ(rig.game.worldLife.partyList.size(), 2) << "the next world's list";
    }
}

// What the hero's world showed of itself ends with it, by each way out of it
// and by a warp to another map: a monster skill's steps still to come and
// its models on the ground, the joints (the barrier's rings about the hero,
// whose end the next world never sends) and the flying helper's place. The
// hero comes back far from where he stood: nothing of the old world fires
// or is drawn there, and the helper starts beside him.
TEST(WorldReset, TheOldWorldsEffectsEndWithIt) {
    enum class Way { CharacterList, NewHello, MapChange };
    constexpr uint16_t kBeast = 0x0300;
    constexpr int32_t kSkill = 77;
    constexpr uint8_t kOtherMap = 2;
    const auto helperInSlot = [] {
        Bytes b = Bytes().u8(0x22).u8(8);
        return test::c1Frame(test::putItem(b, test::makeItem(416)));
    };
    for (const Way way : {Way::CharacterList, Way::NewHello, Way::MapChange}) {
        SCOPED_TRACE(static_cast<int>(way));
        GameRig rig;
        client::Game& g = rig.game;
        rig.root.write(test::testWorldDir(kOtherMap) + "/Terrain.map", test::writeMap(test::fullLayers(0), false));
        // The skill's script: a model on the ground and sparks at once, a
        // joint and more sparks later.
        client::FxUnit unit;
        client::FxStep model;
        model.kind = client::kFxModel;
        model.file = "Monster/Pedra.bmd";
        model.life = 500;
        client::FxStep joint;
        joint.kind = client::kFxJoint;
        joint.type = 1452;
        joint.delay = 400;
        client::FxStep sparks;
        sparks.kind = client::kFxSpark;
        sparks.delay = 600;
        client::FxStep firstSparks = sparks;
        firstSparks.delay = 0;
        unit.steps = {model, firstSparks, joint, sparks};
        rig.catalog.monsterSkillFx.units[kSkill] = unit;

        ASSERT_TRUE(rig.enterFlatWorld(100, 100));
        const auto heroId = static_cast<uint16_t>(rig.session.world.heroId);
        rig.serverSends(helperInSlot());
        rig.serverSends(test::c1Frame(Bytes().u8(0x13).u8(1).u16be(0x8000 | kBeast).u8(0).u8(12).u32(0)
                                          .u8(102).u8(100).u8(102).u8(100).u8(0x20)));
        rig.steps(2);
        ASSERT_NE(g.findActor(kBeast), nullptr);
        // The server granted the monster skills; the beast casts at the
        // hero, and the barrier rings the hero.
        rig.session.world.capabilityFlags |= 0x2000;
        rig.serverSends(test::extFrame(
            0x52, Bytes().u32(kBeast).u32(12).u32(kSkill).u32(heroId).zeros(4).u16(100).u16(100).u8(3).zeros(6)));
        rig.serverSends(test::c1Frame(Bytes().u8(0x07).u8(1).u32(0x100).u16be(heroId)));
        rig.steps(2);
        ASSERT_EQ(g.mskillModels.size(), 1u) << "the skill's model on the ground";
        ASSERT_EQ(g.mskillQueue.size(), 2u) << "its joint and sparks to come";
        const auto sparksFlying = [&g] {
            int n = 0;
            for (const gfx::PoolParticle& p : test::liveParticles(g)) n += p.type == 1477 ? 1 : 0;
            return n;
        };
        ASSERT_GT(sparksFlying(), 0);
        const auto rings = [&] {
            int n = 0;
            for (const gfx::effects::Joint& j : test::liveJoints(g)) n += j.kind == 268 ? 1 : 0;
            return n;
        };
        ASSERT_GT(rings(), 0) << "the barrier's rings";
        ASSERT_NE(gfx::findPetSlot(g.pets, heroId), -1) << "the helper beside the hero";
        const uint64_t fired = g.mskillSteps;

        // The hero comes back 70 tiles away on each axis.
        const std::vector<std::vector<uint8_t>> entry = {test::joinedFrame(0, 30, 30), helperInSlot()};
        if (way == Way::CharacterList) {
            ASSERT_TRUE(rig.reenterWorld(entry));
        } else if (way == Way::NewHello) {
            ASSERT_TRUE(rig.reconnectWorld(entry));
        } else {
            rig.serverSends(test::teleportFrame(kOtherMap, 30, 30));
            rig.steps(1);
            ASSERT_EQ(g.mapNumber, kOtherMap);
        }
        EXPECT_EQ(sparksFlying(), 0) << "the old world's sparks";
        const client::Actor* hero = g.heroActor();
        ASSERT_NE(hero, nullptr);
        const int helper = gfx::findPetSlot(g.pets, heroId);
        ASSERT_NE(helper, -1) << "the helper comes with the hero";
        const gfx::PetSlot& slot = g.pets[static_cast<size_t>(helper)];
        EXPECT_LE(std::abs(slot.position.x - hero->x), 256.0f) << "the helper starts beside the hero";
        EXPECT_LE(std::abs(slot.position.y - hero->y), 256.0f);

        rig.steps(30);  // past the old steps' times
        EXPECT_EQ(g.mskillSteps, fired) << "no step of the old world fired";
        EXPECT_TRUE(g.mskillModels.empty()) << "no old model drawn";
        EXPECT_EQ(rings(), 0) << "no barrier the next world never started";
    }
}

// A mode the hero was in, or a box's question still waiting, when his world
// ended is not the next world's: it starts with the plain pointer and no
// charge, and a yes to the next world's box of that kind uses, enters or
// sells nothing of the old bag. Each row sets its state through the game
// where the game offers a way, by hand where only a server's answer sets it.
TEST(WorldReset, TheOldWorldsModesAndAskedSlotsEndWithIt) {
    using client::Game;
    constexpr int32_t kFruitBox = 150, kTicketBox = 154;
    struct Row {
        const char* name;
        std::function<void(Game&)> set;
        std::function<void(GameRig&)> check;
    };
    const Row rows[] = {
        {"repair cursor", [](Game& g) { g.toggleRepairMode(); },
         [](GameRig& rig) {
             EXPECT_EQ(rig.game.worldLife.repairMode, 0);
             EXPECT_EQ(rig.game.worldLife.shopCursorMode, 0);
         }},
        {"smith's repairs", [](Game& g) { g.worldLife.repairOffered = true; },
         [](GameRig& rig) { EXPECT_FALSE(rig.game.worldLife.repairOffered); }},
        {"trainer page", [](Game& g) { g.trainerSelect(3); },
         [](GameRig& rig) { EXPECT_EQ(rig.game.worldLife.trainerPage, 0); }},
        {"held skill button", [](Game& g) { g.rightButton(true, client::PickTarget{}, 7); },
         [](GameRig& rig) {
             EXPECT_FALSE(rig.game.worldLife.buttonPressed);
             EXPECT_FALSE(rig.game.worldLife.buttonHeld);
             EXPECT_EQ(rig.game.worldLife.storedValue, 0);
         }},
        {"skill charge", [](Game& g) { g.worldLife.castState.count = 4; },
         [](GameRig& rig) { EXPECT_EQ(rig.game.worldLife.castState.count, 0); }},
        // A question about an item of the old bag: the same item in the same
        // slot of the next world's bag is another question's business.
        {"fruit asked",
         [](Game& g) {
             g.session.world.inventory[14] = test::makeItem(client::kStatFruit);
             g.askAboutItem(kFruitBox, 14);
         },
         [](GameRig& rig) {
             EXPECT_TRUE(rig.game.worldLife.itemQuestions.empty());
             rig.session.world.inventory[14] = test::makeItem(client::kStatFruit);
             const int before = rig.receivedCount(0x26, -1);
             rig.game.modalAnswer(kFruitBox, true, 1, "");
             rig.steps(2);
             EXPECT_EQ(rig.receivedCount(0x26, -1), before) << "no use of the old bag's slot";
         }},
        {"ticket asked",
         [](Game& g) {
             g.session.world.inventory[15] = test::makeItem(445, 2);
             g.worldLife.ticketQuestion = g.askAboutItem(kTicketBox, 15);
         },
         [](GameRig& rig) {
             EXPECT_EQ(rig.game.worldLife.ticketQuestion, 0);
             rig.session.world.inventory[15] = test::makeItem(445, 2);
             const int before = rig.receivedCount(0xAF, 0x01);
             rig.game.modalAnswer(kTicketBox, true, 1, "");
             rig.steps(2);
             EXPECT_EQ(rig.receivedCount(0xAF, 0x01), before) << "no entry with the old bag's ticket";
         }},
        {"sale asked",
         [](Game& g) {
             g.session.world.inventory[16] = test::makeItem(0, 9);
             g.askAboutItem(client::kBoxSellValuable, 16);
         },
         [](GameRig& rig) { EXPECT_TRUE(rig.game.worldLife.itemQuestions.empty()); }},
        {"own shop's price entry",
         [](Game& g) {
             g.worldLife.shopEntrySource = g.worldLife.shopEntryTarget = 210;
             g.worldLife.shopPendingPrice = 5000;
         },
         [](GameRig& rig) {
             EXPECT_EQ(rig.game.worldLife.shopEntrySource, -1);
             EXPECT_EQ(rig.game.shopSetPrice("100"), -1) << "no item is being priced";
         }},
        {"seller's slot asked", [](Game& g) { g.worldLife.shopPurchaseSlot = 3; },
         [](GameRig& rig) { EXPECT_EQ(rig.game.worldLife.shopPurchaseSlot, -1); }},
        // A later server's program box chose "Criar Arma de Chaos": a machine
        // of the next world that asks no program offers every mix again.
        {"chaos program chosen", [](Game& g) { g.chaosProgram(1); },
         [](GameRig& rig) { EXPECT_EQ(rig.game.worldLife.chaosProgramChoice, 0); }},
        // The quest window's events page (a tab click) and the worn wings on
        // the pointer: the next world's window opens on its quest page, and
        // its hero's statistics count every worn item from the first step.
        {"quest window's page", [](Game& g) { g.worldLife.dialog.tab = 2; },
         [](GameRig& rig) { EXPECT_EQ(rig.game.worldLife.dialog.tab, 0); }},
        {"worn item on the pointer",
         [](Game& g) {
             g.worldLife.inputFold.carrying = true;
             g.worldLife.inputFold.carriedEquipSlot = 7;
         },
         [](GameRig& rig) {
             EXPECT_FALSE(rig.game.worldLife.inputFold.carrying);
             EXPECT_EQ(rig.game.worldLife.inputFold.carriedEquipSlot, -1);
         }},
    };
    for (const WorldReset way : test::kWorldResets) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(test::worldResetName(way)) + ": " + row.name);
            GameRig rig;
            ASSERT_TRUE(rig.enterFlatWorld(100, 100));
            row.set(rig.game);
            ASSERT_TRUE(reenter(rig, way, 0));
            row.check(rig);
        }
    }
}

}  // namespace
}  // namespace ovira

