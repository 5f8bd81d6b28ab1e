#include "input/step_input.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/game.h"
#include "game/window_mask.h"
#include "gfx/draw_list.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// The interface's key values the queue hands to its key handler.
constexpr int kUiKeyEnter = 9;
constexpr int kUiKeyEscape = 7;
constexpr int kUiKeyBackspace = 8;
constexpr int kUiKeyTab = 5;
constexpr int kUiKeyF1 = 10;

// A window letter is refused while the veteran exchange is open.
constexpr uint32_t kWindowKeysBlockedBit = kOpenVeteran;

constexpr int kWalkRepeatSteps = 3;  // 0.12 s between walk orders while held
constexpr float kDragYawPerPixel = 0.4f;
constexpr float kWheelZoom = 0.08f;
constexpr int kLastEquipSlot = 11;

bool isDigitKey(int key) { return key >= kKeyDigit0 && key <= kKeyDigit0 + 9; }

// The interface key of a window letter; 0 for other keys.
int windowLetterKey(int key) {
    switch (key) {
    case 'c': return 1;
    case 'i':
    case 'v': return 2;
    case 'm': return 3;
    case 'p': return 4;
    case 't': return 13;
    case 'g': return 15;
    case 'd': return 23;
    case 'f': return 24;
    case 'a': return 25;
    default: return 0;
    }
}

// F2..F4, Page Up/Down and the cursor keys in the world.
int worldNavigationKey(int key) {
    switch (key) {
    case kKeyF1 + 1: return 16;
    case kKeyF1 + 2: return 17;
    case kKeyF1 + 3: return 18;
    case kKeyPageUp: return 19;
    case kKeyPageDown: return 20;
    case kKeyUp: return 21;
    case kKeyDown: return 22;
    default: return 0;
    }
}

bool anyHeld(const std::set<int>& keys, int left, int right) { return keys.count(left) || keys.count(right); }

}  // namespace

StepInput::StepInput(Game& g, Ui& u) : game(g), ui(u), lastTime(g.frameClock) {
    game.setStepInputHook([this](double stepTime) { deliver(stepTime); });
}

StepInput::~StepInput() { game.setStepInputHook({}); }

bool StepInput::altHeld() const { return anyHeld(stepKeys, kKeyAltLeft, kKeyAltRight); }
bool StepInput::ctrlHeld() const { return anyHeld(stepKeys, kKeyCtrlLeft, kKeyCtrlRight); }
bool StepInput::shiftHeld() const { return anyHeld(stepKeys, kKeyShiftLeft, kKeyShiftRight); }

bool StepInput::keyCtrlHeld(const StepEvent& event) const {
    return !event.touch && anyHeld(pushKeys, kKeyCtrlLeft, kKeyCtrlRight);
}

bool StepInput::modifierHeld(const StepEvent& event) const {
    return keyCtrlHeld(event) || anyHeld(pushKeys, kKeyAltLeft, kKeyAltRight) ||
           anyHeld(pushKeys, kKeyShiftLeft, kKeyShiftRight);
}

float StepInput::pointerLayoutX() const {
    return static_cast<float>(pointerX) / gfx::UiLayout(screenWidth, screenHeight).scaleX;
}

float StepInput::pointerLayoutY() const {
    return static_cast<float>(pointerY) / gfx::UiLayout(screenWidth, screenHeight).scaleY;
}

bool StepInput::inWorld() const { return game.inWorld(); }

bool StepInput::keysCaptured() const { return ui.capturesKeys(); }
bool StepInput::worldKeysHeld() const { return keysCaptured() || ui.fullScreenMenuOpen(); }

void StepInput::uiKey(int key) { ui.keyPress(static_cast<UiKey>(key)); }

float StepInput::windowsLeftEdge() const { return static_cast<float>(ui.windowsLeftEdge()); }

PickTarget StepInput::pickAt(int x, int y, int width, int height) const {
    return game.pickAt(game.camera, static_cast<float>(x), static_cast<float>(y), width, height);
}

PickTarget StepInput::pickGround(int x, int y, int width, int height) const {
    return game.pickGround(game.camera, static_cast<float>(x), static_cast<float>(y), width, height);
}

