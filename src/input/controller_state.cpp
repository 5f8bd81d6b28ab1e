/*
 * Turns raw presses, trigger values and stick positions into events, and steers a cursor over
 * rectangles. A trigger value is first reduced to held or not and then takes the same path as a
 * button. Each press records what it was taken as, an action or a navigation kind, and the release
 * is read from that record, so the two match even when the modifier or the interface changed in
 * between. The cursor and lookup functions touch no press state.
 */
#include "input/controller_state.h"

#include <algorithm>
#include <cmath>

namespace ovira::client {

namespace {

constexpr float kTriggerPress = 0.55f;
constexpr float kTriggerRelease = 0.35f;
constexpr float kFlickFire = 0.7f;
constexpr float kFlickRearm = 0.3f;
constexpr float kStickReach = 0.16f;  // screen heights

ControllerEvent actionEvent(uint8_t action, bool down) {
    ControllerEvent e;
    e.kind = ControllerEvent::Action;
    e.action = action;
    e.down = down ? 1 : 0;
    return e;
}

// The navigation meaning of a button; false for those that keep their
// bound action while the interface needs the player.
bool navigationOf(int button, uint8_t& kind, int& param) {
    param = 0;
    switch (button) {
        case kPadA: kind = ControllerEvent::Choose; return true;
        case kPadB:
        case kPadStart: kind = ControllerEvent::Close; return true;
        case kPadX: kind = ControllerEvent::Use; return true;
        case kPadY: kind = ControllerEvent::Spare; return true;
        case kPadLB: kind = ControllerEvent::Scroll; param = 1; return true;
        case kPadRB: kind = ControllerEvent::Scroll; param = -1; return true;
        case kPadUp: kind = ControllerEvent::Move; param = 0; return true;
        case kPadRight: kind = ControllerEvent::Move; param = 1; return true;
        case kPadDown: kind = ControllerEvent::Move; param = 2; return true;
        case kPadLeft: kind = ControllerEvent::Move; param = 3; return true;
        default: return false;
    }
}

bool validRect(const PadRect& r) { return r.width > 0 && r.height > 0; }

// The right and bottom edges lie outside, so of two touching rectangles only one holds a point on
// the shared edge.
bool holds(const PadRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

void ControllerState::reset() {
    // The presses end. The bindings are the player's settings; the
    // navigation kinds and the last flick's direction are read only while a
    // navigation press or a flick stands, and stay as they were.
    ControllerState fresh;
    fresh.bindings = bindings;
    fresh.navigationKind = navigationKind;
    fresh.flickX = flickX;
    fresh.flickY = flickY;
    *this = fresh;
}

uint8_t effectiveControllerAction(const ControllerBindings& bindings, int button, bool modifier) {
    const int b = button & 15;
    const uint8_t bound = bindings[static_cast<size_t>(b)];
    if (!modifier || bound == kPadActionModifier) return bound;
    // Skills 1 to 5 become 6 to 0 in the second row: code 3, Skill 2, turns into 8, Skill 7. This
    // comes before the pad directions, so a skill bound to one of them shifts as it does on other
    // buttons.
    if (bound >= kPadActionSkill1 && bound <= kPadActionSkill1 + 4) return static_cast<uint8_t>(bound + 5);
    // These four go by the physical button, even an unbound one; the two tests after them go by
    // the bound action.
    switch (b) {
        case kPadUp: return kPadActionCharacter;
        case kPadDown: return kPadActionChat;
        case kPadLeft: return kPadActionMap;
        case kPadRight: return kPadActionTeleport;
        default: break;
    }
    if (bound == kPadActionPickUp) return kPadActionHunt;
    if (bound == kPadActionInventory) return kPadActionGroundNames;
    return bound;
}

ControllerEvents controllerButtonEvent(ControllerState& state, int button, bool pressed, bool navigation) {
    ControllerEvents out;
    if (button < 0 || button >= kControllerButtonCount) return out;
    const auto b = static_cast<size_t>(button);
    if (!pressed) {
        if (state.navigationHeld[b]) {
            state.navigationHeld[b] = 0;
            const uint8_t kind = state.navigationKind[b];
            // These three kinds send a second event, with down at 0; a Move, Close or Scroll press
            // ends silently.
            if (kind == ControllerEvent::Choose || kind == ControllerEvent::Use || kind == ControllerEvent::Spare) {
                ControllerEvent e;
                e.kind = kind;
                out.push_back(e);
            }
        }
        if (const uint8_t held = state.heldAction[b]) {
            state.heldAction[b] = 0;
            if (held == kPadActionModifier) state.modifier = false;
            out.push_back(actionEvent(held, false));
        }
        return out;
    }
    // A repeated press of a button still held is dropped, so it cannot overwrite the record its
    // release needs.
    if (state.heldAction[b] || state.navigationHeld[b]) return out;
    uint8_t kind = 0;
    int param = 0;
    if (navigation && navigationOf(button, kind, param)) {
        state.navigationHeld[b] = 1;
        state.navigationKind[b] = kind;
        ControllerEvent e;
        e.kind = kind;
        e.down = 1;
        e.param = param;
        out.push_back(e);
        return out;
    }
    const uint8_t action = effectiveControllerAction(state.bindings, button, state.modifier);
    // An unbound button leaves no record, so its release is silent too.
    if (action == kPadActionNone) return out;
    state.heldAction[b] = action;
    if (action == kPadActionModifier) state.modifier = true;
    out.push_back(actionEvent(action, true));
    return out;
}

ControllerEvents controllerTriggerEvent(ControllerState& state, bool left, float value, bool navigation) {
    bool& held = state.triggerHeld[left ? 0 : 1];
    const int button = left ? kPadLT : kPadRT;
    // Between 0.35 and 0.55 neither branch runs: a trigger resting at 0.45 keeps its state and
    // sends nothing.
    if (!held && value > kTriggerPress) {
        held = true;
        return controllerButtonEvent(state, button, true, navigation);
    }
    if (held && value < kTriggerRelease) {
        held = false;
        return controllerButtonEvent(state, button, false, navigation);
    }
    return {};
}

ControllerEvents ControllerState::stickFlick(float x, float y, bool navigation) {
    ControllerEvents out;
    const float r = std::hypot(x, y);
    if (flickArmed && r > kFlickFire) {
        flickArmed = false;
        // The length is above 0.7 here, so the divisor cannot be zero.
        flickX = x / r;
        flickY = y / r;
        if (navigation) {
            ControllerEvent e;
            e.kind = ControllerEvent::Move;
            // The longer axis decides and a tie goes to the vertical: (0.5, -0.7) has length 0.86
            // and moves up, 0.
            e.down = 1;
            // Screen y grows downwards.
            e.param = std::fabs(x) > std::fabs(y) ? (x > 0 ? 1 : 3) : (y > 0 ? 2 : 0);
            out.push_back(e);
        } else {
            out.push_back(actionEvent(kPadActionNextTarget, true));
        }
    } else if (!flickArmed && r < kFlickRearm) {
        flickArmed = true;
    }
    return out;
}

// A raw -32768 would come out slightly below -1, hence the clamp.
float controllerAxisValue(int raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

void radialDeadZone(float x, float y, float zone, float& outX, float& outY) {
    // The cap keeps the divisor 1 - zone at about 0.05 or more.
    zone = std::clamp(zone, 0.0f, 0.95f);
    const float r = std::hypot(x, y);
    if (r <= zone || r <= 0.000001f) {
        outX = outY = 0;
        return;
    }
    // With zone 0.2, a stick at (0.6, 0) gets the scale 0.4 / 0.8 / 0.6 = 0.83 and comes out at
    // 0.5. A length above 1 counts as 1, so a diagonal does not exceed full tilt.
    const float scale = (std::min(r, 1.0f) - zone) / (1.0f - zone) / r;
    outX = x * scale;
    outY = y * scale;
}

void stickCursor(float x, float y, float stickX, float stickY, int width, int height, float& outX, float& outY) {
    // Both axes take their reach from the height, so the cursor's path is a circle: 172.8 pixels
    // in radius at full tilt on a height of 1080.
    const float reach = static_cast<float>(height) * kStickReach;
    const auto clampTo = [](float v, int size) {
        // A size of 0 would give clamp an upper bound of -1, below its lower bound, which is
        // undefined.
        return size < 2 ? 0.0f : std::clamp(v, 0.0f, static_cast<float>(size - 1));
    };
    outX = clampTo(x + reach * stickX, width);
    outY = clampTo(y + reach * stickY, height);
}

int nearestRegion(const std::vector<PadRect>& rects, float x, float y) {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        const PadRect& r = rects[i];
        if (!validRect(r)) continue;
        // The first holder in list order wins at once, even when another centre is nearer.
        if (holds(r, x, y)) return static_cast<int>(i);
        const float d = std::hypot(r.x + r.width / 2 - x, r.y + r.height / 2 - y);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

int nextRegionInDirection(const std::vector<PadRect>& rects, float x, float y, int direction) {
    static constexpr float kDx[4] = {0, 1, 0, -1};
    static constexpr float kDy[4] = {-1, 0, 1, 0};
    // Wraps the direction into the tables: 4 reads as 0 and -1 as 3.
    const int d = direction & 3;
    const float dx = kDx[d], dy = kDy[d];
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        const PadRect& r = rects[i];
        // Skipping the rectangle under the point makes the move leave it.
        if (!validRect(r) || holds(r, x, y)) continue;
        const float ex = r.x + r.width / 2 - x;
        const float ey = r.y + r.height / 2 - y;
        const float along = dx * ex + dy * ey;
        // A centre must lie more than one pixel ahead, which drops those beside or behind.
        if (along <= 1) continue;
        // The sideways offset counts double. Going right from (0, 0), a centre at (100, 0) scores
        // 100 and one at (60, 30) scores 60 + 60 = 120, so the first wins although it is farther
        // away.
        const float score = 2 * std::fabs(dy * ex - dx * ey) + along;
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

int contextButtonMode(int distance, int contextKind) {
    constexpr int kPickUpKind = 5, kTalkKind = 7;
    // Without a pick-up or talk action, a target at any distance is attacked. With one, only a
    // target within 2 tiles goes first: for kind 5, distance 2 gives 1, while 3 or -1 gives 2.
    if (contextKind != kPickUpKind && contextKind != kTalkKind) return distance >= 0 ? 1 : 0;
    if (distance >= 0 && distance <= 2) return 1;
    return contextKind == kPickUpKind ? 2 : 3;
}

int controllerPotionSlot(int action) {
    return action >= kPadActionPotionQ && action <= kPadActionPotionE ? action - kPadActionPotionQ : -1;
}

int bindingDigitKey(int action) {
    // Code 2 + 47 is 49, the character '1', and code 10 gives '9'. Code 11 needs its own case
    // because '0' comes before '1' in the character set.
    if (action >= kPadActionSkill1 && action <= kPadActionSkill1 + 8) return action + 47;
    return action == kPadActionSkill10 ? '0' : 0;
}

}  // namespace ovira::client
