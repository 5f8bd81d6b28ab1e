/*
 * Turns finger touches on the on-screen buttons, the joystick and the open screen into pointer and
 * key events for the step queue, and into direct callbacks for skills, potions and menus. A finger
 * that goes down is tried as a button first, then as the joystick, then as a free point on the
 * screen. What depends on time, such as long presses and the walk, is settled by update, so it has
 * to be called regularly between touches. Both entries work on the shared finger record fingers_,
 * whose slots run parallel to the layout's buttons, and both return their events stamped with the
 * window size.
 */
#include "input/touch_controls.h"

#include <algorithm>
#include <cmath>

namespace ovira::client {

namespace {

// A finger may land 15 percent outside a button's drawn circle and still hit it. The same limit
// decides when a held finger has slid off, so a press accepted at the rim doesn't end its own hold
// at once.
constexpr float kHitSlack = 1.15f;

bool isPotionKey(int key) { return key == 'q' || key == 'w' || key == 'e'; }

// Expects a key that passed isPotionKey: whatever isn't 'q' or 'w' falls to slot 2.
int potionSlotOf(int key) { return key == 'q' ? 0 : key == 'w' ? 1 : 2; }

float touchDistance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

// The shorter window side is measured against 411, so turning the screen keeps the scale: 1920x822
// with uiScale 1 gives 2.0. The floor of 1 pixel keeps the result above zero for an empty window
// as long as uiScale is positive.
float touchScaleFor(int width, int height, float uiScale) {
    return static_cast<float>(std::max(std::min(width, height), 1)) / 411.0f * uiScale;
}

// Leaves the time and the window size at their defaults; touch, update and releaseFingers fill in
// the size just before the events leave.
StepEvent makeTouchEvent(uint8_t type, int button, float x, float y) {
    StepEvent event;
    event.type = type;
    event.button = button;
    event.x = static_cast<int>(std::lround(x));
    event.y = static_cast<int>(std::lround(y));
    return event;
}

namespace {

StepEvent touchKeyEvent(uint8_t type, int key) {
    StepEvent event;
    event.type = type;
    event.key = key;
    return event;
}

}  // namespace

// Builds a size x size image of four bytes a pixel in which only the fourth byte, the alpha, is
// written; the other three stay 0. The sector starts at the top and grows clockwise, so 0.25 fills
// the upper right quarter. A size of zero or less gives an empty vector, and fractions outside
// 0..1 are clamped.
std::vector<uint8_t> cooldownPieMask(int size, float fraction) {
    if (size <= 0) return {};
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const float radius = static_cast<float>(size) / 2.0f - 1.5f;
    const float centre = static_cast<float>(size) / 2.0f;
    constexpr float kTurn = 6.28318530718f;
    std::vector<uint8_t> image(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    for (int j = 0; j < size; ++j) {
        for (int k = 0; k < size; ++k) {
            // Smooths the edges by testing a 4x4 grid of points inside each pixel, at offsets 1/8,
            // 3/8, 5/8 and 7/8, and counting those within both the circle and the sector.
            int count = 0;
            for (int l = 0; l < 4; ++l) {
                for (int m = 0; m < 4; ++m) {
                    const float dx = static_cast<float>(k) + (static_cast<float>(m) + 0.5f) / 4.0f - centre;
                    const float dy = static_cast<float>(j) + (static_cast<float>(l) + 0.5f) / 4.0f - centre;
                    if (dx * dx + dy * dy > radius * radius) continue;
                    // Swapping the arguments and negating dy puts angle 0 at the top and a quarter
                    // turn at the right. The left half comes out negative and is moved up by one
                    // turn, so the angle can be compared with the fraction.
                    float angle = std::atan2(dx, -dy) / kTurn;
                    if (angle < 0) angle += 1.0f;
                    if (angle < fraction) ++count;
                }
            }
            // Adding 8 rounds the sixteenths to the nearest byte: 16 hits give 255, 8 hits give
            // 128.
            image[(static_cast<size_t>(j) * static_cast<size_t>(size) + static_cast<size_t>(k)) * 4 + 3] =
                static_cast<uint8_t>((count * 255 + 8) / 16);
        }
    }
    return image;
}

// Replaces the buttons while fingers may still be down. Free screen points and the joystick finger
// live on; whatever refers to a button by index is ended first, because the indices change meaning
// with the layout.
void TouchControls::setLayout(const TouchLayout& layout, const TouchPlacement& placement) {
    releaseHold();
    // The fingers on the old buttons press nothing of the new layout: a
    // key they hold down goes up with the next events, and an aim or a
    // potion press ends without a use (its button index would name
    // another button, or none).
    for (size_t i = 0; i < fingers_.slots.size(); ++i) {
        // layout_ must still be the old one here, since the slots are indexed by its buttons.
        // Key-ups are only remembered, as this method has no event list to return them in.
        const TouchButton& b = layout_.buttons[i];
        if (fingers_.slots[i] != -1 && b.kind == kTouchKey && static_cast<int>(i) != fingers_.potion.button) {
            keysToRelease_.push_back(b.key);
        }
    }
    fingers_.hold = Hold{};
    fingers_.aim = AimPress{};
    fingers_.potion = PotionPress{};
    fingers_.swipe = Swipe{};
    layout_ = layout;
    placement_ = placement;
    // Written as a negated comparison so that NaN is replaced too, not only zero and negative
    // scales.
    if (!(placement_.scale > 0)) placement_.scale = 1;
    // Minimum radii are in unscaled units; buttonRect and joystickPlacement multiply by the scale
    // afterwards.
    for (TouchButton& b : layout_.buttons) b.radius = std::max(b.radius, 24.0f);
    layout_.joystickRadius = std::max(layout_.joystickRadius, 48.0f);
    fingers_.slots.assign(layout_.buttons.size(), -1);
}

// Button positions are fractions of the usable area, shifted by its margins: x 0.5 of a usable
// width of 1000 with a left margin of 40 gives 540. An index out of range gives a default circle.
TouchCircle TouchControls::buttonRect(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= layout_.buttons.size()) return {};
    const TouchButton& b = layout_.buttons[static_cast<size_t>(i)];
    return {placement_.usableWidth() * b.x + placement_.marginLeft,
            placement_.usableHeight() * b.y + placement_.marginTop, b.radius * placement_.scale};
}

// The zone where a dragged skill is dropped without a use. It stands near the top, above the
// attack button, or in the middle of the usable width when the layout has none; with several
// attack buttons the last one counts.
TouchCircle TouchControls::cancelZone() const {
    float x = placement_.usableWidth() / 2 + placement_.marginLeft;
    for (size_t i = 0; i < layout_.buttons.size(); ++i) {
        if (layout_.buttons[i].kind == kTouchAttack) x = buttonRect(static_cast<int>(i)).x;
    }
    return {x, placement_.usableHeight() * 0.14f + placement_.marginTop, 32 * placement_.scale};
}

// A floating centre set by fingerDown wins. Otherwise the resting place is pushed in so that the
// ring doesn't cross the left or bottom edge of the usable area: with a radius of 100 and a wanted
// x of 50, the centre sits at 100 plus the margin.
TouchCircle TouchControls::joystickPlacement() const {
    const float r = placement_.scale * layout_.joystickRadius;
    if (floatingCentreSet()) return {fingers_.floatX, fingers_.floatY, r};
    return {std::max(r, placement_.usableWidth() * layout_.joystickX) + placement_.marginLeft,
            std::min(placement_.usableHeight() - r, placement_.usableHeight() * layout_.joystickY) +
                placement_.marginTop,
            r};
}

bool TouchControls::joystickCovered() const {
    if (!layout_.joystickEnabled || !pointOnInterface) return false;
    const TouchCircle c = joystickPlacement();
    return onInterface(c.x, c.y);
}

// Mode 2 takes no finger at all. Mode 1 takes one in the left third and below 40 percent of the
// window height, off the interface; the other modes want it within 1.4 radii of the centre. In
// each case an interface window over the stick's current centre blocks it.
bool TouchControls::joystickAccepts(float x, float y) const {
    if (!layout_.joystickEnabled || placement_.joystickMode == 2) return false;
    const TouchCircle c = joystickPlacement();
    if (onInterface(c.x, c.y)) return false;
    if (placement_.joystickMode == 1) {
        return x < placement_.usableWidth() / 3 + placement_.marginLeft &&
               y > static_cast<float>(placement_.height) * 0.4f && !onInterface(x, y);
    }
    return touchDistance(x, y, c.x, c.y) <= 1.4f * c.radius;
}

// Decides both drawing state and touch: hitButton skips hidden buttons, and update ends a hold
// whose button becomes hidden. The collapsed test comes first, so the collapse button stays
// reachable whatever the later rules say. During an aim drag the buttons not marked combat give
// way.
bool TouchControls::buttonHidden(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= layout_.buttons.size()) return true;
    const TouchButton& b = layout_.buttons[static_cast<size_t>(i)];
    if (collapsed) return b.kind != kTouchCollapse;
    if (b.menu && !menuOpen) return true;
    if (b.safeOnly && combat()) return true;
    if (aimDragging() && !b.combat) return true;
    if (b.combat && !combat()) return true;
    if (b.kind == kTouchContext && (!contextLabel || contextLabel().empty())) return true;
    const TouchCircle c = buttonRect(i);
    return onInterface(c.x, c.y);
}

// On the second page the skill buttons '1'..'5' stand for '6'..'9' and '0': '2' plus 5 is '7',
// while '5' needs its own case because '0' doesn't follow '9' in the character codes.
int TouchControls::pageKey(const TouchButton& b) const {
    if (b.kind != kTouchSkill || page != 1) return b.key;
    if (b.key >= '1' && b.key <= '4') return b.key + 5;
    if (b.key == '5') return '0';
    return b.key;
}

std::string TouchControls::buttonLabel(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= layout_.buttons.size()) return {};
    const TouchButton& b = layout_.buttons[static_cast<size_t>(i)];
    switch (b.kind) {
        case kTouchContext: return contextLabel ? contextLabel() : std::string{};
        case kTouchSkill: return std::string(1, static_cast<char>(pageKey(b)));
        case kTouchTargetMode:
            // The last literal is split in two because a hex escape runs on over every hex digit
            // after it; without the split the letters "ad" would be read as part of the escape.
            return targetMode == 0 ? "Monstros" : targetMode == 1 ? "S\xC3\xB3 alvo" : "For\xC3\xA7" "ado";
        case kTouchCollapse: return collapsed ? "Mostrar" : "Ocultar";
        case kTouchPage: return page == 1 ? "II" : "I";
        default: return b.label;
    }
}

