/*
 * Turns a game controller's events into what the mouse, keyboard or a touch would send, and into
 * direct game actions such as attacks, potions and skills. Device events pass through handleEvent
 * to the shared button state, and the events that state yields go through dispatchControllerEvent;
 * stick positions are only stored, then read once per frame by frame(). Whether the controller
 * drives a cursor or the hero is decided afresh by controllerInterfaceMode on each use. Anything
 * pressed on the player's behalf (left button, walk, held skill) must be released before the state
 * is reset or the device closed. The same object runs a scripted virtual controller, the vibration
 * and the hint bar, whose height the rest of the interface reads.
 */
#include "app/controllers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/input_router.h"
#include "app/launch_options.h"
#include "app/loop_state.h"
#include "app/skill_keys.h"
#include "app/target_lock.h"
#include "app/touch_shell.h"
#include "config/settings.h"
#include "game/game.h"
#include "gfx/draw_list.h"
#include "input/step_input.h"
#include "net/session.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

// Caps the time step of the stick's cursor. After a stall of a second the cursor still moves at
// most 0.9 * 0.1 = 0.09 screen heights along an axis, rather than leaping across the screen.
constexpr double kLongestFrame = 0.1;
constexpr float kCursorSpeed = 0.9f;  // screen heights per second
// contextKind answers these numbers and contextButtonMode receives them, so the two sides have to
// agree on the values.
constexpr int kPickUpKind = 5, kTalkKind = 7;
constexpr const char* kVirtualName = "ovira controle virtual";
constexpr uint32_t kHintGlyphColour = 0xFF78D2F0u;
constexpr uint32_t kHintLabelColour = 0xFFCDDCE6u;
constexpr uint32_t kHintPanelColour = 0xE1FFFFFFu;

// The virtual controller's buttons and axes by the script's names, as the
// window system numbers a game controller's.
struct Named {
    const char* name;
    int index;
};
// Index 5, the guide button in SDL's numbering, has no name here. The triggers "lt" and "rt" are
// missing too because they are axes, found in the next table.
constexpr Named kVirtualButtons[] = {
    {"a", 0},     {"b", 1},     {"x", 2},      {"y", 3},     {"select", 4},    {"start", 6},     {"l3", 7},
    {"r3", 8},    {"lb", 9},    {"rb", 10},    {"cima", 11}, {"baixo", 12},    {"esquerda", 13}, {"direita", 14},
};
constexpr int kVirtualLeftTrigger = 4, kVirtualRightTrigger = 5;
constexpr Named kVirtualAxes[] = {{"lx", 0}, {"ly", 1}, {"rx", 2}, {"ry", 3}, {"lt", kVirtualLeftTrigger},
                                  {"rt", kVirtualRightTrigger}};

// The match is exact, upper and lower case included. An unknown name gives -1, which
// setVirtualButton and setVirtualAxis turn into a false answer.
int namedIndex(const Named* table, size_t count, const std::string& name) {
    for (size_t i = 0; i < count; ++i) {
        if (name == table[i].name) return table[i].index;
    }
    return -1;
}

// The context of the button, by the hunt's rule: a ground item to pick up,
// else an NPC close enough to talk to; 0 when neither.
int contextKind(const InputDeviceEnv& env, int32_t& itemId, uint32_t& npcId) {
    // Only the output that belongs to the returned kind is written, so callers preset itemId to -1
    // and npcId to 0. Without a contextAction callback a default HuntAction is judged instead.
    const HuntAction action = env.contextAction ? env.contextAction() : HuntAction{};
    if (action.kind == HuntAction::PickUp) {
        itemId = action.id;
        return kPickUpKind;
    }
    if (action.kind == HuntAction::Talk) {
        npcId = static_cast<uint32_t>(action.id);
        return kTalkKind;
    }
    return 0;
}

// The virtual controller has motors too, so that an unattended run sees
// each rumble in its log; the stop at the end of one is not reported.
int reportVirtualRumble(void*, Uint16 low, Uint16 high) {
    // Answering 0 tells SDL the rumble worked, so a rumble on the virtual controller counts as
    // played for its caller.
    if (low == 0 && high == 0) return 0;
    std::printf("controle virtual: vibra %u %u\n", static_cast<unsigned>(low), static_cast<unsigned>(high));
    std::fflush(stdout);
    return 0;
}

}  // namespace

// Four times the share of life lost, held between 0.25 and 1. With 1000 maximum life, losing 10
// gives 0.04 and is raised to 0.25, losing 100 gives 0.4, and losing 250 or more gives 1. A
// maximum of 0 counts as 1, which avoids the division by zero.
double rumbleStrength(int64_t lost, int64_t maxLife) {
    return std::clamp(static_cast<double>(lost) / static_cast<double>(std::max<int64_t>(maxLife, 1)) * 4.0, 0.25, 1.0);
}

// Fills rows greedily and answers the index of the first entry in each. Widths 100, 100, 100 with
// room 250 give starts 0 and 2. An entry wider than the room gets a row to itself instead of being
// dropped, and no widths give no rows.
std::vector<size_t> hintRowStarts(const std::vector<float>& widths, float room) {
    std::vector<size_t> starts;
    float row = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (starts.empty() || row + widths[i] > room) {
            starts.push_back(i);
            row = 0;
        }
        row += widths[i];
    }
    return starts;
}

