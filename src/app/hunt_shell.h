// The auto-hunt in the shell: the snapshot of what the hero sees, the
// decision every quarter second, the action carried out through the game's
// ordinary operations, the on switch that the hunt key and the "Auto" button
// flip, the banner while it runs, and the hunt settings panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/hunt_decision.h"
#include "input/hunt_panel.h"

namespace ovira {
class Session;
}

namespace ovira::gfx {
class DrawList;
}

namespace ovira::client {

class Font;
class Game;
class Settings;
class TouchShell;
class Ui;
struct HuntTickReport;
struct LoopState;
struct ProgramSeams;
namespace prefs {
class Store;
}

class HuntShell {
public:
    HuntShell(Game& game, Session& session, Ui& ui, const Font& font, Settings& settings, prefs::Store& store,
              bool persist, LoopState& loop, HuntState& state, bool touchMode);
    HuntShell(const HuntShell&) = delete;
    HuntShell& operator=(const HuntShell&) = delete;

    // What the hero sees now; outside the world (or without a hero) only
    // now and inWorld.
    HuntView buildHuntSnapshot(double now) const;
    // Carries one action out as the player's key or click would.
    void runHuntAction(const HuntAction& action, const HuntView& view);
    // Snapshot, decision and action.
    HuntTickReport tick(double now);
    // The clock every decision, pause and snapshot of the hunt is on: the
    // run's clock of this frame (LoopState::runClock).
    double clock() const;
    // Hunting on or off, from a fresh snapshot (the start point is where the
    // hero stands).
    void switchTo(bool on, double now);
    void toggleFlag() { huntOn = !huntOn; }
    // A game input by hand holds a running hunt off for a while; with the
    // switch off there is nothing to hold, and a hunt switched on just
    // after a click or a key starts at once.
    void pauseUntil(double until) {
        if (huntOn) state.pausedUntil = until;
    }
    // "Caça automática" over the world while the switch is on.
    void drawBanner(gfx::DrawList& list) const;

    // The settings panel: opened over the screen with the live settings; a
    // changed value goes into the live settings at once.
    void openPanel();
    // Ends the panel's opening: the next one starts fresh, on its first
    // page. A closed panel is a fresh record already (every way it closes
    // gives it one), so nothing is built anew for it.
    void closePanel() {
        if (panel.open) panel = {};
    }
    // Lays the panel out for a screen of this size at the interface scale
    // of now, on the page it shows.
    void layoutPanel(int width, int height);
    // A released press on the open panel; true when the panel took it. A
    // changed value goes into the live settings and is saved at once.
    bool panelTap(float x, float y);
    // While it shows, the whole screen is the panel's: the interface's build
    // ends with its press region, so presses go to it (one outside it closes
    // it) and never reach the world.
    void claimScreen();
    // Drawn with the touch panels, after the HUD, the banner and the target
    // marker: nothing of the world's overlays lies over it.
    void drawPanel(gfx::DrawList& list) const;

    // The hunt's on switch for the whole client: the hunt key and the
    // "Auto" buttons flip it, the loop follows it once per frame.
    bool huntOn = false;
    HuntState& state;
    // One opening of the panel (a mode): a fresh record at each opening and
    // at each way it closes (its close box or a tap outside it, the
    // controller's B, the end of the world it was opened in).
    TouchHuntPanel panel;
    // The touch controls placed again when the panel changes their values;
    // set when the touch shell takes this hunt.
    TouchShell* touch = nullptr;

private:
    Game& game_;
    Session& session_;
    Ui& ui_;
    const Font& font_;
    Settings& settings_;
    prefs::Store& store_;
    bool persist_;
    LoopState& loop_;
    const bool touchMode_;
};

// The scale the hunt settings panel is laid out with: the touch density
// (pixels per dp), held down so that a row's value boxes take at most 40%
// of a column; a narrow screen's columns then keep room for the labels.
float huntPanelScale(int width, int height, float uiScale);

// A row's label as the panel draws it: the text (cut with ".." where it
// would reach the row's first box), its left edge, size and drawn width,
// and the left edge of that box.
struct HuntPanelLabel {
    size_t row = 0;
    std::string text;
    float x = 0, size = 0, width = 0;
    float boxLeft = 0;
};
// The labels of the rows of the panel's current page, in table order.
std::vector<HuntPanelLabel> huntPanelLabels(const TouchHuntPanel& panel, const Font& font);

// The hunt's doors of the seam record, each bound to the shell's hunt
// unless a caller put its own there first, and the interface's hunt hooks
// (the "Auto" button's settings panel, drawn inside the build).
void installHuntSeams(ProgramSeams& seams, HuntShell& hunt);
void installHuntInterfaceHooks(Ui& ui, HuntShell& hunt);

}  // namespace ovira::client