int TouchControls::buttonKey(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= layout_.buttons.size()) return 0;
    return pageKey(layout_.buttons[static_cast<size_t>(i)]);
}

// Asks holdSkill to start repeating; false means the caller has to make a single use itself. The
// attack button passes key 0. triedFinger is set before asking, so after a refusal update doesn't
// ask again on each call for the same finger.
bool TouchControls::holdPress(int i, int64_t finger, int key) {
    if (!placement_.holdRepeat || !holdSkill || i < 0) return false;
    fingers_.hold.triedFinger = finger;
    if (!holdSkill(key, true)) return false;
    fingers_.hold.active = true;
    fingers_.hold.button = i;
    fingers_.hold.finger = finger;
    fingers_.hold.key = key;
    // Outlives releaseHold on purpose: fingerUp reads it to know that this press already acted as
    // a hold and must not use the skill once more.
    fingers_.hold.turnedFinger = finger;
    return true;
}

// Does nothing without an active hold, so each started hold is stopped once however many paths
// call this.
void TouchControls::releaseHold() {
    if (!fingers_.hold.active) return;
    fingers_.hold.active = false;
    fingers_.hold.button = -1;
    fingers_.hold.finger = -1;
    if (holdSkill) holdSkill(fingers_.hold.key, false);
}

