/*
 * Turns numeric texture ids into image paths through two separate lookups: a switch for mesh
 * passes and a scan of a constant table for joints and sprites. They share no state, and no id is
 * listed in both, so an id must be asked of the right one. Both answer an unlisted id with an
 * empty string instead of failing.
 */
#include "gfx/effects/effect_textures.h"

namespace ovira::gfx {

std::string meshPassTexture(int32_t id) {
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

namespace effects {

std::string jointTexture(int32_t id) {
    struct Row {
        int32_t id;
        const char* path;
    };
    static constexpr Row kRows[] = {
        {1452, "Effect/flare01.jpg"},       {1468, "Effect/motion_blur.jpg"},    {1478, "Effect/Spark03.jpg"},
        {1522, "Effect/smoke01.jpg"},       {1533, "Effect/Shiny02.jpg"},        {1534, "Effect/Shiny03.jpg"},
        {1549, "Effect/Fire04.jpg"},        {1551, "Effect/Flare.jpg"},          {1552, "Effect/Flare02.jpg"},
        {1555, "Effect/JointSpirit01.jpg"}, {1556, "Effect/JointThunder01.jpg"}, {1559, "Effect/Spark01.jpg"},
        {1560, "Effect/JointLaser01.jpg"},  {1561, "Effect/JointEnergy01.jpg"},  {1563, "Effect/JointLaser02.jpg"},
        {1564, "Effect/motion_blur_r2.jpg"}, {1579, "Effect/flareBlue.jpg"},     {1580, "Effect/NSkill.jpg"},
        {1581, "Effect/flareRed.jpg"},      {1586, "Effect/Flashing.jpg"},       {1587, "Effect/Inferno.jpg"},
        {1588, "Effect/Lava.jpg"},          {1697, "Effect/Hole.jpg"},           {1703, "Effect/Piercing.jpg"},
        {1709, "Effect/JointSpirit02.jpg"},
    };
    // The scan takes the first match, so the rows need no sorted order, but a second row with the
    // same id would never be reached.
    for (const Row& row : kRows) {
        if (row.id == id) return row.path;
    }
    return {};
}

}  // namespace effects

}  // namespace ovira::gfx