void StepInput::push(StepEvent event) {
    // Times never run backwards, so the queue stays sorted.
    event.time = std::max(lastTime, event.time);
    lastTime = event.time;
    // Hover pictures follow a mouse; a finger only presses.
    if (event.type == StepEvent::Press || event.type == StepEvent::Release || event.type == StepEvent::Motion) {
        ui.pointerHover = !event.touch;
    }
    switch (event.type) {
    case StepEvent::Press:
        if (offerPress(event)) return;
        break;
    case StepEvent::Release:
        if (event.button == 1) {
            // The gothic bar's drops come before anything else.
            if (ui.gothicDrop(event.x, event.y)) {
                ui.leftButtonHeld = false;
                return;
            }
            const bool taken = seams.touchRelease && seams.touchRelease(event.x, event.y);
            ui.leftButtonHeld = false;
            if (taken) return;
        }
        if (event.button == 3) ui.rightButtonHeld = false;
        break;
    case StepEvent::Wheel:
        if (ui.wheel(event.delta)) return;
        break;
    case StepEvent::KeyDown:
        pushKeys.insert(event.key);
        // Always queued as well, so that the step's held keys follow.
        event.uiTook = offerKey(event);
        break;
    case StepEvent::KeyUp:
        pushKeys.erase(event.key);
        break;
    case StepEvent::Text:
        ui.textInput(event.text);
        return;
    default:
        break;
    }
    events.push_back(std::move(event));
}

bool StepInput::offerPress(const StepEvent& event) {
    if (event.button == 2) return false;  // the camera drag is the game's
    if (event.button == 1) ui.leftButtonHeld = true;
    if (event.button == 3) ui.rightButtonHeld = true;
    // The click regions must be those of the current state and pointer.
    gfx::DrawList scratch;
    scratch.clear();
    ui.build(scratch, event.width, event.height, event.x, event.y);
    if (ui.click(event.x, event.y, event.button)) {
        if (uiClickHook) uiClickHook();
        return true;
    }
    // A press on the world takes the keyboard back from a messenger window
    // (a letter, a room's line): its letters are the game's keys again.
    if (inWorld()) game.messenger.focusedWindow = 0;
    if (event.button == 1 && inWorld()) {
        if (ui.menuState != 0 || ui.mapLife.heldInventory.slot >= 0) return false;
        // A press near the name of an item on the ground picks that item up.
        if (const int item = ui.groundLabelPick(event.x, event.y, groundPickMargin)) {
            game.pickUp(item);
            std::printf("nomes: pegar item %u\n", static_cast<unsigned>(item));
            std::fflush(stdout);
            return true;
        }
        return ui.quickSlotClick(event.x, event.y);
    }
    return false;
}

bool StepInput::offerKey(const StepEvent& event) {
    const bool world = inWorld();
    const int key = event.key;
    switch (key) {
    case kKeyEnter:
        uiKey(kUiKeyEnter);
        if (world && textInputHook) textInputHook(keysCaptured());
        return true;
    case kKeyEscape:
        if (!event.repeat && !modifierHeld(event) && !ui.worldLife.chatLine.chatInputOpen && !ui.fullScreenMenuOpen() &&
            game.messengerEscape())
            return true;
        uiKey(kUiKeyEscape);
        return true;
    case kKeyBackspace:
        uiKey(kUiKeyBackspace);
        return true;
    case kKeyTab:
        uiKey(kUiKeyTab);
        return true;
    case kKeyF1:
        uiKey(kUiKeyF1);
        return true;
    case kKeyF6 - 1:
    case kKeyF6:
        // With Ctrl, Alt or Shift these are another key's, not the messenger's.
        if (!event.repeat && !modifierHeld(event) && !ui.fullScreenMenuOpen()) {
            (key == kKeyF6 ? game.messengerInput.minimiseAll : game.messengerInput.cycleRooms) = true;
        }
        return true;
    default:
        break;
    }
    if (const int navigation = worldNavigationKey(key)) {
        if (world && !event.repeat) uiKey(navigation);
        return true;
    }
    if (worldKeysHeld() || !world) return true;
    if (windowLetterKey(key)) return windowLetter(event);
    switch (key) {
    case 'b': uiKey(11); return true;
    case 'r': uiKey(12); return true;
    case 's': uiKey(14); return true;
    case 'q':
    case 'w':
    case 'e':
        if (!event.repeat) {
            const int slot = key == 'q' ? 0 : key == 'w' ? 1 : 2;
            // A touch potion button drinks in every target mode: Ctrl binds
            // only the keyboard's q, w and e (see applyDigit).
            ui.quickSlotKey(slot, keyCtrlHeld(event));
        }
        return true;
    default:
        return false;
    }
}

bool StepInput::windowLetter(const StepEvent& event) {
    // At most one window toggles per step, however many letters one frame brings.
    if (event.repeat || windowKeyUsed || keysCaptured()) return true;
    if (game.pendingRequest() != 0 || ui.menuState != 0) return true;
    if (ui.openWindowMask() & kWindowKeysBlockedBit) return true;
    windowKeyUsed = true;
    uiKey(windowLetterKey(event.key));
    return true;
}

void StepInput::deliver(double stepTime) {
    windowKeyUsed = false;
    while (!events.empty() && events.front().time <= stepTime) {
        StepEvent event = std::move(events.front());
        events.pop_front();
        applyEvent(event);
    }
    foldHeld();
}