// A trigger's 0..1 is spread over the whole raw range: 0 gives -32768, 0.5 gives 0 and 1 gives
// 32767. A stick's -1..1 becomes -32767..32767 with 0 at the centre. NaN passes through clamp and
// has no defined rounding, so it is answered first with the rest position of each kind.
int16_t virtualAxisValue(double value, bool trigger) {
    if (trigger) {
        if (std::isnan(value)) return -32768;
        return static_cast<int16_t>(std::lround(std::clamp(value, 0.0, 1.0) * 65535.0) - 32768);
    }
    if (std::isnan(value)) return 0;
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

int virtualAxisIndex(const std::string& name) { return namedIndex(kVirtualAxes, std::size(kVirtualAxes), name); }

bool virtualAxisIsTrigger(int axis) { return axis == kVirtualLeftTrigger || axis == kVirtualRightTrigger; }

// Buttons without a counterpart, such as the guide button, give -1 and handleEvent drops them. The
// triggers never come through here, since SDL reports them as axes.
int controllerButtonIndex(int platformButton) {
    switch (platformButton) {
        case SDL_CONTROLLER_BUTTON_A: return kPadA;
        case SDL_CONTROLLER_BUTTON_B: return kPadB;
        case SDL_CONTROLLER_BUTTON_X: return kPadX;
        case SDL_CONTROLLER_BUTTON_Y: return kPadY;
        case SDL_CONTROLLER_BUTTON_BACK: return kPadSelect;
        case SDL_CONTROLLER_BUTTON_START: return kPadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return kPadL3;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return kPadR3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kPadLB;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kPadRB;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return kPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kPadRight;
        default: return -1;
    }
}

// Loading the bindings first runs the release of held buttons, which reads the session, the
// interface and the game. The objects that env refers to must therefore already be usable when
// this is constructed.
GameControllers::GameControllers(const InputDeviceEnv& env, SkillKeys& skillKeys)
    : env_(env), skillKeys_(skillKeys) {
    reloadBindings();
}

// The opened controller may be the virtual one, so its handle is closed before detachVirtual
// removes the device. No release events are sent here, and SDL must still be running.
GameControllers::~GameControllers() {
    if (link_.handle) SDL_GameControllerClose(link_.handle);
    if (haptic_) SDL_HapticClose(haptic_);
    detachVirtual();
}

// The handle stays open while the "Controle" setting is off; only its use stops. Switching the
// setting back on therefore works without plugging the controller in again.
bool GameControllers::active() const { return link_.handle && env_.settings.getBool("Controle"); }

// True means the left stick moves a cursor and the buttons choose, use and close; false means the
// stick walks and the buttons run their bound actions. A new window or box that needs an answer
// has to be added to this condition, or the controller would keep walking the hero behind it.
bool GameControllers::controllerInterfaceMode() const {
    const Ui& ui = env_.ui;
    const Game& game = env_.game;
    // A question box (a party, trade, guild or duel invitation, a notice),
    // the text popup, the master tree and the help page wait for the
    // player's answer or close as windows do: the cursor serves them.
    const bool boxShown = ui.worldLife.modalBoxes.currentId != 0 || ui.worldLife.popup.isOpen;
    return env_.session.state != ConnState::InWorld || ui.openWindowMask() != 0 || ui.menuState != 0 ||
           ui.worldLife.skillPickerOpen || ui.wantsTextInput() || game.session.world.windowKind != 0 ||
           game.worldLife.dialog.kind != 0 || boxShown || ui.worldLife.masterTree || ui.worldLife.helpPage != 0 ||
           touchPanelShown();
}

bool GameControllers::touchPanelShown() const { return touch && touch->panelOpen(); }

void GameControllers::releaseHeldButtons() {
    // The reset forgets which buttons are down, so their own releases would
    // send nothing: A's left press (a slider dragging on), X's right press
    // and a held action end here, as if the buttons had come up.
    const bool mode = controllerInterfaceMode();
    // There is no separate list of held buttons: an up is fed in for each index, and
    // controllerButtonEvent decides what it yields. No device event supplies a time here, so the
    // input's last one is used.
    for (int button = 0; button < kControllerButtonCount; ++button) {
        for (const ControllerEvent& e : controllerButtonEvent(state_, button, false, mode)) {
            dispatchControllerEvent(e, env_.input.lastTime, false);
        }
    }
}

void GameControllers::reloadBindings() {
    // The release comes before the reset, which would forget the held buttons, and before the new
    // bindings are loaded, so that a held button ends the action it started and not the one it is
    // about to be bound to.
    releaseHeldButtons();
    state_.reset();
    skillKeys_.releaseSource(kRepeatController);
    state_.bindings = loadControllerBindings(env_.settings);
}

void GameControllers::openController(int deviceIndex) {
    // One controller is served at a time, and another one plugged in meanwhile is ignored. The
    // argument is SDL's device index, which can shift as devices come and go, so the instance id
    // is stored below for matching later events.
    if (link_.handle || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* opened = SDL_GameControllerOpen(deviceIndex);
    if (!opened) {
        std::fprintf(stderr, "controle: %s\n", SDL_GetError());
        return;
    }
    // A fresh link clears the axis values and the held-A mark of the previous controller; frame()
    // would otherwise act on the old stick position until the new device reported its own.
    link_ = Link{};
    link_.handle = opened;
    link_.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(opened));
    state_.reset();
    skillKeys_.releaseSource(kRepeatController);
    const char* name = SDL_GameControllerName(opened);
    std::printf("controle: conectado \"%s\"\n", name ? name : "?");
    std::fflush(stdout);
    if (env_.session.state == ConnState::InWorld) env_.game.chatLine("Controle conectado.", 1);
}

// Does nothing when no controller is open. A walk started by the stick is not ended here, so the
// caller calls releaseWalk first.
void GameControllers::closeController() {
    if (!link_.handle) return;
    // A button held as the controller goes (A's left press, X's right
    // press, a held action) is let go first: nothing would release it later.
    releaseHeldButtons();
    SDL_GameControllerClose(link_.handle);
    link_ = {};
    state_.reset();
    skillKeys_.releaseSource(kRepeatController);
    std::printf("controle: desconectado\n");
    std::fflush(stdout);
    if (env_.session.state == ConnState::InWorld) env_.game.chatLine("Controle desconectado.", 1);
}

// Answers true at once when the device already exists, so repeated calls create no second one.
// This only creates the device and the handle that scripts write to; as a controller to play with,
// it is opened by openController like a real one.
bool GameControllers::attachVirtualController() {
    if (virtualJoystick_) return true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Six axes cover indices 0 to 5 of kVirtualAxes, and 21 buttons leave room above 14, the
    // highest index in kVirtualButtons. A new name in either table must stay below these counts.
    desc.naxes = 6;
    desc.nbuttons = 21;
    desc.name = kVirtualName;
    desc.Rumble = reportVirtualRumble;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
    if (!joystick) {
        std::fprintf(stderr, "controle virtual: %s\n", SDL_GetError());
        // The device was attached but could not be opened, so it is removed again; otherwise each
        // failed attempt would leave one behind.
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        return false;
    }
    virtualJoystick_ = joystick;
    std::printf("controle virtual: ligado (\xC3\xADndice %d)\n", device);
    std::fflush(stdout);
    return true;
}

void GameControllers::detachVirtual() {
    if (!virtualJoystick_) return;
    // The id has to be read before the close, as the pointer is no longer valid afterwards.
    // Clearing the pointer makes a second call do nothing.
    const SDL_JoystickID id = SDL_JoystickInstanceID(virtualJoystick_);
    SDL_JoystickClose(virtualJoystick_);
    virtualJoystick_ = nullptr;
    // Device indices move as devices come and go: the one to detach is
    // found by its instance id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
}

// False when no virtual device is attached, when the name is unknown or when SDL refuses. SDL
// applies the new value at its next joystick update, so the matching event arrives later and not
// during this call.
bool GameControllers::setVirtualButton(const std::string& name, bool pressed) {
    const int button = namedIndex(kVirtualButtons, std::size(kVirtualButtons), name);
    if (!virtualJoystick_ || button < 0) return false;
    return SDL_JoystickSetVirtualButton(virtualJoystick_, button, pressed ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool GameControllers::setVirtualAxis(const std::string& name, double value) {
    const int axis = virtualAxisIndex(name);
    if (!virtualJoystick_ || axis < 0) return false;
    return SDL_JoystickSetVirtualAxis(virtualJoystick_, axis, virtualAxisValue(value, virtualAxisIsTrigger(axis))) == 0;
}

void GameControllers::handleEvent(const ControllerDeviceEvent& event) {
    switch (event.kind) {
        case ControllerDeviceEvent::Axis: {
            if (event.device != link_.instance || event.code < 0 || event.code >= static_cast<int>(link_.axes.size())) {
                return;
            }
            const float value = controllerAxisValue(event.value);
            // The value is kept even while the controller is switched off in the settings, so the
            // stick positions are current when it is switched on. Sticks go no further here, since
            // frame() reads them; only the triggers produce events at once, as buttons do.
            link_.axes[static_cast<size_t>(event.code)] = value;
            const bool trigger = event.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                                 event.code == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            if (!trigger || !active()) return;
            for (const ControllerEvent& e : controllerTriggerEvent(state_, event.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT,
                                                            value, controllerInterfaceMode())) {
                dispatchControllerEvent(e, event.time, false);
            }
            return;
        }
        case ControllerDeviceEvent::Button: {
            const int button = controllerButtonIndex(event.code);
            if (event.device != link_.instance || button < 0 || !active()) return;
            // The mode is taken once, before the dispatch, because an event may open or close a
            // window and so change the answer for those that follow it.
            const bool mode = controllerInterfaceMode();
            for (const ControllerEvent& e : controllerButtonEvent(state_, button, event.value != 0, mode)) {
                dispatchControllerEvent(e, event.time, false);
            }
            return;
        }
        // For an added device SDL gives a device index, while the other controller events carry an
        // instance id. That is why this case alone passes event.device on without comparing it
        // with the link.
        case ControllerDeviceEvent::Added: openController(event.device); return;
        case ControllerDeviceEvent::Removed:
            if (event.device != link_.instance) return;
            // The walk must end while this case is handled: with no controller open, frame()
            // returns before it reaches the walking code and the left button would stay pressed.
            releaseWalk(event.time);
            closeController();
            // The first game controller still connected takes over from the one that left.
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_IsGameController(i)) {
                    openController(i);
                    break;
                }
            }
            return;
    }
}

// A negative coordinate means the cursor has no place of its own, which is how frame() leaves it
// after a step of walking. It then starts from the pointer's current position.
void GameControllers::takePointerIfUnset() {
    if (virtualCursorX_ >= 0 && virtualCursorY_ >= 0) return;
    virtualCursorX_ = static_cast<float>(env_.loop.pointerX);
    virtualCursorY_ = static_cast<float>(env_.loop.pointerY);
}

// Builds a mouse event and pushes it into the step input, so that the interface and the game need
// no code of their own for the controller. Button 1 is the left one, 3 the right one, and motion
// passes 0.
void GameControllers::injectPointer(uint8_t type, int button, float x, float y, double time) {
    EventRoute route;
    route.drawableWidth = env_.loop.drawableWidth;
    route.drawableHeight = env_.loop.drawableHeight;
    route.push = [this](StepEvent step) { env_.input.push(std::move(step)); };
    injectPointerEvent(route, type, button, x, y, time, env_.loop.pointerX, env_.loop.pointerY,
                       env_.loop.scriptedPointer);
}

void GameControllers::injectKey(int key, double time) {
    EventRoute route;
    route.push = [this](StepEvent step) { env_.input.push(std::move(step)); };
    injectKeyTap(route, key, time);
}

// Ends the left press that frame() began, at the last point walked towards. Without a walk in
// progress it does nothing, so it can be called freely. The point is copied first because the
// reset destroys it.
void GameControllers::releaseWalk(double time) {
    if (!walk_) return;
    const StickWalk walk = *walk_;
    walk_.reset();
    injectPointer(StepEvent::Release, 1, walk.x, walk.y, time);
    std::printf("controle: passo solto em %.0f,%.0f\n", static_cast<double>(walk.x), static_cast<double>(walk.y));
    std::fflush(stdout);
}

std::vector<PadRect> GameControllers::cursorDestinations() {
    std::vector<PadRect> out;
    // An open touch panel takes every press: its own cells are the places.
    if (touchPanelShown()) {
        for (const PanelRect& r : touch->panelTargets()) out.push_back(PadRect{r.x, r.y, r.w, r.h});
        return out;
    }
    // The regions of the current state, as a press would find them.
    gfx::DrawList scratch;
    // The build is run for the clickable regions it leaves in the interface; what it draws goes
    // into a list that is thrown away. Each cursor step thus costs a full interface build.
    env_.ui.build(scratch, env_.loop.drawableWidth, env_.loop.drawableHeight, static_cast<int>(virtualCursorX_),
                  static_cast<int>(virtualCursorY_));
    for (const WindowRect& r : env_.ui.clickableRects()) out.push_back(PadRect{r.x, r.y, r.width, r.height});
    return out;
}

void GameControllers::dispatchControllerEvent(const ControllerEvent& event, double time, bool fromStick) {
    // Comes before the switch so that no case below works with the negative coordinates of an
    // unset cursor.
    takePointerIfUnset();
    const bool down = event.down != 0;
    switch (event.kind) {
        case ControllerEvent::Move: {
            const std::vector<PadRect> destinations = cursorDestinations();
            int index = nextRegionInDirection(destinations, virtualCursorX_, virtualCursorY_, event.param);
            // Nothing lies in that direction. A cursor outside the nearest region is brought onto
            // it, and one already inside stays where it is. The right and bottom edges do not
            // belong to a region: x 100 with width 50 covers 100 up to, but not including, 150,
            // and its centre is 125.
            if (index < 0) {
                const int nearest = nearestRegion(destinations, virtualCursorX_, virtualCursorY_);
                if (nearest < 0) return;
                const PadRect& r = destinations[static_cast<size_t>(nearest)];
                if (virtualCursorX_ >= r.x && virtualCursorX_ < r.x + r.width && virtualCursorY_ >= r.y &&
                    virtualCursorY_ < r.y + r.height) {
                    return;
                }
                index = nearest;
            }
            const PadRect& chosen = destinations[static_cast<size_t>(index)];
            virtualCursorX_ = chosen.x + chosen.width / 2;
            virtualCursorY_ = chosen.y + chosen.height / 2;
            std::printf("controle: cursor em %.0f,%.0f (%zu destinos)\n", static_cast<double>(virtualCursorX_),
                        static_cast<double>(virtualCursorY_), destinations.size());
            std::fflush(stdout);
            injectPointer(StepEvent::Motion, 0, virtualCursorX_, virtualCursorY_, time);
            return;
        }
        case ControllerEvent::Choose:
            if (touchPanelShown()) {
                // A press taps the open panel where the cursor is.
                if (!down || !env_.routeTouch) return;
                TouchPoint point;
                // A new finger number for each press keeps two taps from being taken for one
                // touch. Both halves of the tap, the second with phase 2, are sent on the press,
                // so the button's release has nothing left to do.
                point.finger = ++panelFinger_;
                point.x = virtualCursorX_;
                point.y = virtualCursorY_;
                point.time = env_.loop.runClock;
                std::printf("controle: toque no painel em %.0f,%.0f (dedo %lld)\n",
                            static_cast<double>(virtualCursorX_), static_cast<double>(virtualCursorY_),
                            static_cast<long long>(point.finger));
                std::fflush(stdout);
                env_.routeTouch(point, env_.game.frameClock);
                point.phase = 2;
                env_.routeTouch(point, env_.game.frameClock);
                return;
            }
            if (down) {
                injectPointer(StepEvent::Motion, 0, virtualCursorX_, virtualCursorY_, time);
                std::printf("controle: clique em %.0f,%.0f\n", static_cast<double>(virtualCursorX_),
                            static_cast<double>(virtualCursorY_));
                std::fflush(stdout);
            }
            // A release is passed on only when its press went out as a click. If A tapped a touch
            // panel and the panel closed, no left press is pending, and the release sends nothing
            // to what lies beneath.
            if (down || link_.aHeld) {
                injectPointer(down ? StepEvent::Press : StepEvent::Release, 1, virtualCursorX_, virtualCursorY_, time);
            }
            link_.aHeld = down;
            return;
        case ControllerEvent::Use:
            if (touchPanelShown()) return;
            injectPointer(down ? StepEvent::Press : StepEvent::Release, 3, virtualCursorX_, virtualCursorY_, time);
            return;
        case ControllerEvent::Close:
            if (!down) return;
            // Open touch panels are closed first and the press ends there; Esc is sent only when
            // none is shown, so one press does not act on both.
            if (touchPanelShown()) {
                touch->closePanels();
                std::printf("controle: pain\xC3\xA9is fechados\n");
                std::fflush(stdout);
                return;
            }
            injectKey(kKeyEscape, time);
            std::printf("controle: fechar (Esc)\n");
            std::fflush(stdout);
            return;
        case ControllerEvent::Scroll: {
            StepEvent wheel;
            wheel.type = StepEvent::Wheel;
            wheel.time = time;
            wheel.x = static_cast<int>(std::lround(virtualCursorX_));
            wheel.y = static_cast<int>(std::lround(virtualCursorY_));
            wheel.width = env_.loop.drawableWidth;
            wheel.height = env_.loop.drawableHeight;
            wheel.delta = event.param;
            env_.input.push(std::move(wheel));
            return;
        }
        case ControllerEvent::Action: dispatchAction(event, time, fromStick); return;
        default: return;
    }
}

void GameControllers::contextPress(double time) {
    Game& game = env_.game;
    const Actor* hero = game.heroActor();
    const uint32_t target = env_.targetLock.currentTarget();
    const Actor* actor = target != 0 ? game.findActor(target) : nullptr;
    // The distance is -1 when there is no hero or no target, which tells contextButtonMode that
    // there is nobody to attack at a known range. hintLabel passes it the same inputs, so the
    // label agrees with what the button does.
    const int distance = hero && actor ? tileDistance(*hero, *actor) : -1;
    int32_t itemId = -1;
    uint32_t npcId = 0;
    const int kind = contextKind(env_, itemId, npcId);
    switch (contextButtonMode(distance, kind)) {
        case 1:
            game.attack(target);
            // Key 0 stands for the plain attack and keeps it held until the button comes up.
            // dispatchAction ends this hold on the release of the context action.
            skillKeys_.holdPress(kRepeatController, 0, true);
            break;
        case 2: game.pickUp(itemId); break;
        case 3: game.talk(npcId); break;
        default: break;
    }
    (void)time;
}

void GameControllers::dispatchAction(const ControllerEvent& event, double time, bool fromStick) {
    const uint8_t action = event.action;
    const bool inWorld = env_.session.state == ConnState::InWorld;
    // Releases are handled before the checks for being in the world, so a hold also ends when the
    // player left the world with the button down.
    if (!event.down) {
        // Each button lets go of its own hold only (key 0 is the attack's).
        if (const int key = bindingDigitKey(action); key != 0 || action == kPadActionContext) {
            skillKeys_.holdPress(kRepeatController, key, false);
        }
        return;
    }
    // Skill keys are digit characters, so skill key '0' has the value 48 and is not confused with
    // 0, the answer for an action that is no skill.
    if (const int key = bindingDigitKey(action)) {
        if (!inWorld) return;
        // When holdPress does not take the key as a hold, the skill is used once instead. Either
        // way the automatic hunt is paused, since the player has taken over.
        if (!skillKeys_.holdPress(kRepeatController, key, true)) skillKeys_.useSkillKey(key);
        if (env_.pauseHunt) env_.pauseHunt();
        return;
    }
    if (const int slot = controllerPotionSlot(action); slot >= 0) {
        if (inWorld) env_.game.quickSlotUse(slot);
        return;
    }
    switch (action) {
        case kPadActionContext:
            if (!inWorld) return;
            contextPress(time);
            if (env_.pauseHunt) env_.pauseHunt();
            return;
        case kPadActionNextTarget:
            // Only a stick flick gives a direction. A button bound to this action passes 0, 0,
            // even if an old flick is still stored in the state.
            env_.targetLock.lockTarget(fromStick ? state_.flickX : 0, fromStick ? state_.flickY : 0,
                                       env_.loop.drawableWidth, env_.loop.drawableHeight);
            return;
        case kPadActionLockTarget:
            // Works as a switch: a valid lock is dropped, otherwise the current target is locked.
            // The lock's id is checked again before attacking, because there may have been no
            // target to lock.
            if (env_.targetLock.lockedTarget() != 0) {
                env_.targetLock.lockOn(0);
                env_.game.chatLine("Alvo solto.", 1);
            } else {
                env_.targetLock.lockOn(env_.targetLock.currentTarget());
                if (env_.targetLock.lock.id != 0) env_.game.attack(env_.targetLock.lock.id);
            }
            return;
        case kPadActionPickUp: {
            int32_t itemId = -1;
            uint32_t npcId = 0;
            // Acts only when the context is a ground item; with an NPC in reach it does nothing,
            // unlike the context button.
            if (contextKind(env_, itemId, npcId) == kPickUpKind) env_.game.pickUp(itemId);
            return;
        }
        case kPadActionMenu: injectKey(kKeyEscape, time); return;
        case kPadActionInventory: injectKey('v', time); return;
        case kPadActionCharacter: injectKey('c', time); return;
        case kPadActionMap: injectKey(kKeyTab, time); return;
        case kPadActionChat: injectKey(kKeyEnter, time); return;
        case kPadActionHunt:
            if (env_.toggleHunt) env_.toggleHunt();
            return;
        case kPadActionTeleport:
            if (env_.options.touch && touch) {
                touch->openTeleportList();
                return;
            }
            injectKey('m', time);
            return;
        case kPadActionGroundNames: env_.targetLock.toggleGroundNames(); return;
        default: return;
    }
}

void GameControllers::frame(double frameEnd) {
    // The first frame has no predecessor and gets a step of 0. The time is stored even while the
    // controller is off, so switching it on does not move the cursor by the time that passed.
    const double dt = previousFrame_ < 0 ? 0 : std::clamp(frameEnd - previousFrame_, 0.0, kLongestFrame);
    previousFrame_ = frameEnd;
    // The system lines of the top-left corner start under the hint bar.
    env_.ui.topBarHeight = hintBarBottom();
    const bool on = active();
    const bool mode = on && controllerInterfaceMode();
    // Set before the early return, so that the touch controls come back when the controller is
    // unplugged or switched off, and give way while its cursor is in use.
    env_.ui.touchMode = env_.options.touch && !mode;
    if (!on) return;
    // The setting is a percentage: 20 gives a dead zone of 0.2 of the stick's travel.
    const float zone = static_cast<float>(env_.settings.get("ControleZonaMorta")) / 100.0f;
    float rx = 0, ry = 0;
    radialDeadZone(link_.axes[SDL_CONTROLLER_AXIS_RIGHTX], link_.axes[SDL_CONTROLLER_AXIS_RIGHTY], zone, rx, ry);
    for (const ControllerEvent& e : state_.stickFlick(rx, ry, mode)) dispatchControllerEvent(e, frameEnd, true);
    float lx = 0, ly = 0;
    radialDeadZone(link_.axes[SDL_CONTROLLER_AXIS_LEFTX], link_.axes[SDL_CONTROLLER_AXIS_LEFTY], zone, lx, ly);
    const bool moving = lx != 0 || ly != 0;
    const int width = env_.loop.drawableWidth, height = env_.loop.drawableHeight;
    Game& game = env_.game;
    const bool inWorld = env_.session.state == ConnState::InWorld;
    if (mode || !inWorld) {
        // A window may open in the middle of a walk; the held left button is let go before the
        // stick starts to move the cursor, or the move would drag.
        releaseWalk(frameEnd);
        if (moving) {
            takePointerIfUnset();
            // At 1080 pixels high and 60 frames a second, a full push moves the cursor 0.9 * 1080
            // / 60 = 16.2 pixels per frame. Using the height for both axes keeps the speed equal
            // in all directions.
            const float speed = kCursorSpeed * static_cast<float>(height) * static_cast<float>(dt);
            const float right = static_cast<float>(std::max(width - 1, 0));
            const float bottom = static_cast<float>(std::max(height - 1, 0));
            virtualCursorX_ = std::clamp(virtualCursorX_ + lx * speed, 0.0f, right);
            virtualCursorY_ = std::clamp(virtualCursorY_ + ly * speed, 0.0f, bottom);
            injectPointer(StepEvent::Motion, 0, virtualCursorX_, virtualCursorY_, frameEnd);
        } else if (link_.stickMoved) {
            std::printf("controle: cursor parado em %.1f,%.1f\n", static_cast<double>(virtualCursorX_),
                        static_cast<double>(virtualCursorY_));
            std::fflush(stdout);
        }
        link_.stickMoved = moving;
    } else {
        const Actor* hero = game.heroActor();
        float heroX = 0, heroY = 0;
        if (moving && hero && game.toScreen(hero->position(), width, height, heroX, heroY)) {
            StickWalk walk;
            stickCursor(heroX, heroY, lx, ly, width, height, walk.x, walk.y);
            injectPointer(StepEvent::Motion, 0, walk.x, walk.y, frameEnd);
            // The left button goes down only on the first frame of a walk; later frames just move
            // the pointer while it is held. walk_ then keeps the latest point, where releaseWalk
            // lets go.
            if (!walk_) injectPointer(StepEvent::Press, 1, walk.x, walk.y, frameEnd);
            walk_ = walk;
            if (env_.pauseHunt) env_.pauseHunt();
            // Walking drags the pointer around the hero, so the cursor's old place is forgotten
            // and taken anew from the pointer when it is next needed.
            virtualCursorX_ = virtualCursorY_ = -1;
        } else {
            // Reached when the stick rests, and also when there is no hero or its position has no
            // place on the screen, so a walk never goes on without a point to aim at.
            releaseWalk(frameEnd);
        }
    }
    vibrate();
}

void GameControllers::vibrate() {
    const WorldState& world = env_.game.session.world;
    // Outside the world the life is recorded as -1, which is never compared. Entering again with
    // less life than before is therefore not felt as a blow.
    const int64_t life = env_.session.state == ConnState::InWorld ? world.life : -1;
    int64_t& lastLife = worldLife_.lastLife;
    if (lastLife >= 0 && life >= 0 && life < lastLife && env_.settings.getBool("ControleVibrar")) {
        // Losing 100 of 1000 gives strength 0.4, so about 16000 and 20800 for the two motors,
        // during 140 ms. Strength is at most 1, which keeps both values within 16 bits.
        const double strength = rumbleStrength(lastLife - life, world.maxLife);
        SDL_GameControllerRumble(link_.handle, static_cast<Uint16>(strength * 40000),
                                 static_cast<Uint16>(strength * 52000), 140);
    }
    // Stored even when vibration is off or the life rose, so each loss is measured against the
    // frame just before it.
    lastLife = life;
}

// Keeps the first haptic device that both supports and starts a simple rumble, and closes the
// others it tried. Needs SDL's haptic subsystem to be running, and does nothing once a device is
// held.
void GameControllers::openHaptic() {
    if (haptic_ || SDL_WasInit(SDL_INIT_HAPTIC) == 0) return;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            haptic_ = device;
        } else {
            SDL_HapticClose(device);
        }
    }
}

