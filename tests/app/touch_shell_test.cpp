// The shell's touch play: the placement of the controls and the touch
// sizing it hands the interface, the touch buzz, and the potion panel
// (which bag potions it offers and where it opens).
#include "app/touch_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/changed_settings.h"
#include "app/hunt_shell.h"
#include "app/input_devices.h"
#include "app/input_devices_rig.h"
#include "app/launch_options.h"
#include "app/loop_state.h"
#include "app/target_lock.h"
#include "config/preferences.h"
#include "config/settings.h"
#include "gfx/draw_list.h"
#include "input/step_input.h"
#include "support/ui_rig.h"
#include "support/ui_screen.h"

namespace ovira::client {
namespace {

Item potion(int32_t code, int16_t level, int32_t stack) {
    Item item;
    item.index = code;
    item.level = level;
    item.durability = stack;
    return item;
}

TEST(TouchPotionPanel, OffersTheBagsQuickSlotPotionsOncePerKindAndLevel) {
    const std::vector<std::pair<int, Item>> bag = {
        {3, potion(450, 0, 9)},    // equipment, not the bag
        {12, potion(451, 0, 3)},   {13, potion(451, 0, 4)},  // one entry of 7
        {14, potion(451, 1, 0)},   // another level; an empty stack counts 1
        {15, potion(455, 0, 5)},   // not a quick-slot potion
        {16, potion(456, 0, 2)},   {17, potion(448, 0, 1)}, {18, potion(449, 0, 1)}, {19, potion(450, 0, 1)},
        {20, potion(452, 0, 1)},   {21, potion(453, 0, 1)}, {22, potion(454, 0, 1)},
    };
    const std::vector<PotionPicker::Entry> entries = bagPotions(bag);
    ASSERT_EQ(entries.size(), 8u);  // nine kinds: the first eight in bag order
    EXPECT_EQ(entries[0].item.index, 451);
    EXPECT_EQ(entries[0].count, 7);
    EXPECT_EQ(entries[1].item.level, 1);
    EXPECT_EQ(entries[1].count, 1);
    EXPECT_EQ(entries[2].item.index, 456);
    EXPECT_EQ(entries[7].item.index, 453);
    EXPECT_TRUE(bagPotions({{12, potion(455, 0, 1)}}).empty());
}

// The bag ends at slot 75; the personal shop's slots above it hold what is
// set out for sale, which the quick slots neither count nor drink.
TEST(TouchPotionPanel, TheShopsSlotsAddNothing) {
    const std::vector<std::pair<int, Item>> bag = {
        {11, potion(448, 0, 5)},  // the last equipment slot
        {75, potion(450, 0, 2)},  // the bag's last cell
        {76, potion(450, 0, 9)},  // the shop's first slot: same kind, not counted
        {90, potion(452, 0, 4)},  // a kind held only in the shop: no cell
    };
    const std::vector<PotionPicker::Entry> entries = bagPotions(bag);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].item.index, 450);
    EXPECT_EQ(entries[0].count, 2);
}

TEST(TouchPotionPanel, OpensUnderItsButtonKeptInsideTheScreen) {
    PotionPicker picker;
    picker.entries.resize(5);  // two rows of four
    placePotionPicker(picker, 1900, 300, 1920, 1080, 1.0f);
    EXPECT_FLOAT_EQ(picker.cell, 56);
    EXPECT_FLOAT_EQ(picker.panel.w, 5.6f * 56);
    EXPECT_FLOAT_EQ(picker.panel.h, (2 * 1.15f + 1.6f) * 56);
    EXPECT_FLOAT_EQ(picker.panel.x, 1920 - 5.6f * 56 - 8);  // flush 8 px from the right edge
    EXPECT_FLOAT_EQ(picker.panel.y, 300 + 56);
    EXPECT_FLOAT_EQ(picker.close.x, picker.panel.x + picker.panel.w - 42);
    const PanelRect fifth = picker.cellRect(4);
    EXPECT_FLOAT_EQ(fifth.x, picker.panel.x + 28);
    EXPECT_FLOAT_EQ(fifth.y, picker.panel.y + 56 + 56 * 1.15f);
    // Near the bottom it moves up; on a screen too small it stays at 8, 8.
    placePotionPicker(picker, 100, 1050, 1920, 1080, 1.0f);
    EXPECT_FLOAT_EQ(picker.panel.x, 8);
    EXPECT_FLOAT_EQ(picker.panel.y, 1080 - picker.panel.h - 8);
    placePotionPicker(picker, 100, 100, 200, 100, 1.0f);
    EXPECT_FLOAT_EQ(picker.panel.x, 8);
    EXPECT_FLOAT_EQ(picker.panel.y, 8);
}

