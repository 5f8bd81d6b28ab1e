/*
 * Maps render flags, texture names, item table rows and pass settings to small codes, and computes
 * the bone, alpha and chrome values that go with them. The functions keep no state of their own
 * and do not call one another, so the only order that matters is the order of tests inside each.
 * The first matching test wins, so moving one changes the result for meshes that carry several
 * flags.
 */
#include "gfx/render/mesh_states.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/scene/object_rules.h"
#include "gfx/item_tables_y14.h"
#include "gfx/world/mesh_flags.h"

namespace ovira::gfx {

// blend, source, destination, cull, depth write, alpha test
const std::array<MeshRenderState, kMeshRenderModeCount> kMeshRenderStates = {{
    {false, GL_ONE, GL_ZERO, true, true, false},
    {true, GL_ZERO, GL_SRC_COLOR, true, true, false},
    {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, true, true},
    {true, GL_ONE, GL_ONE, false, false, false},
    {true, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false, false, false},
    {true, GL_ONE_MINUS_SRC_COLOR, GL_ONE, false, false, false},
    {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false, false},
}};

// A -1 from meshStateForFlags would become opaque mode 0 here, so a caller has to test for it
// first.
MeshRenderState meshRenderState(int mode) {
    if (mode < 0 || mode >= kMeshRenderModeCount) mode = 0;
    return kMeshRenderStates[static_cast<size_t>(mode)];
}

// Translucency outranks the additive bit only under 0x01: with alpha 0.5, flags 0x41 give 2 but
// flags 0x44 give 3.
int meshStateForFlags(uint32_t flags, float alpha, bool textureHasAlpha, bool bright) {
    const bool translucent = alpha < 0.99f;
    if (flags & 0x01) {
        if (translucent) return 2;
        if (flags & 0x40) return 3;
        if (flags & 0x80) return 4;
        return 0;
    }
    if (flags & (0x04 | 0x08 | 0x200 | 0x800 | 0x1000 | 0x4000 | 0x8000)) {
        // 0x800, 0x1000 and 0x4000 stand in both masks and so always end at 3; the other bits of
        // the group need 0x40, 0x80 or 0x10 to leave the 2 or 0 below.
        if (flags & (0x40 | 0x800 | 0x1000 | 0x4000)) return 3;
        if (flags & 0x80) return 4;
        if (flags & 0x10) return 1;
        return translucent ? 2 : 0;
    }
    if (bright) return (flags & 0x80) ? 4 : 3;
    if (flags & 0x02) {
        if (flags & 0x40) return 3;
        if (flags & 0x80) return 4;
        return (translucent || textureHasAlpha) ? 2 : 0;
    }
    // A texture with its own alpha cannot be drawn additively over itself.
    if (flags & 0x40) return textureHasAlpha ? -1 : 3;
    return 0;
}

std::string_view chromeTextureFor(uint32_t flags) {
    // The mask is 0x1000, 0x800 and 0x200 together, so 0x204 gives Chrome02 although 0x04 is set
    // as well.
    if (flags & 0x1a00) return "Effect/Chrome02.jpg";
    if (flags & 0x04) return "Effect/Chrome01.jpg";
    if (flags & 0x08) return "Effect/Shiny01.jpg";
    return {};
}

int meshTextureClass(std::string_view textureName) {
    const auto starts = [textureName](std::string_view prefix) { return textureName.substr(0, prefix.size()) == prefix; };
    // "skin01" is skin, while "skill01" shares the first three letters and must fall through to
    // plain.
    if (starts("ski") && !starts("skill")) return kTextureClassSkin;
    if (starts("level")) return kTextureClassSkin;
    if (starts("hid")) return kTextureClassHidden;
    if (starts("hair")) return kTextureClassHair;
    return kTextureClassPlain;
}

int itemMeshCode(std::string_view modelPath, std::string_view textureName, int mesh, int brightMesh, int level) {
    const auto& table = itemMeshTable();
    if (!table.empty() && mesh >= 0) {
        auto row = table.find(itemMeshKey(modelPath));
        if (row != table.end()) {
            // Each mesh owns two letters, the second for levels above 10: mesh 3 reads letter 6 at
            // level 10 and letter 7 at level 11.
            const size_t at = 2 * static_cast<size_t>(mesh) + (level > 10 ? 1 : 0);
            if (at < row->second.size()) {
                const char letter = row->second[at];
                if (letter == 'a') return kItemMeshAdditive;
                if (letter == 'h') return kItemMeshHidden;
                return kItemMeshPlain;
            }
        }
    }
    const uint32_t flags = meshFlagsFromTextureName(textureName);
    if (flags & kMeshFlagH) return kItemMeshHidden;
    // Any brightMesh below -1 makes every mesh additive that is not hidden.
    if (brightMesh < -1 || mesh == brightMesh || (flags & kMeshFlagR)) return kItemMeshAdditive;
    return isBrightTextureName(textureName) ? kItemMeshBrightTexture : kItemMeshPlain;
}

int effectMeshCode(int passMesh, int passBrightMesh, int mesh, std::string_view textureName) {
    uint32_t flags = 0;
    if (passMesh >= 0) {
        if (mesh != passMesh) return -1;
    } else {
        flags = meshFlagsFromTextureName(textureName);
    }
    if (flags & kMeshFlagH) return -1;
    // Only exactly -2 brightens all meshes here, unlike in itemMeshCode.
    if (passBrightMesh == mesh || passBrightMesh == -2 || (flags & kMeshFlagR)) return 1;
    return 0;
}

std::vector<M4> scaledBoneMatrices(const std::vector<M4>& bones, float s) {
    std::vector<M4> out = bones;
    for (M4& m : out) {
        // Elements 12 to 14, the translation, stay untouched: with s 1.1 a vertex 10 from its
        // bone's origin lands 11 from it.
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row) m[column * 4 + row] *= s;
        }
    }
    return out;
}

float passAlpha(bool hasAlpha, float value) {
    if (!hasAlpha) return 1.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

std::array<float, 4> chromeUniform(double seconds) {
    const double ms = seconds * 1000.0;
    // Far outside any run's clock (or not a number) the saw waves would
    // overflow the integer.
    const double clamped = std::isnan(ms) ? 0.0 : std::clamp(ms, -9.0e15, 9.0e15);
    // The remainders are taken on whole milliseconds before narrowing to float, so a long clock
    // keeps its precision. At 12.5 s the waves are 2500 * 0.0001 = 0.25 and 2500 * 0.00024 - 0.4 =
    // 0.2.
    const int64_t m = static_cast<int64_t>(clamped);
    return {static_cast<float>(static_cast<double>(m % 10000) * 0.0001),
            static_cast<float>(static_cast<double>(m % 5000) * 0.00024 - 0.4),
            static_cast<float>(std::sin(ms * 0.002)), static_cast<float>(std::cos(ms * 0.001))};
}

}  // namespace ovira::gfx
