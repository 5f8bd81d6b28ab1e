// The one place where the program installs the hooks of every subsystem:
// one wiring function per subsystem, each taking the objects it wires by
// reference, and wireProgram, which runs them all once the run's objects
// exist and before the first frame. Nothing here needs the main loop, so a
// test can wire objects it builds exactly as the program does.
#pragma once

#include "app/entry_hooks.h"

struct SDL_Window;

namespace ovira {
class Session;
}

namespace ovira::gfx {
class Renderer;
}

namespace ovira::client {

class Audio;
class AutoScript;
class DemoServer;
class FrameDrawer;
class HuntShell;
class Game;
class InputDevices;
class ScreenScript;
class Settings;
class StepInput;
class TouchShell;
class Ui;
struct LaunchOptions;
struct LoopState;
struct ProgramSeams;
struct ScriptHookEnv;
namespace prefs {
class Store;
}

// The game's sounds, chosen by the audio layer's rules.
void wireSoundHooks(Game& game);

// The input queue: the click sound and the window system's text input.
void wireInputHooks(StepInput& input, Audio& audio, const Settings& settings);

// The session and the login flow: the entry screens' buttons, and the
// game's map change, which starts the loading screen (drawn and shot at once).
void wireSessionHooks(Ui& ui, Session& session, Game& game, prefs::Store& store, bool persist,
                      const ConnectServerAddress& connectServer, LoopState& loop, const LaunchOptions& options,
                      FrameDrawer& frame);

// The interface's own: the pointer warp (with a visible window), leaving the
// world, quitting, the hunt button, and whether it draws the pointer.
void wireInterfaceHooks(Ui& ui, Session& session, LoopState& loop, SDL_Window* window, bool headless, bool touch,
                        const ProgramSeams& seams);

// The runners of "--auto" and "--tela", either of which may be absent.
void wireScriptHooks(AutoScript* actionScript, ScreenScript* screenScript, const ScriptHookEnv& env,
                     LoopState& loop, FrameDrawer& frame);

// Touch play: the "Auto" button on the hunt's switch, the recharge
// textures' renderer, and the loop's, the queue's and the interface's touch
// doors.
void wireTouch(TouchShell& touch, HuntShell* hunt, ProgramSeams& seams, StepInput& input, Ui& ui,
               gfx::Renderer& renderer);

// Everything the hooks are wired to.
struct ShellWiring {
    const LaunchOptions& options;
    Settings& settings;
    prefs::Store& store;
    bool persist;
    Session& session;
    Game& game;
    Audio& audio;
    Ui& ui;
    StepInput& input;
    FrameDrawer& frame;
    LoopState& loop;
    ProgramSeams& seams;  // the input devices fill theirs
    SDL_Window* window;
    ConnectServerAddress connectServer;
    DemoServer* demo = nullptr;  // only with "--demo"
    AutoScript* actionScript = nullptr;
    ScreenScript* screenScript = nullptr;
    InputDevices* devices = nullptr;  // controllers, skill keys, script input
    HuntShell* hunt = nullptr;  // the shell's auto-hunt
};

// Every subsystem's hooks, in one pass.
void wireProgram(const ShellWiring& wiring);

}  // namespace ovira::client
