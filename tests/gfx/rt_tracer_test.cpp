// The processor trace and the trace parameters: the settings held to their
// limits, the hash and sample sequences against values worked out by hand,
// the slab and triangle tests at their edges, the terrain walk, the
// closest hit over terrain, objects and actors, the alpha masks, and whole
// pixels whose occlusion ray is aimed at a box placed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx/rt/parameters.h"
#include "gfx/rt/tracer.h"
#include "support/world_writer.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira;
using gfx::V3;

constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();

TEST(RtParameters, SettingsHeldToTheirLimits) {
    struct Case {
        bool shadows, occlusion;
        float strength;
        int32_t radius;
        bool on;
        float strengthAfter;
        int32_t radiusAfter;
    };
    const Case cases[] = {
        {true, true, 0.5f, 250, true, 0.5f, 250},    {true, false, kNotANumber, 10, true, 0.7f, 50},
        {false, true, -1.0f, 5000, true, 0.0f, 800}, {true, true, 3.0f, 50, true, 1.0f, 50},
        {false, false, 0.5f, 800, false, 0.5f, 800},
    };
    for (const Case& c : cases) {
        gfx::RtSettings s;
        s.on = true;
        s.shadows = c.shadows;
        s.occlusion = c.occlusion;
        s.strength = c.strength;
        s.aoRadius = c.radius;
        s.quality = 2;
        s.fullResolution = true;
        const gfx::RtSettings v = rt::ajustesValidos(s);
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(v.on, c.on);
        EXPECT_EQ(v.strength, c.strengthAfter);
        EXPECT_EQ(v.aoRadius, c.radiusAfter);
        EXPECT_EQ(v.quality, 2);
        EXPECT_TRUE(v.fullResolution);
        EXPECT_EQ(rt::rtPedido(s), c.shadows || c.occlusion);
    }
    gfx::RtSettings off;
    EXPECT_FALSE(rt::rtPedido(off));

    struct Quality {
        int quality;
        bool soft;
        int rays, passes;
    };
    for (const Quality& q : {Quality{0, false, 1, 2}, Quality{1, false, 2, 2}, Quality{2, true, 4, 3}}) {
        EXPECT_EQ(rt::solSuave(q.quality), q.soft) << q.quality;
        EXPECT_EQ(rt::amostrasAo(q.quality), q.rays) << q.quality;
        EXPECT_EQ(rt::passosAtrous(q.quality), q.passes) << q.quality;
    }
    // A disc half a degree across.
    EXPECT_NEAR(rt::kSoftSunRadius, 0.0087268677f, 1e-9f);
    EXPECT_EQ(rt::tamanhoTraco(true, 161, 121), (std::pair{161, 121}));
    EXPECT_EQ(rt::tamanhoTraco(false, 161, 121), (std::pair{81, 61}));
    EXPECT_EQ(rt::tamanhoTraco(false, 160, 120), (std::pair{80, 60}));
    EXPECT_FLOAT_EQ(rt::vies(0), 1.0f);
    EXPECT_FLOAT_EQ(rt::vies(1500), 4.0f);
    test::expectNear(rt::direcaoDoSol(30), {0.5299989f, 0, 0.8479983f},
                     1e-6f);  // map 30
    test::expectNear(rt::direcaoDoSol(0), {0.4472136f, 0, 0.8944272f},
                     1e-6f);  // map 0
}

TEST(RtTracer, HashAndSequences) {
    struct HashCase {
        uint32_t in, out;
    };
    for (const HashCase& c : {HashCase{0, 0}, {1, 0x688990c0u}, {26699, 0xa6ad4563u}, {0xdeadbeefu, 0xe628c683u}}) {
        EXPECT_EQ(rt::hash32(c.in), c.out) << c.in;
    }
    EXPECT_EQ(rt::u01(0), 0.0f);
    EXPECT_EQ(rt::u01(0xFFu), 0.0f);  // the low byte is dropped
    EXPECT_EQ(rt::u01(0x80000000u), 0.5f);
    EXPECT_EQ(rt::u01(0xFFFFFFFFu), 16777215.0f / 16777216.0f);

    struct R2Case {
        uint32_t i, a, b;  // the top 24 bits of each coordinate
    };
    const R2Case sequence[] = {{0, 8388608, 8388608},
                               {1, 4276137, 1171725},
                               {2, 163667, 10732059},
                               {7, 13155747, 8202079},
                               {1000, 6336188, 5709136}};
    for (const R2Case& c : sequence) {
        const auto [a, b] = rt::r2(c.i);
        EXPECT_EQ(a, static_cast<float>(c.a) / 16777216.0f) << c.i;
        EXPECT_EQ(b, static_cast<float>(c.b) / 16777216.0f) << c.i;
    }
    // Pixel (3, 5): hash 0x9e82e534, hashed again 0x64eeacb8.
    const auto [rot0, rot1] = rt::pixelRotation(3, 5);
    EXPECT_EQ(rot0, static_cast<float>(0x9e82e534u >> 8) / 16777216.0f);
    EXPECT_EQ(rot1, static_cast<float>(0x64eeacb8u >> 8) / 16777216.0f);
}

