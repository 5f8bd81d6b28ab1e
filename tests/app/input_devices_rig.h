// The program's input devices (controllers, touch shell, script commands)
// over a test interface, with a touch layout file of one button at x 0.85.
#pragma once

#include <fstream>

#include "app/controllers.h"
#include "app/hunt_shell.h"
#include "app/launch_options.h"
#include "app/loop_state.h"
#include "app/target_lock.h"
#include "config/preferences.h"
#include "config/settings.h"
#include "input/step_input.h"
#include "support/ui_rig.h"

namespace ovira::client {

struct InputDevicesRig {
    test::UiRig rig;
    Settings settings;
    prefs::MemoryStore store;
    StepInput input{rig.game, rig.ui};
    LoopState loop;
    HuntState huntState;
    HuntShell hunt{rig.game, rig.session, rig.ui, rig.font, settings, store, false, loop, huntState, false};
    TargetLock targetLock{rig.game, settings, store, false, hunt};
    LaunchOptions options;

    explicit InputDevicesRig(bool touch) {
        options.touch = touch;
        options.clientData = rig.root.path().string();
        std::ofstream(rig.root.path() / "toque.txt") << "joystick 0.12 0.66 70\nbotao x x 0.85 0.5 30 X\n";
    }
    InputDeviceEnv env() {
        return InputDeviceEnv{rig.game, rig.session, rig.ui, rig.font, input, settings, targetLock, loop, options,
                              nullptr, {}, {}, {}, {}};
    }
};

}  // namespace ovira::client