void StepInput::applyEvent(StepEvent& event) {
    switch (event.type) {
    case StepEvent::Press:
        applyPress(event);
        break;
    case StepEvent::Release:
        takePointer(event);
        if (event.button == 2) middleDrag = false;
        if (event.button == 1) walkHeld = false;
        if (event.button == 3) game.rightButton(false, PickTarget{}, 0);
        break;
    case StepEvent::Motion:
        takePointer(event);
        if (middleDrag && event.delta != 0) game.rotateCamera(static_cast<float>(event.delta) * kDragYawPerPixel);
        break;
    case StepEvent::Wheel:
        // Any delta that is not up, 0 included, zooms out.
        game.zoomCamera(event.delta > 0 ? -kWheelZoom : kWheelZoom);
        break;
    case StepEvent::KeyDown:
        stepKeys.insert(event.key);
        if (event.uiTook || !inWorld()) break;
        if (isDigitKey(event.key)) {
            if (!worldKeysHeld()) applyDigit(event.key - kKeyDigit0, event.touch);
        } else if (event.key == kKeySpace && !event.repeat && !worldKeysHeld() && ui.mapLife.heldInventory.slot < 0) {
            game.pickUpNearby();
        }
        break;
    case StepEvent::KeyUp:
        stepKeys.erase(event.key);
        break;
    default:
        break;
    }
}

void StepInput::applyDigit(int digit, bool touch) {
    const bool alt = altHeld(), shift = shiftHeld(), ctrl = ctrlHeld() && !touch;
    if (!alt && !shift && seams.touchDigitKey && seams.touchDigitKey(digit, ctrl)) return;
    if (!alt && !shift && ui.gothicSkillKey(digit, ctrl)) return;
    if (ctrl) ui.assignHoveredSkillKey(digit);
    if (game.selectPetCommand(digit, shift)) return;
    // With Alt a digit is a chat macro, never a skill.
    if (!alt) game.selectSkillKey(digit);
}

PickTarget StepInput::aimAt(int x, int y, int width, int height, float layoutX, float layoutY) {
    PickTarget target = pickAt(x, y, width, height);
    const int32_t member =
        game.partySkillTarget(layoutX, layoutY, static_cast<int32_t>(windowsLeftEdge()), ui.partyPickOff());
    if (member >= 0) {
        target = PickTarget{};
        target.kind = 2;
        target.id = member;
    } else if (target.kind != 2) {
        target = pickGround(x, y, width, height);
    }
    return target;
}

void StepInput::takePointer(const StepEvent& event) {
    pointerX = event.x;
    pointerY = event.y;
    screenWidth = event.width;
    screenHeight = event.height;
    pointerPlaced = true;
}

void StepInput::applyPress(const StepEvent& event) {
    takePointer(event);
    if (event.button == 2) {
        middleDrag = true;
        return;
    }
    if (ui.menuState != 0 || !inWorld()) return;
    const int x = event.x, y = event.y, w = event.width, h = event.height;
    if (event.button == 1) {
        // A hold whose slot changed since the last build is no hold: the
        // ground must not get another item than the one carried.
        ui.dropStaleHolds();
        const int slot = ui.mapLife.heldInventory.slot;
        if (slot >= 0) {
            if (ui.insideWindowRect(x, y)) return;
            // The carried item goes to the ground under the pointer.
            const PickTarget ground = pickGround(x, y, w, h);
            if (ground.kind == 1 && game.dropItemAt(slot, ground.tileX, ground.tileY))
                ui.mapLife.heldInventory.slot = -1;
            return;
        }
        if (ui.worldLife.popup.coolDown > 0) return;
        const PickTarget target = pickAt(x, y, w, h);
        game.worldLife.inputFold.carrying = false;
        game.worldLife.inputFold.carriedItemCode = -1;
        game.click(target, shiftHeld(), ctrlHeld());
        walkHeld = target.kind == 1;
        lastWalkStep = game.stepCount;
    } else if (event.button == 3) {
        if (ui.worldLife.popup.coolDown > 0) return;
        // The player under the pointer is picked first: a chosen command is
        // carried out on him. A press on anyone or anything else is the
        // world's, never a command for a player picked before.
        const PickTarget target = aimAt(x, y, w, h, pointerLayoutX(), pointerLayoutY());
        const bool onPlayer = target.kind == 2 && game.pickPlayer(static_cast<uint32_t>(target.id));
        if (onPlayer && ui.commandRightClick()) {
            if (ui.worldLife.chatLine.chatInputOpen && textInputHook) textInputHook(true);
            return;
        }
        if (target.kind == 2 && ui.rightClickPlayer(target.id)) return;
        game.rightButton(true, target, ctrlHeld() ? 1 : 0);
        game.worldLife.aiming = true;
    }
}