// Placing the controls on a 1080x2400 screen: mirrored for left hands the
// button at 0.85 lands at 0.15; the density comes from the short side
// (1080 / 411 dp); without touch the interface gets no touch sizing at all.
TEST(TouchShellPlacement, LeftHandsMirrorTheButtons) {
    struct Case {
        bool touch, leftHanded;
        float buttonX, density;
        const char* printed;
    };
    const char* line = "toque: 1080x2400, 2.63 px/dp (EscalaUi 1.00), margens 0 0 0 0\n";
    const Case cases[] = {
        {true, false, 918, 1080.0f / 411, line},
        {true, true, 162, 1080.0f / 411, line},
        {false, false, 918, 0, ""},
    };
    for (const Case& c : cases) {
        InputDevicesRig r(c.touch);
        r.settings.set("ToqueCanhoto", c.leftHanded ? 1 : 0);
        InputDevices devices(r.env());
        Ui& ui = r.rig.ui;
        ui.insetLeft = ui.insetBottom = -1;  // whatever the last placement left
        testing::internal::CaptureStdout();
        devices.touch.place(1080, 2400);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string what = std::string(c.touch ? "touch" : "no touch") + (c.leftHanded ? ", left hands" : "");
        EXPECT_NEAR(devices.touch.world.buttonRect(0).x, c.buttonX, 0.01f) << what;
        EXPECT_NEAR(ui.touchScale, c.density, 1e-4f) << what;
        EXPECT_EQ(out, c.printed) << what;
        // The platform has no safe-area insets; the settings panel gets the
        // interface's touch sizing.
        EXPECT_EQ(ui.insetLeft + ui.insetTop + ui.insetRight + ui.insetBottom, 0.0f) << what;
        EXPECT_FLOAT_EQ(ui.panelScreen().touchScale, ui.touchScale) << what;
    }
}

// The settings panel's "EscalaUi" reaches the controls through the scale
// group's door: the placement made there takes the new scale from the
// setting, its one home.
TEST(TouchShellPlacement, AChangedInterfaceScalePlacesTheControlsAtIt) {
    InputDevicesRig r(true);
    test::UiScreen screen{320, 240};
    ASSERT_TRUE(screen.ok()) << screen.error();
    InputDevices devices(r.env());
    int width = 1080, height = 2400, worldMapLoaded = 0, reloadCountdown = 0;
    r.loop.drawableWidth = width;
    r.loop.drawableHeight = height;
    ChangedSettingsEnv env{r.rig.ui, r.settings, r.store, false, r.rig.game, r.options, nullptr,
                           width, height, screen.renderer(), worldMapLoaded, reloadCountdown, 5};
    env.touchMode = true;
    env.placeTouchLayout = [&devices](int w, int h) { devices.touch.place(w, h); };
    testing::internal::CaptureStdout();
    devices.touch.place(width, height);
    const float density = devices.touch.placement.scale;
    ASSERT_TRUE(r.settings.set("EscalaUi", 150));
    r.rig.ui.pendingSettingKeys = {"EscalaUi"};
    applyChangedSettings(env);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(devices.touch.placement.scale, density * 1.5f, 1e-4f);
    EXPECT_NEAR(r.rig.ui.touchScale, density * 1.5f, 1e-4f);
    EXPECT_NE(out.find("toque: 1080x2400, 3.94 px/dp (EscalaUi 1.50)"), std::string::npos) << out;
}

// A press near the name of an item on the ground picks it within a slack of
// 8 touch-density pixels, on a desktop window as on a phone: 8 pixels where
// the short side is 411 pixels, proportionally more on a larger screen.
TEST(TouchShellPlacement, TheGroundLabelSlackFollowsTheScreensDensity) {
    struct Case {
        bool touch;
        int width, height;
        float margin;
    };
    const Case cases[] = {
        {false, 548, 411, 8.0f},
        {false, 1920, 1080, 8.0f * 1080 / 411},
        {true, 1080, 2400, 8.0f * 1080 / 411},
        {false, 400, 300, 8.0f * 300 / 411},
    };
    for (const Case& c : cases) {
        InputDevicesRig r(c.touch);
        InputDevices devices(r.env());
        testing::internal::CaptureStdout();
        devices.touch.place(c.width, c.height);
        testing::internal::GetCapturedStdout();
        EXPECT_NEAR(r.input.groundPickMargin, c.margin, 1e-3f) << c.width << "x" << c.height;
    }
}

// The settings panel keeps to the interface's insets.
TEST(TouchShellPlacement, TheSettingsPanelReadsTheInterfacesInsets) {
    test::UiRig rig;
    rig.ui.screenWidth = 1080;
    rig.ui.screenHeight = 2400;
    rig.ui.insetLeft = 30;
    rig.ui.insetTop = 90;
    rig.ui.insetRight = 12;
    rig.ui.insetBottom = 60;
    const PanelScreen screen = rig.ui.panelScreen();
    EXPECT_FLOAT_EQ(screen.width, 1080);
    EXPECT_FLOAT_EQ(screen.insetLeft, 30);
    EXPECT_FLOAT_EQ(screen.insetTop, 90);
    EXPECT_FLOAT_EQ(screen.insetRight, 12);
    EXPECT_FLOAT_EQ(screen.insetBottom, 60);
}

// The touch controls' "only the chosen target" mode holds for every path
// that asks the lock for the current target, the controller's and the
// skill keys' as well as the touch attack button's.
TEST(TouchShellTarget, OnlyTheChosenTargetHoldsForEveryPath) {
    InputDevicesRig r(true);
    InputDevices devices(r.env());
    r.rig.atState(ConnState::InWorld);
    r.rig.putHero(100, 100);
    Actor& monster = r.rig.addActor(20, kActorMonster, "m20");
    monster.monsterIndex = 1;
    monster.tileX = 102;
    monster.tileY = 100;
    EXPECT_EQ(r.targetLock.currentTarget(), 20u);
    devices.touch.world.targetMode = kOnlyChosenTarget;
    EXPECT_EQ(r.targetLock.currentTarget(), 0u);
    devices.touch.world.targetMode = 2;  // forced attack: any monster
    EXPECT_EQ(r.targetLock.currentTarget(), 20u);
}

