/*
 * Builds the skill keys, controllers, touch shell and script commands as one set, ties them
 * together, and hangs them on the hooks that the main loop and the script runner call. The
 * controllers and the touch shell share the one skill-key object, and the script commands drive
 * the controllers and ask the touch shell for button positions. The hooks and callbacks hold
 * references into the set, so it must stay at its address for as long as one of them can still
 * run.
 */
#include "app/input_devices.h"

#include <cstdio>

#include "app/target_lock.h"
#include "app/launch_options.h"
#include "app/program_seams.h"
#include "demo/auto_script.h"
#include "game/game.h"
#include "input/step_input.h"

namespace ovira::client {

// Members are built in the order the class declares them, and later ones take earlier ones as
// arguments: skills, controllers, touchLayout, touch, commands. Moving a declaration could pass on
// an object not yet built.
InputDevices::InputDevices(const InputDeviceEnv& env)
    : skills(SkillKeyEnv{env.game, env.session, env.settings, env.input, env.targetLock, env.loop, env.pauseHunt}),
      controllers(env, skills),
      touchLayout(loadTouchLayoutFile(touchLayoutPath(env.options.clientData))),
      touch(TouchShellEnv{env.game, env.session, env.ui, env.font, env.input, env.settings, env.targetLock, env.loop,
                          skills, touchLayout, env.options.touch}),
      commands(ScriptInputEnv{env.game, env.ui, controllers, env.loop, env.window, env.options.touch, env.routeTouch,
                              [this](const std::string& id, float offset) { return touch.buttonPoints(id, offset); }}) {
    if (env.options.virtualController) controllers.attachVirtualController();
    // The touch buttons buzz through the controllers' one haptic device.
    if (env.options.touch) controllers.openHaptic();
    touch.world.vibrate = [this](int ms) { controllers.touchVibrate(ms); };
    // "Only the chosen target" holds for the controller and the skill keys too.
    env.targetLock.followMonsterMode(touch.world.targetMode);
    // The controllers are built before the touch shell, so they get its address only here.
    controllers.touch = &touch;
    if (!touchLayout.warning.empty()) {
        std::fprintf(stderr, "aviso: %s; usando o layout padr\xC3\xA3o\n", touchLayout.warning.c_str());
    } else if (touchLayout.fixed) {
        // The literal is split because the 'e' after \xB5 would otherwise be read as one more hex
        // digit.
        std::printf("toque: toque.txt com %zu bot\xC3\xB5""es\n", touchLayout.layout.buttons.size());
    }
}

std::string touchLayoutPath(const std::string& clientData) {
    // "base;patch" gives "patch/toque.txt"; a list that ends in ';' has an empty last folder and
    // gives a bare "toque.txt", relative to the working folder.
    const size_t lastList = clientData.rfind(';');
    std::string folder = lastList == std::string::npos ? clientData : clientData.substr(lastList + 1);
    if (folder.empty()) return "toque.txt";
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + "toque.txt";
}

void wireInputDevices(InputDevices& devices, ProgramSeams& seams, AutoScript* actionScript) {
    GameControllers& controllers = devices.controllers;
    if (!seams.controllerActive) seams.controllerActive = [&controllers] { return controllers.active(); };
    if (!seams.controllerEvent) {
        seams.controllerEvent = [&controllers](const ControllerDeviceEvent& event) { controllers.handleEvent(event); };
    }
    if (!seams.controllerFrame) {
        seams.controllerFrame = [&controllers](double frameEnd) { controllers.frame(frameEnd); };
    }
    if (!seams.drawControllerHints) {
        seams.drawControllerHints = [&controllers](gfx::DrawList& list) { controllers.drawHints(list); };
    }
    if (!seams.reloadControllerBindings) {
        seams.reloadControllerBindings = [&controllers] { controllers.reloadBindings(); };
    }
    if (!seams.driveHoldRepeat) {
        seams.driveHoldRepeat = [&skills = devices.skills](double now) { skills.driveHoldRepeat(now); };
    }
    if (actionScript) {
        // Unlike the seams above, a hook already set here is replaced.
        actionScript->stepHook = [&commands = devices.commands](const std::string& verb,
                                                                const std::vector<std::string>& args) {
            return commands.scriptInputCommand(verb, args);
        };
    }
}

}  // namespace ovira::client
