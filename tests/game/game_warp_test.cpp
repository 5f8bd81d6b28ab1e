// Warps, world entry, tile attributes, the key configuration, event popups
// and server notices as the game applies them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/social/messenger/messenger.h"
#include "game/world_state_rules.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"
#include "support/table_writer.h"

namespace ovira {
namespace {

using client::Game;
using test::Bytes;
using test::GameRig;

RxPacket warpRx(const std::vector<uint8_t>& bytes) {
    RxPacket p;
    p.type = bytes[0];
    p.bytes = bytes;
    return p;
}

std::vector<uint8_t> warpFrame(uint8_t flag, uint8_t map, uint8_t x, uint8_t y, uint8_t dir) {
    return test::c1Frame(Bytes().u8(0x1C).u8(flag).u8(map).u8(x).u8(y).u8(dir));
}

// The hero on map 0 with the effects and the banner recorded.
struct WarpWorld {
    GameRig rig;
    Game& g = rig.game;

    WarpWorld() {
        EXPECT_TRUE(rig.enterFlatWorld(10, 10));
        // Only what the warps start counts.
        g.effectList.clear();
        g.textWidth = [](const std::string&) { return 0.0f; };
        g.mapBanner = client::MapBanner{};
        rig.takeSystemLog();
    }
    // The world state moves first, as it does for a received frame.
    void warp(uint8_t flag, uint8_t map, uint8_t x, uint8_t y, uint8_t dir = 1) {
        rig.session.world.map = map;
        g.applyPacket(warpRx(warpFrame(flag, map, x, y, dir)));
    }
    void apply(const std::vector<uint8_t>& bytes) { g.applyPacket(warpRx(bytes)); }
    bool hasEffect(int32_t type) const {
        const std::vector<int32_t> effects = test::liveEffectTypes(g);
        return std::count(effects.begin(), effects.end(), type) > 0;
    }
};

TEST(GameWarp, FlaggedWarpOntoTheLoadedMapShowsTheBannerOnlyAndCounts) {
    WarpWorld w;
    w.g.mapLife.task.kind = 1;
    w.warp(1, 0, 30, 40, 3);
    EXPECT_EQ(w.rig.takeSystemLog().find("Bem-vindo a "), std::string::npos);
    EXPECT_EQ(w.g.mapBanner.state, 1);
    EXPECT_EQ(w.g.mapBanner.map, 0);
    EXPECT_EQ(w.rig.eventCount("mapa carregado: 0"), 1);  // not reloaded
    EXPECT_EQ(w.g.statistics.mapChanges, 1);
    const client::Actor* hero = w.g.heroActor();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tileX, 30);
    EXPECT_EQ(hero->tileY, 40);
    EXPECT_FLOAT_EQ(hero->x, 3050.0f);
    EXPECT_FLOAT_EQ(hero->y, 4050.0f);
    EXPECT_FLOAT_EQ(hero->facing, 90.0f);
    EXPECT_EQ(w.g.mapLife.task.kind, 0);
    EXPECT_EQ(w.g.mapLife.walkTiles.lastSentTileX, 30);
    EXPECT_EQ(w.g.walk.stepsSinceWalk, 0);
    EXPECT_TRUE(w.hasEffect(1567));
    EXPECT_FALSE(w.hasEffect(1478));
}

TEST(GameWarp, FlaggedWarpToAnotherMapGreetsAndLoads) {
    WarpWorld w;
    w.warp(1, 2, 30, 40);
    EXPECT_NE(w.rig.takeSystemLog().find("Bem-vindo a "), std::string::npos);
    EXPECT_EQ(w.g.mapNumber, 2);
    EXPECT_EQ(w.g.mapBanner.map, 2);
    EXPECT_EQ(w.g.statistics.mapChanges, 1);
}

TEST(GameWarp, UnflaggedWarpFadesTheHeroInAndKeepsTheTask) {
    WarpWorld w;
    w.g.mapLife.task.kind = 2;
    w.g.mapLife.task.target.id = 77;
    w.g.soundEvents.clear();
    w.warp(0, 0, 12, 13);
    const client::Actor* hero = w.g.heroActor();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tileX, 12);
    EXPECT_EQ(hero->fadePhase, 3);
    EXPECT_FLOAT_EQ(hero->targetAlpha, 1.0f);
    EXPECT_TRUE(w.hasEffect(1478));
    EXPECT_FALSE(w.hasEffect(1567));
    EXPECT_EQ(w.g.mapLife.task.kind, 2);
    EXPECT_EQ(w.g.mapLife.task.target.id, 77u);
    EXPECT_EQ(w.g.statistics.mapChanges, 0);
    EXPECT_EQ(w.g.mapBanner.state, 0);
    const bool magic = std::any_of(w.g.soundEvents.begin(), w.g.soundEvents.end(),
                                   [](const client::SoundEvent& e) { return e.path == "Sound/sMagic.wav"; });
    EXPECT_TRUE(magic);
}