bool GameControllers::rumble(float strength, int ms) {
    // A negative duration would become a huge unsigned one, so it is refused here together with 0.
    if (ms <= 0) return false;
    const float level = std::clamp(strength, 0.0f, 1.0f);
    // A controller with motors goes first, and its result is final. The haptic device serves only
    // when no such controller is open; with neither, the answer is false.
    if (link_.handle && SDL_GameControllerHasRumble(link_.handle) == SDL_TRUE) {
        const auto motor = static_cast<Uint16>(std::lround(level * 65535.0f));
        return SDL_GameControllerRumble(link_.handle, motor, motor, static_cast<Uint32>(ms)) == 0;
    }
    return haptic_ && SDL_HapticRumblePlay(haptic_, level, static_cast<Uint32>(ms)) == 0;
}

void GameControllers::touchVibrate(int ms) {
    if (env_.settings.getBool("ToqueVibrar")) rumble(0.45f, ms);
}

std::string GameControllers::hintLabel(uint8_t action) const {
    const Game& game = env_.game;
    if (action == kPadActionContext) {
        const Actor* hero = game.heroActor();
        const uint32_t target = env_.targetLock.currentTarget();
        const Actor* actor = target != 0 ? game.findActor(target) : nullptr;
        int32_t itemId = -1;
        uint32_t npcId = 0;
        const int mode =
            contextButtonMode(hero && actor ? tileDistance(*hero, *actor) : -1, contextKind(env_, itemId, npcId));
        return mode == 2 ? "Pegar" : mode == 3 ? "Falar" : "Atacar";
    }
    if (const int key = bindingDigitKey(action)) {
        const std::string fallback = std::string("Skill ") + static_cast<char>(key);
        const int digit = key - '0';
        constexpr int32_t kSkillSlots = 64;
        // Looks for the first learnt skill whose hotkey is this digit and shows its name. If no
        // slot has it, the label stays generic, "Skill 5" for the key '5'. The hotkey table is
        // read by slot and must hold at least 64 entries.
        for (int32_t slot = 0; slot < kSkillSlots; ++slot) {
            const int32_t skill = game.skillAt(slot);
            if (skill > 0 && game.combat.skillHotkeys[static_cast<size_t>(slot)] == digit) {
                return game.skillName(skill, fallback);
            }
        }
        return fallback;
    }
    if (action == kPadActionModifier) return state_.modifier ? "Skills 6-0" : "Mais skills";
    return controllerActionLabel(action);
}