// Gives the direction from the button's centre to the finger as a unit vector, y pointing down,
// and the distance as a share of the aim range. With a range of 100 pixels and the finger 30 right
// and 40 down, that is (0.6, 0.8) at strength 0.5. Without an aim the default is returned.
TouchAim TouchControls::aimVector() const {
    TouchAim aim;
    if (fingers_.aim.button < 0) return aim;
    const TouchCircle b = buttonRect(fingers_.aim.button);
    const float dx = fingers_.aim.x - b.x, dy = fingers_.aim.y - b.y;
    const float length = std::hypot(dx, dy);
    // A finger on the very centre has no direction; the check avoids dividing by zero.
    if (length > 0.001f) {
        aim.dx = dx / length;
        aim.dy = dy / length;
    }
    const float range = placement_.aimRange * placement_.scale;
    aim.strength = range > 0 ? std::min(length / range, 1.0f) : 0.0f;
    const TouchCircle zone = cancelZone();
    aim.inCancelZone = touchDistance(fingers_.aim.x, fingers_.aim.y, zone.x, zone.y) <= zone.radius;
    return aim;
}

// Ends the left press that the joystick holds, at the last walk point. Other code calls this
// before it presses a button of its own, so the walk's press and a finger's press don't overlap.
void TouchControls::stopWalking(std::vector<StepEvent>& events) {
    if (!fingers_.walking) return;
    events.push_back(makeTouchEvent(StepEvent::Release, 1, fingers_.walkX, fingers_.walkY));
    fingers_.walking = false;
}