// However the hero leaves a map for another, a gate's warp (1C) or dying
// and coming back to life elsewhere (F3 04), both frames through the world
// model and the pump: into, out of or between the castle maps the shown
// windows are minimised and the friend book closed. Before, only the warp
// did it, and a hero killed in the castle came back to town with them.
TEST(GameWarp, CrossingIntoOrOutOfTheCastleMapsMinimisesTheMessenger) {
    enum class Way { Warp, Respawn };
    struct Case {
        uint8_t from, to;
        Way way;
        bool resets;
    };
    for (const Case c : {Case{20, 0, Way::Warp, true}, Case{2, 3, Way::Warp, false}, Case{0, 18, Way::Warp, true},
                         Case{18, 19, Way::Warp, true}, Case{0, 2, Way::Warp, false}, Case{20, 0, Way::Respawn, true},
                         Case{0, 21, Way::Respawn, true}, Case{2, 3, Way::Respawn, false},
                         Case{19, 19, Way::Respawn, false}}) {
        SCOPED_TRACE(int(c.from) * 100 + c.to + (c.way == Way::Respawn ? 10000 : 0));
        WarpWorld w;
        w.warp(1, c.from, 10, 10);
        client::MessengerEffects open;
        client::Messenger& m = w.g.messenger;
        const int32_t room = m.openWindow(1, 10, 10, "Conversa", open);
        const int32_t book = m.openWindow(3, 390, 262, "Amigos", open);
        ASSERT_NE(room, 0);
        ASSERT_NE(book, 0);
        const int64_t resetsBefore = w.g.statistics.mapChangeMessengerResets;
        if (c.way == Way::Warp) {
            w.rig.serverSends(test::teleportFrame(c.to, 10, 10));
        } else {
            w.rig.serverSends(test::c1Frame(Bytes().u8(0xF3).u8(0x04).u8(10).u8(10).u8(c.to).u8(1).zeros(24)));
        }
        w.rig.steps(2);
        ASSERT_EQ(w.g.mapNumber, c.to);
        ASSERT_NE(m.window(room), nullptr);
        EXPECT_EQ(m.window(room)->state, c.resets ? 3 : 0);
        EXPECT_EQ(m.friendBook == 0, c.resets);
        EXPECT_EQ(m.window(book) == nullptr, c.resets);
        EXPECT_EQ(w.g.statistics.mapChangeMessengerResets - resetsBefore, c.resets ? 1 : 0);
    }
}

TEST(GameWarp, ShortOrForeignWarpFramesAreIgnored) {
    WarpWorld w;
    const client::Actor before = *w.g.heroActor();
    w.apply(test::c1Frame(Bytes().u8(0x1C).u8(1).u8(0).u8(30).u8(30)));
    EXPECT_EQ(w.g.heroActor()->tileX, before.tileX);
    EXPECT_EQ(w.g.statistics.mapChanges, 0);
}

