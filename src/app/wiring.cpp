/*
 * Connects the program's subsystems by storing callbacks in them, so that input, session,
 * interface, scripts and touch reach each other without the main loop. wireProgram calls the
 * separate functions in order and leaves out the hunt, demo and device parts when their pointers
 * are null. The callbacks written here capture references or plain pointers and own nothing, so
 * the run's objects must outlive the last call of a hook. Quit requests, loading progress and the
 * drawable size pass through the shared loop state.
 */
#include "app/wiring.h"

#include <SDL.h>

#include <cstdio>

#include "app/hunt_shell.h"
#include "app/scripted_pointer.h"
#include "app/input_devices.h"
#include "app/loop_state.h"
#include "app/particle_hooks.h"
#include "app/graphics_hooks.h"
#include "app/trail_hooks.h"
#include "app/demo_item_rules.h"
#include "app/script_hooks.h"
#include "app/sound_hooks.h"
#include "app/launch_options.h"
#include "app/program_seams.h"
#include "app/frame.h"
#include "app/screen_script.h"
#include "audio/audio.h"
#include "config/settings.h"
#include "demo/demo_server.h"
#include "game/game.h"
#include "gfx/draw_list.h"
#include "input/step_input.h"
#include "net/session.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr const char* kClickSoundName = "Sound/iButtonClick.wav";

}  // namespace

void wireSoundHooks(Game& game) { installSoundHooks(game); }

void wireInputHooks(StepInput& input, Audio& audio, const Settings& settings) {
    // The setting is read at each click, so switching the sound on or off takes effect without
    // wiring again.
    input.uiClickHook = [&audio, &settings] {
        if (settings.getBool("SoundOnOff")) audio.play(kClickSoundName, 0.8f, 0.0f);
    };
    input.textInputHook = [](bool on) {
        // SDL's own state is asked first, so repeated calls with the same value start or stop text
        // input just once.
        if (on && !SDL_IsTextInputActive()) SDL_StartTextInput();
        if (!on && SDL_IsTextInputActive()) SDL_StopTextInput();
    };
}

void wireSessionHooks(Ui& ui, Session& session, Game& game, prefs::Store& store, bool persist,
                      const ConnectServerAddress& connectServer, LoopState& loop, const LaunchOptions& options,
                      FrameDrawer& frame) {
    installEntryHooks(ui, session, game, store, persist, connectServer, loop.loading);
    game.onMapChange = [&loading = loop.loading, &options, &frame](int from, int to) {
        // The count must be taken before mapChanged: the screenshot below is due when that call
        // altered it, or when the loading state is 1.
        const int countBefore = loading.count;
        loading.mapChanged(from, to);
        if (!loading.active()) return;
        std::printf("carga: mapa %d -> %d (%s)\n", from, to,
                    loading.state == 1 ? "conex\xC3\xA3o" : "troca de mapa");
        std::fflush(stdout);
        // Presents from inside the map change itself, without waiting for the main loop's next
        // frame. A headless run skips this but can still take the screenshot.
        if (!options.headless) frame.present();
        if (options.loadShots && (loading.count != countBefore || loading.state == 1)) {
            // The longest name fits: 11 characters of prefix, 6 for "-para-", up to 11 for each
            // number with its sign, and the terminator make 40 bytes.
            char name[48];
            std::snprintf(name, sizeof name, "carga-mapa-%d-para-%d", from, to);
            frame.takeScreenshot(name);
        }
    };
}

