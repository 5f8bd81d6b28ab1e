// Touch play in the shell: the controls placed and kept in step with the
// settings, the fingers routed, the controls' callbacks bound to the game,
// the digit keys and releases of touch mode and the "Usar" button. The HUD
// is drawn in touch_hud.cpp, the panels live in touch_panels.cpp.
#include "app/touch_shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/changed_settings.h"
#include "app/hunt_shell.h"
#include "app/loop_state.h"
#include "app/skill_keys.h"
#include "app/target_lock.h"
#include "config/settings.h"
#include "game/game.h"
#include "game/items/item_rules.h"
#include "game/items/item_use.h"
#include "gfx/draw_list.h"
#include "input/step_input.h"
#include "net/session.h"
#include "plataforma/process.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

// Density pixels around a ground item's name label that still pick the item.
constexpr float kGroundPickSlack = 8.0f;

void applyTouchSizing(Ui& ui, const TouchPlacement& placement, bool touchMode) {
    // The settings panel sizes its rows by the touch density and keeps to
    // the insets.
    ui.touchScale = touchMode ? placement.scale : 0.0f;
    ui.insetLeft = placement.marginLeft;
    ui.insetTop = placement.marginTop;
    ui.insetRight = placement.marginRight;
    ui.insetBottom = placement.marginBottom;
}

// The controls time their presses on the finger's own clock, the loop's
// touch clock that their frame update takes too.
TouchEvent touchEventOf(const TouchPoint& point) {
    return TouchEvent{point.phase, point.finger, point.x, point.y, point.time};
}

}  // namespace

TouchShell::TouchShell(const TouchShellEnv& env) : env_(env) {
    bindWorldCallbacks();
    const auto onInterface = [&ui = env_.ui](int x, int y) { return ui.insideWindowRect(x, y); };
    outside.pointOnInterface = onInterface;
    outside.itemCarried = [&ui = env_.ui] { return ui.mapLife.heldInventory.slot >= 0; };
}

void TouchShell::attachHunt(HuntShell& hunt) {
    hunt_ = &hunt;
    hunt.touch = this;
    world.huntOn = &hunt.huntOn;
}

bool TouchShell::inWorld() const { return env_.session.state == ConnState::InWorld; }

void TouchShell::bindWorldCallbacks() {
    Game& game = env_.game;
    Ui& ui = env_.ui;
    world.pointOnInterface = [this, &ui](int x, int y) { return !inWorld() || ui.insideWindowRect(x, y); };
    world.itemCarried = [&ui] { return ui.mapLife.heldInventory.slot >= 0; };
    world.nextTarget = [this] { env_.targetLock.lockTarget(0, 0, env_.loop.drawableWidth, env_.loop.drawableHeight); };
    world.pickLabel = [this, &ui, &game](float x, float y) {
        const int item = ui.groundLabelPick(static_cast<int>(x), static_cast<int>(y), env_.input.groundPickMargin);
        if (item == 0) return false;
        game.pickUp(item);
        std::printf("nomes: pegar item %u\n", static_cast<unsigned>(item));
        std::fflush(stdout);
        return true;
    };
    // The button carries out what the hunt's context rule chose (a pick-up
    // or a talk), the way the hunt itself does it.
    world.contextAction = [this] {
        if (!hunt_) return;
        const HuntView view = hunt_->buildHuntSnapshot(hunt_->clock());
        hunt_->runHuntAction(ovira::client::contextAction(view), view);
    };
    world.contextLabel = [this]() -> std::string {
        if (!hunt_) return {};
        return touchActionName(ovira::client::contextAction(hunt_->buildHuntSnapshot(hunt_->clock())));
    };
    world.manualInput = [this] {
        if (hunt_) hunt_->pauseUntil(hunt_->clock() + hunt_->state.config.manualPause);
    };
    world.openHuntPanel = [this] {
        if (hunt_) hunt_->openPanel();
    };
    world.lockTarget = [this, &game] {
        const uint32_t target = env_.targetLock.currentTarget();
        if (target != 0) game.attack(target);
    };
    world.useSkillKey = [this](int key) { env_.skills.useSkillKey(key); };
    world.openSkillPicker = [this] { openSkillKeyPanel(); };
    world.openTeleportList = [this] { openTeleportList(); };
    world.combatPossible = [this, &game] {
        const Actor* hero = game.heroActor();
        return inWorld() && hero && !game.inSafeZone(*hero);
    };
    world.aimSkill = [this](int key, float dx, float dy, float strength) {
        env_.skills.castAimedSkill(key, dx, dy, strength);
    };
    world.potionPicker = [this](int slot, float x, float y) { openPotionPicker(slot, x, y); };
    world.holdSkill = [this](int key, bool down) { return env_.skills.holdPress(kRepeatTouch, key, down); };
    world.toggleGroundNames = [this] { env_.targetLock.toggleGroundNames(); };
    world.openUse = [this](int x, int y) {
        if (openUseButton(x, y)) std::printf("toque: \"Usar\" aberto no item em %d,%d\n", x, y);
    };
}

