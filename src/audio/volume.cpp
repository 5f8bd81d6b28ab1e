/*
 * Replaces a bad volume level with 5; one unsigned comparison also catches negatives.
 */
#include "audio/volume.h"

namespace ovira::client {

int clampVolumeLevel(int level, bool valid) {
    return valid && static_cast<unsigned>(level) < 10u ? level : 5;
}

}  // namespace ovira::client
