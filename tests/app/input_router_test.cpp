/*
 * Checks how window-system events become queued StepEvents, hunt pauses and toggles, screenshot
 * requests and pointer positions. The routing tests build an SDL_Event by hand and send it through
 * routeInputEvent with an EventRoute whose callbacks record into a Rig, then compare the recorded
 * lists and counters. The pointer position lives outside the route and carries over from one event
 * to the next. The key tables and the scaling function are called directly, and the events of the
 * controller cursor and the scripts enter through the inject functions without an SDL_Event.
 */
#include "app/input_router.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/scripted_pointer.h"

namespace ovira::client {
namespace {

// Two separate mappings are checked: toUiKey gives 0 for a key without an interface value, while
// huntKeyChoiceOf gives the index of the hunt key setting. A key can be in one and not the other:
// F7 has interface value 0 but is choice 3, and F6 is 265 but no choice.
TEST(InputRouterTest, KeyTable) {
    struct Case {
        // SDL sets bit 30 in the codes of keys without a character, such as F1, so the field must
        // hold 32 bits.
        int32_t code;
        int key;
    } cases[] = {
        {SDLK_RETURN, 256},   {SDLK_KP_ENTER, 256}, {SDLK_ESCAPE, 257}, {SDLK_AC_BACK, 257}, {SDLK_BACKSPACE, 258},
        {SDLK_TAB, 259},      {SDLK_F1, 260},       {SDLK_F6, 265},     {SDLK_F7, 0},        {SDLK_PAGEUP, 266},
        {SDLK_PAGEDOWN, 267}, {SDLK_UP, 268},       {SDLK_DOWN, 269},   {SDLK_LSHIFT, 270},  {SDLK_RSHIFT, 271},
        {SDLK_LCTRL, 272},    {SDLK_RCTRL, 273},    {SDLK_LALT, 274},   {SDLK_RALT, 275},    {SDLK_SPACE, ' '},
        {SDLK_0, '0'},        {SDLK_9, '9'},        {SDLK_a, 'a'},      {SDLK_z, 'z'},       {SDLK_LEFT, 0},
        {SDLK_RIGHT, 0},      {SDLK_HOME, 0},       {SDLK_F12, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(toUiKey(c.code), c.key) << c.code;
    // Choices run from 0 to 5; 6 is the answer for keys that cannot be the hunt key.
    struct Choice {
        int32_t code;
        int choice;
    } choices[] = {{SDLK_HOME, 0}, {SDLK_END, 1}, {SDLK_INSERT, 2}, {SDLK_F7, 3},
                   {SDLK_F8, 4},   {SDLK_F9, 5},  {SDLK_a, 6},      {SDLK_F6, 6}};
    for (const Choice& c : choices) EXPECT_EQ(huntKeyChoiceOf(c.code), c.choice) << c.code;
}

// The arguments are position, drawable size and window size, and the result is position × drawable
// / window, rounded: 101 × 2560 / 1280 = 202.
TEST(InputRouterTest, ToDrawableRoundsAndGuardsTinyWindows) {
    EXPECT_EQ(toDrawable(101, 2560, 1280), 202);
    EXPECT_EQ(toDrawable(3, 1000, 640), 5);  // 4.6875
    EXPECT_EQ(toDrawable(7, 640, 0), 4480);  // a window below 2 counts as 1
    // A negative position keeps its sign and is not clamped to the window's edge.
    EXPECT_EQ(toDrawable(-3, 1280, 1280), -3);
}

// A recording route over synthetic window-system events.
struct Rig {
    EventRoute route;
    std::vector<StepEvent> pushed;
    std::vector<HuntInputEvent> pauses;
    int toggles = 0;
    int shots = 0;
    int pointerX = 0, pointerY = 0;
    bool overUi = false;

    // The callbacks capture this, so a Rig must stay where it was built; a copy's route would
    // still record into the first one.
    Rig() {
        // 7.5 has an exact binary form, so times can be compared with EXPECT_EQ.
        route.time = 7.5;
        // The drawable is twice the window on both axes, so a window point of 100, 50 must arrive
        // as 200, 100.
        route.drawableWidth = 1600;
        route.drawableHeight = 1200;
        route.windowWidth = 800;
        route.windowHeight = 600;
        route.inWorld = true;
        route.huntKeySetting = 0;  // Home
        route.push = [this](StepEvent e) { pushed.push_back(e); };
        route.pauseHunt = [this](const HuntInputEvent& e) { pauses.push_back(e); };
        route.toggleHunt = [this] { ++toggles; };
        route.shotRequested = [this] { ++shots; };
        // overUi is read when the route asks, so a test can set it after building the Rig.
        route.overInterface = [this](int, int) { return overUi; };
    }
    bool key(Uint32 type, SDL_Keycode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat ? 1 : 0;
        return routeInputEvent(e, route, pointerX, pointerY);
    }
    // A which of 0 stands for a real mouse; SDL_TOUCH_MOUSEID marks mouse events that SDL makes
    // out of touches.
    void button(Uint32 type, int number, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = static_cast<Uint8>(number);
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        routeInputEvent(e, route, pointerX, pointerY);
    }
};

TEST(InputRouterTest, KeysArePushedWithTheirValuesAndOnlyFreshDigitsPauseTheHunt) {
    Rig r;
    r.key(SDL_KEYDOWN, SDLK_1);
    r.key(SDL_KEYDOWN, SDLK_1, true);  // auto-repeat
    r.key(SDL_KEYUP, SDLK_1);
    r.key(SDL_KEYDOWN, SDLK_LEFT);  // no value: nothing queued
    r.key(SDL_KEYDOWN, SDLK_RETURN);
    // An assertion that stops the test, because the loop below indexes expected by the size of
    // pushed.
    ASSERT_EQ(r.pushed.size(), 4u);
    const struct {
        uint8_t type;
        int key;
        bool repeat;
    } expected[] = {{StepEvent::KeyDown, '1', false}, {StepEvent::KeyDown, '1', true}, {StepEvent::KeyUp, '1', false},
                    {StepEvent::KeyDown, 256, false}};
    for (size_t i = 0; i < r.pushed.size(); ++i) {
        EXPECT_EQ(r.pushed[i].type, expected[i].type) << i;
        EXPECT_EQ(r.pushed[i].key, expected[i].key) << i;
        EXPECT_EQ(r.pushed[i].repeat, expected[i].repeat) << i;
        EXPECT_EQ(r.pushed[i].time, 7.5);
        // An event carries the size of the drawable, to which its coordinates belong, not the
        // window's 800.
        EXPECT_EQ(r.pushed[i].width, 1600);
    }
    // Only the first "1" paused the hunt; Enter does not, the repeat never.
    ASSERT_EQ(r.pauses.size(), 1u);
    // A pause caused by a key arrives as kind 1 with the interface key value beside it.
    EXPECT_EQ(r.pauses[0].kind, 1);
    EXPECT_EQ(r.pauses[0].key, '1');
    EXPECT_EQ(r.toggles, 0);
}

// A held key repeats into the queue but never pauses nor toggles the hunt,
// whatever the key: a digit, space or the hunt key itself.
TEST(InputRouterTest, AutoRepeatNeverPausesTheHunt) {
    Rig r;
    // Pressed fresh, 1 pauses the hunt and Home toggles it, as the neighbouring tests show, so the
    // zero counts below come from the repeat flag.
    for (const SDL_Keycode code : {SDLK_1, SDLK_SPACE, SDLK_HOME, SDLK_1}) r.key(SDL_KEYDOWN, code, true);
    EXPECT_TRUE(r.pauses.empty());
    EXPECT_EQ(r.toggles, 0);
    ASSERT_EQ(r.pushed.size(), 3u);  // Home has no key value
    for (const StepEvent& e : r.pushed) EXPECT_TRUE(e.repeat);
}

TEST(InputRouterTest, HuntKeyTogglesOnlyFreshInTheWorldWithoutAFocusedField) {
    // Rows two to five each change one thing from the first, so a failure points at one condition.
    // The last row matters because huntKeyChoiceOf(SDLK_a) is 6, equal to the configured 6:
    // comparing the two numbers alone would let an ordinary letter toggle the hunt.
    struct Case {
        const char* what;
        int configured;
        SDL_Keycode code;
        bool repeat, inWorld, captures;
        int toggles;
    } cases[] = {
        {"home", 0, SDLK_HOME, false, true, false, 1},
        {"repeat", 0, SDLK_HOME, true, true, false, 0},
        {"chat focused", 0, SDLK_HOME, false, true, true, 0},
        {"outside the world", 0, SDLK_HOME, false, false, false, 0},
        {"other key", 0, SDLK_END, false, true, false, 0},
        {"f9", 5, SDLK_F9, false, true, false, 1},
        {"none configured", 6, SDLK_a, false, true, false, 0},
    };
    for (const auto& c : cases) {
        Rig r;
        r.route.huntKeySetting = c.configured;
        r.route.inWorld = c.inWorld;
        r.route.capturesKeys = c.captures;
        r.key(SDL_KEYDOWN, c.code, c.repeat);
        EXPECT_EQ(r.toggles, c.toggles) << c.what;
        // The hunt keys tried here queue nothing whether or not they toggle; the letter a is left
        // out because it has a key value.
        if (c.code == SDLK_HOME || c.code == SDLK_END || c.code == SDLK_F9) EXPECT_TRUE(r.pushed.empty()) << c.what;
    }
}

TEST(InputRouterTest, ButtonsScaleToDrawablePixelsAndFourAndFiveAreDropped) {
    // queued covers the press and the release together, while pauses is about the click as a
    // whole. Only the left and right buttons of a real mouse, away from the interface, pause the
    // hunt.
    struct Case {
        const char* what;
        int button;
        bool overUi;
        Uint32 which;
        bool queued, pauses;
    } cases[] = {
        {"left on the world", 1, false, 0, true, true},
        {"right on the world", 3, false, 0, true, true},
        {"right over a window", 3, true, 0, true, false},
        {"middle", 2, false, 0, true, false},
        {"touch emulation", 1, false, SDL_TOUCH_MOUSEID, true, false},
        {"button 4", 4, false, 0, false, false},
        {"button 5", 5, false, 0, false, false},
    };
    for (const auto& c : cases) {
        Rig r;
        r.overUi = c.overUi;
        r.button(SDL_MOUSEBUTTONDOWN, c.button, 100, 50, c.which);
        r.button(SDL_MOUSEBUTTONUP, c.button, 100, 50, c.which);
        // The pointer follows the event even for buttons 4 and 5, which are then dropped.
        EXPECT_EQ(r.pointerX, 200) << c.what;
        EXPECT_EQ(r.pointerY, 100) << c.what;
        EXPECT_EQ(r.pushed.size(), c.queued ? 2u : 0u) << c.what;
        if (c.queued) {
            EXPECT_EQ(r.pushed[0].type, StepEvent::Press);
            EXPECT_EQ(r.pushed[1].type, StepEvent::Release);
            EXPECT_EQ(r.pushed[0].button, c.button);
            EXPECT_EQ(r.pushed[0].x, 200);
        }
        EXPECT_EQ(r.pauses.size(), c.pauses ? 1u : 0u) << c.what;
    }
}

// In touch mode the desktop mouse's left button goes to the touch layer
// first, in drawable pixels with the event's time: where the layer takes it
// (a button under it) nothing is queued and the hunt does not pause; where
// it does not, it is queued as before. The pointer's motion is offered too
// (the layer takes it while its mouse finger is down). Other buttons and the
// touch emulation's own events never reach the layer.
TEST(InputRouterTest, InTouchModeTheLeftButtonIsOfferedToTheTouchLayer) {
    // offered lists the phases the layer must see: 0 for the press, 1 for motion, 2 for the
    // release. A right click still shows phase 1, since the motion between is offered whichever
    // button is used. In the touch emulation row the layer is not asked, so its answer has no
    // effect, and nothing is queued, unlike in the test above where touchControls is not set.
    struct Case {
        const char* what;
        int button;
        Uint32 which;
        bool taken;  // the layer's answer
        std::vector<uint8_t> offered;
        size_t queued, pauses;
    } cases[] = {
        {"left on a touch button", 1, 0, true, {0, 1, 2}, 0, 0},
        {"left on the world", 1, 0, false, {0, 1, 2}, 2, 1},
        {"right", 3, 0, false, {1}, 2, 1},
        {"touch emulation", 1, SDL_TOUCH_MOUSEID, true, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.route.touchControls = true;
        std::vector<uint8_t> offered;
        r.route.mouseFinger = [&](uint8_t phase, int x, int y, double time) {
            EXPECT_EQ(x, 200);
            // The motion event lies one window pixel lower than the clicks, 51 instead of 50, so
            // phase 1 must bring 102 and the other phases 100.
            EXPECT_EQ(y, phase == 1 ? 102 : 100);
            EXPECT_DOUBLE_EQ(time, 7.5);
            offered.push_back(phase);
            return c.taken;
        };
        r.button(SDL_MOUSEBUTTONDOWN, c.button, 100, 50, c.which);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = 100;
        motion.motion.y = 51;
        motion.motion.which = c.which;
        routeInputEvent(motion, r.route, r.pointerX, r.pointerY);
        r.button(SDL_MOUSEBUTTONUP, c.button, 100, 50, c.which);
        EXPECT_EQ(offered, c.offered);
        size_t presses = 0;
        // Motion is left out of the count, as the table speaks only of the button's press and
        // release.
        for (const StepEvent& e : r.pushed) presses += e.type == StepEvent::Press || e.type == StepEvent::Release;
        EXPECT_EQ(presses, c.queued);
        EXPECT_EQ(r.pauses.size(), c.pauses);
    }
}

TEST(InputRouterTest, MotionWheelTextAndF12) {
    Rig r;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 20;
    e.motion.xrel = -3;
    routeInputEvent(e, r.route, r.pointerX, r.pointerY);
    // SDL_Event is a union, so each kind starts from a fresh value; otherwise bytes of the motion
    // event could be read as wheel fields.
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    routeInputEvent(e, r.route, r.pointerX, r.pointerY);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    // One letter outside ASCII, two bytes in UTF-8, which must come out unchanged.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "\xC3\xA7");
    routeInputEvent(e, r.route, r.pointerX, r.pointerY);
    r.key(SDL_KEYDOWN, SDLK_F12);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    // False is the route's answer to a quit event, and nothing is queued for it, as the count
    // below shows.
    EXPECT_FALSE(routeInputEvent(e, r.route, r.pointerX, r.pointerY));
    ASSERT_EQ(r.pushed.size(), 3u);
    EXPECT_EQ(r.pushed[0].type, StepEvent::Motion);
    EXPECT_EQ(r.pushed[0].x, 20);
    EXPECT_EQ(r.pushed[0].y, 40);
    // The relative movement is scaled like the position: -3 × 1600 / 800 = -6.
    EXPECT_EQ(r.pushed[0].delta, -6);
    EXPECT_EQ(r.pushed[1].type, StepEvent::Wheel);
    // The wheel event was given no position; 20 is where the earlier motion left the pointer.
    EXPECT_EQ(r.pushed[1].x, 20);
    EXPECT_EQ(r.pushed[1].delta, -2);  // the wheel is not scaled
    EXPECT_EQ(r.pushed[2].type, StepEvent::Text);
    EXPECT_EQ(r.pushed[2].text, "\xC3\xA7");
    EXPECT_EQ(r.shots, 1);
}

// The controller cursor's and the script commands' events: the shell's
// pointer takes the rounded point, the scripted pointer lets go, the wheel
// carries no button; a key tap is a down and an up at one time.
TEST(InputRouterTest, InjectedPointerAndKeyEvents) {
    Rig r;
    ScriptedPointer scripted;
    // Both the click point and the press point are set first, so that their return to -1 below
    // shows the injected events cleared them.
    scripted.clickAt(100, 100);
    scripted.pressAt(5, 6);
    injectPointerEvent(r.route, StepEvent::Press, 1, 10.6f, 20.4f, 3.25, r.pointerX, r.pointerY, scripted);
    injectPointerEvent(r.route, StepEvent::Wheel, 1, 11.0f, 21.0f, 3.5, r.pointerX, r.pointerY, scripted);
    // The pointer holds the point of the last event, the wheel's 11, 21; the press itself was
    // rounded from 10.6, 20.4 to 11, 20.
    EXPECT_EQ(r.pointerX, 11);
    EXPECT_EQ(r.pointerY, 21);
    EXPECT_EQ(scripted.x, -1);
    EXPECT_EQ(scripted.pressX, -1);
    ASSERT_EQ(r.pushed.size(), 2u);
    EXPECT_EQ(r.pushed[0].type, StepEvent::Press);
    EXPECT_EQ(r.pushed[0].button, 1);
    EXPECT_EQ(r.pushed[0].x, 11);
    EXPECT_EQ(r.pushed[0].y, 20);
    EXPECT_EQ(r.pushed[0].time, 3.25);
    EXPECT_EQ(r.pushed[0].width, 1600);
    EXPECT_EQ(r.pushed[1].button, 0);
    r.pushed.clear();
    // The key is already an interface value, here the 257 of Escape, and not an SDL key code.
    injectKeyTap(r.route, 257, 4.0);
    ASSERT_EQ(r.pushed.size(), 2u);
    EXPECT_EQ(r.pushed[0].type, StepEvent::KeyDown);
    EXPECT_EQ(r.pushed[1].type, StepEvent::KeyUp);
    for (const StepEvent& e : r.pushed) {
        EXPECT_EQ(e.key, 257);
        EXPECT_EQ(e.time, 4.0);
        EXPECT_EQ(e.height, 1200);
    }
    // An injected left press does not pause the hunt, although the same press from the mouse would
    // with overUi false.
    EXPECT_TRUE(r.pauses.empty());
}

}  // namespace
}  // namespace ovira::client
