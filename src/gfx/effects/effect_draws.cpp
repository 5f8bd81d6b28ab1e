/*
 * Turns the live effects into the records a frame is drawn from: models, sprites, lights, quads
 * and ground decals. collectDraws skips dead slots and those out of view, asks drawKind how the
 * type and subtype are drawn, and hands the effect to the matching add function, which appends to
 * the SceneFrame. Models get their mesh passes from meshPasses, ground effects their texture, size
 * and colour from groundTexture. The functions in DrawEnv may be empty and are tested before each
 * call. Effects are read and not changed here, so sizes and fades are worked out afresh from the
 * life value each frame.
 */
#include "gfx/effects/effect_draws.h"

#include <algorithm>
#include <cmath>

#include "gfx/effects/effect_textures.h"
#include "gfx/math/camera.h"
#include "gfx/scene/pregame_scene.h"

namespace ovira::gfx {

namespace {

bool within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Adds passes in order, each with the colour current when it is added.
class PassList {
public:
    // Keeps a reference to the input, so the input must outlive the list. The colour starts as the
    // effect's own light.
    explicit PassList(const MeshPassInput& in) : in_(in), colour_(in.light) {}

    void colour(V3 c) { colour_ = c; }
    // The returned reference points into the vector, and the next pass added may move its storage,
    // so finish adjusting one pass before adding another.
    MeshPass& body(uint32_t flags, int32_t hide, int32_t textureId) {
        MeshPass& p = add();
        p.flags = flags;
        p.exceptMesh = hide;
        p.textureId = textureId;
        return p;
    }
    // One mesh; the texture id carries the effect's variant.
    MeshPass& mesh(int32_t m, uint32_t flags) {
        MeshPass& p = add();
        p.mesh = m;
        p.flags = flags;
        p.textureId = in_.variant;
        return p;
    }
    std::vector<MeshPass> take() { return std::move(passes_); }

private:
    // Fills the fields shared by both kinds of pass from the input. A type can still override
    // alpha, brightness or shift through the reference it gets back.
    MeshPass& add() {
        MeshPass p;
        p.alpha = in_.alpha;
        p.brightMesh = in_.brightMesh;
        p.brightLight = in_.brightness;
        p.uvShift[0] = in_.auxF;
        p.uvShift[1] = 0;
        p.colour = colour_;
        passes_.push_back(p);
        return passes_.back();
    }

