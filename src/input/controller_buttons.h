// The game controller's 27 actions as the player reads them, and the
// bindings the settings hold; the names, keys and defaults the settings
// share come from the configuration's own table.
#pragma once

#include "config/controller_names.h"

namespace ovira::client {

class Settings;

// Text shown for an action ("Nada", "Atacar / interagir" ...), modulo 27.
const char* controllerActionLabel(int action);

// Defaults first, then each button's stored setting when it is an action
// code 0..26.
ControllerBindings loadControllerBindings(const Settings& settings);

}  // namespace ovira::client