HintEntries GameControllers::hintEntries() const {
    if (controllerInterfaceMode()) return {{"A", "Escolher"}, {"X", "Usar"}, {"B", "Fechar"}, {"+", "Mover"}};
    HintEntries entries;
    // The face buttons, the shoulders and the triggers: the d-pad and the
    // sticks' buttons, and Select and Start, are learnt once, not shown.
    for (const int button : {kPadA, kPadX, kPadY, kPadB, kPadRB, kPadRT, kPadLB, kPadLT}) {
        // The action is looked up with the modifier's present state, so the bar changes to the
        // second set of actions while the modifier is held. Buttons bound to nothing take no room.
        const uint8_t action = effectiveControllerAction(state_.bindings, button, state_.modifier);
        if (action == kPadActionNone) continue;
        entries.emplace_back(controllerButtonName(button), hintLabel(action));
    }
    return entries;
}

bool GameControllers::hintsShown() const {
    return active() && env_.settings.getBool("ControleDicas") && env_.ui.menuState != Ui::kSettingsPanelMenu;
}

// Works out all measures in one place, because hintBarBottom reserves the space that drawHints
// fills. At 1080 pixels high the coin is round(43.2) = 43 pixels. Without entries the rest stays
// at its defaults, so callers check for that first.
GameControllers::HintBar GameControllers::hintBar() const {
    HintBar bar;
    bar.entries = hintEntries();
    if (bar.entries.empty()) return bar;
    const Font& font = env_.font;
    const float width = static_cast<float>(env_.loop.drawableWidth);
    const float height = static_cast<float>(env_.loop.drawableHeight);
    bar.glyph = std::round(height * 0.04f);
    bar.labelText = font.sizeForPixels(bar.glyph * 0.42f);
    bar.glyphText = font.sizeForPixels(bar.glyph * 0.4f);
    // One entry: the button's coin, a gap, its label and the space before
    // the next one.
    for (const auto& [name, label] : bar.entries) {
        // The width counts the 8 pixel gap that drawHints puts between coin and label; changing it
        // in one place only would make entries overlap or drift apart.
        bar.entryWidths.push_back(bar.glyph + 8 + font.textWidth(label, bar.labelText) + bar.glyph * 0.55f);
    }
    // Eight hints with skill names run off a narrow window: what does not
    // fit its width goes on further rows, each centred.
    bar.rim = bar.glyph * 0.6f;
    // The rim is taken off because the panel is drawn that much wider than its widest row. At 1920
    // by 1080 the room is 1843.2 - 25.8 = 1817.4 pixels.
    bar.starts = hintRowStarts(bar.entryWidths, width * 0.96f - bar.rim);
    for (size_t r = 0; r < bar.starts.size(); ++r) {
        const size_t end = r + 1 < bar.starts.size() ? bar.starts[r + 1] : bar.entries.size();
        float row = 0;
        for (size_t i = bar.starts[r]; i < end; ++i) row += bar.entryWidths[i];
        bar.rowWidths.push_back(row);
    }
    bar.pitch = bar.glyph * 1.3f;
    bar.top = std::round(height * 0.022f + bar.glyph * 0.35f);
    // There is at least one row here, since entries is not empty, so the subtraction cannot wrap.
    // With a coin of 43 one row is 73.1 pixels high and two are 129.
    bar.panelHeight = bar.glyph * 1.7f + bar.pitch * static_cast<float>(bar.starts.size() - 1);
    return bar;
}

