// The per-user folder where the program keeps what belongs to the player
// and not to the installation: its settings (the registry's stand-in) and
// the overlay network's node state and unpacked library, each in a folder of
// its own below it.
#pragma once

#include <string>

namespace ovira::plataforma {

// $XDG_CONFIG_HOME when that variable holds an absolute path, else
// $HOME/.config (the home from the password database when HOME is unset).
// No trailing "/"; empty when no home can be found.
std::string userFolder();

}  // namespace ovira::plataforma
