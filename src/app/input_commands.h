// The action script's input commands, which drive the program's own input
// paths as a person would: "bagpx" finds an item of the bag on screen,
// "dedo" feeds a finger to the touch router, "atalho" binds a skill key,
// "sdl" pushes window-system mouse and key events, and "pad" drives the
// virtual game controller.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/program_seams.h"

struct SDL_Window;

namespace ovira::client {

class Game;
class GameControllers;
class Ui;
struct LoopState;

// A click of the "sdl" command in window points: drawable pixels scaled by
// the window's size over the drawable's (a drawable of 0 counts as 1).
void drawableToWindowPoint(int x, int y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                           int& outX, int& outY);

struct ScriptInputEnv {
    Game& game;
    Ui& ui;
    GameControllers& controllers;
    LoopState& loop;
    SDL_Window* window = nullptr;  // null: "sdl" pushes nothing
    bool touchMode = false;
    // The touch router; may be empty.
    std::function<void(const TouchPoint& point, double gameTime)> routeTouch;
    // The centre of every touch button with an id, lowered by offset radii;
    // may be empty.
    std::function<std::vector<std::pair<float, float>>(const std::string& id, float offset)> touchButtonPoints;
};

class ScriptInputCommands {
public:
    explicit ScriptInputCommands(const ScriptInputEnv& env) : env_(env) {}

    // True when the command is one of these (with enough arguments) and was
    // carried out; false leaves it to the script runner.
    bool scriptInputCommand(const std::string& name, const std::vector<std::string>& args);
    // "@bag" (the point "bagpx" found), "@usar" (the touch use button) or
    // "@" and a touch button's id (the first button of that id).
    bool resolveScriptTarget(const std::string& word, float& x, float& y) const;

    float bagX = -1, bagY = -1;

private:
    void bagPixel(const std::vector<std::string>& args);
    void finger(const std::vector<std::string>& args);
    void shortcut(const std::vector<std::string>& args);
    void windowEvents(const std::vector<std::string>& args);
    void screenFinger(const std::vector<std::string>& args, uint32_t windowId, int windowWidth, int windowHeight,
                      int drawableWidth, int drawableHeight);
    void typeText(const std::string& text, uint32_t windowId);
    void pad(const std::vector<std::string>& args);

    ScriptInputEnv env_;
};

}  // namespace ovira::client