TEST(RtTracer, FramesDiscAndHemisphere) {
    struct BaseCase {
        V3 n, t1, t2;
    };
    const BaseCase bases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
        {{0.6f, 0, -0.8f}, {0.8f, 0, 0.6f}, {0, -1, 0}},
        {{0.4472136f, 0, 0.8944272f}, {0.8944272f, 0, -0.4472136f}, {0, 1, 0}},
    };
    for (const BaseCase& c : bases) {
        V3 t1, t2;
        rt::base(c.n, t1, t2);
        test::expectNear(t1, c.t1, 1e-6f);  // t1
        test::expectNear(t2, c.t2, 1e-6f);  // t2
    }
    // Any unit vector: a right-handed orthonormal frame.
    for (V3 n : {V3{0.3f, -0.5f, 0.8124038f}, V3{-0.7f, 0.1f, -0.7071068f}, V3{1, 0, 0}}) {
        V3 t1, t2;
        rt::base(n, t1, t2);
        EXPECT_NEAR(gfx::dot(t1, n), 0, 1e-6f);
        EXPECT_NEAR(gfx::dot(t2, n), 0, 1e-6f);
        EXPECT_NEAR(gfx::dot(t1, t2), 0, 1e-6f);
        test::expectNear(gfx::cross(t1, t2), n, 1e-5f);  // t1 x t2
    }

    const V3 sun = rt::direcaoDoSol(0);
    // The disc's centre, its rim, and a point worked out by hand.
    test::expectNear(rt::directionOnDisc(sun, rt::kSoftSunRadius, {0, 0.3f}), sun,
                     1e-7f);  // centre
    const V3 rim = rt::directionOnDisc(sun, rt::kSoftSunRadius, {1, 0.6f});
    EXPECT_NEAR(std::acos(std::min(1.0f, gfx::dot(rim, sun))), 0.0087266f, 2e-4f);
    test::expectNear(rt::directionOnDisc(sun, rt::kSoftSunRadius, {0.11918479f, 0.89426684f}),
                     {0.44933317f, -0.00185750f, 0.89336233f}, 2e-6f);  // disc

    const V3 up{0, 0, 1};
    test::expectNear(rt::directionOnHemisphere(up, {0, 0.7f}), up, 1e-7f);  // pole
    test::expectNear(rt::directionOnHemisphere(up, {1, 0}), {1, 0, 0},
                     1e-6f);  // horizon
    test::expectNear(rt::directionOnHemisphere(up, {0.89426684f, 0.11918479f}), {0.69266088f, 0.64380723f, 0.32516635f},
                     2e-6f);  // hemisphere
    // Cosine-weighted: the height is sqrt(1 - a).
    EXPECT_NEAR(rt::directionOnHemisphere({0, 1, 0}, {0.75f, 0.2f}).y, 0.5f, 1e-6f);
}