// Ends all touches at once without using a skill or a potion: held keys and mouse buttons get
// their releases, then the record is reset. The hold must be stopped before the reset, which would
// lose its key. The target mode and its Ctrl aren't tied to a finger and stay.
void TouchControls::releaseFingers(std::vector<StepEvent>& out) {
    releaseKeysOfOldLayout(out);
    releaseHold();
    for (size_t i = 0; i < fingers_.slots.size(); ++i) {
        // A potion press sent nothing yet; every other key went down with
        // its press.
        if (fingers_.slots[i] != -1 && layout_.buttons[i].kind == kTouchKey &&
            static_cast<int>(i) != fingers_.potion.button) {
            out.push_back(touchKeyEvent(StepEvent::KeyUp, layout_.buttons[i].key));
        }
    }
    stopWalking(out);
    for (const ScreenPoint& point : fingers_.points) {
        if (point.state == 1) out.push_back(makeTouchEvent(StepEvent::Release, 1, point.x, point.y));
        if (point.state == 2) out.push_back(makeTouchEvent(StepEvent::Release, 3, point.x, point.y));
    }
    // What the fingers held went up above: every finger ends.
    const size_t buttons = fingers_.slots.size();
    fingers_ = Fingers{};
    fingers_.slots.assign(buttons, -1);
    for (StepEvent& e : out) {
        e.width = placement_.width;
        e.height = placement_.height;
    }
}

// Where enlarged circles overlap, the nearest centre wins, and at equal distance the earlier
// button. Returns -1 when nothing visible is hit.
int TouchControls::hitButton(float x, float y) const {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < layout_.buttons.size(); ++i) {
        const int index = static_cast<int>(i);
        if (buttonHidden(index)) continue;
        const TouchCircle c = buttonRect(index);
        const float d = touchDistance(x, y, c.x, c.y);
        if (d > c.radius * kHitSlack) continue;
        if (best < 0 || d < bestDistance) {
            best = index;
            bestDistance = d;
        }
    }
    return best;
}

// Runs first in touch, update and releaseFingers, so an old key goes up before a new button can
// push the same key down.
void TouchControls::releaseKeysOfOldLayout(std::vector<StepEvent>& out) {
    for (const int key : keysToRelease_) out.push_back(touchKeyEvent(StepEvent::KeyUp, key));
    keysToRelease_.clear();
}

// Kind 0 is a finger going down and 1 a move; any other value ends the finger.
std::vector<StepEvent> TouchControls::touch(const TouchEvent& event) {
    std::vector<StepEvent> out;
    releaseKeysOfOldLayout(out);
    if (event.kind == 0) {
        fingerDown(event, out);
    } else if (event.kind == 1) {
        fingerMove(event, out);
    } else {
        fingerUp(event, out);
    }
    for (StepEvent& e : out) {
        e.width = placement_.width;
        e.height = placement_.height;
    }
    return out;
}

