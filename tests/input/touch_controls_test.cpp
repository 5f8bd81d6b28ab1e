// The touch controls: placement in the usable area, which buttons hide and
// in what order the rules decide, the labels, and the gestures: taps, long
// presses, drags, pinches, the potion and skill buttons, the joystick and
// its walk, and the recharge mask.
#include "input/touch_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ovira::client {
namespace {

// A small landscape window at 1 px/dp: positions read as plain pixels.
TouchPlacement plainPlacement() {
    TouchPlacement p;
    p.width = 1000;
    p.height = 500;
    p.scale = 1;
    return p;
}

TouchLayout oneButton(uint8_t kind, int key, float x, float y, float radius = 30) {
    TouchLayout layout;
    layout.joystickX = 0.1f;
    layout.joystickY = 0.8f;
    layout.joystickRadius = 60;
    addTouchButton(layout, "b", kind, key, x, y, radius, "B", false, false, false);
    return layout;
}

TouchEvent finger(uint8_t kind, int64_t id, float x, float y, double time) { return TouchEvent{kind, id, x, y, time}; }

struct Seen {
    int type;
    int button;
    int x, y;
    int key;
    int delta;
    friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> seen(const std::vector<StepEvent>& events) {
    std::vector<Seen> out;
    for (const StepEvent& e : events) out.push_back({e.type, e.button, e.x, e.y, e.key, e.delta});
    return out;
}

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{type " << s.type << " button " << s.button << " at " << s.x << "," << s.y << " key " << s.key
        << " delta " << s.delta << "}";
}

// The short side is 411 dp: a phone's controls have one size held either way.
TEST(TouchPlacementTest, ScaleComesFromTheShortSideAndTheInterfaceScale) {
    EXPECT_NEAR(touchScaleFor(2400, 1080, 1.0f), 2.63f, 0.005f);
    EXPECT_NEAR(touchScaleFor(1080, 2400, 1.0f), 2.63f, 0.005f);
    EXPECT_NEAR(touchScaleFor(1280, 720, 1.5f), 2.63f, 0.005f);
    EXPECT_NEAR(touchScaleFor(0, 0, 2.0f), 2.0f / 411.0f, 1e-6f);
}

TEST(TouchPlacementTest, PlacesButtonsInTheUsableAreaWithFloors) {
    TouchControls controls;
    TouchPlacement p = plainPlacement();
    p.scale = 0;  // taken as 1
    p.marginLeft = 40;
    p.marginTop = 30;
    controls.setLayout(oneButton(kTouchKey, 'x', 0, 0, 10), p);
    const TouchCircle c = controls.buttonRect(0);
    EXPECT_FLOAT_EQ(c.x, 40);
    EXPECT_FLOAT_EQ(c.y, 30);
    EXPECT_FLOAT_EQ(c.radius, 24);  // a radius below 24 dp is raised
    // A fixed joystick keeps one radius from the left and bottom edges.
    TouchLayout edge = oneButton(kTouchKey, 'x', 0.5f, 0.5f);
    edge.joystickX = 0;
    edge.joystickY = 1;
    edge.joystickRadius = 20;  // raised to 48
    controls.setLayout(edge, p);
    const TouchCircle j = controls.joystickPlacement();
    EXPECT_FLOAT_EQ(j.radius, 48);
    EXPECT_FLOAT_EQ(j.x, 48 + 40);
    EXPECT_FLOAT_EQ(j.y, (500 - 30) - 48 + 30);
    // Left-handed play mirrors the layout before it is placed.
    TouchLayout left = oneButton(kTouchKey, 'x', 0.85f, 0.5f);
    left.mirror();
    controls.setLayout(left, plainPlacement());
    EXPECT_NEAR(controls.buttonRect(0).x, 150, 1e-3);
    // The cancel zone sits over the attack button, 14% down.
    TouchLayout attack = oneButton(kTouchAttack, 0, 0.8f, 0.7f);
    controls.setLayout(attack, plainPlacement());
    const TouchCircle zone = controls.cancelZone();
    EXPECT_FLOAT_EQ(zone.x, 800);
    EXPECT_FLOAT_EQ(zone.y, 70);
    EXPECT_FLOAT_EQ(zone.radius, 32);
}

// The six hiding rules in their order: the first that applies decides.
TEST(TouchButtonsHidden, FirstRuleThatAppliesDecides) {
    struct Case {
        const char* what;
        uint8_t kind;
        bool menu, combat, safeOnly;
        bool collapsed, menuOpen, combatPossible, aimDragging, labelEmpty, covered;
        bool hidden;
    };
    const Case cases[] = {
        {"collapsed hides everything else", kTouchKey, false, false, false, true, true, true, false, false, false, true},
        {"collapsed keeps the collapse button", kTouchCollapse, true, false, false, true, false, false, false, false,
         true, false},
        {"menu button with the row closed", kTouchKey, true, false, false, false, false, true, false, false, false, true},
        {"menu button with the row open", kTouchKey, true, false, false, false, true, true, false, false, false, false},
        {"safe-only while combat is possible", kTouchTeleport, false, false, true, false, false, true, false, false,
         false, true},
        {"safe-only in the safe zone", kTouchTeleport, false, false, true, false, false, false, false, false, false,
         false},
        {"a plain button while aiming", kTouchKey, false, false, false, false, false, true, true, false, false, true},
        {"a combat button while aiming", kTouchSkill, false, true, false, false, false, true, true, false, false, false},
        {"a combat button in the safe zone", kTouchHunt, false, true, false, false, false, false, false, false, false,
         true},
        {"context without a label", kTouchContext, false, false, false, false, false, true, false, true, false, true},
        {"context with a label", kTouchContext, false, false, false, false, false, true, false, false, false, false},
        {"covered by a window", kTouchKey, false, false, false, false, false, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        TouchControls controls;
        TouchLayout layout;
        layout.joystickRadius = 60;
        // A skill button to aim with, then the button under test.
        addTouchButton(layout, "aim", kTouchSkill, '1', 0.2f, 0.2f, 30, "1", true, false, false);
        addTouchButton(layout, "b", c.kind, 'x', 0.6f, 0.5f, 30, "B", c.combat, c.safeOnly, c.menu);
        const bool possible = c.combatPossible;
        controls.combatPossible = [possible] { return possible; };
        const bool empty = c.labelEmpty;
        controls.contextLabel = [empty] { return std::string(empty ? "" : "Pegar"); };
        const bool covered = c.covered;
        controls.pointOnInterface = [covered](int x, int y) { return covered && x == 600 && y == 250; };
        controls.aimSkill = [](int, float, float, float) {};
        controls.setLayout(layout, plainPlacement());
        if (c.aimDragging) {
            controls.touch(finger(0, 7, 200, 100, 0));
            controls.touch(finger(1, 7, 300, 100, 0.05));
            ASSERT_TRUE(controls.aimDragging()) << c.what;
        }
        controls.collapsed = c.collapsed;
        controls.menuOpen = c.menuOpen;
        EXPECT_EQ(controls.buttonHidden(1), c.hidden) << c.what;
    }
}

TEST(TouchButtonsLabel, PageShiftModesAndOutOfRange) {
    TouchControls controls;
    TouchLayout layout;
    layout.joystickRadius = 60;
    addTouchButton(layout, "s5", kTouchSkill, '5', 0.1f, 0.1f, 30, "5", true, false, false);
    addTouchButton(layout, "s1", kTouchSkill, '1', 0.2f, 0.1f, 30, "1", true, false, false);
    addTouchButton(layout, "mode", kTouchTargetMode, 0, 0.3f, 0.1f, 30, "Monstros", false, false, false);
    addTouchButton(layout, "hide", kTouchCollapse, 0, 0.4f, 0.1f, 30, "Ocultar", false, false, false);
    addTouchButton(layout, "page", kTouchPage, 0, 0.5f, 0.1f, 30, "I", false, false, false);
    controls.setLayout(layout, plainPlacement());
    EXPECT_EQ(controls.buttonLabel(0), "5");
    controls.page = 1;
    EXPECT_EQ(controls.buttonLabel(0), "0");
    EXPECT_EQ(controls.buttonKey(0), '0');
    EXPECT_EQ(controls.buttonLabel(1), "6");
    EXPECT_EQ(controls.buttonLabel(4), "II");
    controls.targetMode = 1;
    EXPECT_EQ(controls.buttonLabel(2), "S\xC3\xB3 alvo");
    controls.collapsed = true;
    EXPECT_EQ(controls.buttonLabel(3), "Mostrar");
    EXPECT_EQ(controls.buttonLabel(9), "");
    EXPECT_EQ(controls.buttonKey(-1), 0);
}

TEST(TouchGestures, TapOnTheWorldClicksAndLongPressIsARightPress) {
    TouchControls controls;
    int manual = 0;
    controls.manualInput = [&] { ++manual; };
    controls.setLayout(oneButton(kTouchKey, 'x', 0.9f, 0.1f), plainPlacement());
    EXPECT_EQ(seen(controls.touch(finger(0, 1, 500.4f, 200.6f, 10.0))), (std::vector<Seen>{{2, 0, 500, 201, 0, 0}}));
    EXPECT_TRUE(controls.update(10.1, false, 0, 0).empty());
    const std::vector<StepEvent> tap = controls.touch(finger(2, 1, 503, 203, 10.1));
    EXPECT_EQ(seen(tap), (std::vector<Seen>{{2, 0, 500, 201, 0, 0}, {0, 1, 500, 201, 0, 0}, {1, 1, 500, 201, 0, 0}}));
    EXPECT_EQ(tap[0].width, 1000);
    EXPECT_EQ(tap[0].height, 500);
    EXPECT_EQ(manual, 1);

    controls.touch(finger(0, 2, 300, 300, 20.0));
    EXPECT_TRUE(controls.update(20.3, false, 0, 0).empty());
    EXPECT_EQ(seen(controls.update(20.45, false, 0, 0)),
              (std::vector<Seen>{{2, 0, 300, 300, 0, 0}, {0, 3, 300, 300, 0, 0}}));
    EXPECT_EQ(seen(controls.touch(finger(2, 2, 302, 301, 20.5))), (std::vector<Seen>{{1, 3, 302, 301, 0, 0}}));
}

TEST(TouchGestures, ALongPressOnTheInterfaceOpensTheUsePopupOnLift) {
    TouchControls controls;
    controls.pointOnInterface = [](int x, int) { return x < 100; };
    int useX = -1, useY = -1;
    controls.openUse = [&](int x, int y) { useX = x, useY = y; };
    controls.setLayout(oneButton(kTouchKey, 'x', 0.9f, 0.1f), plainPlacement());
    controls.touch(finger(0, 1, 50, 60, 0));
    EXPECT_TRUE(controls.update(0.5, false, 0, 0).empty());
    EXPECT_TRUE(controls.touch(finger(2, 1, 52, 61, 0.6)).empty());
    EXPECT_EQ(useX, 52);
    EXPECT_EQ(useY, 61);
}

TEST(TouchGestures, DragThenSecondFingerPinchesAndAThirdIsIgnored) {
    TouchControls controls;
    controls.setLayout(oneButton(kTouchKey, 'x', 0.9f, 0.1f), plainPlacement());
    controls.touch(finger(0, 1, 400, 250, 0));
    EXPECT_TRUE(controls.touch(finger(1, 1, 410, 250, 0.05)).empty());  // within 12 dp
    EXPECT_EQ(seen(controls.touch(finger(1, 1, 420, 250, 0.1))),
              (std::vector<Seen>{{2, 0, 400, 250, 0, 0}, {0, 1, 400, 250, 0, 0}, {2, 0, 420, 250, 0, 0}}));
    // A second finger lets go of the held left button and starts a pinch.
    EXPECT_EQ(seen(controls.touch(finger(0, 2, 520, 250, 0.2))), (std::vector<Seen>{{1, 1, 420, 250, 0, 0}}));
    EXPECT_TRUE(controls.touch(finger(0, 3, 700, 400, 0.25)).empty());
    // Spreading by twice the step zooms in twice.
    EXPECT_EQ(seen(controls.touch(finger(1, 2, 520 + 72, 250, 0.3))),
              (std::vector<Seen>{{3, 0, 506, 250, 0, 1}, {3, 0, 506, 250, 0, 1}}));
    EXPECT_EQ(seen(controls.touch(finger(1, 2, 520 + 30, 250, 0.35))), (std::vector<Seen>{{3, 0, 485, 250, 0, -1}}));
    EXPECT_TRUE(controls.touch(finger(2, 2, 550, 250, 0.4)).empty());
    EXPECT_TRUE(controls.touch(finger(2, 1, 420, 250, 0.4)).empty());
    EXPECT_TRUE(controls.touch(finger(2, 3, 700, 400, 0.4)).empty());
}

TEST(TouchGestures, PotionTapUsesItAndHoldOpensTheChoice) {
    TouchControls controls;
    int slot = -1;
    float px = 0, py = 0;
    controls.potionPicker = [&](int s, float x, float y) { slot = s, px = x, py = y; };
    controls.setLayout(oneButton(kTouchKey, 'w', 0.5f, 0.5f), plainPlacement());
    EXPECT_TRUE(controls.touch(finger(0, 1, 505, 250, 0)).empty());
    EXPECT_TRUE(controls.update(0.2, false, 0, 0).empty());
    EXPECT_EQ(seen(controls.touch(finger(2, 1, 505, 250, 0.2))),
              (std::vector<Seen>{{4, 0, 0, 0, 'w', 0}, {5, 0, 0, 0, 'w', 0}}));
    EXPECT_EQ(slot, -1);

    controls.touch(finger(0, 2, 505, 250, 1.0));
    EXPECT_TRUE(controls.update(1.5, false, 0, 0).empty());
    EXPECT_EQ(slot, 1);
    EXPECT_FLOAT_EQ(px, 500);
    EXPECT_FLOAT_EQ(py, 250);
    EXPECT_TRUE(controls.touch(finger(2, 2, 505, 250, 1.6)).empty());
}

// Two potion buttons: a second one pressed while the first waits for its
// tap or its choice goes down with its press and up with its lift (the key
// never stays held), and the first still uses its potion on its own lift.
TEST(TouchGestures, ASecondPotionButtonPressedWhileOneWaitsGoesUpOnItsLift) {
    TouchControls controls;
    controls.potionPicker = [](int, float, float) {};
    TouchLayout layout = oneButton(kTouchKey, 'q', 0.3f, 0.5f);
    addTouchButton(layout, "w", kTouchKey, 'w', 0.7f, 0.5f, 30, "W", false, false, false);
    controls.setLayout(layout, plainPlacement());
    EXPECT_TRUE(controls.touch(finger(0, 1, 300, 250, 0)).empty());
    EXPECT_EQ(seen(controls.touch(finger(0, 2, 700, 250, 0.05))), (std::vector<Seen>{{4, 0, 0, 0, 'w', 0}}));
    EXPECT_EQ(seen(controls.touch(finger(2, 2, 700, 250, 0.1))), (std::vector<Seen>{{5, 0, 0, 0, 'w', 0}}));
    EXPECT_EQ(seen(controls.touch(finger(2, 1, 300, 250, 0.2))),
              (std::vector<Seen>{{4, 0, 0, 0, 'q', 0}, {5, 0, 0, 0, 'q', 0}}));
}

// A new layout (a turned phone, a changed setting) while fingers hold its
// buttons: the key held down goes up with the next events, and the aim and
// potion presses end there without a use; their fingers' lifts then find
// no button of theirs, even where the new layout has fewer buttons.
TEST(TouchGestures, ANewLayoutEndsThePressesOfTheOldOne) {
    TouchControls controls;
    int potionChoice = -1;
    std::vector<int> used;
    controls.potionPicker = [&](int slot, float, float) { potionChoice = slot; };
    controls.useSkillKey = [&](int key) { used.push_back(key); };
    controls.aimSkill = [&](int key, float, float, float) { used.push_back(key); };
    controls.combatPossible = [] { return true; };
    TouchLayout layout = oneButton(kTouchKey, 'c', 0.1f, 0.5f);
    addTouchButton(layout, "usar3", kTouchSkill, '3', 0.4f, 0.5f, 30, "3", true, false, false);
    addTouchButton(layout, "pocaoE", kTouchKey, 'e', 0.7f, 0.5f, 30, "E", false, false, false);
    controls.setLayout(layout, plainPlacement());
    EXPECT_EQ(seen(controls.touch(finger(0, 1, 100, 250, 0))), (std::vector<Seen>{{4, 0, 0, 0, 'c', 0}}));
    controls.touch(finger(0, 2, 400, 250, 0));
    controls.touch(finger(0, 3, 700, 250, 0));
    ASSERT_EQ(controls.aimButton(), 1);

    controls.setLayout(oneButton(kTouchKey, 'v', 0.9f, 0.9f), plainPlacement());
    EXPECT_EQ(controls.aimButton(), -1);
    EXPECT_EQ(seen(controls.update(1.0, false, 0, 0)), (std::vector<Seen>{{5, 0, 0, 0, 'c', 0}}));
    EXPECT_EQ(potionChoice, -1) << "the potion press ended with the old layout";
    EXPECT_TRUE(controls.update(1.1, false, 0, 0).empty()) << "the key goes up once";
    controls.touch(finger(1, 2, 480, 250, 1.2));
    for (const int64_t id : {1, 2, 3}) EXPECT_TRUE(controls.touch(finger(2, id, 400, 250, 1.3)).empty()) << id;
    EXPECT_TRUE(used.empty());
}

struct SkillHarness {
    TouchControls controls;
    std::vector<int> used;
    std::vector<std::string> aimed;
    std::vector<std::string> holds;
    std::vector<int> buzz;
    explicit SkillHarness(float dragThreshold = 12) {
        TouchLayout layout;
        layout.joystickRadius = 60;
        addTouchButton(layout, "ataque", kTouchAttack, 0, 0.8f, 0.7f, 40, "Atacar", true, false, false);
        addTouchButton(layout, "usar3", kTouchSkill, '3', 0.5f, 0.7f, 30, "3", true, false, false);
        controls.combatPossible = [] { return true; };
        controls.useSkillKey = [this](int key) { used.push_back(key); };
        controls.aimSkill = [this](int key, float dx, float dy, float s) {
            char text[64];
            std::snprintf(text, sizeof text, "%c %.2f %.2f %.2f", key, dx, dy, s);
            aimed.emplace_back(text);
        };
        controls.holdSkill = [this](int key, bool down) {
            holds.push_back(std::to_string(key) + (down ? " down" : " up"));
            return true;
        };
        controls.vibrate = [this](int ms) { buzz.push_back(ms); };
        TouchPlacement placement = plainPlacement();
        placement.dragThreshold = dragThreshold;
        controls.setLayout(layout, placement);
    }
};

// A finger on a skill button starts to aim once it is farther from the
// centre than the larger of 1.5 drag thresholds and the button's radius;
// at that distance exactly it is still a tap.
TEST(TouchGestures, AimingStartsPastTheDragDistance) {
    struct Case {
        float threshold;  // dp; the button's radius is 30
        float x, y;       // the finger's move, from the centre (500, 350)
        bool dragging;
    } cases[] = {
        {12, 530, 350, false}, {12, 531, 350, true}, {12, 500, 320, false},
        {12, 500, 319, true},  {24, 536, 350, false}, {24, 537, 350, true},
    };
    for (const Case& c : cases) {
        SkillHarness h(c.threshold);
        h.controls.touch(finger(0, 1, 500, 350, 0));
        h.controls.touch(finger(1, 1, c.x, c.y, 0.05));
        EXPECT_EQ(h.controls.aimDragging(), c.dragging) << c.threshold << " " << c.x << "," << c.y;
    }
}

TEST(TouchGestures, SkillTapUsesDragAimsAndTheCancelZoneCancels) {
    SkillHarness h;
    // Skill button centre (500, 350); a short tap uses the key once.
    h.controls.touch(finger(0, 1, 500, 350, 0));
    h.controls.touch(finger(2, 1, 501, 350, 0.1));
    EXPECT_EQ(h.used, (std::vector<int>{'3'}));
    // A drag 55 px to the right (full strength at 110 px) casts aimed.
    h.controls.touch(finger(0, 2, 500, 350, 1));
    h.controls.touch(finger(1, 2, 555, 350, 1.05));
    EXPECT_TRUE(h.controls.aimDragging());
    h.controls.touch(finger(2, 2, 555, 350, 1.1));
    EXPECT_EQ(h.aimed, (std::vector<std::string>{"3 1.00 0.00 0.50"}));
    // Dragged into the cancel zone (over the attack button, 14% down): nothing.
    h.controls.touch(finger(0, 3, 500, 350, 2));
    h.controls.touch(finger(1, 3, 800, 75, 2.05));
    EXPECT_TRUE(h.controls.aimVector().inCancelZone);
    h.controls.touch(finger(2, 3, 800, 75, 2.1));
    EXPECT_EQ(h.aimed.size(), 1u);
    EXPECT_EQ(h.used.size(), 1u);
    EXPECT_EQ(h.buzz.back(), 30);
    EXPECT_TRUE(h.holds.empty());
}

TEST(TouchGestures, HeldSkillRepeatsAndItsReleaseEndsItWithoutAUse) {
    SkillHarness h;
    h.controls.touch(finger(0, 1, 500, 350, 0));
    h.controls.update(0.2, false, 0, 0);
    EXPECT_TRUE(h.holds.empty());
    h.controls.update(0.31, false, 0, 0);
    EXPECT_EQ(h.holds, (std::vector<std::string>{std::to_string('3') + " down"}));
    EXPECT_EQ(h.controls.holdButton(), 1);
    h.controls.touch(finger(2, 1, 500, 350, 1.0));
    EXPECT_EQ(h.holds.back(), std::to_string('3') + " up");
    EXPECT_TRUE(h.used.empty());
    EXPECT_TRUE(h.aimed.empty());
    // The attack button holds at once; a vertical swipe flips the skill page.
    h.controls.touch(finger(0, 2, 800, 350, 2));
    EXPECT_EQ(h.holds.back(), "0 down");
    h.controls.touch(finger(1, 2, 800, 309, 2.1));
    EXPECT_EQ(h.controls.page, 1);
    EXPECT_EQ(h.holds.back(), "0 down");  // still on the button
    h.controls.touch(finger(2, 2, 800, 309, 2.2));
    EXPECT_EQ(h.holds.back(), "0 up");
}

TEST(TouchGestures, ForcedModeHoldsCtrlUntilItReturns) {
    TouchControls controls;
    controls.setLayout(oneButton(kTouchTargetMode, 0, 0.5f, 0.5f), plainPlacement());
    const auto press = [&](double t) {
        std::vector<StepEvent> out = controls.touch(finger(0, 1, 500, 250, t));
        const std::vector<StepEvent> up = controls.touch(finger(2, 1, 500, 250, t + 0.05));
        out.insert(out.end(), up.begin(), up.end());
        return seen(out);
    };
    EXPECT_TRUE(press(0).empty());
    EXPECT_EQ(controls.buttonLabel(0), "S\xC3\xB3 alvo");
    EXPECT_EQ(press(1), (std::vector<Seen>{{4, 0, 0, 0, 272, 0}}));
    EXPECT_EQ(press(2), (std::vector<Seen>{{5, 0, 0, 0, 272, 0}}));
    EXPECT_EQ(controls.buttonLabel(0), "Monstros");
}

TEST(TouchGestures, JoystickTakesItsFingerAndWalksAheadOfTheHero) {
    TouchControls controls;
    int manual = 0;
    controls.manualInput = [&] { ++manual; };
    TouchLayout layout = oneButton(kTouchKey, 'm', 0.1f, 0.8f);  // a menu button over the joystick
    layout.buttons[0].menu = true;
    controls.setLayout(layout, plainPlacement());
    const TouchCircle j = controls.joystickPlacement();  // (100, 400), r 60
    // The hidden menu button lets the finger fall through to the joystick.
    EXPECT_TRUE(controls.touch(finger(0, 1, j.x, j.y, 0)).empty());
    EXPECT_TRUE(controls.joystickHeld());
    EXPECT_FALSE(controls.joystickAccepts(j.x + 1.4f * j.radius + 1, j.y));
    // Inside the dead zone: no walk.
    controls.touch(finger(1, 1, j.x + 5, j.y, 0.1));
    EXPECT_TRUE(controls.update(0.1, true, 500, 250).empty());
    // Full right: walk point one reach (0.16 x 500 = 80 px) right of the hero.
    controls.touch(finger(1, 1, j.x + 120, j.y, 0.2));
    EXPECT_FLOAT_EQ(controls.joystickVectorX(), 1);
    EXPECT_EQ(seen(controls.update(0.2, true, 500, 250)),
              (std::vector<Seen>{{2, 0, 580, 250, 0, 0}, {0, 1, 580, 250, 0, 0}}));
    EXPECT_EQ(seen(controls.update(0.24, true, 500, 250)), (std::vector<Seen>{{2, 0, 580, 250, 0, 0}}));
    EXPECT_TRUE(controls.walking());
    EXPECT_EQ(manual, 2);
    // The hero off the screen (a map loading) neither moves the walk point
    // nor lets go of it while the finger still leans.
    EXPECT_TRUE(controls.update(0.26, false, 500, 250).empty());
    EXPECT_TRUE(controls.walking());
    // Lifting the finger lets go of the left button at the walk point.
    EXPECT_EQ(seen(controls.touch(finger(2, 1, j.x + 120, j.y, 0.3))), (std::vector<Seen>{{1, 1, 580, 250, 0, 0}}));
    EXPECT_FALSE(controls.walking());
    // Held again, a finger back in the dead zone stops the walk on the next
    // update, finger still down.
    controls.touch(finger(0, 2, j.x, j.y, 0.4));
    controls.touch(finger(1, 2, j.x, j.y - 120, 0.5));
    EXPECT_EQ(seen(controls.update(0.5, true, 500, 250)),
              (std::vector<Seen>{{2, 0, 500, 170, 0, 0}, {0, 1, 500, 170, 0, 0}}));
    controls.touch(finger(1, 2, j.x, j.y + 5, 0.6));
    EXPECT_EQ(seen(controls.update(0.6, true, 500, 250)), (std::vector<Seen>{{1, 1, 500, 170, 0, 0}}));
    EXPECT_FALSE(controls.walking());
    EXPECT_TRUE(controls.joystickHeld());
}

TEST(TouchGestures, FloatingJoystickCentresOnTheFingerInTheLowerLeftThird) {
    TouchControls controls;
    TouchPlacement p = plainPlacement();
    p.joystickMode = 1;
    controls.setLayout(oneButton(kTouchKey, 'x', 0.9f, 0.1f), p);
    EXPECT_FALSE(controls.floatingCentreSet());
    EXPECT_FALSE(controls.joystickAccepts(400, 400));  // right of the left third
    EXPECT_FALSE(controls.joystickAccepts(100, 150));  // above 40% of the height
    // Near the left edge the centre keeps one radius from it.
    controls.touch(finger(0, 4, 20, 480, 0));
    ASSERT_TRUE(controls.joystickHeld());
    const TouchCircle c = controls.joystickPlacement();
    EXPECT_FLOAT_EQ(c.x, 60);
    EXPECT_FLOAT_EQ(c.y, 440);
    controls.touch(finger(2, 4, 20, 480, 0.1));
    EXPECT_FALSE(controls.floatingCentreSet());
    p.joystickMode = 2;
    controls.setLayout(oneButton(kTouchKey, 'x', 0.9f, 0.1f), p);
    EXPECT_FALSE(controls.joystickAccepts(100, 400));
}

TEST(TouchCooldownMask, EmptyAtZeroAndFullDiscAtOne) {
    const std::vector<uint8_t> none = cooldownPieMask(64, 0);
    ASSERT_EQ(none.size(), 64u * 64u * 4u);
    for (size_t i = 3; i < none.size(); i += 4) ASSERT_EQ(none[i], 0);
    const std::vector<uint8_t> full = cooldownPieMask(64, 1);
    const auto alpha = [&](const std::vector<uint8_t>& img, int row, int col) { return img[(row * 64 + col) * 4 + 3]; };
    EXPECT_EQ(alpha(full, 32, 32), 255);
    EXPECT_EQ(alpha(full, 0, 0), 0);    // outside the circle
    EXPECT_EQ(alpha(full, 32, 0), 0);   // beyond R = 30.5 from the centre
    EXPECT_EQ(alpha(full, 32, 2), 255);  // just inside it
    // A quarter covers the upper right only (12 to 3 o'clock, clockwise).
    const std::vector<uint8_t> quarter = cooldownPieMask(64, 0.25f);
    EXPECT_EQ(alpha(quarter, 16, 48), 255);
    EXPECT_EQ(alpha(quarter, 16, 16), 0);
    EXPECT_EQ(alpha(quarter, 48, 48), 0);
}

}  // namespace
}  // namespace ovira::client
