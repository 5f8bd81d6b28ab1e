// The shell's side of the action script ("--auto"): the hooks it installs in
// the runner, the scripted pointer values they leave for the main loop, and
// the screen-state words with which a script opens windows for screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/scripted_pointer.h"

namespace ovira::client {

class AutoScript;
class DemoServer;
class Game;
class Settings;
class StepInput;
class Ui;

struct ScriptHookEnv {
    Ui& ui;
    Game& game;
    Settings& settings;
    std::vector<std::string>& requestedShots;
    ScriptedPointer& pointer;
    DemoServer* demo = nullptr;  // null without "--demo": the demo hooks stay empty
    // Escape goes to the messenger first; may be empty.
    std::function<bool()> messengerEnter;
    // The input queue the script's typing, keys, wheel and presses go
    // through; null leaves those verbs without a host.
    StepInput* input = nullptr;
};

// Fills the runner's hook slots; the environment must outlive the runner.
void installActionScriptHooks(AutoScript& script, const ScriptHookEnv& env);

// One screen-state word of the "open" verb; unknown words close the
// character, inventory, teleport, party and skills windows.
void screenStateCommand(const std::string& word, const ScriptHookEnv& env);

}  // namespace ovira::client