void TouchControls::pressButton(int i, const TouchEvent& e, std::vector<StepEvent>& out) {
    const TouchButton& b = layout_.buttons[static_cast<size_t>(i)];
    // Recorded for all kinds of button, although only key buttons send something when the slot is
    // freed.
    fingers_.slots[static_cast<size_t>(i)] = e.finger;
    buzz(12);
    if (b.menu && b.kind != kTouchTargetMode && b.kind != kTouchCollapse) menuOpen = false;
    // A potion key waits, because only the lift or the passing time tells a tap from a long press.
    // While one waits, a second potion button goes on to the switch and sends its key at once.
    if (b.kind == kTouchKey && isPotionKey(b.key) && potionPicker && fingers_.potion.button < 0) {
        fingers_.potion = {i, e.finger, e.time, false};
        return;
    }
    // With drag aiming the skill isn't used yet: fingerUp decides between a tap, an aimed use and
    // a cancel, and update may turn the press into a hold. Only one aim exists at a time, so a
    // second skill button acts on press.
    if (b.kind == kTouchSkill && placement_.dragAim && aimSkill && fingers_.aim.button < 0) {
        fingers_.aim = {i, e.finger, pageKey(b), e.x, e.y, false, e.time};
        selectedKey = pageKey(b);
        return;
    }
    switch (b.kind) {
        case kTouchPage: page = 1 - page; break;
        case kTouchGroundNames:
            if (toggleGroundNames) toggleGroundNames();
            break;
        case kTouchKey:
            out.push_back(touchKeyEvent(StepEvent::KeyDown, b.key));
            if (b.key >= '0' && b.key <= '9') selectedKey = b.key;
            break;
        case kTouchMenu: menuOpen = !menuOpen; break;
        case kTouchAttack:
            fingers_.swipe = {e.finger, e.y, false};
            if (lockTarget) lockTarget();
            // Key 0 stands for the attack rather than a skill. The swipe record above lets the
            // same finger also flip the skill page.
            holdPress(i, e.finger, 0);
            manual();
            break;
        case kTouchSkill: {
            const int key = pageKey(b);
            selectedKey = key;
            // The single use is only the fallback when no repeat started; otherwise the press
            // would act twice.
            if (!holdPress(i, e.finger, key) && useSkillKey) useSkillKey(key);
            manual();
            break;
        }
        case kTouchPicker:
            if (openSkillPicker) openSkillPicker();
            break;
        case kTouchTargetMode:
            // Cycles 0, 1, 2, 0. Ctrl goes down on entering mode 2 and up on returning to 0, so it
            // stays held between two presses of the button, not just while the finger is down.
            targetMode = (targetMode + 1) % 3;
            if (targetMode == 2) out.push_back(touchKeyEvent(StepEvent::KeyDown, kKeyCtrlLeft));
            if (targetMode == 0) out.push_back(touchKeyEvent(StepEvent::KeyUp, kKeyCtrlLeft));
            break;
        case kTouchCollapse:
            collapsed = !collapsed;
            menuOpen = false;
            break;
        case kTouchTeleport:
            menuOpen = false;
            if (openTeleportList) openTeleportList();
            break;
        case kTouchSettings:
            menuOpen = false;
            if (openHuntPanel) openHuntPanel();
            break;
        case kTouchTarget:
            if (nextTarget) nextTarget();
            break;
        case kTouchContext:
            if (contextAction) contextAction();
            break;
        case kTouchChat:
            // Both halves are sent now, since fingerUp sends a key-up only for buttons of the
            // kTouchKey kind.
            out.push_back(touchKeyEvent(StepEvent::KeyDown, kKeyEnter));
            out.push_back(touchKeyEvent(StepEvent::KeyUp, kKeyEnter));
            if (chatOpened) chatOpened();
            break;
        case kTouchHunt:
            if (huntOn) *huntOn = !*huntOn;
            break;
        default: break;
    }
}

// A free screen point starts in state 0, undecided. It becomes 1 when dragged (left button held),
// 2 after a long press on the world (right button held), or 3 when it should press nothing more,
// as in a pinch or a long press on the interface.
void TouchControls::fingerDown(const TouchEvent& e, std::vector<StepEvent>& out) {
    const int i = hitButton(e.x, e.y);
    if (i >= 0) {
        pressButton(i, e, out);
        return;
    }
    if (fingers_.joystickFinger == -1 && joystickAccepts(e.x, e.y)) {
        fingers_.joystickFinger = e.finger;
        fingers_.joystickVx = fingers_.joystickVy = 0;
        if (placement_.joystickMode == 1) {
            const float r = layout_.joystickRadius * placement_.scale;
            // Keeps the whole ring clear of the left and bottom edges: a touch at x 30 with a
            // radius of 100 and no margin puts the centre at 100.
            fingers_.floatX = std::max(r + placement_.marginLeft, e.x);
            fingers_.floatY = std::min(static_cast<float>(placement_.height) - placement_.marginBottom - r, e.y);
        }
        return;
    }
    if (fingers_.points.size() >= 2) return;
    ScreenPoint point{e.finger, e.x, e.y, e.x, e.y, e.time, 0, false};
    if (fingers_.points.size() == 1) {
        // A second finger starts a pinch. The button the first one held is let go, and both points
        // move to state 3 so that neither clicks when lifted; clearing onInterface also stops a
        // pending openUse.
        ScreenPoint& old = fingers_.points.front();
        if (old.state == 1) out.push_back(makeTouchEvent(StepEvent::Release, 1, old.x, old.y));
        if (old.state == 2) out.push_back(makeTouchEvent(StepEvent::Release, 3, old.x, old.y));
        old.state = 3;
        old.onInterface = false;
        point.state = 3;
        fingers_.pinchLast = touchDistance(old.x, old.y, point.x, point.y);
        fingers_.pinchAccum = 0;
        fingers_.points.push_back(point);
        return;
    }
    fingers_.points.push_back(point);
    // Only the pointer moves for now. The press waits until a drag, a long press or the lift shows
    // which button is meant.
    out.push_back(makeTouchEvent(StepEvent::Motion, 0, e.x, e.y));
}