TEST(RtTracer, SlabsAndTriangleEdges) {
    EXPECT_EQ(rt::inverso(2), 0.5f);
    EXPECT_EQ(rt::inverso(0), 1e12f);
    EXPECT_EQ(rt::inverso(-1e-13f), -1e12f);
    EXPECT_EQ(rt::inverso(1e-13f), 1e12f);

    const rt::Caixa box{{0, 0, 0}, {1, 1, 1}};
    struct SlabCase {
        V3 origin, direction;
        float tMin, tMax;
        bool hit;
    };
    const SlabCase slabs[] = {
        {{0.5f, 0.5f, -1}, {0, 0, 1}, 0, 10, true},      // along z, parallel to x and y
        {{2, 0.5f, -1}, {0, 0, 1}, 0, 10, false},        // beside it, parallel
        {{0.5f, 0.5f, -1}, {0, 0, 1}, 0, 0.5f, false},   // stops short
        {{0.5f, 0.5f, -1}, {0, 0, 1}, 0, 1, true},       // touching the face counts
        {{0.5f, 0.5f, -1}, {0, 0, 1}, 2.5f, 10, false},  // starts past it
        {{0.5f, 0.5f, 0.5f}, {0, 0, -1}, 0, 10, true},   // inside
        {{-1, -1, -1}, {1, 1, 1}, 0, 10, true},         {{-1, -1, 0.5f}, {1, -1, 0}, 0, 10, false},
    };
    for (const SlabCase& c : slabs) {
        EXPECT_EQ(rt::caixaRaio(box, c.origin, rt::inverseDirection(c.direction), c.tMin, c.tMax), c.hit)
            << c.origin.x << " " << c.origin.y << " " << c.origin.z << " tMin " << c.tMin << " tMax " << c.tMax;
    }

    const V3 v0{0, 0, 0}, e1{1, 0, 0}, e2{0, 1, 0};
    const V3 o{0.25f, 0.5f, 1}, down{0, 0, -1};
    const auto hit = rt::trianguloRaio(v0, e1, e2, o, down, 0, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->t, 1.0f);
    EXPECT_EQ(hit->u, 0.25f);
    EXPECT_EQ(hit->v, 0.5f);
    // Exactly at either end of the interval is no hit.
    EXPECT_FALSE(rt::trianguloRaio(v0, e1, e2, o, down, 0, 1));
    EXPECT_FALSE(rt::trianguloRaio(v0, e1, e2, o, down, 1, 10));
    EXPECT_FALSE(rt::trianguloRaio(v0, e1, e2, {0.75f, 0.5f, 1}, down, 0,
                                   10));                               // outside u + v <= 1
    EXPECT_FALSE(rt::trianguloRaio(v0, e1, e2, o, {1, 0, 0}, 0, 10));  // in its plane
    // From below, through the back face: the same t.
    const auto back = rt::trianguloRaio(v0, e1, e2, {0.25f, 0.5f, -2}, {0, 0, 2}, 0, 10);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->t, 1.0f);
}

data::Terrain flatTerrain(uint8_t heightByte) {
    data::Terrain terrain = test::fullTerrain(1);
    test::setHeights(terrain, std::vector<uint8_t>(256 * 256, heightByte));
    return terrain;
}

TEST(RtTracer, TerrainWalk) {
    // Start cells worked out by hand.
    EXPECT_EQ(rt::noInicialTerreno(0, 0, {150, 250, 100}, {0, 0, -1}, 1000), 0x102u);
    EXPECT_EQ(rt::noInicialTerreno(0, 0, {150, 250, 100}, {1, 0, 0}, 1e10f), 8u << 16);
    EXPECT_EQ(rt::noInicialTerreno(0, 0, {150, 250, 100}, {1, 0, 0}, kNotANumber), 8u << 16);
    // 150 -> 350 along x spans cells 1 to 3: level 2, cell (0, 0).
    EXPECT_EQ(rt::noInicialTerreno(0, 0, {150, 250, 100}, {200, 0, -101}, 1), 2u << 16);
    // Outside the map the cells are clamped to the border.
    EXPECT_EQ(rt::noInicialTerreno(0, 0, {-500, 30000, 10}, {0, 0, -1}, 100), 0xFFu);

    data::Terrain ground = flatTerrain(20);  // 30 high everywhere
    ground.attributes.cells.assign(256 * 256, 0);
    ground.attributes.cells[2 * 256 + 5] = 0x40;  // a raised cell (5, 2), 1200 high
    const rt::Terreno terrain = rt::construirTerreno(ground);
    struct Case {
        V3 origin, direction;
        float tMax;
        bool anyHit;
        float t;  // -1: no hit
    };
    const Case cases[] = {
        {{150, 250, 130}, {0, 0, -1}, 1000, false, 100},
        {{150, 250, 130}, {0, 0, -1}, 100, false, -1},  // ends right on the ground
        {{150, 250, 130}, {0, 0, 1}, 1000, false, -1},
        // Toward the raised cell along the row: its walls stand from x = 500.
        // Toward the raised vertex (5, 2): the slope of cell (4, 2) climbs
        // 11.7 a unit and meets z = 300 at x = 450 + 270 / 11.7.
        {{150, 250, 300}, {1, 0, 0}, 10000, false, 323.0769f},
        {{150, 250, 300}, {1, 0, 0}, 10000, true, 323.0769f},
        // From outside the map, over the border cells.
        {{-300, 50, 60}, {1, 0, -0.05f}, 10000, false, 600},
    };
    for (const Case& c : cases) {
        const std::optional<float> t = rt::tracarTerreno(terrain, c.origin, c.direction, 0, c.tMax, c.anyHit);
        SCOPED_TRACE(c.origin.x);
        if (c.t < 0) {
            EXPECT_FALSE(t);
        } else {
            ASSERT_TRUE(t);
            EXPECT_NEAR(*t, c.t, 1e-2f);
        }
    }
    // Without a full grid there is no terrain to hit.
    rt::Terreno partial = terrain;
    partial.levelMin.pop_back();
    EXPECT_FALSE(rt::tracarTerreno(partial, {150, 250, 130}, {0, 0, -1}, 0, 1000, false));
}

