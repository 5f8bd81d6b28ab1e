// Boss model passes.
#include "gfx/effects/model_passes.h"

#include <algorithm>
#include <cmath>

#include "gfx/scene/item_rules.h"

namespace ovira::gfx {

namespace {

constexpr int32_t kKindPlain = 0;
constexpr int32_t kKindAdditive = 1;
constexpr int32_t kKindChrome = 2;

// Collects the passes of one boss in drawing order, starting each from the draw's own alpha,
// brightness and texture shift.
struct PassList {
    std::vector<MeshLayer> passes;
    float alpha;
    PassBase base;
    V3 light;

    // The returned reference points into the vector, so it holds only until the next add, which
    // may move the passes. Finish changing one pass before adding another.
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

// Builds the passes that replace the plain draw of a boss model, in the order they are listed. A
// model without a case, such as 405, gets an empty list. Some passes use fixed colours and ignore
// the light.
std::vector<MeshLayer> bossModelPasses(int32_t model, int64_t ms, V3 light, float alpha, const PassBase& base,
                                       bool winged) {
    // The clock runs for hours: in single precision its milliseconds would
    // step the pulses in jumps.
    const double t = static_cast<double>(ms);
    // One full pulse takes about 5.2 s, which is 2 pi / 0.0012 milliseconds.
    const float pulse = static_cast<float>(std::sin(t * 0.0012));
    // The cap holds d at 1.3 for the half of the cycle where pulse is positive; in the other half
    // it dips to 0.5, at pulse -1.
    const float d = std::min(pulse * 0.8f + 1.3f, 1.3f);
    // The shift grows from 0 to 2 in ten seconds and is 1.0 at 5000 ms. Starting over from a whole
    // number does not show on a repeating texture.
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
            // The same mesh again, added over the scrolled pass; this one is not given the shift
            // e.
            list.add(0, kKindAdditive, light * d).uvMesh = 0;
            list.add(1, kKindPlain, light);
            break;
        }
        case 402: {
            list.rest(0);
            MeshLayer& plain = list.add(0, kKindPlain, {1, 1, 1});
            // The model's own bright mesh setting is replaced here, so both passes over mesh 0
            // keep a fixed brightness of 1.
            plain.brightMesh = -1;
            plain.brightLight = 1.0f;
            MeshLayer& chrome = list.add(0, kKindChrome, {0.8f, 0.6f, 1.0f});
            chrome.brightMesh = -1;
            chrome.brightLight = 1.0f;
            break;
        }
        case 403: {
            // Red and blue keep a tenth of their light, which turns the mesh green: white light at
            // d = 1.3 gives 0.13, 1.3, 0.13.
            const V3 c{0.1f * d * light.x, d * light.y, 0.1f * d * light.z};
            MeshLayer& scrolled = list.add(1, kKindPlain, c);
            scrolled.uvMesh = 1;
            scrolled.uvShift[0] = scrolled.uvShift[1] = e;
            list.add(1, kKindAdditive, c).uvMesh = 1;
            // This alpha takes the place of the caller's and swings between 0.6 and 1.0.
            list.add(0, kKindPlain, light).alpha = pulse * 0.2f + 0.8f;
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
            // These passes ignore the caller's alpha; only the rest of the model above follows it.
            // The written return type matters: without it the lambda would return a copy, and the
            // settings made on the result would be lost.
            auto opaque = [&list](int32_t mesh, int32_t kind, V3 colour) -> MeshLayer& {
                MeshLayer& p = list.add(mesh, kind, colour);
                p.alpha = 1.0f;
                return p;
            };
            // The wing goes in before the plain pass over the same mesh 5, so it is drawn first.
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
                // The brightness swings between 0.3 and 0.9 with the pulse.
                map.brightLight = pulse * 0.3f + 0.6f;
                map.texture = "Monster/bossmap1_R.jpg";
            }
            break;
        }
        default: break;
    }
    for (MeshLayer& p : list.passes) {
        // Filling in the texture last lets a chrome pass name its own in the switch and keep it.
        if (p.kind == kKindChrome && p.texture.empty()) p.texture = "Effect/Chrome01.jpg";
    }
    return list.passes;
}

namespace {

constexpr int32_t kKindMetal = 3;
constexpr int32_t kKindSecondChrome = 4;
constexpr int32_t kFlareSprite = 1452;
constexpr int32_t kShinySprite = 1533;

// Gathers the extra layers and glows of one monster. Layers stand in the order they were added,
// which is why the plain body must come before any sheen.
struct ExtrasBuilder {
    MonsterExtras out;
    int32_t body;
    V3 light;
    float alpha;
    PassBase base;