void StepInput::foldHeld() {
    if (!inWorld()) return;
    const bool alt = altHeld(), ctrl = ctrlHeld();
    game.setAltHeld(alt);
    ui.ctrlHeld = ctrl;

    uint32_t digits = 0;
    for (int d = 1; d <= 9; ++d) {
        if (stepKeys.count(kKeyDigit0 + d)) digits |= 1u << (d - 1);
    }
    if (stepKeys.count(kKeyDigit0)) digits |= 1u << 9;
    // Alt is the macro modifier.
    game.sendChatMacros(alt, digits);
    game.autoSelectSkill(ctrl && stepKeys.count('s'));

    foldCarried();
    foldCursor();
    // An item under the pointer in a window keeps the ground items under it
    // from being picked.
    game.worldLife.inputFold.overWindowItem = ui.frameLife.hoveredItem.has_value();
    const float layoutX = pointerLayoutX(), layoutY = pointerLayoutY();
    foldHover(layoutX, layoutY);

    if (walkHeld && game.stepCount - lastWalkStep >= kWalkRepeatSteps) {
        lastWalkStep = game.stepCount;
        const PickTarget target = pickAt(pointerX, pointerY, screenWidth, screenHeight);
        if (target.kind == 1) game.goTo(target.tileX, target.tileY, shiftHeld());
    }

    // The skill held by the pointer follows it: moved from one monster to
    // another, the next use goes to the one under it now.
    if (game.worldLife.aiming && game.worldLife.buttonHeld && !repeatHoldActive) {
        game.aimHeldSkill(aimAt(pointerX, pointerY, screenWidth, screenHeight, layoutX, layoutY), ctrl ? 1 : 0);
    }
}

void StepInput::foldCarried() {
    ui.dropStaleHolds();
    const int slot = ui.mapLife.heldInventory.slot;
    game.worldLife.inputFold.carriedEquipSlot = -1;
    if (slot >= 0) {
        game.worldLife.inputFold.carrying = true;
        const auto& inventory = game.session.world.inventory;
        auto it = inventory.find(slot);
        const bool held = it != inventory.end() && !it->second.empty();
        game.worldLife.inputFold.carriedItemCode = held ? it->second.index : -1;
        if (held && slot <= kLastEquipSlot) game.worldLife.inputFold.carriedEquipSlot = slot;
        return;
    }
    game.worldLife.inputFold.carrying = ui.worldLife.heldShop.slot >= 0 || ui.mapLife.heldTrade.slot >= 0 ||
                                        ui.mapLife.heldVault.slot >= 0 || ui.worldLife.npcVisit.heldChaos.slot >= 0 ||
                                        ui.worldLife.npcVisit.heldTrainer.slot >= 0;
    game.worldLife.inputFold.carriedItemCode = -1;
}

void StepInput::foldCursor() {
    CursorState& cursor = game.walk.cursor;
    cursor.held = ui.leftButtonHeld || ui.rightButtonHeld;
    // Only a mouse over the world itself draws the hero's eye: not a finger,
    // not a pointer that never came into the window, not one over a window.
    cursor.inView = pointerPlaced && ui.pointerHover && screenWidth > 0 && screenHeight > 0 && ui.menuState == 0 &&
                    !ui.insideWindowRect(pointerX, pointerY);
    if (screenWidth <= 0 || screenHeight <= 0) return;
    // The hero stands in the middle of the view, whatever the window's
    // shape: the pointer is measured across the view's own width.
    cursor.x = static_cast<float>(pointerX) * static_cast<float>(game.viewWidth()) / static_cast<float>(screenWidth);
    cursor.y = static_cast<float>(pointerY) * 480.0f / static_cast<float>(screenHeight);
}

void StepInput::foldHover(float layoutX, float layoutY) {
    if (ui.insideWindowRect(pointerX, pointerY)) {
        game.mapLife.hoveredActor = -1;
        game.mapLife.hoveredGroundItem = -1;
        return;
    }
    const int32_t member =
        game.partySkillTarget(layoutX, layoutY, static_cast<int32_t>(windowsLeftEdge()), ui.partyPickOff());
    if (member >= 0) {
        game.mapLife.hoveredActor = member;
        game.mapLife.hoveredGroundItem = -1;
        return;
    }
    const gfx::Camera camera = game.camera;
    const float x = static_cast<float>(pointerX), y = static_cast<float>(pointerY);
    const PickTarget target = game.hoverTarget(camera, x, y, screenWidth, screenHeight);
    game.mapLife.hoveredActor = target.kind == 2 ? target.id : -1;
    game.mapLife.hoveredGroundItem = target.kind == 3 ? target.id : -1;
    if (target.kind != 2 && target.kind != 3 && ui.worldLife.popup.coolDown <= 0) {
        game.focusNearestObject(game.objectAtScreen(game.camera, x, y, screenWidth, screenHeight));
    }
}

}  // namespace ovira::client