// A closed box of 12 triangles, side 2 x half, from z = 0 to height.
std::vector<rt::Triangulo> boxTriangles(float half, float height, int32_t layer = -1) {
    V3 corner[8];
    for (int c = 0; c < 8; ++c) corner[c] = {c & 1 ? half : -half, c & 2 ? half : -half, c & 4 ? height : 0.0f};
    static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<rt::Triangulo> out;
    const rt::UvPair uv{0.5f, 0.5f};
    for (const auto& f : kFaces) {
        out.push_back(rt::criarTriangulo(corner[f[0]], corner[f[1]], corner[f[2]], uv, uv, uv, layer));
        out.push_back(rt::criarTriangulo(corner[f[0]], corner[f[2]], corner[f[3]], uv, uv, uv, layer));
    }
    return out;
}

// Adds one map object: a box at a position.
void placeBox(rt::Cena& scene, V3 at, float half, float height, int32_t layer = -1) {
    scene.models.push_back(rt::construirModelo(boxTriangles(half, height, layer)));
    rt::Instancia instance;
    instance.objectToWorld = gfx::translation(at);
    instance.worldToObject = rt::inversaAfim(instance.objectToWorld);
    instance.model = static_cast<int32_t>(scene.models.size() - 1);
    instance.worldBox = rt::caixaDoModelo(scene.models.back(), instance.objectToWorld);
    instance.enabled = true;
    scene.instances.push_back(instance);
    scene.tlas = rt::construirTlas(scene.instances);
}

void placeActor(rt::Cena& scene, std::vector<rt::TracedActor>& actors, V3 at, float half, float height) {
    actors.push_back(rt::TracedActor{gfx::translation(at), boxTriangles(half, height)});
    rt::atualizarAtores(scene, actors);
}