// Fingers still down on the world's controls when the world ends lift
// where the outside controls take them: the world's controls let go of them
// all the same. In the next world no press is left over, the joystick and
// the buttons are free, the key and the walk went up, the attack holds no
// repeat (which kept the hunt paused) and a new finger takes the joystick.
// The control case lifts the fingers in the world.
TEST(TouchShellWorldExit, FingersLiftedOutsideTheWorldLeaveNothingHeldInTheNext) {
    struct Case {
        const char* name;
        bool leave;
        test::WorldReset reset;
    };
    const Case cases[] = {{"lifted in the world", false, test::WorldReset::CharacterList},
                          {"character list", true, test::WorldReset::CharacterList},
                          {"server move", true, test::WorldReset::NewHello}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputDevicesRig r(true);
        std::ofstream(r.rig.root.path() / "toque.txt")
            << "joystick 0.12 0.66 70\nbotao tecla x 0.85 0.3 30 X\nbotao golpe ataque 0.85 0.7 30 Atacar\n";
        ASSERT_TRUE(r.rig.enterFlatWorld(100, 100));
        Actor& monster = r.rig.addActor(20, kActorMonster, "m20");
        monster.monsterIndex = 1;
        monster.tileX = 101;
        monster.tileY = 100;
        r.loop.drawableWidth = r.rig.width;
        r.loop.drawableHeight = r.rig.height;
        InputDevices devices(r.env());
        TouchShell& touch = devices.touch;
        touch.attachHunt(r.hunt);
        testing::internal::CaptureStdout();
        touch.place(r.rig.width, r.rig.height);
        const TouchCircle stick = touch.world.joystickPlacement();
        const TouchCircle key = touch.world.buttonRect(0), attack = touch.world.buttonRect(1);
        const auto finger = [&](uint8_t phase, int64_t id, float x, float y) {
            touch.routeTouchEvent(TouchPoint{phase, id, x, y, r.loop.runClock}, 0);
        };
        // As the main loop does: the frame's events go into the queue.
        const auto frame = [&](bool inWorld) {
            const std::vector<StepEvent> events = touch.frame(TouchFrame{r.loop.runClock, inWorld, inWorld, 320, 240});
            for (const StepEvent& e : events) r.input.push(e);
            return events;
        };
        finger(0, 1, stick.x, stick.y);
        finger(1, 1, stick.x + stick.radius / 2, stick.y);
        finger(0, 2, key.x, key.y);
        finger(0, 3, attack.x, attack.y);
        frame(true);
        ASSERT_TRUE(touch.world.walking());
        ASSERT_TRUE(touch.world.buttonPressed(0));
        ASSERT_EQ(touch.world.holdButton(), 1) << "the attack repeats while held";
        ASSERT_EQ(r.input.pushKeys.count('x'), 1u);

        // The fingers lift: in the world, or out of it while the session is
        // at the character list or moving to the other server.
        const auto lift = [&] {
            const size_t queued = r.input.events.size();
            for (int64_t id : {1, 2, 3}) finger(2, id, 0, 0);
            frame(!c.leave);
            EXPECT_TRUE(std::any_of(r.input.events.begin() + static_cast<std::ptrdiff_t>(queued), r.input.events.end(),
                                    [](const StepEvent& e) { return e.type == StepEvent::Release && e.button == 1; }))
                << "the walk's left button went up";
        };
        if (c.leave) {
            const std::vector<std::vector<uint8_t>> entry{test::joinedFrame(0, 100, 100)};
            const bool back = c.reset == test::WorldReset::NewHello ? r.rig.reconnectWorld(entry, lift)
                                                                    : r.rig.reenterWorld(entry, lift);
            ASSERT_TRUE(back);
            r.rig.steps(2);
            r.rig.game.attributes.assign(client::kGridCells, 0);
            ASSERT_NE(r.rig.game.heroActor(), nullptr);
        } else {
            lift();
        }
        testing::internal::GetCapturedStdout();

        EXPECT_EQ(r.input.pushKeys.count('x'), 0u) << "the key went up";
        const std::vector<StepEvent> next = frame(true);
        EXPECT_TRUE(std::none_of(next.begin(), next.end(), [](const StepEvent& e) {
            return e.type == StepEvent::Press;
        })) << "no press of the old world";
        EXPECT_FALSE(touch.world.joystickHeld());
        EXPECT_FALSE(touch.world.walking());
        EXPECT_FALSE(touch.world.buttonPressed(0));
        EXPECT_FALSE(touch.world.buttonPressed(1));
        EXPECT_EQ(touch.world.holdButton(), -1);
        finger(0, 5, stick.x, stick.y);
        EXPECT_TRUE(touch.world.joystickHeld()) << "a new finger takes the joystick";
    }
}

