#include "gfx/effects/ambient_weather.h"

namespace ovira::gfx {

bool WeatherParticle::step() {
    life -= 1;
    if (life <= 0) return false;
    size += 0.03f;
    alpha -= 0.05f;
    return alpha > 0.0f;
}

std::string weatherTexturePath(int map, int kind, bool jpg) {
    switch (kind) {
        case 100:
            return "World" + std::to_string(map + 1) + (jpg ? "/leaf01.jpg" : "/leaf01.tga");
        case 101:
            return "World" + std::to_string(map + 1) + "/leaf02.jpg";
        case 102:
            return "World1/rain01.tga";
        case 103:
            return "World1/rain02.tga";
        case 104:
            return "World10/rain03.tga";
        default:
            return {};
    }
}

int ambientSlotCount(int map) {
    if (map == 2) return 400;
    if (map == 9) return 200;
    if (map == 0 || map == 3 || map == 7 || map == 10 || (map >= 18 && map <= 23)) return 80;
    return 0;
}

int ambientWindTarget(int map, int weatherKind) {
    if (map == 10 || (map >= 18 && map <= 23)) return 100;
    return weatherKind;
}

int ambientWindStep(int state, int target) {
    if (state < target) return state + 1;
    if (state > target) return state - 1;
    return state;
}

void ambientSpriteSize(int map, const AmbientSlot& slot, float& width, float& height) {
    if (map >= 18 && map <= 23) {
        width = slot.extentWidth;
        height = slot.extentHeight;
    } else if (slot.textureKind == 102) {
        width = 1.0f;
        height = 20.0f;
    } else {
        width = 3.0f;
        height = 3.0f;
    }
}

bool ambientAdditive(int map) { return map == 2 || map == 7 || map == 10 || map == 30; }

bool ambientFacesCamera(int map) { return map == 2; }

}  // namespace ovira::gfx