TEST(RtTracer, NearestHitOverTerrainObjectsAndActors) {
    rt::Cena scene;
    scene.terreno = rt::construirTerreno(flatTerrain(0));
    placeBox(scene, {1000, 1000, 0}, 50, 200);  // instance 0
    placeBox(scene, {1300, 1000, 0}, 50, 200);  // instance 1
    std::vector<rt::TracedActor> actors;
    placeActor(scene, actors, {1600, 1000, 0}, 50, 200);

    struct Case {
        V3 origin, direction;
        int32_t kind, instance;
        float t;
    };
    const Case cases[] = {
        // Rays kept off the faces' diagonals, where two triangles meet.
        {{700, 1013, 60}, {1, 0, 0}, rt::kHitObject, 0, 250},
        {{1150, 1013, 60}, {1, 0, 0}, rt::kHitObject, 1, 100},
        {{1450, 1013, 60}, {1, 0, 0}, rt::kHitActor, 0, 100},
        {{1450, 1013, 60}, {-1, 0, 0}, rt::kHitObject, 1, 100},
        {{2000, 1013, 100}, {0, 0, -1}, rt::kHitTerrain, -1, 100},
        // Down onto the second box's roof, which stands above the ground.
        {{1310, 1020, 500}, {0, 0, -1}, rt::kHitObject, 1, 300},
        {{1600, 1010, 500}, {0, 0, -2}, rt::kHitActor, 0, 150},
        {{700, 1013, 60}, {0, 1, 0}, rt::kHitNothing, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin.x);
        const std::optional<rt::Acerto> hit = rt::tracarRaio(scene, {c.origin, c.direction, 0, 4000}, false);
        if (c.kind == rt::kHitNothing) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->kind, c.kind);
        EXPECT_EQ(hit->instance, c.instance);
        EXPECT_NEAR(hit->t, c.t, 1e-3f);
        if (c.kind == rt::kHitTerrain) {
            EXPECT_EQ(hit->triangle, -1);
        } else {
            const std::vector<rt::Modelo>& models = c.kind == rt::kHitActor ? scene.actorModels : scene.models;
            const auto& instances = c.kind == rt::kHitActor ? scene.actorInstances : scene.instances;
            const rt::Modelo& model = models[size_t(instances[size_t(c.instance)].model)];
            ASSERT_GE(hit->triangle, 0);
            ASSERT_LT(size_t(hit->triangle), model.triangles.size());
            // The reported triangle is the one the ray meets at that t.
            const rt::Triangulo& tri = model.triangles[size_t(hit->triangle)];
            const V3 o = gfx::transformPoint(instances[size_t(c.instance)].worldToObject, c.origin);
            const V3 d = gfx::rotate(instances[size_t(c.instance)].worldToObject, c.direction);
            const auto again = rt::trianguloRaio(tri.v0, tri.e1, tri.e2, o, d, 0, 4000);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->t, hit->t);
        }
    }
    // Any hit stops at the first blocker it finds: here the terrain.
    const auto any = rt::tracarRaio(scene, {{1010, 1020, 500}, {0, 0, -1}, 0, 4000}, true);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->kind, rt::kHitTerrain);

    // Each part answers alone: no terrain, no map objects, no actors.
    rt::Cena objectsOnly = scene;
    objectsOnly.terreno = {};
    objectsOnly.actorTlas = {};
    EXPECT_EQ(rt::tracarRaio(objectsOnly, {{1010, 1020, 500}, {0, 0, -1}, 0, 4000}, false)->kind, rt::kHitObject);
    EXPECT_FALSE(rt::tracarRaio(objectsOnly, {{1610, 1020, 500}, {0, 0, -1}, 0, 4000}, false));
    rt::Cena actorsOnly = scene;
    actorsOnly.terreno = {};
    actorsOnly.tlas = {};
    EXPECT_EQ(rt::tracarRaio(actorsOnly, {{1450, 1013, 60}, {1, 0, 0}, 0, 4000}, false)->kind, rt::kHitActor);
    EXPECT_FALSE(rt::tracarRaio(actorsOnly, {{1150, 1013, 60}, {-1, 0, 0}, 0, 4000}, false));
    // A hidden object lets rays through.
    rt::Cena hidden = objectsOnly;
    hidden.instances[0].enabled = false;
    EXPECT_FALSE(rt::tracarRaio(hidden, {{1010, 1020, 500}, {0, 0, -1}, 0, 4000}, false));
}

TEST(RtTracer, MasksLetRaysThroughClearTexels) {
    struct Case {
        uint8_t texel;
        int32_t layer, count;
        bool blocks;
    };
    const Case cases[] = {
        {0, 0, 1, false}, {63, 0, 1, false}, {64, 0, 1, true}, {255, 0, 1, true}, {0, -1, 1, true},  // opaque triangle
        {0, 1, 1, true},  // a layer the store does not hold
    };
    for (const Case& c : cases) {
        rt::Cena scene;
        // Around texel (128, 128) of layer 0, where uv (0.5, 0.5) lands
        // give or take a rounding; the rest blocks.
        scene.maskBytes.assign(rt::kMaskBytes, 255);
        for (size_t y = 127; y <= 129; ++y) {
            for (size_t x = 127; x <= 129; ++x) scene.maskBytes[y * 256 + x] = c.texel;
        }
        scene.maskCount = c.count;
        placeBox(scene, {0, 0, 0}, 50, 100, c.layer);
        const bool hit = rt::tracarRaio(scene, {{10, 20, 500}, {0, 0, -1}, 0, 4000}, true).has_value();
        EXPECT_EQ(hit, c.blocks) << int(c.texel) << " layer " << c.layer;
    }
}