void TouchControls::fingerMove(const TouchEvent& e, std::vector<StepEvent>& out) {
    const float scale = placement_.scale;
    if (fingers_.hold.active && fingers_.hold.finger == e.finger) {
        const TouchCircle c = buttonRect(fingers_.hold.button);
        // Sliding off ends the repeat, but turnedFinger stays set, so neither an aim drag nor a
        // use on lifting follows.
        if (touchDistance(e.x, e.y, c.x, c.y) > c.radius * kHitSlack) releaseHold();
    }
    if (fingers_.aim.button >= 0 && fingers_.aim.finger == e.finger) {
        fingers_.aim.x = e.x;
        fingers_.aim.y = e.y;
        if (!fingers_.aim.dragging && fingers_.hold.turnedFinger != e.finger) {
            const TouchCircle c = buttonRect(fingers_.aim.button);
            // Takes the layout's unscaled radius because the whole maximum is scaled once: a
            // threshold of 10, a radius of 30 and a scale of 2 give max(15, 30) * 2 = 60 pixels
            // from the centre.
            const float radius = layout_.buttons[static_cast<size_t>(fingers_.aim.button)].radius;
            if (touchDistance(e.x, e.y, c.x, c.y) > std::max(placement_.dragThreshold * 1.5f, radius) * scale) {
                fingers_.aim.dragging = true;
            }
        }
    }
    // Up or down counts alike, and done allows one page flip per press.
    if (fingers_.swipe.finger == e.finger && !fingers_.swipe.done && std::fabs(e.y - fingers_.swipe.startY) > placement_.swipeDistance * scale) {
        page = 1 - page;
        fingers_.swipe.done = true;
        buzz(20);
    }
    if (fingers_.joystickFinger == e.finger) {
        const TouchCircle c = joystickPlacement();
        float vx = (e.x - c.x) / c.radius, vy = (e.y - c.y) / c.radius;
        const float length = std::hypot(vx, vy);
        // Beyond the ring the vector is shortened to length 1, keeping its direction; inside it
        // the length gives the tilt. With a radius of 100, a finger 30 right and 40 down gives
        // (0.3, 0.4).
        if (length > 1) {
            vx /= length;
            vy /= length;
        }
        if (length < placement_.joystickDeadZone) vx = vy = 0;
        fingers_.joystickVx = vx;
        fingers_.joystickVy = vy;
    }
    const auto it = std::find_if(fingers_.points.begin(), fingers_.points.end(), [&](const ScreenPoint& p) { return p.finger == e.finger; });
    if (it == fingers_.points.end()) return;
    it->x = e.x;
    it->y = e.y;
    if (fingers_.points.size() == 2) {
        const ScreenPoint &a = fingers_.points[0], &b = fingers_.points[1];
        const float d = touchDistance(a.x, a.y, b.x, b.y);
        fingers_.pinchAccum += d - fingers_.pinchLast;
        fingers_.pinchLast = d;
        const float step = placement_.pinchStep * scale;
        // One wheel event per full step, the rest kept for the next move: a step of 40 and 95
        // gathered pixels give two events and leave 15. The step > 0 test prevents an endless loop
        // when the step is zero.
        while (step > 0 && std::fabs(fingers_.pinchAccum) >= step) {
            StepEvent wheel = makeTouchEvent(StepEvent::Wheel, 0, (a.x + b.x) / 2, (a.y + b.y) / 2);
            wheel.delta = fingers_.pinchAccum > 0 ? 1 : -1;
            out.push_back(wheel);
            fingers_.pinchAccum += fingers_.pinchAccum > 0 ? -step : step;
        }
        return;
    }
    if (it->state == 0) {
        if (touchDistance(it->x, it->y, it->startX, it->startY) <= placement_.dragThreshold * scale) return;
        stopWalking(out);
        // The drag begins where the finger landed, not where it crossed the threshold, so the
        // press picks up what was under the first touch.
        out.push_back(makeTouchEvent(StepEvent::Motion, 0, it->startX, it->startY));
        out.push_back(makeTouchEvent(StepEvent::Press, 1, it->startX, it->startY));
        it->state = 1;
    }
    out.push_back(makeTouchEvent(StepEvent::Motion, 0, it->x, it->y));
}