    const MeshPassInput& in_;
    V3 colour_;
    std::vector<MeshPass> passes_;
};

constexpr int32_t kChrome = 1472;

// Adds the passes of one type in order. A colour stays in force until the next colour call, so
// moving such a call changes the tint of the passes after it. The variant mostly goes in as the
// mesh to leave out.
void typePasses(const MeshPassInput& in, PassList& list) {
    const int32_t v = in.variant;
    const int32_t sub = in.subType;
    const V3 white{1, 1, 1};
    switch (in.type) {
        case 197:
            list.colour(white);
            list.body(2, -1, -1);
            return;
        case 203:
            if (sub == 2 || sub == 3) {
                list.colour({0.5f, 0.5f, 1});
                list.body(2, v, 1704);
            } else {
                list.body(2, v, -1);
            }
            return;
        case 204:
            if (sub == 3 || sub == 4) list.colour({0.1f, 0.1f, 10});
            list.body(2, v, -1);
            return;
        case 262:
            if (sub == 1) list.body(4160, 1, -1);
            list.body(2, v, -1);
            return;
        case 263:
        case 264:
            // Subtypes 2 and 3 get a single tinted pass. The others get three: the first in the
            // effect's own light, the second in white, the third in blue.
            if (sub == 2 || sub == 3) {
                list.colour(sub == 2 ? V3{0.1f, 0.3f, 0.6f} : V3{0.1f, 0.6f, 0.3f});
                list.body(68, v, kChrome);
            } else {
                list.body(2, v, -1);
                list.colour(white);
                list.body(68, v, kChrome);
                list.colour({0.3f, 0.3f, 1});
                list.body(72, v, kChrome);
            }
            return;
        case 273:
            list.body(2, (sub >= 3 && sub <= 5) ? -1 : v, (sub >= 3 && sub <= 5) ? 1710 : -1);
            return;
        case 280:
        case 310:
            list.colour({1, 0.6f, 0.3f});
            list.body(2, v, -1);
            if (in.type == 310) list.body(68, 1, -1);
            return;
        case 290:
            list.colour({0.3f, 0.3f, 0.3f});
            list.body(2, v, -1);
            return;
        case 292:
            list.colour(white);
            list.body(130, v, -1);
            list.body(130, v, -1);
            return;
        case 295:
            list.colour(white);
            list.body(2, v, -1);
            list.colour({1, 0.5f, 0});
            list.body(68, v, -1);
            return;
        case 296:
            // Variant 99 leaves the list empty here and for type 297, but addModel still pushes
            // the model record.
            if (v == 99) return;
            list.colour(white);
            list.body(2, v, -1);
            if (sub == 0 || sub == 1) {
                list.colour({1, 0.2f, 0.1f});
                // Replaces the effect's brightness for this pass alone; the pass before it keeps
                // the input's value.
                list.body(68, v, -1).brightLight = 1;
            }
            return;
        case 297:
            if (v != 99) list.body(2, v, -1);
            return;
        case 298:
        case 299:
            if (sub == 1) {
                list.colour(white);
                list.body(2, v, -1);
                list.colour({1, 0.2f, 0.1f});
                list.body(68, v, -1).brightLight = 1;
            } else {
                if (sub == 2 || sub == 3) list.colour({0.5f, 1, 0.3f});
                list.body(2, v, -1);
            }
            return;
        case 307: {
            list.body(2, v, -1);
            list.colour(white);
            MeshPass& chrome = list.body(4, -1, kChrome);
            chrome.alpha = 0.5f;
            // Shifts the chrome five times as far as the other pass: auxF 0.1 gives 0.1 there and
            // 0.5 here.
            chrome.uvShift[0] = in.auxF * 5;
            return;
        }
        case 308:
            if (sub == 0) {
                list.body(2, v, kChrome);
            } else if (sub == 1) {
                list.colour({0.1f, 0.5f, 1});
                list.body(66, v, kChrome);
            }
            return;
        case 309:
            if (sub == 0) {
                list.colour({0.3f, 0.6f, 1});
                list.body(2, v, -1);
                list.body(68, v, -1);
            } else {
                list.body(2, v, -1);
            }
            return;
        case 317:
            list.colour({0.4f, 0.6f, 1});
            list.body(68, v, -1);
            list.body(68, v, -1);
            return;
        case 172: {
            list.body(2, v, -1);
            list.colour({0.2f, 0.2f, 0.2f});
            MeshPass& pulse = list.mesh(1, 2);
            pulse.alpha = 1;
            pulse.brightMesh = 1;
            // Swings between 0.2 and 0.8 about every 3.1 seconds, starting from 0.5 at ms 0. The
            // product is taken in double because a float can't hold a large clock value to the
            // millisecond.
            pulse.brightLight = static_cast<float>(std::sin(static_cast<double>(in.ms) * 0.002)) * 0.3f + 0.5f;
            MeshPass& veil = list.mesh(2, 66);
            veil.alpha = 0.5f;
            veil.brightLight = 0.5f;
            list.colour({0.2f, 0.2f, 0.7f});
            MeshPass& edge = list.mesh(3, 68);
            edge.alpha = 1;
            edge.brightLight = 0.5f;
            return;
        }
        case 191:
            list.colour(white);
            list.body(2, v, -1);
            list.colour({1, 0.8f, 0.3f});
            for (int32_t m = 12; m <= 15; ++m) list.mesh(m, 68);
            return;
        case 192:
            list.mesh(3, 2);
            list.mesh(2, 2);
            return;
        case 352:
            if (within(in.mapNumber, 24, 29)) list.colour({0, 0, 0});
            list.body(2, v, -1);
            return;
        case 337:
        case 350:
            // Each tint belongs to one type on one map; elsewhere both types keep the effect's own
            // light.
            if (in.type == 337 && in.mapNumber == 9) list.colour({0, 0.3f, 1});
            if (in.type == 350 && in.mapNumber == 10) list.colour({0.02f, 0.05f, 0.15f});
            list.body(2, v, -1);
            return;
        default: list.body(2, v, -1); return;
    }
}

}  // namespace

std::vector<MeshPass> meshPasses(const MeshPassInput& in) {
    // Variant -2 gives no passes at all, whatever the type or flags. After that, flags 128 takes
    // precedence over the type and gives one pass in the effect's own light.
    if (in.variant == -2) return {};
    PassList list(in);
    if (in.flags == 128) {
        list.body(130, in.variant, -1);
    } else {
        typePasses(in, list);
    }
    return list.take();
}

namespace effects {

namespace {

constexpr float kCullMargin = 400.0f;
constexpr int kSparkTrailPoints = 30;

// The frame's own sequence, seeded from the clock so that two frames drawn
// at the same millisecond flicker alike.
class FrameRandom {
public:
    explicit FrameRandom(int64_t ms) : seed_(static_cast<uint32_t>(ms) * 2654435761u) {}
    int next() {
        seed_ = seed_ * 1664525u + 1013904223u;
        // Takes the upper half, 0 to 65535. The low bits of such a generator repeat after a few
        // draws, and groundTexture looks at just the lowest two bits of the result.
        return static_cast<int>(seed_ >> 16);
    }

private:
    uint32_t seed_;
};

EffectModelDraw modelDraw(const Effect& e, std::string model, std::string texture) {
    EffectModelDraw d;
    d.modelPath = std::move(model);
    d.textureDir = std::move(texture);
    d.position = e.position;
    d.angles = e.angle;
    d.scale = e.scale;
    d.action = e.action == 255 ? 0 : e.action;
    d.frame = e.frame;
    d.brightMesh = e.brightMesh;
    d.light = e.colour;
    d.alpha = e.alpha;
    const bool flagged = e.flags == 128;
    d.brightLight = (e.type == 202 || flagged) ? e.brightness : 1.0f;
    d.renderMode = flagged ? 130 : 2;
    return d;
}

void addModel(const Effect& e, int64_t ms, const EffectModelFn& modelOf, SceneFrame& frame, const DrawEnv& env) {
    std::string model, texture;
    if (!modelOf || !modelOf(e.type, model, texture) || model.empty()) return;
    EffectModelDraw d = modelDraw(e, std::move(model), std::move(texture));
    // Type 268 gets no mesh passes; its light follows its life instead, full at 20 and half at 10.
    if (e.type == 268) {
        d.brightMesh = -2;
        d.light = d.light * (static_cast<float>(e.life) * 0.05f);
    } else {
        MeshPassInput in;
        in.type = e.type;
        in.subType = e.subType;
        in.mapNumber = env.mapNumber;
        in.variant = e.variant;
        in.flags = e.flags;
        in.alpha = e.alpha;
        in.brightMesh = e.brightMesh;
        in.brightness = e.brightness;
        in.auxF = e.auxF;
        in.light = e.colour;
        in.ms = ms;
        d.meshPasses = meshPasses(in);
    }
    // Copied rather than moved, since type 306 goes on to change d for its second record.
    frame.effectModels.push_back(d);
    if (e.type == 306) {
        // Its reflection in the plane 200 above its anchor point.
        d.mirror = true;
        // With the anchor at 100 the plane is at 300, so an effect at 250 gets 100 + 400 - 150 =
        // 350, as far above the plane as the effect is below it.
        d.position.z = e.point.z + 400 - (d.position.z - e.point.z);
        frame.effectModels.push_back(std::move(d));
    }
}

void addOwnerCopy(const Effect& e, SceneFrame& frame, const DrawEnv& env) {
    // Type 247 shows the weapon only at life 11 or more and while arg2 is 0; type 242 has no such
    // condition.
    if (e.type == 247 && (e.life < 11 || e.arg2 != 0)) return;
    std::string model, texture;
    int32_t level = 0;
    const auto owner = static_cast<int32_t>(e.owner);
    if (!env.ownerModel || !env.ownerModel(owner, model, texture, level) || model.empty()) return;
    EffectModelDraw d;
    d.modelPath = std::move(model);
    d.textureDir = std::move(texture);
    d.position = e.position;
    d.angles = e.angle;
    d.scale = 1;
    d.alpha = e.alpha;
    // The effect's colour is added to the ground light, so without a terrain function it is the
    // whole light.
    d.light = (env.terrainLight ? env.terrainLight(e.position) : V3{}) + e.colour;
    d.glowModel = env.ownerItemKind ? env.ownerItemKind(owner) : -1;
    d.glowLevel = level;
    if (e.type == 242) {
        d.position.z += 100;
        // Keeps the heading plus the yaw offset and drops the effect's x and y angles.
        d.angles = {0, 0, e.angle.z + e.yawOffset};
    }
    frame.effectModels.push_back(std::move(d));
}

void addSparkTrail(const Effect& e, SceneFrame& frame, const DrawEnv& env) {
    V3 p = e.position;
    for (int i = 0; i < kSparkTrailPoints; ++i) {
        SpriteDraw s;
        s.texture = "Effect/Spark03.OZJ";
        s.position = p;
        s.size = e.scale;
        s.colour[0] = e.colour.x;
        s.colour[1] = e.colour.y;
        s.colour[2] = e.colour.z;
        frame.sprites.push_back(std::move(s));
        // The step comes between sprite and light, so each light sits one velocity ahead of its
        // sprite. A trail stopped by the ground after 5 sprites therefore has 4 lights.
        p = p + e.velocity;
        // The siege ground ends the trail.
        if (env.attrBit8At && env.attrBit8At(p)) return;
        frame.dynamicLights.push_back({p.x, p.y, 2, e.colour.x, e.colour.y, e.colour.z});
    }
}

void addCircleRings(const Effect& e, int64_t ms, SceneFrame& frame) {
    // Runs from 0 to 359.9 and wraps every 3.6 seconds: ms 900 gives 90 for one ring and -90 for
    // the other, so they turn against each other. The remainder is taken before the cast, which
    // keeps the float exact for large clock values.
    const float a = static_cast<float>(ms % 3600) * 0.1f;
    for (float angle : {a, -a}) {
        QuadBatchDraw batch;
        batch.texture = "Effect/Magic_Circle1.jpg";
        batch.blendKind = 1;
        batch.depthTest = true;
        for (const RingQuad& ring : magicCircleRing(e.position, 90, 130, 200, angle)) {
            QuadBatchDraw::Quad q;
            for (int c = 0; c < 4; ++c) {
                q.corners[c] = ring.corners[static_cast<size_t>(c)];
                q.uv[c][0] = ring.uv[c][0];
                q.uv[c][1] = ring.uv[c][1];
            }
            // One component fills all three channels, so the rings are grey and do not take the
            // effect's colour.
            std::fill(q.colorA, q.colorA + 3, ring.colourA[0]);
            q.useColorB = true;
            std::fill(q.colorB, q.colorB + 3, ring.colourB[0]);
            batch.quads.push_back(q);
        }
        frame.effectQuads.push_back(std::move(batch));
    }
}

void addGround(const Effect& e, int64_t ms, int random, SceneFrame& frame, const DrawEnv& env) {
    // The rings don't depend on the decal: they are added even when groundTexture then answers
    // false.
    if (e.type == 1567 && e.subType != 2) addCircleRings(e, ms, frame);
    GroundTexture g;
    if (!groundTexture(e, ms, random, g) || g.texture.empty()) return;
    DecalDraw d;
    d.texture = g.texture;
    d.x = e.position.x;
    d.y = e.position.y;
    // Ground sizes count in hundreds of world units, so a width of 2 becomes a decal 200 wide.
    d.width = g.width * 100;
    d.height = g.height * 100;
    d.angle = g.rotation;
    d.color[0] = g.colour.x;
    d.color[1] = g.colour.y;
    d.color[2] = g.colour.z;
    d.additive = g.additive;
    d.alpha = 1;
    d.heightBias = 5;
    if (e.type == 1706 && within(env.mapNumber, 24, 29) && e.subType != 6) {
        d.onWater = true;
        d.heightBias = 0;
    }
    frame.decals.push_back(std::move(d));
}

}  // namespace

// Picks the one way an effect is drawn. The model ranges skip 189, 241, 242, 246 and 247, which
// the switch handles; widening a range over one of them would make its case unreachable. Type 274
// with subtype 1 matches neither part and is not drawn.
int drawKind(int32_t type, int32_t sub) {
    if (type == 9 || within(type, 61, 64) || type == 174 || type == 187 || within(type, 190, 240) ||
        within(type, 243, 245) || within(type, 248, 273) || (type == 274 && sub != 1) || within(type, 275, 317) ||
        type == 383 || type == 673) {
        return kDrawModel;
    }
    switch (type) {
        case 189: case 241: case 246: return kDrawJointsOnly;
        case 242: case 247: return kDrawOwnerCopy;
        case 1512: case 1513: case 1514: return kDrawSparkTrail;
        case 1493: case 1567: case 1590: case 1706: return kDrawGround;
        case 1502: return sub != 3 ? kDrawGround : kDrawNone;
        case 1565: return sub == 1 ? kDrawGround : kDrawNone;
        case 1566: return (sub != 5 && sub != 6 && sub != 8) ? kDrawGround : kDrawNone;
        default: return kDrawNone;
    }
}

// Works out the decal of a ground effect. For other kinds it answers false and leaves out
// untouched; otherwise out is reset and filled, and false means the size came to 0 or less, so
// check the answer before using out.
bool groundTexture(const Effect& e, int64_t /*ms*/, int random, GroundTexture& out) {
    if (drawKind(e.type, e.subType) != kDrawGround) return false;
    out = GroundTexture{};
    switch (e.type) {
        case 1493: out.texture = "Effect/lightning2.OZJ"; break;
        case 1502: out.texture = "Effect/Flame01.OZJ"; break;
        case 1565: out.texture = "Effect/magic_ground1.ozj"; break;
        case 1566:
        case 1567: out.texture = "Effect/Magic_Ground2.OZJ"; break;
        case 1590: out.texture = "Effect/cratered.ozt"; break;
        case 1706: out.texture = "Effect/shockwave.ozj"; break;
        default: break;
    }
    out.rotation = -e.angle.z;
    const float life = static_cast<float>(e.life);
    const int sub = e.subType;
    // The fade of the ground glows over their last steps.
    float f = life < 5 ? 1 - (5 - life) * 0.2f : 1.0f;
    switch (e.type) {
        case 1493:
            out.size = e.scale;
            out.colour = {life * 0.1f, life * 0.1f, life * 0.1f};
            break;
        case 1502: {
            out.size = 2;
            // Gives one of 0.8, 0.9, 1.0 or 1.1, a new draw each frame.
            const float flicker = static_cast<float>((random & 3) + 8) * 0.1f;
            out.colour = {flicker, flicker, flicker};
            break;
        }
        case 1565:
        case 1706:
            out.size = e.scale;
            out.colour = e.colour;
            break;
        case 1566: {
            if (sub == 7) {
                out.size = life * 0.07f;
            } else if (sub == 4 || sub == 10 || sub == 9) {
                out.size = e.scale;
            } else {
                // Grows as life falls: 0 at life 20, 1.5 at life 10. At life 20 or more the size
                // isn't positive, so no decal is drawn yet.
                out.size = (20 - life) * 0.15f;
            }
            // Fades in over the first steps below life 40: 0.5 at life 35, reaching 1 at 30, where
            // the common fade takes over.
            if (sub == 7 && life > 30) f = (40 - life) * 0.1f;
            // The exact comparison works because f is set to the literal 1 from life 5 up and is
            // at most 0.8 below it. The glow then swells with the sine: 0.5 at life 60, about 1.5
            // at life 30, about 0.88 at life 5, before the final fade.
            if ((sub == 4 || sub == 10) && f == 1.0f) f = std::sin((60 - life) * 0.05f) + 0.5f;
            switch (sub) {
                case 0: case 1: out.colour = {0.4f * f, 0.6f * f, f}; break;
                case 2: out.colour = {0.4f * f, f, 0.6f * f}; break;
                case 3: out.colour = {f, 0.6f * f, 0.4f * f}; break;
                case 4: out.colour = {f, 0.5f * f, 0.1f * f}; break;
                case 7: case 9: out.colour = {0.9f * f, 0.4f * f, 0.2f * f}; break;
                case 10: out.colour = {0.1f * f, 0.5f * f, f}; break;
                default: out.colour = {f, f, f}; break;
            }
            break;
        }
        case 1567:
            if (sub == 2) {
                // Grows to 4.95 at life 11, then holds 5.5 and fades: 1 at life 10, 0.5 at life 5.
                // This replaces the common fade, which would not start until life 4.
                if (life < 11) {
                    out.size = 5.5f;
                    f = 1 - (10 - life) * 0.1f;
                } else {
                    out.size = (20 - life) * 0.55f;
                }
            } else {
                out.size = (20 - life) * 0.15f;
            }
            out.colour = {f, 0.4f * f, 0.2f * f};
            break;
        case 1590:
            // The two sides come from the effect's point. The larger one serves as the size, which
            // decides the answer and stands in for a side that is 0: a point of (3, 0) gives a 3
            // by 3 decal.
            out.size = std::max(e.point.x, e.point.y);
            out.width = e.point.x;
            out.height = e.point.y;
            out.additive = false;
            out.rotation = 0;
            out.colour = e.colour;
            break;
        default: break;
    }
    // Types that set no width or height get a square of the size. Written as a negated test, it
    // also catches a NaN.
    if (!(out.width > 0)) out.width = out.size;
    if (!(out.height > 0)) out.height = out.size;
    return out.size > 0;
}

void collectDraws(const std::vector<Effect>& slots, const M4& viewProjection, int64_t ms, const EffectModelFn& modelOf,
                  SceneFrame& frame, const DrawEnv& env) {
    FrameRandom random(ms);
    for (const Effect& e : slots) {
        if (!e.live) continue;
        // Tests a sphere of 400 around the effect's own position, so a spark trail or a mirror
        // image goes away with its effect even where it would reach into view by itself.
        if (!sphereInFrustum(viewProjection, e.position, kCullMargin)) continue;
        switch (drawKind(e.type, e.subType)) {
            case kDrawModel: addModel(e, ms, modelOf, frame, env); break;
            case kDrawOwnerCopy: addOwnerCopy(e, frame, env); break;
            case kDrawSparkTrail: addSparkTrail(e, frame, env); break;
            // A number is drawn for each visible ground effect, even for types that ignore it, so
            // the flicker of one effect depends on how many ground effects come before it in the
            // slots.
            case kDrawGround: addGround(e, ms, random.next(), frame, env); break;
            default: break;
        }
    }
}

}  // namespace effects

}  // namespace ovira::gfx