TEST(RtTracer, PixelVisibility) {
    // The plain at height 0, the pixel's surface point on it.
    rt::Cena scene;
    scene.terreno = rt::construirTerreno(flatTerrain(0));
    const V3 ground{5000, 5000, 0}, up{0, 0, 1};
    rt::TracedPixel pixel;
    pixel.origin = ground + up * rt::vies(1000);
    pixel.normal = up;
    pixel.sun = rt::direcaoDoSol(0);
    pixel.aoReach = 250;
    pixel.aoRays = 1;
    pixel.shadows = true;
    pixel.occlusion = true;
    pixel.x = 3;
    pixel.y = 5;
    pixel.frame = 0;

    // Open ground: lit, nothing around.
    rt::Visibility open = rt::visibilidadePixel(scene, pixel);
    EXPECT_EQ(open.shadow, 1.0f);
    EXPECT_EQ(open.occlusion, 1.0f);

    // Pixel (3, 5) at frame 0 sends its one occlusion ray along
    // (0.6927, 0.6438, 0.3252): a post 100 units out that way blocks it, the
    // same post on the other side does not.
    const V3 ray{0.69266088f, 0.64380723f, 0.32516635f};
    rt::Cena blocked = scene;
    placeBox(blocked, pixel.origin + ray * 100.0f - V3{0, 0, 100}, 5, 200);
    EXPECT_EQ(rt::visibilidadePixel(blocked, pixel).occlusion, 0.0f);
    rt::Cena mirrored = scene;
    placeBox(mirrored, pixel.origin + V3{-ray.x, -ray.y, ray.z} * 100.0f - V3{0, 0, 100}, 5, 200);
    EXPECT_EQ(rt::visibilidadePixel(mirrored, pixel).occlusion, 1.0f);
    // Another pixel aims elsewhere and misses the post.
    rt::TracedPixel other = pixel;
    other.x = 4;
    EXPECT_EQ(rt::visibilidadePixel(blocked, other).occlusion, 1.0f);

    // A wall toward the sun shadows the pixel; turned away, the pixel is
    // lit without a ray; with shadows off, lit too.
    rt::Cena wall = scene;
    placeBox(wall, ground + pixel.sun * 300.0f - V3{0, 0, 400}, 100, 800);
    EXPECT_EQ(rt::visibilidadePixel(wall, pixel).shadow, 0.0f);
    rt::TracedPixel away = pixel;
    away.normal = {-1, 0, 0};
    EXPECT_EQ(rt::visibilidadePixel(wall, away).shadow, 1.0f);
    rt::TracedPixel noShadows = pixel;
    noShadows.shadows = false;
    EXPECT_EQ(rt::visibilidadePixel(wall, noShadows).shadow, 1.0f);
    // The soft sun's disc is a fraction of a degree: the wall still shadows.
    rt::TracedPixel soft = pixel;
    soft.sunRadius = rt::kSoftSunRadius;
    EXPECT_EQ(rt::visibilidadePixel(wall, soft).shadow, 0.0f);

    // Inside a closed hut every occlusion ray is caught; without rays, or
    // with occlusion off, nothing is counted.
    rt::Cena roof = scene;
    placeBox(roof, ground - V3{0, 0, 100}, 100, 200);
    rt::TracedPixel four = pixel;
    four.aoRays = 4;
    EXPECT_EQ(rt::visibilidadePixel(roof, four).occlusion, 0.0f);
    four.aoRays = 0;
    EXPECT_EQ(rt::visibilidadePixel(roof, four).occlusion, 1.0f);
    four.aoRays = 4;
    four.occlusion = false;
    EXPECT_EQ(rt::visibilidadePixel(roof, four).occlusion, 1.0f);
    // Half the hemisphere closed by a wall right beside the pixel.
    rt::Cena side = scene;
    placeBox(side, ground + V3{-1005, 0, 0}, 1000, 2000);
    rt::TracedPixel many = pixel;
    many.aoRays = 64;
    const float share = rt::visibilidadePixel(side, many).occlusion;
    EXPECT_GT(share, 0.3f);
    EXPECT_LT(share, 0.7f);
}

}  // namespace