void wireInterfaceHooks(Ui& ui, Session& session, LoopState& loop, SDL_Window* window, bool headless, bool touch,
                        const ProgramSeams& seams) {
    if (!headless) {
        ui.warpPointerHook = [window](int x, int y) { SDL_WarpMouseInWindow(window, x, y); };
    }
    ui.exitMenuHook = [&session] { session.close("exit menu"); };
    // The interface's own quit, asked for by the player: a connection that
    // closes with it (the server's answer to a leave) is no failure.
    ui.quitHook = [&loop] {
        loop.quitRequested = true;
        loop.running = false;
    };
    // Unlike the quit above, this one only records the request and leaves loop.running as it is.
    ui.entryQuitHook = [&loop] { loop.quitRequested = true; };
    // The seam is looked up at each press, so it may be filled or replaced after this wiring;
    // while it is empty a press does nothing.
    ui.huntToggleHook = [&seams] {
        if (seams.toggleHuntFlag) seams.toggleHuntFlag();
    };
    // The system pointer stays hidden in a window because the interface
    // draws its own as the last quad of every frame; a finger has none.
    ui.cursorHidden = touch;
}

void wireScriptHooks(AutoScript* actionScript, ScreenScript* screenScript, const ScriptHookEnv& env,
                     LoopState& loop, FrameDrawer& frame) {
    if (actionScript) installActionScriptHooks(*actionScript, env);
    if (!screenScript) return;
    screenScript->shotHook = [&frame](const std::string& name) { frame.takeScreenshot(name); };
    screenScript->clickHook = [&ui = env.ui, &loop](int x, int y) {
        // The script's point in the 640x480 design, placed like the interface.
        const PointerPoint point = interfacePoint(x, y, loop.drawableWidth, loop.drawableHeight);
        // This list is never drawn. The build runs with the pointer at the script's point, and the
        // click goes to that same point right after it.
        gfx::DrawList scratch;
        ui.build(scratch, loop.drawableWidth, loop.drawableHeight, point.x, point.y);
        ui.click(point.x, point.y, 1);
    };
    // The pointer is copied into the hook, so the server must live as long as the script can send
    // frames. Without a demo, frameHook is left as it was.
    if (DemoServer* demo = env.demo) {
        screenScript->frameHook = [demo](const std::vector<uint8_t>& frame) { demo->sendToClient(frame); };
    }
    screenScript->logHook = [](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    };
}

void wireTouch(TouchShell& touch, HuntShell* hunt, ProgramSeams& seams, StepInput& input, Ui& ui,
               gfx::Renderer& renderer) {
    if (hunt) touch.attachHunt(*hunt);
    touch.renderer = &renderer;
    installTouchSeams(seams, input, ui, touch);
}

void wireProgram(const ShellWiring& w) {
    installRendererParticles(w.frame.renderer());
    wireWeaponTrailHooks(w.seams.graphics, w.game, w.frame.renderer());
    wireSoundHooks(w.game);
    wireInputHooks(w.input, w.audio, w.settings);
    wireSessionHooks(w.ui, w.session, w.game, w.store, w.persist, w.connectServer, w.loop, w.options, w.frame);
    if (w.hunt) {
        installHuntSeams(w.seams, *w.hunt);
        installHuntInterfaceHooks(w.ui, *w.hunt);
    }
    wireInterfaceHooks(w.ui, w.session, w.loop, w.window, w.options.headless, w.options.touch, w.seams);
    const auto messengerEnter = [&game = w.game] { return game.messengerEscape(); };
    // The environment is a temporary that ends with this call, so a hook that outlives the call
    // must hold the objects it names, never the environment itself.
    wireScriptHooks(w.actionScript, w.screenScript,
                    ScriptHookEnv{w.ui, w.game, w.settings, w.loop.requestedShots, w.loop.scriptedPointer, w.demo,
                                  messengerEnter, &w.input},
                    w.loop, w.frame);
    if (w.demo) {
        installDemoItemRules(*w.demo, w.game);
        w.demo->setGates(w.game.gates);
    }
    if (w.devices) wireInputDevices(*w.devices, w.seams, w.actionScript);
    // The touch shell belongs to the input devices, so a run without them gets no touch wiring.
    // The hunt may still be null here; wireTouch then skips only its attachment.
    if (w.devices) {
        TouchShell& touch = w.devices->touch;
        wireTouch(touch, w.hunt, w.seams, w.input, w.ui, w.frame.renderer());
    }
}

}  // namespace ovira::client
