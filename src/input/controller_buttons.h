// The game controller's 16 buttons and 27 actions: names, the preference
// keys that hold each button's action, labels and the default bindings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ovira::client {

class Settings;

inline constexpr int kControllerButtonCount = 16;
inline constexpr int kControllerActionCount = 27;

// The action code of each button, in button order.
using ControllerBindings = std::array<uint8_t, kControllerButtonCount>;

// "A", "B", ... "Direita"; the index is taken modulo 16.
const char* controllerButtonName(int button);

// "Controle" followed by the button name: the key of the button's action.
std::string controllerBindingKey(int button);

// Lower-case key name of an action ("nenhuma", "contexto", "skill1" ...),
// by action code modulo 27. The settings table offers these as choices.
const char* controllerActionName(int action);
// The same name under the input layer's own word for it.
inline const char* controllerActionKey(int action) { return controllerActionName(action); }

// Text shown for an action ("Nada", "Atacar / interagir" ...), modulo 27.
const char* controllerActionLabel(int action);

// Writes the default action of every button.
void defaultControllerBindings(ControllerBindings& bindings);

// Defaults first, then each button's stored setting when it is an action
// code 0..26.
ControllerBindings loadControllerBindings(const Settings& settings);

}  // namespace ovira::client
