#include "app/scripted_pointer.h"

#include "app/target_lock.h"
#include "game/game.h"
#include "gfx/draw_list.h"
#include "net/session.h"
#include "ui/select_screen.h"
#include "ui/ui.h"

namespace ovira::client {

void ScriptedPointer::moveTo(int px, int py) {
    x = px;
    y = py;
    actor = {};
    pressX = pressY = -1;
    bagSlot = -1;
}

void ScriptedPointer::moveToBag(int slot, int width, int height, int px, int py) {
    moveTo(px, py);
    bagSlot = slot;
    bagWidth = width;
    bagHeight = height;
}

void ScriptedPointer::clickAt(int px, int py) {
    moveTo(px, py);
    pendingClicks = 2;
}

void ScriptedPointer::pressAt(int px, int py) {
    pressX = px;
    pressY = py;
    x = y = -1;
    actor = {};
    bagSlot = -1;
}

void ScriptedPointer::follow(const ActorMark& mark) {
    actor = mark;
    if (mark.id != 0) {
        x = y = -1;
        bagSlot = -1;
    }
}

void ScriptedPointer::dropPositions() {
    x = y = pressX = pressY = -1;
    bagSlot = -1;
}

void ScriptedPointer::stepDrawnFrame() {
    if (pendingClicks > 0 && --pendingClicks == 0) clickReady = true;
}

bool ScriptedPointer::takeClick() {
    const bool ready = clickReady;
    clickReady = false;
    return ready;
}

PointerPoint interfacePoint(int x, int y, int width, int height) {
    const gfx::UiLayout layout(width, height);
    return {static_cast<int>((layout.virtualWidth - 640.0f) * layout.scaleX / 2.0f + static_cast<float>(x) * layout.scaleX),
            static_cast<int>(static_cast<float>(y) * layout.scaleY)};
}

PointerPoint framePointer(const ScriptedPointer& scripted, int pointerX, int pointerY, int width, int height,
                          bool modalWindow, int mouseX, int mouseY) {
    // Both scripted places are 640x480 units, as every step of a script
    // writes them, so that a script reads the same at any window size.
    const auto toPixels = [&](int x, int y) {
        return modalWindow ? interfacePoint(x, y, width, height) : PointerPoint{x * width / 640, height * y / 480};
    };
    PointerPoint point{pointerX, pointerY};
    if (scripted.x >= 0) point = toPixels(scripted.x, scripted.y);
    if (scripted.pressX >= 0) point = toPixels(scripted.pressX, scripted.pressY);
    if (mouseX >= 0) point = {mouseX, mouseY};
    return point;
}

PointerPoint framePointer(const ScriptedPointer& scripted, const Ui& ui, int pointerX, int pointerY, int width,
                          int height, int mouseX, int mouseY) {
    // A menu page other than the settings panel, or a message box, is laid
    // out like the interface's windows: the scripted point follows it.
    const bool modalWindow =
        (ui.menuState != 0 && ui.menuState != Ui::kSettingsPanelMenu) || ui.worldLife.modalBoxes.currentId != 0;
    // The bag stands at the window's right edge and keeps square cells, so
    // no stretch of the design point finds it on a window of another shape.
    float bagX = 0, bagY = 0;
    if (scripted.bagSlot >= 0 && scripted.x >= 0 && mouseX < 0 &&
        ui.bagSlotPoint(scripted.bagSlot, scripted.bagWidth, scripted.bagHeight, bagX, bagY)) {
        return {static_cast<int>(bagX), static_cast<int>(bagY)};
    }
    return framePointer(scripted, pointerX, pointerY, width, height, modalWindow, mouseX, mouseY);
}

bool followedActorPoint(const Game& game, const ActorMark& actor, int width, int height, float& x, float& y) {
    if (actor.id == 0 || game.session.state != ConnState::InWorld) return false;
    const Actor* followed = resolveActor(game, actor);
    if (!followed || !actorAlive(*followed)) return false;
    // Halfway up the body, where a click finds it.
    const gfx::V3 point{followed->x, followed->y, (followed->z + game.bubbleHeight(*followed) - 60.0f) / 2.0f};
    if (!game.toScreen(point, width, height, x, y)) return false;
    return x >= 0 && y >= 0 && x < static_cast<float>(width) && y < static_cast<float>(height);
}

void ScriptedSelectClicks::step(Ui& ui, double frameStart, bool inWorld) {
    if (inWorld || !ui.atCharacterSelect()) return;
    const auto& entries = ui.game.session.characterList.entries;
    if (selectAfter >= 0 && !entries.empty()) {
        if (selectStart < 0) selectStart = frameStart;
        if (frameStart - selectStart >= selectAfter) {
            ui.selectCharacterSlot(entries.front().slot);
            selectAfter = -1;
        }
    }
    if (createAfter >= 0) {
        if (createStart < 0) createStart = frameStart;
        if (frameStart - createStart >= createAfter && ui.selectScreen.newSlot < 0) {
            const SpriteRect button = selectCreateButtonRect(ui.selectScreen.slideY);
            if (ui.selectScreenClick(static_cast<int>(button.x + button.w / 2),
                                     static_cast<int>(button.y + button.h / 2))) {
                createAfter = -1;
            }
        }
    }
}

}  // namespace ovira::client