void TouchShell::readUiScale() { uiScale = static_cast<float>(uiScaleOf(env_.settings.get("EscalaUi"))); }

void TouchShell::place(int width, int height) {
    TouchPlacement p;
    p.width = width;
    p.height = height;
    readUiScale();
    p.scale = touchScaleFor(width, height, uiScale);
    int left = 0, top = 0, right = 0, bottom = 0;
    plataforma::margensSeguras(left, top, right, bottom);
    p.marginLeft = static_cast<float>(left);
    p.marginRight = static_cast<float>(right);
    p.marginTop = static_cast<float>(top);
    p.marginBottom = static_cast<float>(bottom);
    int joystick = 0, opacity = 100, skillsLayout = 1;
    if (hunt_) {
        joystick = hunt_->state.config.joystick;
        opacity = hunt_->state.config.toqueOpacidade;
        skillsLayout = hunt_->state.config.skillsLayout;
    }
    p.joystickMode = static_cast<uint8_t>(joystick >= 0 && joystick < 3 ? joystick : 0);
    p.opacity = std::clamp(static_cast<float>(opacity) / 100.0f, 0.0f, 1.0f);
    p.dragAim = env_.settings.getBool("ToqueMira");
    p.holdRepeat = env_.settings.getBool("ToqueRepetir");
    placement = p;
    // The slack around the names of the items on the ground is the same
    // fingertip for the mouse and for a touch: 8 density pixels.
    env_.input.groundPickMargin = kGroundPickSlack * p.scale;
    const float usableW = std::max(p.usableWidth(), 1.0f), usableH = std::max(p.usableHeight(), 1.0f);
    layout = chooseTouchLayout(env_.fileLayout, skillsLayout, usableW / usableH, false);
    TouchLayout placed = layout;
    if (env_.settings.getBool("ToqueCanhoto")) placed.mirror();
    world.setLayout(placed, p);
    TouchLayout empty;
    empty.joystickX = 0.11f;
    empty.joystickY = 0.66f;
    empty.joystickRadius = 70;
    empty.joystickEnabled = false;
    outside.setLayout(empty, p);
    applyTouchSizing(env_.ui, p, env_.touchMode);
    layoutOpenPanels();
    // The "Usar" button acts at the pixel it was opened on: after a new
    // placement (a turned screen) another item, or the world, lies there.
    env_.ui.worldLife.useButton.shown = false;
    if (!env_.touchMode) return;
    std::printf("toque: %dx%d, %.2f px/dp (EscalaUi %.2f), margens %d %d %d %d\n", width, height,
                static_cast<double>(p.scale), static_cast<double>(uiScale), static_cast<int>(p.marginLeft),
                static_cast<int>(p.marginTop), static_cast<int>(p.marginRight), static_cast<int>(p.marginBottom));
    std::fflush(stdout);
}

void TouchShell::layoutOpenPanels() {
    TouchWorldLife& life = worldLife;
    if (life.potions.open) {
        // The picker stands under its quick slot's button, which has moved.
        const std::vector<TouchButton>& buttons = world.layout().buttons;
        const int key = "qwe"[life.potions.slot];
        const auto button = std::find_if(buttons.begin(), buttons.end(), [key](const TouchButton& b) {
            return b.kind == kTouchKey && b.key == key;
        });
        if (button == buttons.end()) {
            life.potions = {};
        } else {
            const TouchCircle c = world.buttonRect(static_cast<int>(button - buttons.begin()));
            placePotionPicker(life.potions, c.x, c.y, placement.width, placement.height, placement.scale);
        }
    }
    if (life.teleports.open) life.teleports.layout(placement.width, placement.height, placement.scale);
    if (life.skillPicker.open) life.skillPicker.layout(placement.width, placement.height, placement.scale);
    if (hunt_ && hunt_->panel.open) hunt_->layoutPanel(placement.width, placement.height);
}

void TouchShell::pushAll(std::vector<StepEvent> events, double gameTime) {
    for (StepEvent& e : events) {
        e.time = gameTime;
        e.touch = true;
        if (e.type != StepEvent::KeyDown && e.type != StepEvent::KeyUp) {
            env_.loop.pointerX = e.x;
            env_.loop.pointerY = e.y;
        }
        env_.input.push(std::move(e));
    }
}