// Body: two bytes before the head, the head 46, then mode, mask, clear
// flag, count and the entries.
std::vector<uint8_t> attributeBody(uint8_t mode, uint8_t mask, uint8_t clear, std::vector<uint8_t> entries,
                                   uint8_t count) {
    std::vector<uint8_t> body{0xC1, 0x00, 0x46, mode, mask, clear, count};
    body.insert(body.end(), entries.begin(), entries.end());
    return body;
}

TEST(TileAttributeChange, ModesAndClearFlags) {
    struct Case {
        uint8_t mode, clear;
        uint16_t expected;  // of tile (3, 2), which starts 0x0105
    };
    // Mode 1 clears on any non-zero flag; mode 0 only on exactly 1.
    for (const Case c : {Case{1, 2, 0x0101}, Case{1, 0, 0x0105}, Case{1, 1, 0x0101}, Case{0, 2, 0x0105},
                         Case{0, 1, 0x0101}, Case{0, 0, 0x0105}, Case{7, 1, 0x0105}}) {
        SCOPED_TRACE(int(c.mode) * 10 + c.clear);
        std::vector<uint16_t> grid(256 * 256, 0);
        grid[2 * 256 + 3] = 0x0105;
        grid[2 * 256 + 4] = 0x0001;
        const std::vector<uint8_t> entries =
            c.mode == 1 ? std::vector<uint8_t>{0x03, 0x02} : std::vector<uint8_t>{3, 2, 4, 2};
        const std::vector<uint8_t> body = attributeBody(c.mode, 0x04, c.clear, entries, 1);
        client::MapGateFx fx;
        EXPECT_TRUE(client::tileAttributeChange(body.data(), body.size(), 0, &grid, fx));
        EXPECT_EQ(grid[2 * 256 + 3], c.expected);
        if (c.mode == 0 && c.clear != 1) EXPECT_EQ(grid[2 * 256 + 4], 0x0005);  // the rectangle's second tile
    }
}

TEST(TileAttributeChange, GateGlowEntriesBeyondTheFrameAndNoGrid) {
    client::MapGateFx fx;
    const std::vector<uint8_t> gate = attributeBody(0, 8, 0, {}, 0);
    EXPECT_TRUE(client::tileAttributeChange(gate.data(), gate.size(), 14, nullptr, fx));
    EXPECT_EQ(fx, (client::MapGateFx{14, 36, 0, 1.0f}));

    client::MapGateFx untouched;
    const std::vector<uint8_t> other = attributeBody(0, 8, 0, {}, 0);
    client::tileAttributeChange(other.data(), other.size(), 3, nullptr, untouched);
    EXPECT_EQ(untouched, client::MapGateFx{});

    // Two entries announced, one and a half present: only the first applies.
    std::vector<uint16_t> grid(256 * 256, 0);
    const std::vector<uint8_t> cut = attributeBody(1, 0x02, 0, {0x01, 0x00, 0x02}, 2);
    client::tileAttributeChange(cut.data(), cut.size(), 0, &grid, fx);
    EXPECT_EQ(grid[1], 0x02);
    EXPECT_EQ(grid[2], 0);
    const std::vector<uint8_t> tooShort{0xC1, 0x00, 0x46, 1, 2, 0};
    EXPECT_FALSE(client::tileAttributeChange(tooShort.data(), tooShort.size(), 0, &grid, fx));
}

TEST(GameWarp, AttributeFrameChangesTheLoadedGrid) {
    WarpWorld w;
    w.apply(test::c1Frame(Bytes().u8(0x46).u8(1).u8(0x04).u8(0).u8(1).u16(5 * 256 + 6)));
    EXPECT_EQ(w.g.attributes[5 * 256 + 6], 0x04);
}