    // A layer as the body's own draw would be drawn.
    MeshLayer& layer() {
        const float uv[2] = {base.uShift, base.vShift};
        return out.layers.emplace_back(light, alpha, base.brightMesh, base.brightness, uv);
    }
    // A sheen in the body's light colour; the plain body goes first.
    void addTintLayer(int32_t kind, bool alternate, float strength, const char* texture) {
        // Only the first sheen adds the plain body, so two sheens make three layers. It also has
        // to happen before the reference below is taken, because another layer may move the list.
        if (out.layers.empty()) layer();
        MeshLayer& l = layer();
        l.kind = kind;
        itemLightColor(body, strength, alternate, l.colour);
        l.texture = texture;
    }
    void glow(int32_t bone, float size, V3 colour) { out.glows.push_back({bone, {}, kFlareSprite, size, colour}); }
};

int draw(const std::function<int()>& random) { return random ? random() : 0; }

}  // namespace

namespace monsterfx {

// Picks the extras by monster number; a number without a rule gets neither layers nor glows.
// Monsters 69 and 70 get glows only, with no layer.
MonsterExtras bodyLayers(int32_t monster, int32_t body, int64_t ms, V3 light, float alpha, const PassBase& base,
                            const std::function<int()>& random) {
    ExtrasBuilder b{{}, body, light, alpha, base};
    bool finalRules = true;
    switch (monster) {
        case 38: case 43: case 52: case 67: case 78: case 79: case 80: case 81: case 82: case 83:
            // Metal goes before chrome: 43 and 78..83 end up with body, metal and chrome, while
            // 38, 52 and 67 have body and chrome.
            if (monster == 43 || monster >= 78) b.addTintLayer(kKindMetal, false, 1.0f, "Effect/Shiny01.jpg");
            b.addTintLayer(kKindChrome, monster == 67, 1.0f, "Effect/Chrome01.jpg");
            break;
        case 59: b.addTintLayer(kKindChrome, false, 0.5f, "Effect/Chrome01.jpg"); break;
        case 69: {
            // One draw serves all nine bones, so they flicker together, at 0.70 to 0.99 of full
            // strength.
            const float d = static_cast<float>(draw(random) % 30 + 70) * 0.01f;
            for (const int32_t bone : {10, 18, 37, 38, 51, 52, 58, 59, 66}) b.glow(bone, 0.6f, {0.8f * d, 0.9f * d, d});
            // The pattern spends twelve more draws, so the next actor's
            // glints come out as they always did.
            for (int i = 0; i < 12; ++i) draw(random);
            finalRules = false;
            break;
        }
        case 70:
            b.glow(20, 0.8f, {1, 1, 1});
            finalRules = false;
            break;
        case 73: {
            for (int32_t bone = 13; bone <= 26; ++bone) b.glow(bone, 0.8f, {0.1f, 0.1f, 1.0f});
            for (int32_t bone = 52; bone <= 58; ++bone) b.glow(bone, 0.8f, {0.1f, 0.1f, 1.0f});
            b.addTintLayer(kKindChrome, false, 1.0f, "Effect/Chrome01.jpg");
            // This comes third, after the plain body and the chrome, and its white replaces the
            // light the layer started with.
            MeshLayer& white = b.layer();
            white.kind = kKindSecondChrome;
            white.colour = {1, 1, 1};
            white.texture = "Effect/Chrome02.jpg";
            finalRules = false;
            break;
        }
        case 75: b.addTintLayer(kKindChrome, true, 1.0f, "Effect/Chrome01.jpg"); break;
        case 77: {
            // c runs between 0 and 1 and moves the sheen and the halos in opposite ways: at 1 the
            // sheen has strength 1.0 and the halos 0.3, at 0 the sheen has 0.3 and the halos 0.6.
            const float c = (std::sin(static_cast<float>(ms % 10000) * 0.001f) + 1.0f) * 0.5f;
            b.addTintLayer(kKindChrome, false, 0.7f * c + 0.3f, "Effect/Chrome01.jpg");
            // Two more copies of the body, enlarged through the bone scale, so the second lies
            // outside the first.
            for (const float scale : {1.2f, 1.4f}) {
                MeshLayer& halo = b.layer();
                halo.brightMesh = 0;
                halo.brightLight = (2.0f - c) * 0.3f;
                halo.boneScale = scale;
            }
            finalRules = false;
            break;
        }
        default: break;
    }
    if (finalRules) {
        if (monster == 53 || monster == 54) b.addTintLayer(kKindMetal, false, 1.0f, "Effect/Shiny02.jpg");
        if (monster == 135) b.addTintLayer(kKindAdditive, true, 1.0f, "");
    }
    return b.out;
}

// Gives the image for a glow's sprite id. The glows built above use the flare sprite; an id other
// than these two gives an empty string.
std::string glowTexture(int32_t sprite) {
    if (sprite == kFlareSprite) return "Effect/flare01.jpg";
    if (sprite == kShinySprite) return "Effect/Shiny02.jpg";
    return {};
}

}  // namespace monsterfx

}  // namespace ovira::gfx
