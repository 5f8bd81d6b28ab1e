/*
 * Decides whether two cloth setups are interchangeable by comparing them field by field, with
 * small helpers for the float pairs and the collision spheres.
 */
#include "gfx/scene/cloth_instance.h"

namespace ovira::gfx {

namespace {

bool samePair(const float (&a)[2], const float (&b)[2]) { return a[0] == b[0] && a[1] == b[1]; }

bool sameSphere(const ClothSphere& a, const ClothSphere& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.radius == b.radius && a.bone == b.bone;
}

}  // namespace

bool ClothInstance::sameSetup(const ClothInstance& o) const {
    // Equal counts must be settled first, since the loop indexes both lists with one counter.
    // Sphere order matters: the same spheres rearranged count as different.
    if (spheres.size() != o.spheres.size()) return false;
    for (size_t i = 0; i < spheres.size(); ++i) {
        if (!sameSphere(spheres[i], o.spheres[i])) return false;
    }
    // A field added to ClothInstance must be added here too, or changes to it go unnoticed.
    return bone == o.bone && offX == o.offX && offA == o.offA && offB == o.offB && nx == o.nx && ny == o.ny &&
           width == o.width && height == o.height && texture == o.texture && backTexture == o.backTexture &&
           flags == o.flags && windPeriod == o.windPeriod && windBase == o.windBase &&
           samePair(uvScale, o.uvScale) && samePair(uvOffset, o.uvOffset) && samePair(lateral, o.lateral) &&
           glowTexture == o.glowTexture && glowSpeed == o.glowSpeed && glowMin == o.glowMin &&
           glowMax == o.glowMax && linearFilter == o.linearFilter;
}

}  // namespace ovira::gfx
