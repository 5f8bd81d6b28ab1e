// The shell's auto-hunt on the real game, session and interface: the
// snapshot it takes of the world, the action it carries out, and the
// settings panel that the "Auto" button opens, whose clicks reach the
// preferences and the next start.
#include "app/hunt_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loop_state.h"
#include "app/program_seams.h"
#include "app/startup_preferences.h"
#include "app/wiring.h"
#include "config/preferences.h"
#include "config/settings.h"
#include "gfx/draw_list.h"
#include "support/ui_rig.h"
#include "support/temp_dir.h"
#include "ui/hunt_button.h"

namespace ovira::client {
namespace {

struct HuntRig {
    test::UiRig rig{test::UiFont::Default};
    test::TempDir dir;
    std::string iniPath = (dir.path() / "ovira.ini").string();
    prefs::IniStore store{iniPath};
    Settings settings;
    LoopState loop;
    HuntState state;
    HuntShell hunt{rig.game, rig.session, rig.ui, rig.font, settings, store, true, loop, state, false};
    ProgramSeams seams;

    HuntRig() {
        loop.drawableWidth = rig.width;
        loop.drawableHeight = rig.height;
        installHuntSeams(seams, hunt);
        installHuntInterfaceHooks(rig.ui, hunt);
        wireInterfaceHooks(rig.ui, rig.session, loop, nullptr, true, false, seams);
        rig.ui.huntButtonShown = true;
    }

    HuntButtonPlace button() const { return rig.ui.huntButtonPlace(); }

    // The hunt settings read from the store as at a start; the hero in a
    // flat world; a right press on the "Auto" button opens the panel.
    void startAndOpenPanel() {
        state.config = loadStartupHuntSettings(store, (dir.path() / "nada" / "").string());
        ASSERT_TRUE(rig.enterFlatWorld(100, 100));
        rig.putHero(100, 100);
        rig.frame();
        const HuntButtonPlace place = button();
        rig.press(static_cast<int>(place.x), static_cast<int>(place.y), 3);
        rig.release();
        ASSERT_TRUE(hunt.panel.open);
        rig.frame();
    }
    // The hero in a flat world at 100, 100 with full life, and a monster
    // two cells east that the hunt may attack.
    void heroBesideABeetle() {
        ASSERT_TRUE(rig.enterFlatWorld(100, 100));
        rig.putHero(100, 100);
        rig.session.world.life = rig.session.world.maxLife = 100;
        Actor& monster = rig.addActor(300, kActorMonster, "Besouro");
        monster.tileX = 102;
        monster.tileY = 100;
    }
    // A press and release on the centre of a rectangle, and a frame.
    void pressCentre(const PanelRect& r) {
        rig.press(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
        rig.release();
        rig.frame();
    }
};

// The panel laid out for a desktop window and for a portrait phone: on
// both pages every label ends before its row's first box, and the boxes
// leave most of a column to the label.
TEST(HuntShellTest, ThePanelsLabelsNeverRunUnderItsBoxes) {
    const test::UiRig rig{test::UiFont::Default};
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{1280, 720}, Case{1080, 2400}}) {
        for (const int page : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " page " + std::to_string(page));
            TouchHuntPanel panel;
            panel.page = page;
            panel.layout(c.width, c.height, huntPanelScale(c.width, c.height, 1.0f));
            const std::vector<HuntPanelLabel> labels = huntPanelLabels(panel, rig.font);
            ASSERT_EQ(labels.size(), page == 0 ? 14u : 12u);
            int whole = 0;
            for (const HuntPanelLabel& label : labels) {
                const PanelRect& row = panel.rowRects[label.row];
                EXPECT_LE(label.x + label.width, label.boxLeft) << label.text;
                EXPECT_GE(label.boxLeft - row.x, 0.6f * row.w - 1) << label.text;
                EXPECT_GE(label.width, 0.0f);
                whole += label.text == panel.rows[label.row].label ? 1 : 0;
            }
            // Most labels are read whole; a long one is cut with "..".
            EXPECT_GE(whole, static_cast<int>(labels.size()) * 2 / 3);
        }
    }
    // The density of a desktop window stays; a phone's is held for its width.
    EXPECT_NEAR(huntPanelScale(1280, 720, 1.0f), 720.0f / 411.0f, 1e-4f);
    EXPECT_LT(huntPanelScale(1080, 2400, 1.0f), 1080.0f / 411.0f);
}

