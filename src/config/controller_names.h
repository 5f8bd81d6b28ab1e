// The game controller's 16 buttons and 27 actions as the settings know
// them: the button names, the key that holds each button's action, the
// actions' key names (the choices of those keys) and the default bindings.
// The settings table and the controller layer read them from here alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ovira::client {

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
const char* controllerActionKey(int action);

// Writes the default action of every button.
void defaultControllerBindings(ControllerBindings& bindings);

}  // namespace ovira::client
