// What the updater and the shell ask of the system about the running program:
// its executable's path, the key of this build in the update manifest,
// starting the program again, the screen's safe margins and the capabilities
// this system lacks.
#pragma once

#include <string>

namespace ovira::plataforma {

// Full path of the running executable as UTF-8, or the empty text when the
// system cannot tell. The path is taken once, at the first call (made at
// start-up): Linux renames the link along with the file, and the updater moves
// the running executable aside before it relaunches.
std::string caminhoExecutavel();

// The key of this build under the manifest's "executaveis" ("linux-x64").
std::string nomePlataforma();

// Starts the program again with the same arguments, environment and current
// folder, from the executable path taken at start-up. True when the new
// process was started; the caller must then end itself.
bool relaunchSelf();

// Pixels of the window edge that the system covers; none on a desktop.
void margensSeguras(int& left, int& top, int& right, int& bottom);

// Stands for every capability this system lacks (the installer of app
// packages among them): always false here.
bool indisponivel();

// Whether this build carries the overlay network (a build setting): the
// shell starts it only then.
bool gameNetworkBuiltIn();

}  // namespace ovira::plataforma