// Without a haptic device the touch buzz does nothing, quietly, whatever
// the setting says; the touch controls' buzz goes through it.
TEST(TouchShellBuzz, WithoutAHapticDeviceNothingRumbles) {
    for (const int vibrate : {0, 1}) {
        InputDevicesRig r(true);
        r.settings.set("ToqueVibrar", vibrate);
        InputDevices devices(r.env());
        ASSERT_TRUE(devices.touch.world.vibrate);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        devices.touch.world.vibrate(12);
        devices.controllers.touchVibrate(30);
        EXPECT_FALSE(devices.controllers.rumble(0.45f, 12));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

// The controls' opacity ("ToqueOpacidade", 30 to 100 %) fades every piece
// of them, not only the button discs: the knob, the icons, the coins and
// the empty potion's icon take it times their own alpha.
TEST(TouchShellHud, EveryPieceOfTheControlsTakesTheirOpacity) {
    struct Case {
        int percent;
        uint32_t most, knob, emptyPotion;
    };
    const Case cases[] = {
        {30, 77, 65, 36},
        {31, 79, 67, 37},
        {99, 252, 213, 119},
        {100, 255, 215, 120},
    };
    for (const Case& c : cases) {
        InputDevicesRig r(true);
        std::ofstream(r.rig.root.path() / "toque.txt")
            << "joystick 0.12 0.66 70\n"
               "botao k1 1 0.7 0.5 25 1\n"
               "botao q q 0.6 0.3 25 Q\n"
               "botao auto auto 0.3 0.2 25 Auto\n"
               "botao ataque ataque 0.85 0.7 40 Ataque\n";
        ASSERT_TRUE(r.rig.enterWorld());
        InputDevices devices(r.env());
        devices.touch.attachHunt(r.hunt);
        r.huntState.config.toqueOpacidade = c.percent;
        testing::internal::CaptureStdout();
        devices.touch.place(1280, 720);
        testing::internal::GetCapturedStdout();
        gfx::DrawList list;
        devices.touch.drawHud(list);
        const auto alphaOf = [](const gfx::Quad& q) { return q.colour >> 24; };
        const auto keyed = [&](const std::string& key) {
            std::vector<uint32_t> alphas;
            for (const gfx::Quad& q : list.quads()) {
                if (list.textureKeys()[static_cast<size_t>(q.texture)] == key) alphas.push_back(alphaOf(q));
            }
            return alphas;
        };
        uint32_t most = 0;
        for (const gfx::Quad& q : list.quads()) most = std::max(most, alphaOf(q));
        EXPECT_EQ(most, c.most) << c.percent;
        EXPECT_EQ(keyed("tex:hud/toque/manopla.png"), std::vector<uint32_t>{c.knob}) << c.percent;
        EXPECT_EQ(keyed("tex:hud/toque/icone_pocao.png"), std::vector<uint32_t>{c.emptyPotion}) << c.percent;
        // The number key's coin and the attack button's row coin.
        EXPECT_EQ(keyed("tex:hud/toque/moeda.png"), (std::vector<uint32_t>{c.most, c.most})) << c.percent;
        EXPECT_EQ(keyed("tex:hud/toque/icone_auto.png"), std::vector<uint32_t>{c.most}) << c.percent;
        EXPECT_EQ(keyed("tex:hud/toque/icone_batalha.png"), std::vector<uint32_t>{c.most}) << c.percent;
    }
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

// A long press on a bag item opens "Usar" only where a right press would
// use the item: a potion has a use; a sword's use is the vault's (it moves
// there), so without the vault no button shows. The button is drawn over
// the windows and under the pointer, the frame's last quad; on a wide
// screen too it stands beside the pressed point in the window's own pixels,
// not slid with the right-hand windows.
TEST(TouchUseButton, OnlyAnItemWithAUseHereGetsTheButtonDrawnUnderThePointer) {
    struct Case {
        const char* what;
        int32_t index;
        bool opens;
        int width;
    };
    for (const Case c : {Case{"potion", 450, true, 640}, Case{"sword", 0, false, 640}, Case{"potion, wide", 450, true, 1280}}) {
        InputDevicesRig r(true);
        Ui& ui = r.rig.ui;
        ASSERT_TRUE(r.rig.enterWorld());
        InputDevices devices(r.env());
        ProgramSeams seams;
        installTouchSeams(seams, r.input, ui, devices.touch);
        r.rig.width = c.width;
        devices.touch.place(c.width, 480);
        r.rig.session.world.inventory[12] = potion(c.index, 0, 1);
        ASSERT_TRUE(ui.toggleWindow(Ui::kInventoryBit));
        ui.cursorHidden = false;
        // Bag cell 12 is the first cell of the grid, centred at (475, 210)
        // plus the right-hand windows' slide on a wide screen.
        const int cellX = 475 + (c.width - 640);
        r.rig.frame(cellX, 210);
        ASSERT_TRUE(ui.frameLife.hoveredItem.has_value()) << c.what;
        EXPECT_EQ(devices.touch.openUseButton(cellX, 210), c.opens) << c.what;
        r.rig.frame(cellX, 210);
        EXPECT_EQ(ui.worldLife.useButton.shown, c.opens) << c.what;
        if (!c.opens) continue;
        ASSERT_GT(ui.worldLife.useButton.width, 0.0f);
        const auto& quads = r.rig.list.quads();
        ASSERT_FALSE(quads.empty());
        const auto& keys = r.rig.list.textureKeys();
        const auto keyOf = [&](const gfx::Quad& q) {
            return q.texture >= 0 && static_cast<size_t>(q.texture) < keys.size() ? keys[static_cast<size_t>(q.texture)]
                                                                                  : std::string();
        };
        EXPECT_EQ(keyOf(quads.back()).rfind("tex:Interface/Cursor", 0), 0u) << keyOf(quads.back());
        // Some quad of the button lies before the pointer's.
        bool buttonBeforePointer = false;
        for (size_t i = 0; i + 1 < quads.size(); ++i) {
            const gfx::Quad& q = quads[i];
            buttonBeforePointer |= q.x0 >= ui.worldLife.useButton.x - 0.5f &&
                                   q.x1 <= ui.worldLife.useButton.x + ui.worldLife.useButton.width + 0.5f &&
                                   q.y0 >= ui.worldLife.useButton.y - 0.5f &&
                                   q.y1 <= ui.worldLife.useButton.y + ui.worldLife.useButton.height + 0.5f;
        }
        EXPECT_TRUE(buttonBeforePointer) << c.what;
        // Left of the pressed cell, within a few of its own widths.
        EXPECT_LT(ui.worldLife.useButton.x + ui.worldLife.useButton.width, static_cast<float>(cellX)) << c.what;
        EXPECT_GT(ui.worldLife.useButton.x, static_cast<float>(cellX) - 2.0f * ui.worldLife.useButton.width) << c.what;
    }
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

// The hunt settings panel answers the mouse as it answers a finger: a click
// on the "Joystick" row's box makes the joystick float and places the
// controls again at once, as a tap does.
TEST(TouchShellHuntPanel, AClickOnTheJoystickRowPlacesTheControlsAgain) {
    InputDevicesRig r(true);
    ASSERT_TRUE(r.rig.enterWorld());
    r.loop.drawableWidth = r.rig.width;
    r.loop.drawableHeight = r.rig.height;
    InputDevices devices(r.env());
    devices.touch.attachHunt(r.hunt);
    installHuntInterfaceHooks(r.rig.ui, r.hunt);
    testing::internal::CaptureStdout();
    devices.touch.place(r.rig.width, r.rig.height);
    r.hunt.openPanel();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(devices.touch.placement.joystickMode, 0);
    r.rig.frame();
    const size_t joystick = static_cast<size_t>(findHuntPanelRow("Joystick") - huntPanelRows().data());
    const PanelRect box = r.hunt.panel.valueRects[joystick];
    ASSERT_GT(box.w, 0.0f);
    testing::internal::CaptureStdout();
    r.rig.press(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
    testing::internal::GetCapturedStdout();
    r.rig.release();
    EXPECT_EQ(r.huntState.config.joystick, 1);
    EXPECT_EQ(devices.touch.placement.joystickMode, 1);
    EXPECT_TRUE(r.hunt.panel.open);
}


// A turned phone (1280x720 to 720x1280): each panel open at the turn is
// laid out for the new screen, as one opened on it would be; the potion
// picker stays under its button; all of each stays on the screen. A
// change of "EscalaUi" takes the same way (the scale group's placement).
TEST(TouchShellPanels, ATurnedScreenLaysTheOpenPanelsOutAgain) {
    InputDevicesRig r(true);
    std::ofstream(r.rig.root.path() / "toque.txt")
        << "joystick 0.12 0.66 70\nbotao tecla q 0.85 0.3 30 Q\nbotao skill 1 0.7 0.7 30 1\n";
    ASSERT_TRUE(r.rig.enterWorld());
    Game& game = r.rig.game;
    for (int i = 0; i < 12; ++i) {
        data::MoveDest d;
        d.name = "Destino" + std::to_string(i);
        game.moveTable.destinations.push_back(d);
    }
    game.session.world.inventory[20] = potion(450, 0, 3);
    r.loop.drawableWidth = 1280;
    r.loop.drawableHeight = 720;
    InputDevices devices(r.env());
    TouchShell& touch = devices.touch;
    touch.attachHunt(r.hunt);
    testing::internal::CaptureStdout();
    touch.place(1280, 720);
    const TouchCircle q = touch.world.buttonRect(0);
    touch.openPotionPicker(0, q.x, q.y);
    touch.openTeleportList();
    touch.worldLife.teleports.scroll = touch.worldLife.teleports.maxScroll();
    touch.openSkillKeyPanel();
    r.hunt.openPanel();
    r.hunt.panel.page = 1;
    r.hunt.panel.layout(r.hunt.panel.width, r.hunt.panel.height, r.hunt.panel.scale);
    ASSERT_TRUE(touch.worldLife.potions.open);
    r.loop.drawableWidth = 720;
    r.loop.drawableHeight = 1280;
    touch.place(720, 1280);
    testing::internal::GetCapturedStdout();

    const float dp = touch.placement.scale;
    const auto onScreen = [](const PanelRect& p) {
        return p.x >= 0 && p.y >= 0 && p.x + p.w <= 720.5f && p.y + p.h <= 1280.5f;
    };
    // Each as a fresh layout for the turned screen gives it.
    TouchMenuList list;
    list.rows = touch.worldLife.teleports.rows;
    list.layout(720, 1280, dp);
    EXPECT_TRUE(touch.worldLife.teleports.open);
    EXPECT_FLOAT_EQ(touch.worldLife.teleports.panelRect.w, list.panelRect.w);
    EXPECT_FLOAT_EQ(touch.worldLife.teleports.closeRect.x, list.closeRect.x);
    EXPECT_TRUE(onScreen(touch.worldLife.teleports.panelRect));
    EXPECT_TRUE(onScreen(touch.worldLife.teleports.closeRect));
    EXPECT_LE(touch.worldLife.teleports.scroll, touch.worldLife.teleports.maxScroll());
    TouchSkillPicker picker;
    picker.skills = touch.worldLife.skillPicker.skills;
    picker.slotKeys = touch.worldLife.skillPicker.slotKeys;
    picker.layout(720, 1280, dp);
    EXPECT_FLOAT_EQ(touch.worldLife.skillPicker.panelRect.x, picker.panelRect.x);
    EXPECT_FLOAT_EQ(touch.worldLife.skillPicker.closeRect.x, picker.closeRect.x);
    EXPECT_TRUE(onScreen(touch.worldLife.skillPicker.closeRect));
    EXPECT_EQ(r.hunt.panel.width, 720);
    EXPECT_EQ(r.hunt.panel.page, 1) << "the page it showed";
    EXPECT_TRUE(onScreen(r.hunt.panel.panelRect));
    EXPECT_TRUE(onScreen(r.hunt.panel.closeRect));
    const TouchCircle turned = touch.world.buttonRect(0);
    PotionPicker expected;
    expected.entries = touch.worldLife.potions.entries;
    placePotionPicker(expected, turned.x, turned.y, 720, 1280, dp);
    EXPECT_FLOAT_EQ(touch.worldLife.potions.panel.x, expected.panel.x);
    EXPECT_FLOAT_EQ(touch.worldLife.potions.panel.y, expected.panel.y);
    EXPECT_FLOAT_EQ(touch.worldLife.potions.cell, expected.cell);
    EXPECT_TRUE(onScreen(touch.worldLife.potions.close));
}

// A finger on the teleport list when the panels are closed from outside
// (the controller's B) is no finger of the list opened again: its lift
// over a row chooses nothing. A new tap does.
TEST(TouchShellPanels, AFingerOfAClosedPanelIsNotTheNextOnesTap) {
    InputDevicesRig r(true);
    ASSERT_TRUE(r.rig.enterWorld());
    data::MoveDest d;
    d.name = "Destino";
    r.rig.game.moveTable.destinations.push_back(d);
    r.loop.drawableWidth = r.rig.width;
    r.loop.drawableHeight = r.rig.height;
    InputDevices devices(r.env());
    TouchShell& touch = devices.touch;
    testing::internal::CaptureStdout();
    touch.place(r.rig.width, r.rig.height);
    touch.openTeleportList();
    ASSERT_TRUE(touch.worldLife.teleports.rows.at(0).available);
    const PanelRect row = touch.worldLife.teleports.rowRect(0);
    const float x = row.x + row.w / 2, y = row.y + row.h / 2;
    touch.routeTouchEvent(TouchPoint{0, 7, x, y, 0}, 0);
    touch.closePanels();
    touch.openTeleportList();
    touch.routeTouchEvent(TouchPoint{2, 7, x, y, 0}, 0);
    EXPECT_TRUE(touch.worldLife.teleports.open);
    touch.routeTouchEvent(TouchPoint{0, 8, x, y, 0}, 0);
    touch.routeTouchEvent(TouchPoint{2, 8, x, y, 0}, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(touch.worldLife.teleports.open);
    EXPECT_EQ(out.find("teleporte: Destino\n"), out.rfind("teleporte: Destino\n")) << "one choice";
    EXPECT_NE(out.find("teleporte: Destino\n"), std::string::npos) << out;
}


// The touch panels of a world, over a layout with a potion key and two
// skill buttons, a list of twelve destinations, two potions in the bag and
// two skills in slots 0 and 1.
struct PanelsRig {
    InputDevicesRig r{true};
    std::optional<InputDevices> devices;

    PanelsRig() {
        std::ofstream(r.rig.root.path() / "toque.txt")
            << "joystick 0.12 0.66 70\nbotao tecla q 0.85 0.3 30 Q\nbotao s1 usar1 0.7 0.7 30 1\n"
               "botao s2 usar2 0.6 0.8 30 2\n";
        EXPECT_TRUE(r.rig.enterWorld());
        Game& game = r.rig.game;
        for (int i = 0; i < 12; ++i) {
            data::MoveDest d;
            d.name = "Destino" + std::to_string(i);
            game.moveTable.destinations.push_back(d);
        }
        game.session.world.inventory[20] = potion(450, 0, 3);
        game.session.world.inventory[21] = potion(451, 0, 2);
        game.session.world.skills = {{0, 41, 1}, {1, 42, 1}};
        r.loop.drawableWidth = 1280;
        r.loop.drawableHeight = 720;
        devices.emplace(r.env());
        touch().attachHunt(r.hunt);
        testing::internal::CaptureStdout();
        touch().place(1280, 720);
        testing::internal::GetCapturedStdout();
    }
    TouchShell& touch() { return devices->touch; }
    void openPotions() {
        const TouchCircle q = touch().world.buttonRect(0);
        touch().openPotionPicker(0, q.x, q.y);
    }
    void finger(uint8_t phase, int64_t id, const PanelRect& at) {
        touch().routeTouchEvent(TouchPoint{phase, id, at.x + at.w / 2, at.y + at.h / 2, 0}, 0);
    }
    void tap(int64_t id, const PanelRect& at) {
        finger(0, id, at);
        finger(2, id, at);
    }
};

// Each touch panel opened again shows as at its first opening: the
// teleport list at its top, the skill-key panel on its first key, the hunt
// panel on its first page, whether it closed by its own close box or by
// the controller's B (which closes them all).
TEST(TouchShellPanels, EachOpeningStartsAsTheFirst) {
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "the controller's B");
        PanelsRig p;
        TouchShell& touch = p.touch();
        TouchWorldLife& life = touch.worldLife;
        touch.openTeleportList();
        ASSERT_GT(life.teleports.maxScroll(), 0.0f);
        life.teleports.touch(0, life.teleports.listRect.x + 20, life.teleports.listRect.y + 200);
        life.teleports.touch(1, life.teleports.listRect.x + 20, life.teleports.listRect.y + 20);
        life.teleports.touch(2, life.teleports.listRect.x + 20, life.teleports.listRect.y + 20);
        ASSERT_GT(life.teleports.scroll, 0.0f);
        if (closeBox) p.tap(1, life.teleports.closeRect);
        else touch.closePanels();
        ASSERT_FALSE(life.teleports.open);
        touch.openTeleportList();
        EXPECT_EQ(life.teleports.scroll, 0.0f) << "the list opens at its top";

        touch.closePanels();
        touch.openSkillKeyPanel();
        ASSERT_EQ(life.skillPicker.slotRects.size(), 2u);
        p.tap(2, life.skillPicker.slotRects[1]);
        ASSERT_EQ(life.skillPicker.selected, 1u);
        if (closeBox) p.tap(3, life.skillPicker.closeRect);
        else touch.closePanels();
        ASSERT_FALSE(life.skillPicker.open);
        touch.openSkillKeyPanel();
        EXPECT_EQ(life.skillPicker.selected, 0u) << "the first key is the one chosen";

        touch.closePanels();
        p.r.hunt.openPanel();
        p.tap(4, p.r.hunt.panel.pageRect);
        ASSERT_EQ(p.r.hunt.panel.page, 1);
        if (closeBox) p.tap(5, p.r.hunt.panel.closeRect);
        else touch.closePanels();
        ASSERT_FALSE(p.r.hunt.panel.open);
        p.r.hunt.openPanel();
        EXPECT_EQ(p.r.hunt.panel.page, 0);
    }
}

// A finger still down when its panel closed under another finger's tap is
// no finger of the panel opened again: its lift there chooses nothing. The
// potion choice keeps its own fingers, the skill-key panel shares its with
// the teleport list and the hunt panel.
TEST(TouchShellPanels, AFingerOfAClosedOpeningIsNoTapOfTheNext) {
    {
        PanelsRig p;
        TouchWorldLife& life = p.touch().worldLife;
        Game& game = p.r.rig.game;
        testing::internal::CaptureStdout();
        p.openPotions();
        ASSERT_EQ(life.potions.entries.size(), 2u);
        p.finger(0, 1, life.potions.cellRect(0));
        p.finger(0, 2, life.potions.cellRect(1));
        p.finger(2, 2, life.potions.cellRect(1));
        ASSERT_FALSE(life.potions.open);
        ASSERT_EQ(game.quickSlots[0], 451);
        p.openPotions();
        p.finger(2, 1, life.potions.cellRect(0));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(game.quickSlots[0], 451) << out;
        EXPECT_TRUE(life.potions.open);
    }
    {
        PanelsRig p;
        TouchWorldLife& life = p.touch().worldLife;
        Game& game = p.r.rig.game;
        testing::internal::CaptureStdout();
        p.touch().openSkillKeyPanel();
        ASSERT_EQ(life.skillPicker.skillRects.size(), 2u);
        const uint8_t before = game.combat.skillHotkeys[0];
        p.finger(0, 1, life.skillPicker.skillRects[0]);
        p.tap(2, life.skillPicker.closeRect);
        ASSERT_FALSE(life.skillPicker.open);
        p.touch().openSkillKeyPanel();
        p.finger(2, 1, life.skillPicker.skillRects[0]);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("toque: skill"), std::string::npos) << out;
        EXPECT_EQ(game.combat.skillHotkeys[0], before);
    }
}

// A finger still down on the hunt panel when a mouse click outside it
// closed it is no finger of the next panel: its lift over the skill-key
// panel's first skill binds nothing, over the hunt panel opened again its
// page button turns no page.
TEST(TouchShellPanels, AFingerOnTheHuntPanelTheMouseClosedIsNoTapOfTheNext) {
    for (const bool huntAgain : {false, true}) {
        SCOPED_TRACE(huntAgain ? "the hunt panel again" : "the skill-key panel");
        PanelsRig p;
        installHuntInterfaceHooks(p.r.rig.ui, p.r.hunt);
        TouchWorldLife& life = p.touch().worldLife;
        Game& game = p.r.rig.game;
        const uint8_t before = game.combat.skillHotkeys[0];
        testing::internal::CaptureStdout();
        p.r.hunt.openPanel();
        p.finger(0, 1, p.r.hunt.panel.rowRects[0]);
        p.r.rig.frame();
        ASSERT_FALSE(p.r.hunt.panel.panelRect.contains(2, 2));
        p.r.rig.press(2, 2);
        p.r.rig.release();
        ASSERT_FALSE(p.r.hunt.panel.open);
        if (huntAgain) {
            p.r.hunt.openPanel();
            p.finger(2, 1, p.r.hunt.panel.pageRect);
        } else {
            p.touch().openSkillKeyPanel();
            ASSERT_EQ(life.skillPicker.skillRects.size(), 2u);
            p.finger(2, 1, life.skillPicker.skillRects[0]);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("toque: skill"), std::string::npos) << out;
        EXPECT_EQ(game.combat.skillHotkeys[0], before);
        EXPECT_EQ(p.r.hunt.panel.page, 0);
    }
}

// A skill list the server sent again while the skill-key panel stood open:
// a row whose slot holds another skill now binds nothing (its key would
// cast what the player never chose); the rows still true bind as before.
TEST(TouchShellPanels, ASkillRowOfAnOldListBindsNothing) {
    PanelsRig p;
    TouchWorldLife& life = p.touch().worldLife;
    Game& game = p.r.rig.game;
    testing::internal::CaptureStdout();
    p.touch().openSkillKeyPanel();
    ASSERT_EQ(life.skillPicker.skillRects.size(), 2u);
    game.session.world.skills = {{0, 43, 1}, {1, 42, 1}};
    const uint8_t before = game.combat.skillHotkeys[0];
    p.tap(1, life.skillPicker.skillRects[0]);
    EXPECT_EQ(game.combat.skillHotkeys[0], before);
    EXPECT_EQ(life.skillPicker.selected, 0u) << "the key waits for a skill";
    p.tap(2, life.skillPicker.skillRects[1]);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.combat.skillHotkeys[1], 1) << out;
    EXPECT_NE(out.find("toque: skill 1 na tecla 1\n"), std::string::npos) << out;
}

// The pulse of a held button follows the frame's clock, as every piece of
// the frame does: two builds of one frame (the frame and its screenshot)
// draw it alike, at the phase of that clock.
TEST(TouchShellHud, TheHeldButtonsPulseRunsOnTheFramesClock) {
    InputDevicesRig r(true);
    std::ofstream(r.rig.root.path() / "toque.txt")
        << "joystick 0.12 0.66 70\nbotao ataque ataque 0.85 0.7 40 Ataque\n";
    ASSERT_TRUE(r.rig.enterWorld());
    InputDevices devices(r.env());
    TouchShell& touch = devices.touch;
    touch.attachHunt(r.hunt);
    testing::internal::CaptureStdout();
    touch.place(1280, 720);
    const TouchCircle attack = touch.world.buttonRect(0);
    touch.routeTouchEvent(TouchPoint{0, 1, attack.x, attack.y, 0}, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(touch.world.holdButton(), 0);
    const auto ringSides = [&] {
        gfx::DrawList list;
        touch.drawHud(list);
        std::vector<float> sides;
        for (const gfx::Quad& q : list.quads()) {
            if (list.textureKeys()[static_cast<size_t>(q.texture)] == "tex:hud/toque/anel.png") sides.push_back(q.x1 - q.x0);
        }
        // The pulse's two rings come last, after the button's own.
        return sides.size() < 2 ? sides : std::vector<float>(sides.end() - 2, sides.end());
    };
    for (const double clock : {10.25, 20.5}) {
        r.loop.runClock = clock;
        const std::vector<float> first = ringSides(), second = ringSides();
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first, second);
        // The outer ring grows by 16% over each turn of the pulse, 1.6 a second.
        const double turn = clock * 1.6 - std::floor(clock * 1.6);
        EXPECT_NEAR(first[1] / first[0], 1.0 + 0.16 * turn, 1e-4) << clock;
    }
}

// "Usar" opened on a flask uses that flask: a tap once the server has used
// up or refilled the cell under it uses nothing there, and a flask whose
// count alone changed is still the one it opened on.
TEST(TouchUseButton, TheTapUsesTheItemItOpenedOnOrNone) {
    struct Case {
        const char* what;
        std::optional<Item> after;  // the bag cell when the tap comes
        size_t uses;
    };
    const Case cases[] = {
        {"the same flask", potion(450, 0, 3), 1u},
        {"the flask, one fewer", potion(450, 0, 2), 1u},
        {"another flask", potion(451, 0, 3), 0u},
        {"the flask at another level", potion(450, 1, 3), 0u},
        {"the cell emptied", std::nullopt, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputDevicesRig r(true);
        Ui& ui = r.rig.ui;
        ASSERT_TRUE(r.rig.enterWorld());
        InputDevices devices(r.env());
        ProgramSeams seams;
        installTouchSeams(seams, r.input, ui, devices.touch);
        testing::internal::CaptureStdout();
        devices.touch.place(640, 480);
        WorldState& world = r.rig.session.world;
        world.inventory[12] = potion(450, 0, 3);
        ASSERT_TRUE(ui.toggleWindow(Ui::kInventoryBit));
        // Bag cell 12, the grid's first, at (475, 210).
        r.rig.frame(475, 210);
        ASSERT_TRUE(devices.touch.openUseButton(475, 210));
        r.rig.frame(475, 210);
        const TouchUseButton button = ui.worldLife.useButton;
        ASSERT_TRUE(button.shown);
        if (c.after) {
            world.inventory[12] = *c.after;
        } else {
            world.inventory.erase(12);
        }
        EXPECT_TRUE(ui.click(static_cast<int>(button.x + button.width / 2), static_cast<int>(button.y + button.height / 2), 1));
        r.rig.steps(2);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ui.worldLife.useButton.shown);
        EXPECT_EQ(r.rig.framesWithHead(0x26).size(), c.uses);
    }
}

// "Usar" acts at the pixel it opened on. A window 20 pixels wider slides
// the bag one cell right, so that pixel lies over the next item: the new
// placement closes the button rather than let it use that one.
TEST(TouchUseButton, ANewPlacementClosesTheButton) {
    InputDevicesRig r(true);
    Ui& ui = r.rig.ui;
    ASSERT_TRUE(r.rig.enterWorld());
    InputDevices devices(r.env());
    ProgramSeams seams;
    installTouchSeams(seams, r.input, ui, devices.touch);
    testing::internal::CaptureStdout();
    r.rig.width = 1280;
    devices.touch.place(1280, 480);
    r.rig.session.world.inventory[12] = potion(450, 0, 1);
    r.rig.session.world.inventory[13] = potion(451, 0, 1);
    ASSERT_TRUE(ui.toggleWindow(Ui::kInventoryBit));
    // Bag cell 13, the grid's second, at (495, 210) plus the slide.
    const int x = 495 + 640;
    r.rig.frame(x, 210);
    ASSERT_TRUE(devices.touch.openUseButton(x, 210));
    r.rig.width = 1300;
    devices.touch.place(1300, 480);
    r.rig.frame(x, 210);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ui.frameLife.hoveredItem.has_value()) << "another item lies under the point now";
    EXPECT_EQ(ui.frameLife.hoveredItem->item.index, 450);
    EXPECT_FALSE(ui.worldLife.useButton.shown);
}

}  // namespace
}  // namespace ovira::client
