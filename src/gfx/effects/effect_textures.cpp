#include "gfx/effects/effect_textures.h"

namespace ovira::gfx {

std::string effectPassTexture(int32_t id) {
    switch (id) {
        case 1472: return "Effect/Chrome01.jpg";
        case 1473: return "Effect/bab2.jpg";
        case 1568: return "Effect/Chrome02.jpg";
        case 1572: return "Monster/iui03.jpg";
        case 1704: return "Effect/Magic_b.jpg";
        case 1710: return "Skill/pinkWave.jpg";
        case 1716: return "Monster/bv01_2.jpg";
        case 1717: return "Monster/bv02_2.jpg";
        case 1718: return "Skill/dkthreebody_r.jpg";
        default: return {};
    }
}

}  // namespace ovira::gfx