std::vector<uint8_t> keyConfigFrame(uint8_t options, uint8_t chat) {
    Bytes b;
    b.u8(0xF3).u8(0x30);
    for (uint8_t key : {17, 0xFF, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 40}) b.u8(key);
    b.u8(options).u8(1).u8(2).u8(3).u8(chat);
    return test::c1Frame(b);
}

TEST(GameWarp, KeyConfigMapsHotkeysAndOptions) {
    WarpWorld w;
    w.rig.session.world.skills = {{0, 9, 0}, {1, 17, 0}, {5, 0x111, 0}};
    w.g.chatView.lines = 9;
    // The player's own picks: 449 at level 3 (the item the configuration
    // keeps) and a scroll of level 2 in the second slot (which it replaces).
    w.g.setQuickSlot(0, 449, 3);
    w.g.setQuickSlot(1, 458, 2);
    w.apply(keyConfigFrame(0x01 | 0x04 | 0x10, 0x00));
    EXPECT_EQ(w.g.combat.skillHotkeys[1], 0);  // key 0 holds skill 17
    EXPECT_EQ(w.g.combat.skillHotkeys[0], 2);  // key 2 holds skill 9
    // 0x111 shares 17's low byte, but only the first such slot is bound;
    // skill 40 is in no slot and binds nothing.
    EXPECT_EQ(w.g.combat.skillHotkeys[5], 255);
    EXPECT_EQ(std::count(w.g.combat.skillHotkeys.begin(), w.g.combat.skillHotkeys.end(), 255), 254);
    EXPECT_TRUE(w.g.autoAttack);
    EXPECT_TRUE(w.g.whisperSound);
    EXPECT_FALSE(w.g.helpBarShown);
    EXPECT_EQ(w.g.quickSlots, (std::array<int32_t, 3>{449, 450, 451}));
    EXPECT_EQ(w.g.quickSlotLevels, (std::array<int32_t, 3>{3, 0, 0})) << "a level goes with its own item only";
    EXPECT_FALSE(w.g.chatView.docked);
    EXPECT_EQ(w.g.chatView.lines, 9);  // hidden: the count stays
    EXPECT_FLOAT_EQ(w.g.chatTransparency, 0.4f);

    w.apply(keyConfigFrame(0x00, 0x47));
    EXPECT_FALSE(w.g.autoAttack);
    EXPECT_TRUE(w.g.helpBarShown);
    EXPECT_TRUE(w.g.chatView.docked);
    EXPECT_EQ(w.g.chatView.lines, 12);
    EXPECT_NEAR(w.g.chatTransparency, 0.7f, 1e-6);
}

TEST(GameWarp, EventPopupsOpenTheirBoxes) {
    struct Case {
        uint8_t type, a;
        int32_t kind, text, value;
    };
    for (const Case c : {Case{1, 25, 138, 835, -1}, Case{1, 3, 138, 653, -1}, Case{3, 4, 138, 714, -1},
                         Case{6, 0, 138, 449, -1}, Case{13, 0, 138, 1826, -1}, Case{48, 0, 138, 1824, -1},
                         Case{5, 7, 141, -1, 7}}) {
        SCOPED_TRACE(int(c.type));
        WarpWorld w;
        w.g.texts.assign(2000, "");
        if (c.text >= 0) w.g.texts[size_t(c.text)] = "texto " + std::to_string(c.text);
        w.g.worldLife.popupQueue.clear();
        w.apply(test::c1Frame(Bytes().u8(0xF3).u8(0x40).u8(c.type).u8(c.a).u8(0)));
        ASSERT_EQ(w.g.worldLife.popupQueue.size(), 1u);
        const client::PopupRequest& box = w.g.worldLife.popupQueue[0];
        EXPECT_EQ(box.kind, c.kind);
        EXPECT_EQ(box.value, c.value);
        if (c.text >= 0) EXPECT_EQ(box.lines, std::vector<std::string>{"texto " + std::to_string(c.text)});
        else EXPECT_TRUE(box.lines.empty());
    }
    WarpWorld w;
    w.g.worldLife.popupQueue.clear();
    w.apply(test::c1Frame(Bytes().u8(0xF3).u8(0x40).u8(0).u8(7).u8(8)));
    EXPECT_TRUE(w.hasEffect(1550));
    w.apply(test::c1Frame(Bytes().u8(0xF3).u8(0x40).u8(1).u8(7)));  // too short
    EXPECT_TRUE(w.g.worldLife.popupQueue.empty());
}