void TouchShell::routeTouchEvent(const TouchPoint& point, double gameTime) {
    TouchControls& controls = inWorld() ? world : outside;
    // A panel owns the fingers that touch the screen while it is open; a
    // finger already on the controls when it opened (the long press that
    // opened the potion picker) stays theirs until it lifts, so that no
    // button is left held by a finger that is gone.
    if (controlFingers_.count(point.finger) != 0 && panelOpen()) {
        if (point.phase == 2) controlFingers_.erase(point.finger);
        pushAll(controls.touch(touchEventOf(point)), gameTime);
        return;
    }
    if (panelTouch(point)) {
        endClosedPanels();
        return;
    }
    if (point.phase == 0) controlFingers_.insert(point.finger);
    if (point.phase == 2) controlFingers_.erase(point.finger);
    pushAll(controls.touch(touchEventOf(point)), gameTime);
}

std::vector<StepEvent> TouchShell::frame(const TouchFrame& f) {
    // A finger still on one set of controls when the session crosses the
    // world's edge (a return to the character list, a move to another
    // server, the entry itself) lifts where the other set takes it, so the
    // first would never see it go: it lets go of it here, or the next world
    // would find the joystick taken, a button held and the hunt paused for
    // good (or a pre-game screen a stale finger's long press).
    TouchControls& controls = f.inWorld ? world : outside;
    std::vector<StepEvent> out;
    (f.inWorld ? outside : world).releaseFingers(out);
    std::vector<StepEvent> events = controls.update(f.now, f.heroOnScreen, f.heroX, f.heroY);
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

bool TouchShell::mouseFinger(uint8_t phase, int x, int y, double gameTime) {
    // A finger id no touch screen gives: the window system counts fingers
    // from 0 up.
    constexpr int64_t kMouseFinger = -2;
    if (!env_.touchMode) return false;
    if (phase == 0) {
        const TouchControls& controls = inWorld() ? world : outside;
        const bool huntPanel = hunt_ && hunt_->panel.open;
        const TouchWorldLife& life = worldLife;
        const bool otherPanel = life.potions.open || life.teleports.open || life.skillPicker.open;
        if (huntPanel || (!otherPanel && controls.buttonUnder(static_cast<float>(x), static_cast<float>(y)) < 0)) {
            return false;
        }
        mouseFingerDown_ = true;
    } else if (!mouseFingerDown_) {
        return false;
    } else if (phase == 2) {
        mouseFingerDown_ = false;
    }
    routeTouchEvent(TouchPoint{phase, kMouseFinger, static_cast<float>(x), static_cast<float>(y),
                               env_.loop.runClock},
                    gameTime);
    return true;
}

bool TouchShell::digitKey(int digit, bool ctrl) {
    if (!env_.touchMode || env_.ui.capturesKeys()) return false;
    if (!ctrl || !env_.ui.assignHoveredSkillKey(digit)) env_.game.selectSkillKey(digit);
    return true;
}

bool TouchShell::release(int x, int y) {
    if (!env_.touchMode) return false;
    Ui& ui = env_.ui;
    const TouchLayout& layout = world.layout();
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const int index = static_cast<int>(i);
        if (world.buttonHidden(index)) continue;
        const TouchCircle c = world.buttonRect(index);
        if (std::hypot(static_cast<float>(x) - c.x, static_cast<float>(y) - c.y) > c.radius * 1.15f) continue;
        const int key = world.buttonKey(index);
        const TouchButton& b = layout.buttons[i];
        if (ui.worldLife.pickedSkill >= 0 && (b.kind == kTouchSkill || b.kind == kTouchKey) && key >= '0' &&
            key <= '9') {
            env_.game.setSkillKey(ui.worldLife.pickedSkill, key - '0');
            ui.worldLife.pickedSkill = -1;
            return true;
        }
        ui.dropStaleHolds();
        const int slot = ui.mapLife.heldInventory.slot;
        if (inBag(slot) && b.kind == kTouchKey && (key == 'q' || key == 'w' || key == 'e')) {
            const auto item = env_.session.world.inventory.find(slot);
            if (item == env_.session.world.inventory.end() || item->second.index < 0) return false;
            env_.game.setQuickSlot(key == 'q' ? 0 : key == 'w' ? 1 : 2, item->second.index, item->second.level);
            ui.mapLife.heldInventory.slot = -1;
            return true;
        }
    }
    return false;
}

