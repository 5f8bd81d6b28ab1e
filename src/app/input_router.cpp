/*
 * Turns SDL events into the program's own StepEvents and pushes them into the input queue, with
 * key codes translated and positions scaled to drawable pixels. On the way, a key or click may
 * also toggle the auto-hunt, pause it or ask for a screenshot, and in touch mode the mouse may be
 * taken over as a finger. The caller owns the pointer position: mouse events update it, and key,
 * text and wheel events are stamped with its last value. The inject functions at the end push
 * made-up events straight into the queue, past the hunt checks and the finger handling.
 */
#include "app/input_router.h"

#include <SDL.h>

#include <cmath>
#include <utility>

#include "app/scripted_pointer.h"
#include "input/hunt_decision.h"

namespace ovira::client {

int toUiKey(int32_t key) {
    // SDL numbers the letters, the digits and F1 to F6 without gaps, so an offset is enough: 'c'
    // becomes kKeyLetterA + 2. The program's own numbers must stay contiguous in these ranges too.
    if (key >= SDLK_a && key <= SDLK_z) return kKeyLetterA + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return kKeyDigit0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F6) return kKeyF1 + (key - SDLK_F1);
    switch (key) {
        case SDLK_SPACE: return kKeySpace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return kKeyEnter;
        case SDLK_ESCAPE:
        // The Back button of Android acts as Escape.
        case SDLK_AC_BACK: return kKeyEscape;
        case SDLK_BACKSPACE: return kKeyBackspace;
        case SDLK_TAB: return kKeyTab;
        case SDLK_PAGEUP: return kKeyPageUp;
        case SDLK_PAGEDOWN: return kKeyPageDown;
        case SDLK_UP: return kKeyUp;
        case SDLK_DOWN: return kKeyDown;
        case SDLK_LSHIFT: return kKeyShiftLeft;
        case SDLK_RSHIFT: return kKeyShiftRight;
        case SDLK_LCTRL: return kKeyCtrlLeft;
        case SDLK_RCTRL: return kKeyCtrlRight;
        case SDLK_LALT: return kKeyAltLeft;
        case SDLK_RALT: return kKeyAltRight;
        default: return 0;
    }
}

int huntKeyChoiceOf(int32_t key) {
    switch (key) {
        case SDLK_HOME: return 0;
        case SDLK_END: return 1;
        case SDLK_INSERT: return 2;
        case SDLK_F7: return 3;
        case SDLK_F8: return 4;
        case SDLK_F9: return 5;
        default: return kHuntKeyNone;
    }
}

bool huntKeyPressed(int configured, int pressed, bool repeat, bool inWorld, bool capturesKeys) {
    return isHuntToggleKey(configured, pressed, repeat, inWorld, capturesKeys);
}

int toDrawable(double value, int drawableSize, int windowSize) {
    // The floor of 1 keeps a window size of 0 from dividing by zero. The product is a double, so
    // nothing is cut off before rounding: x 101 in a 1280-point window with 1920 drawable pixels
    // gives 151.5 and rounds to 152.
    const int window = windowSize < 2 ? 1 : windowSize;
    return static_cast<int>(std::lround(value * drawableSize / window));
}

bool HuntInputEvent::pausesHunt() const {
    HuntInputProbe probe;
    // Any kind other than 1 is judged as a click, by its button.
    probe.isKey = kind == 1;
    probe.button = button;
    probe.keyCode = key;  // the program's key numbers are the characters of digits and space
    probe.onUi = overInterface;
    probe.uiCaptures = interfaceBusy;
    probe.inWorld = inWorld;
    probe.fromTouch = touchSynthesised;
    return huntInputPauses(probe);
}

namespace {

StepEvent stepOf(const EventRoute& route, uint8_t type, int x, int y) {
    StepEvent step;
    step.type = type;
    step.time = route.time;
    step.x = x;
    step.y = y;
    step.width = route.drawableWidth;
    step.height = route.drawableHeight;
    return step;
}

// Fills in the world and interface state that the caller leaves out, so callers set only what is
// particular to the key or click. It must run before the event is pushed on, and does nothing more
// when no pauseHunt door is set.
void pauseHuntOnInput(const EventRoute& route, HuntInputEvent& input) {
    input.inWorld = route.inWorld;
    // Outside the world the interface has every key anyway.
    input.interfaceBusy = route.capturesKeys || !route.inWorld;
    if (input.pausesHunt() && route.pauseHunt) route.pauseHunt(input);
}

void routeKeyDown(const SDL_KeyboardEvent& key, EventRoute& route, int pointerX, int pointerY) {
    const SDL_Keycode code = key.keysym.sym;
    const bool repeat = key.repeat != 0;
    if (code == SDLK_F12 && route.shotRequested) route.shotRequested();
    // Holding the key down gives one photo, since auto-repeats are skipped. Neither screenshot key
    // has a program key number, so both end at the uiKey test below.
    if (code == SDLK_PRINTSCREEN && !repeat && route.photoRequested) {
        route.photoRequested((key.keysym.mod & KMOD_SHIFT) != 0);
    }
    const int uiKey = toUiKey(code);
    // This has to come before the exit for unknown keys: Home, End, Insert and F7 to F9 have no
    // program key number and would never get here after it.
    if (huntKeyPressed(route.huntKeySetting, huntKeyChoiceOf(code), repeat, route.inWorld, route.capturesKeys) &&
        route.toggleHunt) {
        route.toggleHunt();
    }
    if (uiKey == 0) return;
    // An auto-repeat does not pause the hunt again, but it is still queued, marked as a repeat, so
    // the interface can tell it from a fresh press.
    if (!repeat) {
        HuntInputEvent input;
        input.kind = 1;
        input.key = uiKey;
        pauseHuntOnInput(route, input);
    }
    StepEvent step = stepOf(route, StepEvent::KeyDown, pointerX, pointerY);
    step.key = uiKey;
    step.repeat = repeat;
    route.push(std::move(step));
}

}  // namespace

