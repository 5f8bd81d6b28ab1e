// The program's entry: from the command line to the exit code.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ovira::client {

class Game;
class Ui;

// The action script ("--auto") as the main loop drives it: ticked in the
// world, finished when every step ran, its step results as one JSON array.
struct ActionScriptRun {
    std::function<void(double dt)> tick;
    std::function<bool()> finished;
    std::function<bool()> allOk;
    std::function<std::string()> resultJson;
};

// The screen script ("--tela") as the main loop drives it: ticked with the
// frame's start time until every step ran; failed once a step failed.
struct ScreenScriptRun {
    std::function<void(double time)> tick;
    std::function<bool()> finished;
    std::function<bool()> failed;
};

// Services of other layers that the shell reaches through a narrow door
// until they live in the program itself.
struct ProgramSeams {
    // Builds the runner of the action script named by "--auto"; without a
    // factory, or with no runner, the run ends as failed.
    std::function<std::optional<ActionScriptRun>(Game& game, const std::string& script)> makeActionScript;
    // The same for the screen script named by "--tela".
    std::function<std::optional<ScreenScriptRun>(Ui& ui, Game& game, const std::string& script)> makeScreenScript;
    // Sends the hero's key settings before the logout at exit.
    std::function<bool(Game& game)> sendHotkeys;
};

int runProgram(int argc, const char* const* argv, const ProgramSeams& seams = {});

}  // namespace ovira::client
