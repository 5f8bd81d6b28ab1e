#include "input/touch_controls.h"

#include <algorithm>
#include <cmath>

namespace ovira::client {

namespace {

constexpr float kHitSlack = 1.15f;

bool isPotionKey(int key) { return key == 'q' || key == 'w' || key == 'e'; }

int potionSlotOf(int key) { return key == 'q' ? 0 : key == 'w' ? 1 : 2; }

float touchDistance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

float touchScaleFor(int width, int height, float uiScale) {
    return static_cast<float>(std::max(std::min(width, height), 1)) / 411.0f * uiScale;
}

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

std::vector<uint8_t> cooldownPieMask(int size, float fraction) {
    if (size <= 0) return {};
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const float radius = static_cast<float>(size) / 2.0f - 1.5f;
    const float centre = static_cast<float>(size) / 2.0f;
    constexpr float kTurn = 6.28318530718f;
    std::vector<uint8_t> image(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    for (int j = 0; j < size; ++j) {
        for (int k = 0; k < size; ++k) {
            int count = 0;
            for (int l = 0; l < 4; ++l) {
                for (int m = 0; m < 4; ++m) {
                    const float dx = static_cast<float>(k) + (static_cast<float>(m) + 0.5f) / 4.0f - centre;
                    const float dy = static_cast<float>(j) + (static_cast<float>(l) + 0.5f) / 4.0f - centre;
                    if (dx * dx + dy * dy > radius * radius) continue;
                    float angle = std::atan2(dx, -dy) / kTurn;
                    if (angle < 0) angle += 1.0f;
                    if (angle < fraction) ++count;
                }
            }
            image[(static_cast<size_t>(j) * static_cast<size_t>(size) + static_cast<size_t>(k)) * 4 + 3] =
                static_cast<uint8_t>((count * 255 + 8) / 16);
        }
    }
    return image;
}

void TouchControls::setLayout(const TouchLayout& layout, const TouchPlacement& placement) {
    if (hold_.active) {
        hold_.active = false;
        if (holdSkill) holdSkill(hold_.key, false);
    }
    hold_.button = -1;
    hold_.finger = -1;
    hold_.turnedFinger = -1;
    hold_.triedFinger = -1;
    // The fingers on the old buttons press nothing of the new layout: a
    // key they hold down goes up with the next events, and an aim or a
    // potion press ends without a use (its button index would name
    // another button, or none).
    for (size_t i = 0; i < slots_.size(); ++i) {
        const TouchButton& b = layout_.buttons[i];
        if (slots_[i] != -1 && b.kind == kTouchKey && static_cast<int>(i) != potion_.button) {
            keysToRelease_.push_back(b.key);
        }
    }
    aim_ = AimPress{};
    potion_ = PotionPress{};
    swipe_ = Swipe{};
    layout_ = layout;
    placement_ = placement;
    if (!(placement_.scale > 0)) placement_.scale = 1;
    for (TouchButton& b : layout_.buttons) b.radius = std::max(b.radius, 24.0f);
    layout_.joystickRadius = std::max(layout_.joystickRadius, 48.0f);
    slots_.assign(layout_.buttons.size(), -1);
}

TouchCircle TouchControls::buttonRect(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= layout_.buttons.size()) return {};
    const TouchButton& b = layout_.buttons[static_cast<size_t>(i)];
    return {placement_.usableWidth() * b.x + placement_.marginLeft,
            placement_.usableHeight() * b.y + placement_.marginTop, b.radius * placement_.scale};
}

TouchCircle TouchControls::cancelZone() const {
    float x = placement_.usableWidth() / 2 + placement_.marginLeft;
    for (size_t i = 0; i < layout_.buttons.size(); ++i) {
        if (layout_.buttons[i].kind == kTouchAttack) x = buttonRect(static_cast<int>(i)).x;
    }
    return {x, placement_.usableHeight() * 0.14f + placement_.marginTop, 32 * placement_.scale};
}

TouchCircle TouchControls::joystickPlacement() const {
    const float r = placement_.scale * layout_.joystickRadius;
    if (floatingCentreSet()) return {floatX_, floatY_, r};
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

bool TouchControls::holdPress(int i, int64_t finger, int key) {
    if (!placement_.holdRepeat || !holdSkill || i < 0) return false;
    hold_.triedFinger = finger;
    if (!holdSkill(key, true)) return false;
    hold_.active = true;
    hold_.button = i;
    hold_.finger = finger;
    hold_.key = key;
    hold_.turnedFinger = finger;
    return true;
}

void TouchControls::releaseHold() {
    if (!hold_.active) return;
    hold_.active = false;
    hold_.button = -1;
    hold_.finger = -1;
    if (holdSkill) holdSkill(hold_.key, false);
}

TouchAim TouchControls::aimVector() const {
    TouchAim aim;
    if (aim_.button < 0) return aim;
    const TouchCircle b = buttonRect(aim_.button);
    const float dx = aim_.x - b.x, dy = aim_.y - b.y;
    const float length = std::hypot(dx, dy);
    if (length > 0.001f) {
        aim.dx = dx / length;
        aim.dy = dy / length;
    }
    const float range = placement_.aimRange * placement_.scale;
    aim.strength = range > 0 ? std::min(length / range, 1.0f) : 0.0f;
    const TouchCircle zone = cancelZone();
    aim.inCancelZone = touchDistance(aim_.x, aim_.y, zone.x, zone.y) <= zone.radius;
    return aim;
}

void TouchControls::stopWalking(std::vector<StepEvent>& events) {
    if (!walking_) return;
    events.push_back(makeTouchEvent(StepEvent::Release, 1, walkX_, walkY_));
    walking_ = false;
}

void TouchControls::releaseFingers(std::vector<StepEvent>& out) {
    releaseKeysOfOldLayout(out);
    releaseHold();
    hold_ = Hold{};
    for (size_t i = 0; i < slots_.size(); ++i) {
        // A potion press sent nothing yet; every other key went down with
        // its press.
        if (slots_[i] != -1 && layout_.buttons[i].kind == kTouchKey && static_cast<int>(i) != potion_.button) {
            out.push_back(touchKeyEvent(StepEvent::KeyUp, layout_.buttons[i].key));
        }
        slots_[i] = -1;
    }
    aim_ = AimPress{};
    potion_ = PotionPress{};
    swipe_ = Swipe{};
    joystickFinger_ = -1;
    joystickVx_ = joystickVy_ = 0;
    floatX_ = floatY_ = -1;
    stopWalking(out);
    for (const ScreenPoint& point : points_) {
        if (point.state == 1) out.push_back(makeTouchEvent(StepEvent::Release, 1, point.x, point.y));
        if (point.state == 2) out.push_back(makeTouchEvent(StepEvent::Release, 3, point.x, point.y));
    }
    points_.clear();
    pinchLast_ = pinchAccum_ = 0;
    for (StepEvent& e : out) {
        e.width = placement_.width;
        e.height = placement_.height;
    }
}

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

void TouchControls::releaseKeysOfOldLayout(std::vector<StepEvent>& out) {
    for (const int key : keysToRelease_) out.push_back(touchKeyEvent(StepEvent::KeyUp, key));
    keysToRelease_.clear();
}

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
    slots_[static_cast<size_t>(i)] = e.finger;
    buzz(12);
    if (b.menu && b.kind != kTouchTargetMode && b.kind != kTouchCollapse) menuOpen = false;
    if (b.kind == kTouchKey && isPotionKey(b.key) && potionPicker && potion_.button < 0) {
        potion_ = {i, e.finger, e.time, false};
        return;
    }
    if (b.kind == kTouchSkill && placement_.dragAim && aimSkill && aim_.button < 0) {
        aim_ = {i, e.finger, pageKey(b), e.x, e.y, false, e.time};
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
            swipe_ = {e.finger, e.y, false};
            if (lockTarget) lockTarget();
            holdPress(i, e.finger, 0);
            manual();
            break;
        case kTouchSkill: {
            const int key = pageKey(b);
            selectedKey = key;
            if (!holdPress(i, e.finger, key) && useSkillKey) useSkillKey(key);
            manual();
            break;
        }
        case kTouchPicker:
            if (openSkillPicker) openSkillPicker();
            break;
        case kTouchTargetMode:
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

void TouchControls::fingerDown(const TouchEvent& e, std::vector<StepEvent>& out) {
    const int i = hitButton(e.x, e.y);
    if (i >= 0) {
        pressButton(i, e, out);
        return;
    }
    if (joystickFinger_ == -1 && joystickAccepts(e.x, e.y)) {
        joystickFinger_ = e.finger;
        joystickVx_ = joystickVy_ = 0;
        if (placement_.joystickMode == 1) {
            const float r = layout_.joystickRadius * placement_.scale;
            floatX_ = std::max(r + placement_.marginLeft, e.x);
            floatY_ = std::min(static_cast<float>(placement_.height) - placement_.marginBottom - r, e.y);
        }
        return;
    }
    if (points_.size() >= 2) return;
    ScreenPoint point{e.finger, e.x, e.y, e.x, e.y, e.time, 0, false};
    if (points_.size() == 1) {
        ScreenPoint& old = points_.front();
        if (old.state == 1) out.push_back(makeTouchEvent(StepEvent::Release, 1, old.x, old.y));
        if (old.state == 2) out.push_back(makeTouchEvent(StepEvent::Release, 3, old.x, old.y));
        old.state = 3;
        old.onInterface = false;
        point.state = 3;
        pinchLast_ = touchDistance(old.x, old.y, point.x, point.y);
        pinchAccum_ = 0;
        points_.push_back(point);
        return;
    }
    points_.push_back(point);
    out.push_back(makeTouchEvent(StepEvent::Motion, 0, e.x, e.y));
}

void TouchControls::fingerMove(const TouchEvent& e, std::vector<StepEvent>& out) {
    const float scale = placement_.scale;
    if (hold_.active && hold_.finger == e.finger) {
        const TouchCircle c = buttonRect(hold_.button);
        if (touchDistance(e.x, e.y, c.x, c.y) > c.radius * kHitSlack) releaseHold();
    }
    if (aim_.button >= 0 && aim_.finger == e.finger) {
        aim_.x = e.x;
        aim_.y = e.y;
        if (!aim_.dragging && hold_.turnedFinger != e.finger) {
            const TouchCircle c = buttonRect(aim_.button);
            const float radius = layout_.buttons[static_cast<size_t>(aim_.button)].radius;
            if (touchDistance(e.x, e.y, c.x, c.y) > std::max(placement_.dragThreshold * 1.5f, radius) * scale) {
                aim_.dragging = true;
            }
        }
    }
    if (swipe_.finger == e.finger && !swipe_.done && std::fabs(e.y - swipe_.startY) > placement_.swipeDistance * scale) {
        page = 1 - page;
        swipe_.done = true;
        buzz(20);
    }
    if (joystickFinger_ == e.finger) {
        const TouchCircle c = joystickPlacement();
        float vx = (e.x - c.x) / c.radius, vy = (e.y - c.y) / c.radius;
        const float length = std::hypot(vx, vy);
        if (length > 1) {
            vx /= length;
            vy /= length;
        }
        if (length < placement_.joystickDeadZone) vx = vy = 0;
        joystickVx_ = vx;
        joystickVy_ = vy;
    }
    const auto it = std::find_if(points_.begin(), points_.end(), [&](const ScreenPoint& p) { return p.finger == e.finger; });
    if (it == points_.end()) return;
    it->x = e.x;
    it->y = e.y;
    if (points_.size() == 2) {
        const ScreenPoint &a = points_[0], &b = points_[1];
        const float d = touchDistance(a.x, a.y, b.x, b.y);
        pinchAccum_ += d - pinchLast_;
        pinchLast_ = d;
        const float step = placement_.pinchStep * scale;
        while (step > 0 && std::fabs(pinchAccum_) >= step) {
            StepEvent wheel = makeTouchEvent(StepEvent::Wheel, 0, (a.x + b.x) / 2, (a.y + b.y) / 2);
            wheel.delta = pinchAccum_ > 0 ? 1 : -1;
            out.push_back(wheel);
            pinchAccum_ += pinchAccum_ > 0 ? -step : step;
        }
        return;
    }
    if (it->state == 0) {
        if (touchDistance(it->x, it->y, it->startX, it->startY) <= placement_.dragThreshold * scale) return;
        stopWalking(out);
        out.push_back(makeTouchEvent(StepEvent::Motion, 0, it->startX, it->startY));
        out.push_back(makeTouchEvent(StepEvent::Press, 1, it->startX, it->startY));
        it->state = 1;
    }
    out.push_back(makeTouchEvent(StepEvent::Motion, 0, it->x, it->y));
}

void TouchControls::fingerUp(const TouchEvent& e, std::vector<StepEvent>& out) {
    const bool becameHold = hold_.turnedFinger == e.finger;
    if (hold_.active && hold_.finger == e.finger) releaseHold();
    if (hold_.turnedFinger == e.finger) hold_.turnedFinger = -1;
    if (hold_.triedFinger == e.finger) hold_.triedFinger = -1;

    if (aim_.button >= 0 && aim_.finger == e.finger) {
        aim_.x = e.x;
        aim_.y = e.y;
        if (!becameHold) {
            if (!aim_.dragging) {
                if (useSkillKey) useSkillKey(aim_.key);
                manual();
            } else {
                const TouchAim aim = aimVector();
                if (aim.inCancelZone) {
                    buzz(30);
                } else {
                    if (aimSkill) aimSkill(aim_.key, aim.dx, aim.dy, aim.strength);
                    manual();
                }
            }
        }
        aim_ = AimPress{};
    }
    if (swipe_.finger == e.finger) swipe_ = Swipe{};
    int potionButton = -1;
    bool potionTapped = false;
    if (potion_.button >= 0 && potion_.finger == e.finger) {
        potionButton = potion_.button;
        potionTapped = !potion_.cancelled;
        potion_ = PotionPress{};
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i] != e.finger) continue;
        slots_[i] = -1;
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
    if (joystickFinger_ == e.finger) {
        joystickFinger_ = -1;
        joystickVx_ = joystickVy_ = 0;
        floatX_ = floatY_ = -1;
        stopWalking(out);
    }
    const auto it = std::find_if(points_.begin(), points_.end(), [&](const ScreenPoint& p) { return p.finger == e.finger; });
    if (it == points_.end()) return;
    const ScreenPoint point = *it;
    points_.erase(it);
    switch (point.state) {
        case 0: {
            stopWalking(out);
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
            if (itemCarried && itemCarried()) {
                out.push_back(makeTouchEvent(StepEvent::Press, 1, e.x, e.y));
                out.push_back(makeTouchEvent(StepEvent::Release, 1, e.x, e.y));
            }
            break;
        case 2: out.push_back(makeTouchEvent(StepEvent::Release, 3, e.x, e.y)); break;
        default:
            if (point.onInterface && openUse) openUse(static_cast<int>(std::lround(e.x)), static_cast<int>(std::lround(e.y)));
            break;
    }
}

std::vector<StepEvent> TouchControls::update(double now, bool heroOnScreen, float heroX, float heroY) {
    std::vector<StepEvent> out;
    releaseKeysOfOldLayout(out);
    if (aim_.button >= 0 && !aim_.dragging && !hold_.active && hold_.triedFinger != aim_.finger &&
        now - aim_.time >= placement_.skillHoldTime) {
        if (holdPress(aim_.button, aim_.finger, aim_.key)) buzz(15);
    }
    if (hold_.active && buttonHidden(hold_.button)) releaseHold();
    if (hold_.active) manual();
    if (potion_.button >= 0 && !potion_.cancelled && now - potion_.time >= placement_.potionHoldTime) {
        potion_.cancelled = true;
        buzz(25);
        const TouchCircle c = buttonRect(potion_.button);
        if (potionPicker) potionPicker(potionSlotOf(layout_.buttons[static_cast<size_t>(potion_.button)].key), c.x, c.y);
    }
    if (points_.size() == 1 && points_[0].state == 0 && now - points_[0].startTime >= placement_.rightPressTime) {
        ScreenPoint& p = points_[0];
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
    const bool vectorSet = joystickVx_ != 0 || joystickVy_ != 0;
    const bool pointBusy = !points_.empty() && points_[0].state != 0;
    if (joystickFinger_ != -1 && heroOnScreen && vectorSet && !pointBusy) {
        const float reach = static_cast<float>(placement_.height) * placement_.walkReach;
        const float x = std::clamp(heroX + reach * joystickVx_, 0.0f, static_cast<float>(placement_.width - 1));
        const float y = std::clamp(heroY + reach * joystickVy_, 0.0f, static_cast<float>(placement_.height - 1));
        walkX_ = x;
        walkY_ = y;
        out.push_back(makeTouchEvent(StepEvent::Motion, 0, x, y));
        if (!walking_ && !onInterface(x, y)) {
            out.push_back(makeTouchEvent(StepEvent::Press, 1, x, y));
            walking_ = true;
        }
    } else if (joystickFinger_ == -1 || !vectorSet) {
        stopWalking(out);
    }
    if (walking_) manual();
    for (StepEvent& e : out) {
        e.width = placement_.width;
        e.height = placement_.height;
    }
    return out;
}

}  // namespace ovira::client
