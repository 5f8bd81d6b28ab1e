#include "gfx/world/map_rules.h"

namespace ovira::gfx {

bool isRevavoMap(int map) { return map >= 24 && map <= 29; }

bool revavoSpecialObject(int map, int objectType) {
    return isRevavoMap(map) && (objectType == 15 || objectType == 29 || objectType == 32);
}

bool mapHasShadows(int map) { return map != 10 && map != 132 && !isRevavoMap(map); }

}  // namespace ovira::gfx