std::vector<uint8_t> noticeFrame(uint8_t type, uint8_t count, const std::string& text) {
    return test::c1Frame(Bytes().u8(0x0D).u8(type).u8(count).u8(0).u16(2).u32(0xFF00FF00).u8(20).raw(text));
}

TEST(GameWarp, ServerNoticesReachTheirTicker) {
    WarpWorld w;
    w.g.tickers = client::Tickers{};
    w.apply(noticeFrame(13, 2, "Evento na praça"));
    EXPECT_TRUE(w.g.tickers.upper.queue.empty());
    EXPECT_EQ(w.g.tickers.lower.queue.size(), 2u);
    w.apply(noticeFrame(10, 1, "Aviso"));
    EXPECT_EQ(w.g.tickers.upper.queue.size(), 1u);
    w.apply(noticeFrame(9, 1, "Outro tipo"));
    w.apply(noticeFrame(11, 1, ""));
    EXPECT_EQ(w.g.tickers.upper.queue.size(), 1u);
    EXPECT_EQ(w.g.tickers.lower.queue.size(), 2u);
}

// A notice the server sent just before it moved the hero to another game
// server, in the same batch as the move, waits in its band and crosses the
// screen in the next world.
TEST(GameWarp, ANoticeThatCameWithAServerMoveIsShownInTheNextWorld) {
    GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    rig.game.tickers = client::Tickers{};
    rig.serverSends(noticeFrame(10, 1, "Mudando de servidor"));
    ASSERT_TRUE(rig.reconnectWorld({test::joinedFrame(0, 100, 100)}, [&rig] {
        ASSERT_FALSE(rig.game.inWorld());
        const auto& waiting = rig.game.tickers.upper.queue;
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(waiting.begin()->second.text, "Mudando de servidor");
    }));
    rig.steps(2);
    EXPECT_TRUE(rig.game.tickers.upper.queue.empty());
    EXPECT_NE(rig.game.tickers.upper.display.find("Mudando de servidor"), std::string::npos)
        << rig.game.tickers.upper.display;
}

// One tip for every level up to 400, read from Slide.bmd by the game's loader.
void loadOneTip(WarpWorld& w) {
    data::SlideTable slides;
    slides.groups[0] = {400, 1, {"Dica de teste"}};
    w.rig.root.write("Local/Slide.bmd", test::writeSlideBmd(slides));
    w.g.loadBmdTables();
}

TEST(GameWarp, HintAtWorldEntryOnlyWithTheHelpBarAndAnIdleTicker) {
    for (const bool helpBar : {true, false}) {
        WarpWorld w;
        loadOneTip(w);
        w.g.helpBarShown = helpBar;
        w.apply(test::joinedFrame(0, 10, 10));
        EXPECT_EQ(w.g.tickers.upper.queue.size(), helpBar ? 1u : 0u);
        if (helpBar) EXPECT_EQ(w.g.tickers.upper.queue.begin()->second.text, "Dica de teste");
        EXPECT_TRUE(w.g.worldLife.heroEffectPending);
    }
    WarpWorld busy;
    loadOneTip(busy);
    busy.g.tickers.push(1, 0, "Aviso pendente", 1, 1.0f, 0);
    busy.apply(test::joinedFrame(0, 10, 10));
    EXPECT_EQ(busy.g.tickers.upper.queue.size(), 1u);
}

}  // namespace
}  // namespace ovira