bool TouchShell::openUseButton(int x, int y) {
    Ui& ui = env_.ui;
    ui.worldLife.useButton.shown = false;
    if (!inWorld() || ui.mapLife.heldInventory.slot >= 0 || !ui.rightRegionAt(x, y)) return false;
    // Over an item the button offers only what a right press would do: an
    // item with no use, or one used only at the vault while the vault is
    // closed, gets no button (a shop's item is bought, not used).
    if (ui.frameLife.hoveredItem && !ui.frameLife.hoveredItem->fromShop) {
        const int32_t kind = env_.game.itemUseKind(ui.frameLife.hoveredItem->item);
        if (kind == kUseNone) return false;
        if (kind == kUseVaultOnly && env_.session.world.windowKind != kWindowVault) return false;
    }
    useX_ = x;
    useY_ = y;
    ui.worldLife.useButton.shown = true;
    ui.worldLife.useButton.item.reset();
    if (ui.frameLife.hoveredItem) ui.worldLife.useButton.item = ui.frameLife.hoveredItem->item;
    return true;
}

void TouchShell::drawUseButton(gfx::DrawList& list) {
    Ui& ui = env_.ui;
    TouchUseButton& button = ui.worldLife.useButton;
    if (!button.shown) return;
    if (!inWorld() || ui.mapLife.heldInventory.slot >= 0 || !ui.rightRegionAt(useX_, useY_)) {
        button.shown = false;
        return;
    }
    const float H = ui.touchScale > 0 ? ui.touchScale * 48 : ui.scaleY() * 30;
    const float W = 2.6f * H, G = 0.6f * H;
    float x = static_cast<float>(useX_) - W - G;
    if (x < 4) x = static_cast<float>(useX_) + G;
    float y = static_cast<float>(useY_) - H / 2;
    x = std::clamp(x, 4.0f, std::max(4.0f, static_cast<float>(placement.width) - W - 4));
    y = std::clamp(y, 4.0f, std::max(4.0f, static_cast<float>(placement.height) - H - 4));
    const bool hovered = ui.mouseX >= x && ui.mouseX < x + W && ui.mouseY >= y && ui.mouseY < y + H;
    drawPanel9(list, x, y, W, H, hovered ? 1 : 3, 0xFFFFFFFFu);
    if (env_.font.loaded()) env_.font.drawOutlinedCentered(list, x + W / 2, y + H / 2, "Usar", 14, 0xFFCDDCE6u, true);
    button.x = x;
    button.y = y;
    button.width = W;
    button.height = H;
    ui.frameLife.windowRects.push_back({x, y, W, H});
    ui.addHitRegion(x, y, W, H, [&ui, this] {
        TouchUseButton& opened = ui.worldLife.useButton;
        opened.shown = false;
        // The button is the item's it opened on: the server may have emptied
        // or refilled the cell under the point since (a stack used up, an
        // item moved in), and then it uses nothing.
        if (opened.item) {
            gfx::DrawList scratch;
            ui.build(scratch, ui.screenWidth, ui.screenHeight, useX_, useY_);
            const Item* now = ui.frameLife.hoveredItem ? &ui.frameLife.hoveredItem->item : nullptr;
            if (!stillTheItem(*opened.item, now)) return;
        }
        ui.click(useX_, useY_, 3);
    }, 1);
}

void installTouchSeams(ProgramSeams& seams, StepInput& input, Ui& ui, TouchShell& touch) {
    if (!seams.placeTouchLayout) seams.placeTouchLayout = [&touch](int w, int h) { touch.place(w, h); };
    if (!seams.routeTouch) {
        seams.routeTouch = [&touch](const TouchPoint& point, double gameTime) {
            touch.routeTouchEvent(point, gameTime);
        };
    }
    if (!seams.touchFrame) seams.touchFrame = [&touch](const TouchFrame& frame) { return touch.frame(frame); };
    if (!seams.drawTouchHud) seams.drawTouchHud = [&touch](gfx::DrawList& list) { touch.drawHud(list); };
    if (!seams.drawTouchPanels) seams.drawTouchPanels = [&touch](gfx::DrawList& list) { touch.drawPanels(list); };
    if (!input.seams.touchDigitKey) {
        input.seams.touchDigitKey = [&touch](int digit, bool ctrl) { return touch.digitKey(digit, ctrl); };
    }
    if (!input.seams.touchRelease) input.seams.touchRelease = [&touch](int x, int y) { return touch.release(x, y); };
    if (!ui.seams.usarToqueDesenhar) {
        ui.seams.usarToqueDesenhar = [&touch](Ui&, gfx::DrawList& list) { touch.drawUseButton(list); };
    }
}

}  // namespace ovira::client
