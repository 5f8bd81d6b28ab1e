// Touch play in the shell: the touch controls placed on the screen and kept
// in step with the settings, the fingers routed to the open touch panels
// before the controls, the controls' callbacks bound to the game, the touch
// HUD drawn over the world, and the panels a finger works (potion choice,
// teleport list, skill picker; the hunt settings panel is the hunt's own).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program_seams.h"
#include "app/touch_life.h"
#include "input/touch_controls.h"
#include "input/touch_layout.h"

namespace ovira {
class Session;
}

namespace ovira::gfx {
class DrawList;
class Renderer;
}  // namespace ovira::gfx

namespace ovira::client {

class Font;
class Game;
class HuntShell;
class Settings;
class SkillKeys;
class StepInput;
class TargetLock;
class Ui;
struct LoopState;

// A whole texture stretched over a rectangle.
void touchQuad(gfx::DrawList& list, std::string_view key, float x, float y, float w, float h, uint32_t colour);

// What every touch panel draws first: the screen dimmed, and the message
// panel over the panel's rectangle grown by 1.4% of the screen height.
void drawPanelBackdrop(gfx::DrawList& list, const PanelRect& r, int width, int height);
// A panel's title, bold, cut with ".." where it would pass maxWidth.
void drawPanelTitle(const Font& font, gfx::DrawList& list, float x, float y, std::string_view text, uint32_t colour,
                    float size, float maxWidth = 1e9f);

// The bag's potions of the quick slots (codes 448..454 and 456), one entry
// per code and level with the stacks summed, at most eight, in bag order.
std::vector<PotionPicker::Entry> bagPotions(const std::vector<std::pair<int, Item>>& bag);
// Placed under the button, kept 8 pixels inside the screen.
void placePotionPicker(PotionPicker& picker, float buttonX, float buttonY, int width, int height, float dp);

struct TouchShellEnv {
    Game& game;
    Session& session;
    Ui& ui;
    const Font& font;
    StepInput& input;
    Settings& settings;
    TargetLock& targetLock;
    LoopState& loop;
    SkillKeys& skills;
    const TouchLayoutChoice& fileLayout;
    bool touchMode = false;
};

class TouchShell {
public:
    explicit TouchShell(const TouchShellEnv& env);
    TouchShell(const TouchShell&) = delete;
    TouchShell& operator=(const TouchShell&) = delete;

    // The hunt whose switch the "Auto" button flips and whose touch values
    // (joystick mode, opacity, skills arrangement) place the layout.
    void attachHunt(HuntShell& hunt);

    // The interface scale from "EscalaUi" as it stands now; each placement
    // reads it first, so a changed setting applies at the next one.
    void readUiScale();
    // Places the controls for a screen of this size at the interface scale
    // of now, and lays the open panels out again for it.
    void place(int width, int height);
    void routeTouchEvent(const TouchPoint& point, double gameTime);
    // A desktop mouse's left button in touch mode (phase 0 down, 1 move, 2
    // up): pressed on a shown touch button, or while the potion picker, the
    // teleport list or the skill-key panel is open, it is a finger of its
    // own until it comes up, so that a click presses the button instead of
    // reaching the world behind it. False when the mouse is not such a
    // finger (the hunt panel takes the mouse as the interface does).
    bool mouseFinger(uint8_t phase, int x, int y, double gameTime);
    std::vector<StepEvent> frame(const TouchFrame& frame);
    void drawHud(gfx::DrawList& list);
    void drawPanels(gfx::DrawList& list);
    // The recharge sectors as textures "toque-recarga-1".."24".
    void makeCooldownTextures(gfx::Renderer& renderer) const;

    // A digit key in touch mode; a release that binds a dragged skill or a
    // held bag item to a touch button.
    bool digitKey(int digit, bool ctrl);
    bool release(int x, int y);
    // The "Usar" button over an item after a long press.
    bool openUseButton(int x, int y);
    void drawUseButton(gfx::DrawList& list);

    // The centre of each world button with this id, lowered by offset radii.
    std::vector<std::pair<float, float>> buttonPoints(const std::string& id, float offset) const;

    void openPotionPicker(int slot, float x, float y);
    void openTeleportList();
    // Any of the four panels is open; closing shuts them all, and so does the
    // end of the world they were filled from.
    bool panelOpen() const;
    void closePanels();
    // The hero's world ended: its panels and the "Usar" button over its bag
    // end with it.
    void endWorld();
    // Where a controller's cursor may stop on the first open panel: the
    // potion picker's cells, the teleport list's whole rows, the skill-key
    // panel's keys and skills, or the hunt panel's boxes and page button;
    // each with its close box last.
    std::vector<PanelRect> panelTargets() const;
    void openSkillKeyPanel();
    // A panel that closed under a touch or a click ends its opening; the
    // shared fingers end with the last panel that took them.
    void endClosedPanels();

    TouchControls world;
    TouchControls outside;
    TouchPlacement placement;
    TouchWorldLife worldLife;
    TouchLayout layout;  // the layout placed last, before the mirror
    float uiScale = 1;
    // Where the recharge textures go, made at the first HUD drawing.
    gfx::Renderer* renderer = nullptr;

private:
    void bindWorldCallbacks();
    void layoutOpenPanels();
    void pushAll(std::vector<StepEvent> events, double gameTime);
    bool panelTouch(const TouchPoint& point);
    // Rows of the skill-key panel whose slot holds another skill since the
    // panel opened bind nothing.
    void dropStaleSkills();
    // The mouse's left button is down as a finger, from its press to its
    // release.
    bool mouseFingerDown_ = false;
    float labelSize(float pixels) const;
    void drawJoystick(gfx::DrawList& list, float alpha);
    void drawButtons(gfx::DrawList& list, float alpha);
    // The pieces of the controls take the controls' opacity (alpha, 0..1)
    // times their own alpha.
    void drawSkillKey(gfx::DrawList& list, const TouchCircle& c, int digit, const std::string& label, float alpha);
    void drawPotionKey(gfx::DrawList& list, const TouchCircle& c, int slot, const std::string& label, float alpha);
    void drawIconButton(gfx::DrawList& list, const TouchButton& b, const TouchCircle& c, const std::string& label,
                        float alpha);
    void drawRowMarker(gfx::DrawList& list, const TouchCircle& c, float alpha);
    void drawAim(gfx::DrawList& list, float alpha);
    void drawTeleportList(gfx::DrawList& list);
    void drawSkillPicker(gfx::DrawList& list);
    void drawPotionPicker(gfx::DrawList& list);
    bool inWorld() const;
    int boundSkill(int digit) const;

    TouchShellEnv env_;
    HuntShell* hunt_ = nullptr;
    // Fingers down on the touch controls, each until it lifts.
    std::set<int64_t> controlFingers_;
    // Where the "Usar" button opened, while the interface shows it.
    int useX_ = 0, useY_ = 0;
};

// The shell's touch doors of the seam record and the input queue's touch
// handlers, bound to the touch shell unless a caller put its own there.
void installTouchSeams(ProgramSeams& seams, StepInput& input, Ui& ui, TouchShell& touch);

}  // namespace ovira::client