TEST(HuntShellTest, TheSnapshotSeesMonstersNpcsAndDropsAroundTheHero) {
    HuntRig h;
    // Outside the world only the time and the world flag.
    HuntView view = h.hunt.buildHuntSnapshot(12.5);
    EXPECT_EQ(view.now, 12.5);
    EXPECT_FALSE(view.inWorld);
    EXPECT_EQ(view.maxHp, 0);
    EXPECT_TRUE(view.actors.empty());

    ASSERT_TRUE(h.rig.enterFlatWorld(100, 100));
    h.rig.putHero(100, 100);
    h.rig.session.world.life = 40;
    h.rig.session.world.maxLife = 200;
    Actor& near = h.rig.addActor(300, kActorMonster, "Besouro");
    near.tileX = 102;
    near.tileY = 99;
    Actor& far = h.rig.addActor(301, kActorMonster, "Besouro");
    far.tileX = 97;
    far.tileY = 100;
    far.state = kStateDying;
    Actor& npc = h.rig.addActor(302, kActorNpc, "Guarda");
    npc.tileX = 101;
    npc.tileY = 100;
    GroundItem money;
    money.id = 40;
    money.x = 101;
    money.y = 101;
    money.money = 1;
    money.item.index = 463;
    GroundItem jewel;
    jewel.id = 41;
    jewel.x = 99;
    jewel.y = 99;
    jewel.item.index = 461;
    jewel.item.level = 3;
    jewel.item.excellent = 4;
    h.rig.session.world.groundItems = {{40, money}, {41, jewel}};

    view = h.hunt.buildHuntSnapshot(20);
    EXPECT_TRUE(view.inWorld);
    EXPECT_EQ(view.hp, 40);
    EXPECT_EQ(view.maxHp, 200);
    EXPECT_EQ(view.heroX, 100);
    ASSERT_EQ(view.actors.size(), 3u);  // the hero left out, ascending id
    EXPECT_EQ(view.actors[0].id, 300);
    EXPECT_TRUE(view.actors[0].isMonster);
    EXPECT_TRUE(view.actors[0].near);
    EXPECT_FALSE(view.actors[0].dead);
    EXPECT_FALSE(view.actors[1].near);  // 3 cells away
    EXPECT_TRUE(view.actors[1].dead);
    EXPECT_TRUE(view.actors[2].isNpc);
    EXPECT_FALSE(view.actors[2].attackable);
    EXPECT_FALSE(view.actors[2].near);
    ASSERT_EQ(view.items.size(), 2u);
    EXPECT_TRUE(view.items[0].isZen);
    EXPECT_EQ(view.items[0].name, "");
    EXPECT_TRUE(view.items[1].isJewel);
    EXPECT_TRUE(view.items[1].excellent);
    EXPECT_EQ(view.items[1].level, 3);
    EXPECT_FALSE(view.items[1].name.empty());
}

TEST(HuntShellTest, TheSwitchStartsTheHuntWhereTheHeroStandsAndItAttacks) {
    HuntRig h;
    h.heroBesideABeetle();
    ASSERT_TRUE(h.hunt.buildHuntSnapshot(1).actors[0].attackable);

    // The "Auto" button flips the switch the loop follows.
    h.rig.frame();
    const HuntButtonPlace place = h.button();
    h.rig.press(static_cast<int>(place.x), static_cast<int>(place.y));
    h.rig.release();
    EXPECT_TRUE(h.seams.touchHuntOn());
    h.seams.switchHunt(true);
    EXPECT_TRUE(h.state.config.enabled);
    EXPECT_EQ(h.state.onMap.startX, 100);

    const HuntTickReport report = h.seams.huntTick(monotonicSeconds());
    EXPECT_EQ(report.action, HuntAction::Attack);
    EXPECT_EQ(report.target, 300u);
    EXPECT_EQ(h.rig.game.mapLife.task.kind, 2);
    ASSERT_NE(h.rig.game.taskTarget(), nullptr);
    EXPECT_EQ(h.rig.game.taskTarget()->id, 300u);
}

