// The pointer and the clicks of unattended runs: where a script points,
// presses and clicks, the actor it keeps the pointer on, the point the
// interface is built with each frame, and the timed clicks on the
// character-select screen.
#pragma once

#include <cstdint>

#include "game/actor_mark.h"

namespace ovira::client {

class Game;
class Ui;

struct ScriptedPointer {
    // The pointer in 640x480 units; -1, -1 unset.
    int x = -1, y = -1;
    // The script cursor's press point in 640x480 units; -1, -1 unset.
    int pressX = -1, pressY = -1;
    // Drawn frames until a scripted click. A click sets 2, so that one frame
    // is built with the pointer in place (hover, hit regions) before it.
    int pendingClicks = 0;
    // The click is due in this frame: its first build takes it.
    bool clickReady = false;
    // The actor the pointer follows (id 0 none); once the id names another
    // object the pointer follows nobody.
    ActorMark actor;
    // The bag item (slot 12..75, -1 none, and its size in cells) whose
    // cells the pointer stays on wherever the inventory draws them; x, y
    // hold the same place in the 640x480 design while it is closed.
    int bagSlot = -1, bagWidth = 1, bagHeight = 1;
    // A window size a script asks for: applied by the loop when at least
    // 640x480, then cleared to 0.
    int pendingWidth = 0, pendingHeight = 0;

    // The pointer there; the press, the actor and the bag item are dropped.
    void moveTo(int px, int py);
    // The pointer on a bag item's cells, at (px, py) of the design while
    // the inventory is closed.
    void moveToBag(int slot, int width, int height, int px, int py);
    // The same, with a click two drawn frames on.
    void clickAt(int px, int py);
    // A press there; the pointer and the actor are dropped.
    void pressAt(int px, int py);
    // Follows an actor; a real actor drops the pointer position.
    void follow(const ActorMark& mark);
    // A pointer event of the shell's own takes the pointer back.
    void dropPositions();
    // One drawn frame, counted once a frame by the loop (never by the extra
    // builds a screenshot makes): counts the pending click down, and on the
    // frame it is due readies it.
    void stepDrawnFrame();
    // The readied click, taken once: true for the frame's first build after
    // the step.
    bool takeClick();
};

struct PointerPoint {
    int x = 0, y = 0;
};

// A point of the 640x480 interface design in drawable pixels, placed as the
// interface places its windows (centred on a wide screen).
PointerPoint interfacePoint(int x, int y, int width, int height);

// The point the interface is built with, in drawable pixels: the shell's
// pointer, overridden in this order by the scripted pointer and the
// scripted press (each scaled from 640x480 to the drawable size, or placed
// as the interface places its windows while a modal window other than the
// settings panel is open), and the "--mouse" point (mouseX 0 or more).
PointerPoint framePointer(const ScriptedPointer& scripted, int pointerX, int pointerY, int width, int height,
                          bool modalWindow, int mouseX, int mouseY);
// The same with the interface's own answer to whether a modal window lies
// open (a menu page other than the settings panel, or a message box), and
// the bag item's cells where the interface last drew them.
PointerPoint framePointer(const ScriptedPointer& scripted, const Ui& ui, int pointerX, int pointerY, int width,
                          int height, int mouseX, int mouseY);

// The screen point of the actor the script follows: false when there is
// none, the session is not in the world, the actor is gone, dead or another
// object now, or its point is off the screen.
bool followedActorPoint(const Game& game, const ActorMark& actor, int width, int height, float& x, float& y);

// "--selecionar" and "--abrir-criacao": at the character-select screen,
// after their delays, the first listed character is picked and the create
// button is pressed, each once.
struct ScriptedSelectClicks {
    double selectAfter = -1;  // seconds; below 0 off or done
    double createAfter = -1;
    double selectStart = -1;  // the first frame at the screen, -1 not yet
    double createStart = -1;

    void step(Ui& ui, double frameStart, bool inWorld);
};

}  // namespace ovira::client