bool routeInputEvent(const SDL_Event& event, EventRoute& route, int& pointerX, int& pointerY) {
    switch (event.type) {
        case SDL_KEYDOWN: routeKeyDown(event.key, route, pointerX, pointerY); return true;
        case SDL_KEYUP: {
            const int uiKey = toUiKey(event.key.keysym.sym);
            // An unused key still counts as routed, so the caller does not handle it a second
            // time.
            if (uiKey == 0) return true;
            StepEvent step = stepOf(route, StepEvent::KeyUp, pointerX, pointerY);
            step.key = uiKey;
            route.push(std::move(step));
            return true;
        }
        case SDL_TEXTINPUT: {
            StepEvent step = stepOf(route, StepEvent::Text, pointerX, pointerY);
            step.text = event.text.text;
            route.push(std::move(step));
            return true;
        }
        case SDL_MOUSEMOTION: {
            // Leaving before the pointer is updated also keeps the finger from moving it.
            if (route.touchControls && event.motion.which == SDL_TOUCH_MOUSEID) return true;
            pointerX = toDrawable(event.motion.x, route.drawableWidth, route.windowWidth);
            pointerY = toDrawable(event.motion.y, route.drawableHeight, route.windowHeight);
            // The pointer has already moved here, even when the finger handler takes the event and
            // no step is queued.
            if (route.touchControls && route.mouseFinger && route.mouseFinger(1, pointerX, pointerY, route.time)) {
                return true;
            }
            StepEvent step = stepOf(route, StepEvent::Motion, pointerX, pointerY);
            step.delta = toDrawable(event.motion.xrel, route.drawableWidth, route.windowWidth);
            step.touch = event.motion.which == SDL_TOUCH_MOUSEID;
            route.push(std::move(step));
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (route.touchControls && event.button.which == SDL_TOUCH_MOUSEID) return true;
            pointerX = toDrawable(event.button.x, route.drawableWidth, route.windowWidth);
            pointerY = toDrawable(event.button.y, route.drawableHeight, route.windowHeight);
            const int button = event.button.button;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Only the left button can stand for a finger; the others go on as mouse clicks in
            // touch mode too.
            if (button == 1 && route.touchControls && route.mouseFinger &&
                route.mouseFinger(down ? 0 : 2, pointerX, pointerY, route.time)) {
                return true;
            }
            // Only a press is judged, and before the button filter below, so the extra buttons are
            // judged as well. A click the finger handler took never gets here.
            if (down) {
                HuntInputEvent input;
                input.kind = 0;
                input.button = button;
                input.overInterface = route.overInterface && route.overInterface(pointerX, pointerY);
                input.touchSynthesised = event.button.which == SDL_TOUCH_MOUSEID;
                pauseHuntOnInput(route, input);
            }
            // SDL numbers left 1, middle 2 and right 3. Higher buttons have moved the pointer but
            // queue nothing.
            if (button < 1 || button > 3) return true;
            StepEvent step = stepOf(route, event.type == SDL_MOUSEBUTTONDOWN ? StepEvent::Press : StepEvent::Release,
                                    pointerX, pointerY);
            step.button = button;
            step.touch = event.button.which == SDL_TOUCH_MOUSEID;
            route.push(std::move(step));
            return true;
        }
        case SDL_MOUSEWHEEL: {
            StepEvent step = stepOf(route, StepEvent::Wheel, pointerX, pointerY);
            step.delta = event.wheel.y;
            route.push(std::move(step));
            return true;
        }
        default: return false;
    }
}

void injectPointerEvent(const EventRoute& route, uint8_t type, int button, float x, float y, double time,
                        int& pointerX, int& pointerY, ScriptedPointer& scripted) {
    pointerX = static_cast<int>(std::lround(x));
    pointerY = static_cast<int>(std::lround(y));
    scripted.dropPositions();
    StepEvent step = stepOf(route, type, pointerX, pointerY);
    // The caller's time replaces the frame time that stepOf filled in.
    step.time = time;
    step.button = type == StepEvent::Wheel ? 0 : button;
    route.push(std::move(step));
}

// The key is a program number as toUiKey gives, not an SDL code. Both steps carry position 0, 0
// and leave the shell's pointer alone.
void injectKeyTap(const EventRoute& route, int key, double time) {
    for (const uint8_t type : {StepEvent::KeyDown, StepEvent::KeyUp}) {
        StepEvent step = stepOf(route, type, 0, 0);
        step.time = time;
        step.key = key;
        route.push(std::move(step));
    }
}

}  // namespace ovira::client