// A hunt switched on and then taken to another map (here a warp; a server
// move or another character the same): the walk back leads to where the
// hero stood first on the new map, never to the old map's tile numbers.
TEST(HuntShellTest, TheStartingPointOfAnotherMapIsTakenAgainOnTheNew) {
    HuntRig h;
    ASSERT_TRUE(h.rig.enterFlatWorld(100, 100));
    h.rig.session.world.life = h.rig.session.world.maxLife = 100;
    h.seams.switchHunt(true);
    ASSERT_EQ(h.state.onMap.startX, 100);

    h.rig.serverSends(test::teleportFrame(2, 50, 60));
    h.rig.steps(2);
    ASSERT_EQ(h.rig.game.heroActor()->tileX, 50);
    double now = 1000;
    h.seams.huntTick(now);
    EXPECT_EQ(h.state.onMap.startX, 50);
    EXPECT_EQ(h.state.onMap.startY, 60);

    // Five tiles away and idle: after the wait the hero walks back there.
    h.rig.putHero(55, 60);
    HuntTickReport report;
    for (int i = 0; i < 50 && report.action != HuntAction::WalkBack; ++i) report = h.seams.huntTick(now += 0.25);
    EXPECT_EQ(report.action, HuntAction::WalkBack);
    EXPECT_EQ(h.rig.game.mapLife.task.tileX, 50);
    EXPECT_EQ(h.rig.game.mapLife.task.tileY, 60);
}

// The banner of a running hunt shows over the world, and gives way to the
// game menu's pages as it does to the settings screen.
TEST(HuntShellTest, TheBannerGivesWayToTheGameMenu) {
    HuntRig h;
    ASSERT_TRUE(h.rig.enterFlatWorld(100, 100));
    h.hunt.huntOn = true;
    struct Case {
        int menuState;
        bool shown;
    };
    for (const Case c : {Case{0, true}, Case{110, false}, Case{147, false}, Case{Ui::kSettingsPanelMenu, false}}) {
        h.rig.ui.menuState = c.menuState;
        gfx::DrawList list;
        h.hunt.drawBanner(list);
        EXPECT_EQ(!list.quads().empty(), c.shown) << c.menuState;
    }
}