void TouchControls::fingerUp(const TouchEvent& e, std::vector<StepEvent>& out) {
    // Read before turnedFinger is cleared below; the aim branch needs it.
    const bool becameHold = fingers_.hold.turnedFinger == e.finger;
    if (fingers_.hold.active && fingers_.hold.finger == e.finger) releaseHold();
    if (fingers_.hold.turnedFinger == e.finger) fingers_.hold.turnedFinger = -1;
    if (fingers_.hold.triedFinger == e.finger) fingers_.hold.triedFinger = -1;

    if (fingers_.aim.button >= 0 && fingers_.aim.finger == e.finger) {
        fingers_.aim.x = e.x;
        fingers_.aim.y = e.y;
        if (!becameHold) {
            if (!fingers_.aim.dragging) {
                if (useSkillKey) useSkillKey(fingers_.aim.key);
                manual();
            } else {
                // Must run before the aim is reset, as aimVector works from that record and the
                // final finger position stored above.
                const TouchAim aim = aimVector();
                if (aim.inCancelZone) {
                    buzz(30);
                } else {
                    if (aimSkill) aimSkill(fingers_.aim.key, aim.dx, aim.dy, aim.strength);
                    manual();
                }
            }
        }
        fingers_.aim = AimPress{};
    }
    if (fingers_.swipe.finger == e.finger) fingers_.swipe = Swipe{};
    // Settled before the slots are walked, because the loop must tell the waiting potion button
    // from keys that already went down.
    int potionButton = -1;
    bool potionTapped = false;
    if (fingers_.potion.button >= 0 && fingers_.potion.finger == e.finger) {
        potionButton = fingers_.potion.button;
        potionTapped = !fingers_.potion.cancelled;
        fingers_.potion = PotionPress{};
    }
    for (size_t i = 0; i < fingers_.slots.size(); ++i) {
        if (fingers_.slots[i] != e.finger) continue;
        fingers_.slots[i] = -1;
        const TouchButton& b = layout_.buttons[i];
        if (static_cast<int>(i) == potionButton) {
            // A potion press sent nothing at its start: a tap uses the
            // potion now, a press that opened the choice sends nothing.
            if (potionTapped) {
                out.push_back(touchKeyEvent(StepEvent::KeyDown, b.key));
                out.push_back(touchKeyEvent(StepEvent::KeyUp, b.key));
            }
        } else if (b.kind == kTouchKey) {
            // Every other key went down with its press, a second potion
            // button pressed while the first one waits among them.
            out.push_back(touchKeyEvent(StepEvent::KeyUp, b.key));
        }
    }
    if (fingers_.joystickFinger == e.finger) {
        fingers_.joystickFinger = -1;
        fingers_.joystickVx = fingers_.joystickVy = 0;
        // Drops the floating centre, so the ring returns to its resting place.
        fingers_.floatX = fingers_.floatY = -1;
        stopWalking(out);
    }
    const auto it = std::find_if(fingers_.points.begin(), fingers_.points.end(), [&](const ScreenPoint& p) { return p.finger == e.finger; });
    if (it == fingers_.points.end()) return;
    const ScreenPoint point = *it;
    fingers_.points.erase(it);
    switch (point.state) {
        case 0: {
            stopWalking(out);
            // The interface goes before the ground labels, and a tap on it doesn't count as manual
            // play.
            const bool interfaceAt = onInterface(point.startX, point.startY);
            if (!interfaceAt && pickLabel && pickLabel(point.startX, point.startY)) {
                manual();
                break;
            }
            out.push_back(makeTouchEvent(StepEvent::Motion, 0, point.startX, point.startY));
            out.push_back(makeTouchEvent(StepEvent::Press, 1, point.startX, point.startY));
            out.push_back(makeTouchEvent(StepEvent::Release, 1, point.startX, point.startY));
            if (!interfaceAt) manual();
            break;
        }
        case 1:
            out.push_back(makeTouchEvent(StepEvent::Release, 1, e.x, e.y));
            // Asked while the release above is still only in the list, so the answer describes the
            // moment before it is applied. If an item is carried, a full extra click follows at
            // the same point.
            if (itemCarried && itemCarried()) {
                out.push_back(makeTouchEvent(StepEvent::Press, 1, e.x, e.y));
                out.push_back(makeTouchEvent(StepEvent::Release, 1, e.x, e.y));
            }
            break;
        case 2: out.push_back(makeTouchEvent(StepEvent::Release, 3, e.x, e.y)); break;
        default:
            // State 3 is silent except after a long press on the interface, which update marks
            // with onInterface.
            if (point.onInterface && openUse) openUse(static_cast<int>(std::lround(e.x)), static_cast<int>(std::lround(e.y)));
            break;
    }
}