float GameControllers::hintBarBottom() const {
    if (!hintsShown()) return 0;
    const HintBar bar = hintBar();
    // The panel begins 0.35 of a coin above the first row, as in drawHints. A hidden or empty bar
    // gives 0, and frame() then leaves no space for it.
    return bar.entries.empty() ? 0.0f : bar.top - bar.glyph * 0.35f + bar.panelHeight;
}

void GameControllers::drawHints(gfx::DrawList& list) {
    if (!hintsShown()) return;
    const Font& font = env_.font;
    const float width = static_cast<float>(env_.loop.drawableWidth);
    const HintBar bar = hintBar();
    if (bar.entries.empty()) return;
    const float glyph = bar.glyph;
    const float widest = *std::max_element(bar.rowWidths.begin(), bar.rowWidths.end()) + bar.rim;
    drawMessagePanel(list, std::round((width - widest) / 2), bar.top - glyph * 0.35f, widest, bar.panelHeight,
                     uiScaleForHeight(env_.loop.drawableHeight) * 0.45f, kHintPanelColour);
    for (size_t r = 0; r < bar.starts.size(); ++r) {
        const size_t end = r + 1 < bar.starts.size() ? bar.starts[r + 1] : bar.entries.size();
        const float y = std::round(bar.top + bar.pitch * static_cast<float>(r));
        // Each row is centred by its own width plus the rim, and starts half a rim (0.3 of a coin)
        // in, so short rows sit in the middle of the panel that the widest row sized.
        float x = std::round((width - bar.rowWidths[r] - bar.rim) / 2) + glyph * 0.3f;
        for (size_t i = bar.starts[r]; i < end; ++i) {
            const auto& [name, label] = bar.entries[i];
            list.quad("tex:hud/toque/moeda.png", x, y, glyph, glyph, 0xFFFFFFFFu, 0, 0, 1, 1);
            font.drawOutlinedCentered(list, x + glyph / 2, y + glyph / 2, name, bar.nameSize(name), kHintGlyphColour);
            font.drawText(list, x + glyph + 8, y + glyph / 2 - font.lineHeight(bar.labelText) / 2, label,
                          kHintLabelColour, bar.labelText);
            x += bar.entryWidths[i];
        }
    }
}

}  // namespace ovira::client
