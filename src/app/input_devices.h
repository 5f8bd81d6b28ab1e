// The program's input devices beside the mouse and keyboard, as one owner:
// the skill keys with hold-to-repeat, the game controllers, the action
// script's input commands and the touch layout file, built once the game,
// the interface and the input queue exist, and their hooks installed into
// the loop's seams.
#pragma once

#include <string>

#include "app/input_commands.h"
#include "app/controllers.h"
#include "app/skill_keys.h"
#include "app/touch_shell.h"
#include "input/touch_layout.h"

namespace ovira::client {

class AutoScript;
struct ProgramSeams;

class InputDevices {
public:
    explicit InputDevices(const InputDeviceEnv& env);

    SkillKeys skills;
    GameControllers controllers;
    // "toque.txt" of the client data folder, read once at start.
    TouchLayoutChoice touchLayout;
    // The touch controls, their panels and their HUD.
    TouchShell touch;
    ScriptInputCommands commands;
};

// The touch layout file of a client-data option: "toque.txt" in its last
// folder (the list's folders are separated by ';').
std::string touchLayoutPath(const std::string& clientData);

// The loop's controller and hold-to-repeat seams (a stand-in a test put
// there stays) and the script runner's input commands.
void wireInputDevices(InputDevices& devices, ProgramSeams& seams, AutoScript* actionScript);

}  // namespace ovira::client
