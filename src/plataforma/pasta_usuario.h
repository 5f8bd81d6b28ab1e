// The per-user folder where the program keeps local state that is not a
// setting (the overlay network's node state, its unpacked library).
#pragma once

#include <string>

namespace ovira::plataforma {

// LOCALAPPDATA when set and not empty; else XDG_STATE_HOME; else
// HOME + "/.local/state". Empty when none of them is known. No trailing "/".
std::string pastaLocalUsuario();

}  // namespace ovira::plataforma
