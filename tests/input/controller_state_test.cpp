// The controller layer: what presses, triggers and the right stick turn
// into, the second row under the modifier, the dead zone and the virtual
// cursor's hops between click regions.
#include "input/controller_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovira::client {
namespace {

// The codes expected below rely on these default bindings, such as 4 for B, 2 for X and 6 for the
// right trigger.
ControllerState defaultState() {
    ControllerState state;
    defaultControllerBindings(state.bindings);
    return state;
}

ControllerEvent action(uint8_t code, bool down) {
    ControllerEvent e;
    e.kind = ControllerEvent::Action;
    e.action = code;
    e.down = down ? 1 : 0;
    return e;
}

// param depends on the kind: Move takes a direction (0 up, 1 right, 2 down, 3 left), Scroll takes
// 1 or -1, and the other kinds used here take 0.
ControllerEvent nav(uint8_t kind, bool down, int param) {
    ControllerEvent e;
    e.kind = kind;
    e.down = down ? 1 : 0;
    e.param = param;
    return e;
}

// The modifier adds 5 to a first-row skill code, so 3 becomes 8 and 6 becomes 11. This comes
// before the button's own window: up on the d-pad gives the character window for a potion, but
// skill7 for skill2.
TEST(ControllerLayer, SecondRowUnderTheModifier) {
    struct Case {
        int button;
        uint8_t bound;
        uint8_t expected;
    };
    const Case cases[] = {
        {kPadUp, kPadActionPotionQ, kPadActionCharacter},  // the d-pad gives windows whatever it holds
        {kPadUp, 3, 8},                                    // skill2 becomes skill7
        {kPadB, 4, 9},                                     // skill3 becomes skill8
        {kPadRT, 6, 11},                                   // skill5 becomes skill10
        {kPadRB, 7, 7},                                    // skill6 has no second row
        {kPadLB, kPadActionPickUp, kPadActionHunt},
        {kPadSelect, kPadActionInventory, kPadActionGroundNames},
        {kPadDown, kPadActionPotionE, kPadActionChat},
        {kPadLeft, kPadActionNextTarget, kPadActionMap},
        {kPadRight, kPadActionModifier, kPadActionModifier},  // the modifier stays itself
        {kPadStart, kPadActionMenu, kPadActionMenu},
    };
    for (const Case& c : cases) {
        // The other buttons stay at 0, so the result can come only from the binding under test.
        ControllerBindings bindings{};
        bindings[static_cast<size_t>(c.button)] = c.bound;
        EXPECT_EQ(effectiveControllerAction(bindings, c.button, true), c.expected) << c.button << " " << int(c.bound);
        EXPECT_EQ(effectiveControllerAction(bindings, c.button, false), c.bound);
    }
}

// A press records the action it resolved to, and the release sends that recorded action. Working
// it out again would release a skill that was never pressed and leave the pressed one down.
TEST(ControllerLayer, AHeldButtonKeepsItsActionAcrossTheModifier) {
    ControllerState state = defaultState();
    EXPECT_EQ(controllerButtonEvent(state, kPadB, true, false), ControllerEvents{action(4, true)});
    // A second press while held gives nothing.
    EXPECT_TRUE(controllerButtonEvent(state, kPadB, true, false).empty());
    EXPECT_EQ(controllerButtonEvent(state, kPadLT, true, false), ControllerEvents{action(kPadActionModifier, true)});
    EXPECT_TRUE(state.modifier);
    // B still releases skill3, not skill8.
    EXPECT_EQ(controllerButtonEvent(state, kPadB, false, false), ControllerEvents{action(4, false)});
    // X is bound to 2 and the modifier adds 5, giving 7; its release still sends 7 although the
    // modifier is up by then.
    EXPECT_EQ(controllerButtonEvent(state, kPadX, true, false), ControllerEvents{action(7, true)});
    EXPECT_EQ(controllerButtonEvent(state, kPadLT, false, false), ControllerEvents{action(kPadActionModifier, false)});
    EXPECT_FALSE(state.modifier);
    EXPECT_EQ(controllerButtonEvent(state, kPadX, false, false), ControllerEvents{action(7, false)});
}

// The last argument turns navigation on, which replaces the bindings of these buttons with fixed
// events. Close, Scroll and Move act once on the press, so their release is silent.
TEST(ControllerLayer, NavigationPressesAndTheirReleases) {
    struct Case {
        int button;
        ControllerEvent press;
        bool releaseEvent;  // choose, use and spare report their release
    };
    const Case cases[] = {
        {kPadA, nav(ControllerEvent::Choose, true, 0), true},   {kPadB, nav(ControllerEvent::Close, true, 0), false},
        {kPadStart, nav(ControllerEvent::Close, true, 0), false}, {kPadX, nav(ControllerEvent::Use, true, 0), true},
        {kPadY, nav(ControllerEvent::Spare, true, 0), true},    {kPadLB, nav(ControllerEvent::Scroll, true, 1), false},
        {kPadRB, nav(ControllerEvent::Scroll, true, -1), false}, {kPadUp, nav(ControllerEvent::Move, true, 0), false},
        {kPadRight, nav(ControllerEvent::Move, true, 1), false}, {kPadDown, nav(ControllerEvent::Move, true, 2), false},
        {kPadLeft, nav(ControllerEvent::Move, true, 3), false},
    };
    for (const Case& c : cases) {
        ControllerState state = defaultState();
        EXPECT_EQ(controllerButtonEvent(state, c.button, true, true), ControllerEvents{c.press}) << c.button;
        const ControllerEvents released = controllerButtonEvent(state, c.button, false, true);
        if (c.releaseEvent) {
            EXPECT_EQ(released, ControllerEvents{nav(c.press.kind, false, 0)}) << c.button;
        } else {
            EXPECT_TRUE(released.empty()) << c.button;
        }
    }
    // Select keeps its bound action while navigating.
    ControllerState state = defaultState();
    EXPECT_EQ(controllerButtonEvent(state, kPadSelect, true, true),
              ControllerEvents{action(kPadActionInventory, true)});
}

// Between the press and release limits the previous state stands, so a value trembling around one
// threshold does not send repeated events.
TEST(ControllerLayer, TriggersAndTheStickFlickHaveHysteresis) {
    ControllerState state = defaultState();
    // false selects the right trigger. The same 0.5 gives nothing before the press because it is
    // under 0.55, and nothing after it because it is still over 0.35.
    EXPECT_TRUE(controllerTriggerEvent(state, false, 0.5f, false).empty());
    EXPECT_EQ(controllerTriggerEvent(state, false, 0.56f, false), ControllerEvents{action(6, true)});
    EXPECT_TRUE(controllerTriggerEvent(state, false, 0.5f, false).empty());
    EXPECT_EQ(controllerTriggerEvent(state, false, 0.34f, false), ControllerEvents{action(6, false)});
    EXPECT_EQ(controllerTriggerEvent(state, false, 0.56f, false), ControllerEvents{action(6, true)});
    // Each threshold itself is on the quiet side: 0.55 does not press, 0.35
    // does not release, a flick of 0.7 does not fire and 0.3 does not re-arm.
    ControllerState edge = defaultState();
    EXPECT_TRUE(controllerTriggerEvent(edge, false, 0.55f, false).empty());
    EXPECT_EQ(controllerTriggerEvent(edge, false, 0.56f, false), ControllerEvents{action(6, true)});
    EXPECT_TRUE(controllerTriggerEvent(edge, false, 0.35f, false).empty());
    EXPECT_EQ(controllerTriggerEvent(edge, false, 0.34f, false), ControllerEvents{action(6, false)});
    EXPECT_TRUE(edge.stickFlick(0.7f, 0, false).empty());
    EXPECT_EQ(edge.stickFlick(0.71f, 0, false), ControllerEvents{action(kPadActionNextTarget, true)});
    EXPECT_TRUE(edge.stickFlick(0.3f, 0, false).empty());
    EXPECT_TRUE(edge.stickFlick(0.8f, 0, false).empty());

    // Fires once at 0.8, again only after falling below 0.3.
    EXPECT_EQ(state.stickFlick(0.8f, 0, false), ControllerEvents{action(kPadActionNextTarget, true)});
    EXPECT_FLOAT_EQ(state.flickX, 1.0f);
    EXPECT_TRUE(state.stickFlick(0.8f, 0, false).empty());
    // 0.5 is too high to re-arm, so the next 0.8 is silent; 0.2 then re-arms without an event of
    // its own.
    EXPECT_TRUE(state.stickFlick(0.5f, 0, false).empty());
    EXPECT_TRUE(state.stickFlick(0.8f, 0, false).empty());
    EXPECT_TRUE(state.stickFlick(0.2f, 0, false).empty());
    // In navigation the flick moves the cursor; screen y grows downwards.
    EXPECT_EQ(state.stickFlick(0.1f, -0.9f, true), ControllerEvents{nav(ControllerEvent::Move, true, 0)});
    state.stickFlick(0, 0, true);
    // The axis with the larger deflection sets the direction: 0.9 to the left beats 0.3 down.
    EXPECT_EQ(state.stickFlick(-0.9f, 0.3f, true), ControllerEvents{nav(ControllerEvent::Move, true, 3)});
}

// The zone is measured on the stick's length, not on each axis, and the remaining range is
// stretched back to 0..1: length 0.6 with zone 0.2 gives (0.6 - 0.2) / (1 - 0.2) = 0.5. Longer
// results are cut to 1, and a negative zone acts as 0. With the zone capped at 0.95, 0.975 gives
// 0.025 / 0.05 = 0.5.
TEST(ControllerLayer, RadialDeadZone) {
    struct Case {
        float x, y, zone;
        float outX, outY;
    };
    const Case cases[] = {
        {0.2f, 0, 0.2f, 0, 0},        {0.6f, 0, 0.2f, 0.5f, 0},     {1.0f, 0, 0.2f, 1.0f, 0},
        {0, -1.4f, 0.2f, 0, -1.0f},   {0.6f, 0.8f, 0.2f, 0.6f, 0.8f}, {0.95f, 0, 1.5f, 0, 0},  // zone capped at 0.95
        {0.975f, 0, 1.5f, 0.5f, 0},   {0.3f, 0, -1.0f, 0.3f, 0},
    };
    for (const Case& c : cases) {
        // Starting at -9 proves that zeros are written inside the zone, not that the outputs were
        // left alone.
        float x = -9, y = -9;
        radialDeadZone(c.x, c.y, c.zone, x, y);
        EXPECT_NEAR(x, c.outX, 1e-5) << c.x << "," << c.y << " zone " << c.zone;
        EXPECT_NEAR(y, c.outY, 1e-5) << c.x << "," << c.y << " zone " << c.zone;
    }
}

// Results are indexes into the list, with -1 for no region. The usable centres are (10, 10), (110,
// 10), (210, 10) and (110, 110), and directions are numbered as for Move.
TEST(ControllerLayer, CursorHopsBetweenRegions) {
    // Three buttons in a row and one below; a flat one is ignored.
    const std::vector<PadRect> rects = {
        {0, 0, 20, 20}, {100, 0, 20, 20}, {200, 0, 20, 20}, {100, 100, 20, 20}, {150, 150, 0, 40},
    };
    EXPECT_EQ(nextRegionInDirection(rects, 10, 10, 1), 1);
    EXPECT_EQ(nextRegionInDirection(rects, 110, 10, 1), 2);
    EXPECT_EQ(nextRegionInDirection(rects, 210, 10, 1), -1);
    EXPECT_EQ(nextRegionInDirection(rects, 110, 10, 2), 3);
    EXPECT_EQ(nextRegionInDirection(rects, 110, 110, 0), 1);
    EXPECT_EQ(nextRegionInDirection(rects, 10, 10, 3), -1);
    // A centre only one pixel ahead does not count.
    EXPECT_EQ(nextRegionInDirection({{0, 10, 20, 0.5f}}, 10, 9.25f, 2), -1);
    // The centre lies at 10 + 0.5 / 2 = 10.25, so it is exactly 1 ahead of 9.25 and refused, but
    // 1.25 ahead of 9.0 and taken.
    EXPECT_EQ(nextRegionInDirection({{0, 10, 20, 0.5f}}, 10, 9.0f, 2), 0);

    EXPECT_EQ(nearestRegion(rects, 105, 5), 1);    // inside
    EXPECT_EQ(nearestRegion(rects, 60, 12), 0);    // first of equals
    // The flat region at (150, 150) is closer to this point, but without a width it cannot be
    // chosen.
    EXPECT_EQ(nearestRegion(rects, 160, 200), 3);
    EXPECT_EQ(nearestRegion({{5, 5, 0, 10}}, 5, 5), -1);
}

TEST(ControllerLayer, SmallTables) {
    // contextButtonMode: distance, context kind.
    EXPECT_EQ(contextButtonMode(-1, 5), 2);
    // With kind 5 a distance of 1 gives mode 1, while 3 falls back to the kind's own mode, the
    // same as for -1. With kind 0 even a distance of 5 gives mode 1.
    EXPECT_EQ(contextButtonMode(1, 5), 1);
    EXPECT_EQ(contextButtonMode(3, 5), 2);
    EXPECT_EQ(contextButtonMode(-1, 7), 3);
    EXPECT_EQ(contextButtonMode(5, 0), 1);
    EXPECT_EQ(contextButtonMode(-1, 0), 0);
    EXPECT_EQ(controllerPotionSlot(12), 0);
    EXPECT_EQ(controllerPotionSlot(14), 2);
    EXPECT_EQ(controllerPotionSlot(15), -1);
    // Skill codes run one ahead of the skill number, so code 10 is skill 9 on key 9, and code 11
    // is skill 10 on key 0. An action without a digit gives the number 0, not the character '0'.
    EXPECT_EQ(bindingDigitKey(2), '1');
    EXPECT_EQ(bindingDigitKey(10), '9');
    EXPECT_EQ(bindingDigitKey(11), '0');
    EXPECT_EQ(bindingDigitKey(1), 0);
    // The negative end of a 16-bit axis is one step longer, yet both ends must give exactly full
    // deflection.
    EXPECT_EQ(controllerAxisValue(32767), 1.0f);
    EXPECT_EQ(controllerAxisValue(-32768), -1.0f);

    float x = 0, y = 0;
    // Full deflection moves the cursor by 76.8 on both axes, and a negative y moves it up.
    stickCursor(300, 200, 1, -1, 640, 480, x, y);
    EXPECT_FLOAT_EQ(x, 300 + 76.8f);
    EXPECT_FLOAT_EQ(y, 200 - 76.8f);
    // 630 + 76.8 would leave the 640 wide screen, so x stops at 639; 10 - 76.8 stops at 0.
    stickCursor(630, 10, 1, -1, 640, 480, x, y);
    EXPECT_FLOAT_EQ(x, 639);
    EXPECT_FLOAT_EQ(y, 0);
}

// The calls before reset set the modifier, a held action, a navigation press, a trigger and a
// spent flick, so that each check below has something to clear or keep.
TEST(ControllerLayer, ResetKeepsBindingsAndNavigationKinds) {
    ControllerState state = defaultState();
    controllerButtonEvent(state, kPadLT, true, false);
    controllerButtonEvent(state, kPadA, true, true);
    controllerTriggerEvent(state, true, 0.9f, false);
    state.stickFlick(0.9f, 0, false);
    state.reset();
    EXPECT_FALSE(state.modifier);
    // A held action of 0 means nothing is down, which is why the late release at the end is
    // silent.
    EXPECT_EQ(state.heldAction[kPadLT], 0);
    EXPECT_EQ(state.navigationHeld[kPadA], 0);
    EXPECT_EQ(state.navigationKind[kPadA], ControllerEvent::Choose);
    EXPECT_FALSE(state.triggerHeld[0]);
    // The flick is armed again although the stick was never reported back at rest.
    EXPECT_TRUE(state.flickArmed);
    EXPECT_EQ(state.bindings[kPadA], kPadActionContext);
    // After the reset a release of the old press gives nothing.
    EXPECT_TRUE(controllerButtonEvent(state, kPadLT, false, false).empty());
}

}  // namespace
}  // namespace ovira::client
