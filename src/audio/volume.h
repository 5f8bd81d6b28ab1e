// The player's volume level 0..9, as the option and the preferences give it.
#pragma once

namespace ovira::client {

// The level when valid and 0..9, else the default level 5.
int clampVolumeLevel(int level, bool valid);

}  // namespace ovira::client
