// The per-object state that the map effects keep for the placed objects of
// the collapsing-castle maps, and which object types take part in the
// event's stages. Plain records; the map effects step them, the scene
// filling reads them.
#pragma once

#include <cstdint>

namespace ovira::gfx::mapfx {

inline constexpr int32_t kObjectShown = -1;
inline constexpr int32_t kObjectGone = -2;  // fallen: only its effects remain

// One placed object of a castle map.
struct ObjectFx {
    int32_t state = kObjectShown;
    int32_t counter = 0;
    uint8_t flag = 0;
    float baseZ = 0;  // where the object stood when the map started
    float z = 0;      // where it is drawn now
};

// Object types that the castle event's stages move or hide: 0..5, 13..21
// and 24..35; the others keep their own rule.
constexpr bool isStageObject(int32_t type) {
    return (type >= 0 && type <= 5) || (type >= 13 && type <= 21) || (type >= 24 && type <= 35);
}

}  // namespace ovira::gfx::mapfx