TEST(HuntShellTest, APanelChangeMadeByItsOwnClicksIsSavedAndReadAtTheNextStart) {
    HuntRig h;
    // A hand edit left a range the start refuses: the hunt runs on the
    // defaults, and the store keeps the bad line until a save replaces it.
    ASSERT_TRUE(h.store.setString("CacaAlcance", "9"));
    testing::internal::CaptureStderr();
    h.startAndOpenPanel();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(h.hunt.panel.open);
    EXPECT_EQ(h.state.config.alcance, 6);
    const TouchHuntPanel& panel = h.hunt.panel;
    h.pressCentre(panel.valueRects[0]);  // "Poção automática" on
    h.pressCentre(panel.minusRects[1]);  // life threshold 50 -> 45
    h.pressCentre(panel.pageRect);
    const size_t buff = static_cast<size_t>(findHuntPanelRow("Buff1") - huntPanelRows().data());
    h.pressCentre(panel.valueRects[buff]);  // Buff 1 -> key 1
    EXPECT_TRUE(h.state.config.autoPocao);
    EXPECT_EQ(h.state.config.autoPocaoHp, 45);
    ASSERT_EQ(h.state.config.buffs.size(), 1u);
    EXPECT_TRUE(panel.open);
    // The world took none of those presses.
    EXPECT_EQ(h.rig.game.mapLife.task.kind, 0);

    const std::string ini = test::readFile(h.iniPath);
    EXPECT_NE(ini.find("CacaAutoPocao=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CacaAutoPocaoHP=45"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CacaBuffs=1"), std::string::npos) << ini;
    // Every line went to the store: the refused range is gone with the rest.
    EXPECT_NE(ini.find("CacaAlcance=6"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CacaJoystick=fixo"), std::string::npos) << ini;

    // A press outside closes it.
    h.rig.press(2, 2);
    EXPECT_FALSE(panel.open);

    // The next start reads them back.
    prefs::IniStore again(h.iniPath);
    std::string out;
    const HuntConfig read = loadStartupHuntSettings(again, (h.dir.path() / "nada" / "").string());
    EXPECT_TRUE(read.autoPocao);
    EXPECT_EQ(read.autoPocaoHp, 45);
    EXPECT_EQ(read.buffs, std::vector<int32_t>{'1'});
    EXPECT_FALSE(read.enabled);
}

// Values set by hand in the hunt settings that the panel shows only
// clamped, truncated or cut short: a click on another row of the panel
// saves that row and leaves them in the live settings and in the store.
TEST(HuntShellTest, APanelClickKeepsTheHandSetValuesOfTheOtherRows) {
    HuntRig h;
    ASSERT_TRUE(h.store.setString("CacaBuffIntervalo", "3600"));
    ASSERT_TRUE(h.store.setString("CacaBuffs", "1,2,3"));
    ASSERT_TRUE(h.store.setString("CacaSkill1Atraso", "2,5"));
    h.startAndOpenPanel();
    ASSERT_TRUE(h.hunt.panel.open);
    ASSERT_EQ(h.state.config.buffIntervalo, 3600);
    h.pressCentre(h.hunt.panel.valueRects[0]);  // "Poção automática"

    EXPECT_TRUE(h.state.config.autoPocao);
    EXPECT_EQ(h.state.config.buffIntervalo, 3600);
    EXPECT_EQ(h.state.config.buffs, (std::vector<int32_t>{'1', '2', '3'}));
    EXPECT_EQ(h.state.config.skillRules[0].atraso, 2.5);
    const std::string ini = test::readFile(h.iniPath);
    EXPECT_NE(ini.find("CacaAutoPocao=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CacaBuffIntervalo=3600"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CacaBuffs=1,2,3"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CacaSkill1Atraso=2,5"), std::string::npos) << ini;
}


// Three buffs set by hand (keys 3, 5 and 7): Buff 1 cycled to "Nenhuma"
// leaves 5 and 7, and the panel shows them as it wrote them, so the next
// tap on Buff 1 moves the 5 and keeps the 7. Both panels show the same.
TEST(HuntShellTest, APanelFollowsTheBuffsItWrote) {
    HuntRig h;
    ASSERT_TRUE(h.store.setString("CacaBuffs", "3,5,7"));
    h.startAndOpenPanel();
    const TouchHuntPanel& panel = h.hunt.panel;
    h.pressCentre(panel.pageRect);
    const size_t buff1 = static_cast<size_t>(findHuntPanelRow("Buff1") - huntPanelRows().data());
    const size_t buff2 = static_cast<size_t>(findHuntPanelRow("Buff2") - huntPanelRows().data());
    for (int tap = 0; tap < 8; ++tap) h.pressCentre(panel.valueRects[buff1]);  // 3 .. 9, 0, "Nenhuma"
    EXPECT_EQ(h.state.config.buffs, (std::vector<int32_t>{'5', '7'}));
    EXPECT_EQ(panel.valueText(buff1), "5");
    EXPECT_EQ(panel.valueText(buff2), "7");
    EXPECT_EQ(h.rig.ui.huntValues, panel.values);
    h.pressCentre(panel.valueRects[buff1]);
    EXPECT_EQ(h.state.config.buffs, (std::vector<int32_t>{'6', '7'}));
    const std::string ini = test::readFile(h.iniPath);
    EXPECT_NE(ini.find("CacaBuffs=6,7"), std::string::npos) << ini;
}


// A game input by hand (a click, a key, a controller's skill) pauses a
// running hunt for a while; made while the switch is off it holds nothing
// back, so a hunt switched on just after it attacks at once.
TEST(HuntShellTest, AnInputByHandPausesOnlyARunningHunt) {
    for (const bool onBefore : {false, true}) {
        SCOPED_TRACE(onBefore ? "on before the input" : "off before the input");
        HuntRig h;
        h.heroBesideABeetle();
        testing::internal::CaptureStdout();
        if (onBefore) h.seams.toggleHuntFlag();
        const double now = monotonicSeconds();
        h.seams.pauseHunt(now + 3);
        if (!onBefore) h.seams.toggleHuntFlag();
        h.seams.switchHunt(true);
        const HuntTickReport report = h.seams.huntTick(now + 0.25);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(report.action, onBefore ? HuntAction::None : HuntAction::Attack);
    }
}

}  // namespace
}  // namespace ovira::client
