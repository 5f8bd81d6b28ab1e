// The key names of the scripted runs' "tecla" step, in one table: the action
// script and the screen script share it, and each takes only its own names
// (the screen script just the few keys a form needs).
#pragma once

#include <string>
#include <string_view>

namespace ovira::client {

enum class UiKey : int;

enum class KeyScript { Action, Screen };

// The key that the script sends for the name, compared exactly; false when
// the script has no such name.
bool scriptKey(KeyScript script, std::string_view name, UiKey& key);

// The script's key names in table order, separated by blanks.
std::string scriptKeyNames(KeyScript script);

// The input queue's key number for a name of the action script's "aperta"
// step, which presses a key as the window system does: "enter", "esc",
// "apagar", "tab", "pgup", "pgdn", "cima", "baixo", "f1".."f6", and a single
// lower-case letter or digit (the step takes "ctrl+" before any of them).
// False for any other name.
bool queueKeyCode(std::string_view name, int& code);

}  // namespace ovira::client