// Advances what time decides, then steers the walk. The hero's window position is the centre the
// joystick's walk point is measured from.
std::vector<StepEvent> TouchControls::update(double now, bool heroOnScreen, float heroX, float heroY) {
    std::vector<StepEvent> out;
    releaseKeysOfOldLayout(out);
    if (fingers_.aim.button >= 0 && !fingers_.aim.dragging && !fingers_.hold.active && fingers_.hold.triedFinger != fingers_.aim.finger &&
        now - fingers_.aim.time >= placement_.skillHoldTime) {
        if (holdPress(fingers_.aim.button, fingers_.aim.finger, fingers_.aim.key)) buzz(15);
    }
    // A button can vanish under a resting finger, for example when an interface window opens over
    // it.
    if (fingers_.hold.active && buttonHidden(fingers_.hold.button)) releaseHold();
    if (fingers_.hold.active) manual();
    if (fingers_.potion.button >= 0 && !fingers_.potion.cancelled && now - fingers_.potion.time >= placement_.potionHoldTime) {
        // Set before the picker opens, so it opens once per press and the later lift sends no
        // potion key.
        fingers_.potion.cancelled = true;
        buzz(25);
        const TouchCircle c = buttonRect(fingers_.potion.button);
        if (potionPicker) potionPicker(potionSlotOf(layout_.buttons[static_cast<size_t>(fingers_.potion.button)].key), c.x, c.y);
    }
    // Applies only to a lone, undecided point; a drag or a second finger has already changed the
    // state.
    if (fingers_.points.size() == 1 && fingers_.points[0].state == 0 && now - fingers_.points[0].startTime >= placement_.rightPressTime) {
        ScreenPoint& p = fingers_.points[0];
        if (onInterface(p.startX, p.startY)) {
            p.state = 3;
            p.onInterface = true;
        } else {
            stopWalking(out);
            out.push_back(makeTouchEvent(StepEvent::Motion, 0, p.startX, p.startY));
            out.push_back(makeTouchEvent(StepEvent::Press, 3, p.startX, p.startY));
            p.state = 2;
            manual();
        }
    }
    const bool vectorSet = fingers_.joystickVx != 0 || fingers_.joystickVy != 0;
    // The fingers share one pointer, so a point that drags, right-clicks or pinches keeps the walk
    // from moving it.
    const bool pointBusy = !fingers_.points.empty() && fingers_.points[0].state != 0;
    if (fingers_.joystickFinger != -1 && heroOnScreen && vectorSet && !pointBusy) {
        // The walk point lies off the hero by the tilt: height 1000 and walkReach 0.2 reach 200
        // pixels, so (0.6, 0.8) aims 120 right and 160 down, clamped to the window.
        const float reach = static_cast<float>(placement_.height) * placement_.walkReach;
        const float x = std::clamp(heroX + reach * fingers_.joystickVx, 0.0f, static_cast<float>(placement_.width - 1));
        const float y = std::clamp(heroY + reach * fingers_.joystickVy, 0.0f, static_cast<float>(placement_.height - 1));
        fingers_.walkX = x;
        fingers_.walkY = y;
        out.push_back(makeTouchEvent(StepEvent::Motion, 0, x, y));
        // A walk doesn't start with its point over the interface, but one already held goes on
        // across it with motions alone.
        if (!fingers_.walking && !onInterface(x, y)) {
            out.push_back(makeTouchEvent(StepEvent::Press, 1, x, y));
            fingers_.walking = true;
        }
    } else if (fingers_.joystickFinger == -1 || !vectorSet) {
        // Reached when the stick is free or inside its dead zone. A hero off the screen or a busy
        // point takes neither branch, so a held press is left as it is.
        stopWalking(out);
    }
    if (fingers_.walking) manual();
    for (StepEvent& e : out) {
        e.width = placement_.width;
        e.height = placement_.height;
    }
    return out;
}

}  // namespace ovira::client
