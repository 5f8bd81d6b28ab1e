/*
 * Turns a creature's numbers into drawing data and keeps no state: a model path by kind and map,
 * tints from a hash, and two extra layers for the flyer that turned once.
 */
#include "gfx/effects/ambient_draw.h"

#include <cstdio>

#include "gfx/scene/item_rules.h"

namespace ovira::gfx::ambient {

namespace {

constexpr int32_t kEventFlyer = 350;

}  // namespace

std::string creatureModel(int32_t kind, int32_t map) {
    switch (kind) {
        case 173: return "Object1/Bird01.bmd";
        case 174: return "Object1/Butterfly01.bmd";
        case 175: return "Object2/Bat01.bmd";
        case 176: return "Object2/Rat01.bmd";
        case 177: return "Object7/Bug01.bmd";
        case 178: return map == 8 ? "Object9/Bug02.bmd" : "Object1/Fish01.bmd";
        case 188: return "Object12/Crow01.bmd";
        case kEventFlyer: return "Monster/Monster32.bmd";
        case 352: return "Monster/Monster34.bmd";
        default: break;
    }
    // Kinds 179 to 186 become Fish02 to Fish09: kind 181 gives 181 - 177 = 4, so Fish04.
    if (kind >= 179 && kind <= 186) {
        char path[32];
        std::snprintf(path, sizeof path, "Object8/Fish%02d.bmd", kind - 177);
        return path;
    }
    return {};
}

// Hash 40 gives 40 % 32 + 64 = 72, so x is 0.72 and the colour (0.144, 0.288, 0.288).
V3 butterflyGlowColour(uint32_t hash) {
    const float x = static_cast<float>(hash % 32 + 64) * 0.01f;
    return {0.2f * x, 0.4f * x, 0.4f * x};
}

// The factor runs from 1.28 to 1.59, so red lies above 1.
V3 crowEyeColour(uint32_t hash) {
    const float x = static_cast<float>(hash % 32 + 128) * 0.01f;
    return {x, 0.2f * x, 0};
}

std::vector<MeshLayer> eventFlyerPasses(const ambient::Creature& creature) {
    if (!creature.live || creature.type != kEventFlyer || creature.turns != 1) return {};
    V3 light;
    itemLightColor(kEventFlyer, 1.0f, false, light);
    MeshLayer shine;
    shine.kind = 3;
    shine.colour = light;
    shine.alpha = creature.alpha;
    shine.texture = "Effect/Shiny01.jpg";
    // Copied once colour and alpha are set, so both layers share them.
    MeshLayer chrome = shine;
    chrome.kind = 2;
    chrome.texture = "Effect/Chrome01.jpg";
    return {shine, chrome};
}

}  // namespace ovira::gfx::ambient
