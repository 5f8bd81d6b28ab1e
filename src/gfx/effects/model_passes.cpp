// Boss model passes.
#include "gfx/effects/model_passes.h"

#include <algorithm>
#include <cmath>

namespace ovira::gfx {

namespace {

constexpr int32_t kKindPlain = 0;
constexpr int32_t kKindAdditive = 1;
constexpr int32_t kKindChrome = 2;

struct PassList {
    std::vector<MeshLayer> passes;
    float alpha;
    PassBase base;
    V3 light;

    MeshLayer& add(int32_t mesh, int32_t kind, V3 colour) {
        const float uv[2] = {base.uShift, base.vShift};
        MeshLayer& p = passes.emplace_back(colour, alpha, base.brightMesh, base.brightness, uv);
        p.mesh = mesh;
        p.kind = kind;
        return p;
    }
    // The whole model but one mesh, in the draw's own light.
    MeshLayer& rest(int32_t hidden) {
        MeshLayer& p = add(-1, kKindPlain, light);
        p.exceptMesh = hidden;
        return p;
    }
};

}  // namespace

std::vector<MeshLayer> bossModelPasses(int32_t model, int64_t ms, V3 light, float alpha, const PassBase& base,
                                       bool winged) {
    const float t = static_cast<float>(ms);
    const float d = std::min(std::sin(t * 0.0012f) * 0.8f + 1.3f, 1.3f);
    const float e = static_cast<float>(ms % 10000) * 0.0002f;
    PassList list{{}, alpha, base, light};
    switch (model) {
        case 400:
            list.rest(1);
            list.add(1, kKindPlain, {0.6f, 0.4f, 0.4f});
            break;
        case 401: {
            MeshLayer& scrolled = list.add(0, kKindPlain, light * d);
            scrolled.uvMesh = 0;
            scrolled.uvShift[0] = scrolled.uvShift[1] = e;
            list.add(0, kKindAdditive, light * d).uvMesh = 0;
            list.add(1, kKindPlain, light);
            break;
        }
        case 402: {
            list.rest(0);
            MeshLayer& plain = list.add(0, kKindPlain, {1, 1, 1});
            plain.brightMesh = -1;
            plain.brightLight = 1.0f;
            MeshLayer& chrome = list.add(0, kKindChrome, {0.8f, 0.6f, 1.0f});
            chrome.brightMesh = -1;
            chrome.brightLight = 1.0f;
            break;
        }
        case 403: {
            const V3 c{0.1f * d * light.x, d * light.y, 0.1f * d * light.z};
            MeshLayer& scrolled = list.add(1, kKindPlain, c);
            scrolled.uvMesh = 1;
            scrolled.uvShift[0] = scrolled.uvShift[1] = e;
            list.add(1, kKindAdditive, c).uvMesh = 1;
            list.add(0, kKindPlain, light).alpha = std::sin(t * 0.0012f) * 0.2f + 0.8f;
            MeshLayer& bright = list.add(2, kKindPlain, light);
            bright.uvMesh = 2;
            bright.brightMesh = 2;
            bright.brightLight = 0.5f;
            break;
        }
        case 404:
            list.add(0, kKindPlain, {0.5f * light.x, 0.6f * light.y, 0.8f * light.z});
            list.add(1, kKindPlain, {0.5f, 0.8f, 0.6f});
            break;
        case 406: {
            list.rest(5);
            auto opaque = [&list](int32_t mesh, int32_t kind, V3 colour) -> MeshLayer& {
                MeshLayer& p = list.add(mesh, kind, colour);
                p.alpha = 1.0f;
                return p;
            };
            if (winged) {
                MeshLayer& wing = opaque(5, kKindPlain, light);
                wing.brightMesh = -1;
                wing.texture = "Monster/bosswing.tga";
            }
            opaque(5, kKindPlain, light).brightMesh = -1;
            opaque(4, kKindChrome, {1.0f, 0.5f, 0.0f});
            for (const int32_t m : {0, 1, 3}) opaque(m, kKindChrome, {0.75f, 0.65f, 0.5f});
            if (winged) {
                MeshLayer& map = opaque(0, kKindPlain, {0.75f, 0.65f, 0.5f});
                map.brightMesh = 0;
                map.brightLight = std::sin(t * 0.0012f) * 0.3f + 0.6f;
                map.texture = "Monster/bossmap1_R.jpg";
            }
            break;
        }
        default: break;
    }
    for (MeshLayer& p : list.passes) {
        if (p.kind == kKindChrome && p.texture.empty()) p.texture = "Effect/Chrome01.jpg";
    }
    return list.passes;
}

}  // namespace ovira::gfx
