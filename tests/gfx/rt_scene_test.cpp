// The traced scene built from a map on disk and from the frame's actors,
// with its alpha masks, triangles and inverse matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/data_roots.h"
#include "gfx/rt/scene.h"
#include "gfx/scene/object_rules.h"
#include "support/bmd_writer.h"
#include "support/image_writer.h"
#include "support/test_model.h"
#include "support/world_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira;
using gfx::M4;
using rt::V3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// `count` triangles at height z, each 5 units wide, with texture
// coordinates (0.1, 0.2), (0.9, 0.2), (0.1, 0.7).
data::BmdMesh triangleMesh(const std::string& texture, int count, float z) {
    data::BmdMesh mesh;
    mesh.textureName = texture;
    mesh.normals = {{0, {0, 0, 1}, 0}};
    mesh.texCoords = {{0.1f, 0.2f}, {0.9f, 0.2f}, {0.1f, 0.7f}};
    for (int i = 0; i < count; ++i) {
        const float x = float(i) * 10.0f;
        const int first = static_cast<int>(mesh.vertices.size());
        mesh.vertices.push_back({0, {x, 0, z}});
        mesh.vertices.push_back({0, {x + 5, 0, z}});
        mesh.vertices.push_back({0, {x, 5, z + 1}});
        data::BmdTriangle t;
        t.polygon = 3;
        t.vertexIndex = {first, first + 1, first + 2, 0};
        t.texCoordIndex = {0, 1, 2, 0};
        mesh.triangles.push_back(t);
    }
    return mesh;
}

// One bone at rest and one action of one key frame.
std::vector<uint8_t> bmdOf(std::vector<data::BmdMesh> meshes) {
    data::BmdModel model = test::twoBoneModel({}, 1);
    model.meshes = std::move(meshes);
    return test::writeBmd(model, 10);
}

// An ".OZT" picture of 2 x 2 pixels whose left column has alpha `left` and
// right column `right` (row order does not matter then).
std::vector<uint8_t> twoColumnOzt(uint8_t left, uint8_t right) {
    test::TgaSpec tga;
    tga.width = tga.height = 2;
    const std::vector<uint8_t> rgba = {9, 9, 9, left, 9, 9, 9, right, 9, 9, 9, left, 9, 9, 9, right};
    return test::wrapPayload(test::writeTga(tga, rgba), 4);
}

std::string modelPath(int map, int type) {
    std::string folder, file;
    EXPECT_TRUE(gfx::objectModelPath(map, type, folder, file));
    return folder + "/" + file;
}

gfx::Placed placedAt(int type, const M4& m) {
    gfx::Placed p;
    p.type = type;
    p.model = m;
    return p;
}

M4 moved(V3 t) { return gfx::translation(t); }

struct MapFiles {
    test::TempDir root;
    gfx::Assets assets() const {
        return gfx::Assets(root.path().string(), [](const std::string&) { return std::string(); });
    }
};

TEST(RtScene, MapSceneFromObjectFiles) {
    constexpr int kMap = 128;
    MapFiles files;
    ASSERT_EQ(modelPath(kMap, 1), "Object131/Object02.bmd");
    ASSERT_EQ(modelPath(kMap, 66), "Object129/Object67.bmd");
    files.root.write("Object131/Object02.bmd",
                     bmdOf({triangleMesh("stone.jpg", 1, 0),       // opaque picture
                            triangleMesh("leaf.tga", 2, 10),       // cut-out: layer 0
                            triangleMesh("leaf.tga", 1, 20),       // the same texture, the same layer
                            triangleMesh("lamp_R.jpg", 1, 30),     // bright by its letters
                            triangleMesh("torch_flame.jpg", 1, 40), // bright by its name
                            triangleMesh("solid.tga", 1, 50),      // a TGA without clear pixels
                            triangleMesh("nothing.jpg", 0, 60)}));
    files.root.write("Object131/leaf.OZT", twoColumnOzt(0, 200));
    files.root.write("Object131/solid.OZT", twoColumnOzt(255, 255));
    // The same texture name in another object folder is another picture.
    files.root.write("Object129/Object67.bmd", bmdOf({triangleMesh("leaf.tga", 1, 0)}));
    files.root.write("Object129/leaf.OZT", twoColumnOzt(50, 50));
    // Only bright meshes: no model, but not a missing one either.
    files.root.write(modelPath(kMap, 2), bmdOf({triangleMesh("glow_R.jpg", 2, 0)}));
    // Type 3 has no file; type 4 cannot be decoded.
    files.root.write(modelPath(kMap, 4), std::string("not a model"));

    data::World world;
    world.map = kMap;
    world.terrain = test::fullTerrain(1, kMap);
    M4 broken = moved({1, 2, 3});
    broken[5] = kNaN;
    M4 flat = gfx::multiply(moved({7, 8, 9}), gfx::scaleMatrix(0));
    world.placed = {placedAt(1, moved({1000, 2000, 0})), placedAt(3, M4{}),  placedAt(66, M4{}),
                    placedAt(1, broken),                  placedAt(2, M4{}),  placedAt(3, M4{}),
                    placedAt(1, flat),                    placedAt(4, M4{})};

    rt::Cena scene;
    scene.maskCount = 5;
    scene.actorModels.resize(3);
    rt::EstatisticasCena report;
    report.discarded = 77;
    ASSERT_TRUE(rt::montarCena(files.assets(), world, scene, &report));

    EXPECT_EQ(scene.placedToInstance, (std::vector<int32_t>{0, -1, 1, -1, -1, -1, 2, -1}));
    EXPECT_EQ(report.models, 2);
    EXPECT_EQ(report.instances, 3);
    EXPECT_EQ(report.typesWithoutModel, 2);  // types 3 and 4, once each
    EXPECT_EQ(report.discarded, 1);
    EXPECT_EQ(report.triangles, 6u);
    EXPECT_EQ(report.nodes, 4u);  // five triangles: a root over two leaves; one triangle: one leaf
    EXPECT_GE(report.buildMs, 0.0);
    EXPECT_TRUE(scene.actorModels.empty());
    EXPECT_EQ(scene.terreno.heights.size(), 66049u);

    ASSERT_EQ(scene.models.size(), 2u);
    // The kept meshes of type 1, by height: stone, leaf twice, leaf, solid.
    std::vector<std::pair<float, int32_t>> kept;
    for (const rt::Triangulo& t : scene.models[0].triangles) kept.push_back({t.v0.z, t.camada});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::pair<float, int32_t>>{{0, -1}, {10, 0}, {10, 0}, {20, 0}, {50, -1}}));
    for (const rt::Triangulo& t : scene.models[0].triangles) {
        // Masked triangles carry their texture coordinates through half precision.
        const float u0 = t.camada < 0 ? 0.0f : 0.099975586f, v2 = t.camada < 0 ? 0.0f : 0.7001953f;
        EXPECT_EQ(t.uv0[0], u0);
        EXPECT_EQ(t.uv2[1], v2);
    }
    EXPECT_EQ(scene.models[1].triangles[0].camada, 1);

    ASSERT_EQ(scene.maskCount, 2);
    ASSERT_EQ(scene.maskBytes.size(), 2u * 65536u);
    struct Texel {
        int layer, x, y;
        uint8_t alpha;
    };
    for (const Texel& t : {Texel{0, 0, 0, 0}, Texel{0, 127, 255, 0}, Texel{0, 128, 0, 200}, Texel{0, 255, 255, 200},
                           Texel{1, 0, 0, 50}, Texel{1, 255, 255, 50}}) {
        EXPECT_EQ(scene.maskBytes[size_t(t.layer) * 65536 + size_t(t.y) * 256 + size_t(t.x)], t.alpha)
            << t.layer << ": " << t.x << ", " << t.y;
    }

    ASSERT_EQ(scene.instances.size(), 3u);
    const rt::Instancia& first = scene.instances[0];
    EXPECT_EQ(first.model, 0);
    EXPECT_TRUE(first.enabled);
    EXPECT_EQ(first.worldToObject[12], -1000.0f);
    EXPECT_EQ(first.worldToObject[13], -2000.0f);
    EXPECT_NEAR(first.worldBox.min.x, 1000.0f, 0.01f);
    EXPECT_NEAR(first.worldBox.max.z, 51.0f, 0.01f);
    EXPECT_EQ(scene.instances[1].model, 1);
    // The flattened object stays: its inverse is the identity and its box a point.
    EXPECT_EQ(scene.instances[2].worldToObject, M4::identity());
    EXPECT_EQ(scene.instances[2].worldBox.min, (V3{7, 8, 9}));
    EXPECT_EQ(scene.instances[2].worldBox.max, (V3{7, 8, 9}));

    ASSERT_EQ(scene.tlas.order.size(), 3u);
    for (const rt::No& node : scene.tlas.nodes) EXPECT_LE(node.count, 1u);
}

// Which meshes count as solid: on the first maps with rules of their own the
// rule's bright mesh is left out and nothing else; elsewhere bright names
// and the animation's bright mesh are left out too.
TEST(RtScene, SolidMeshClassification) {
    const std::vector<std::string> textures = {"wood.jpg", "coal.jpg", "fire.jpg", "rock_R.jpg", "wall_H.jpg"};
    struct Case {
        int map, type;
        std::vector<float> heights;  // of the kept meshes; empty: no model
    };
    const Case cases[] = {
        {0, 52, {0, 20}},  // bright mesh 1; the fire texture stays
        {0, 60, {}},       // drawn as effects only (its rule)
        {0, 130, {}},      // drawn as effects only (its animation)
        {4, 18, {0}},      // the animation makes mesh 1 bright; fire is bright by name
        {4, 0, {0, 10}},
    };
    for (const Case& c : cases) {
        MapFiles files;
        std::vector<data::BmdMesh> meshes;
        for (size_t k = 0; k < textures.size(); ++k) meshes.push_back(triangleMesh(textures[k], 1, float(k) * 10));
        files.root.write(modelPath(c.map, c.type), bmdOf(meshes));
        data::World world;
        world.map = c.map;
        world.placed = {placedAt(c.type, M4{})};
        rt::Cena scene;
        rt::EstatisticasCena report;
        rt::montarCena(files.assets(), world, scene, &report);
        EXPECT_EQ(report.typesWithoutModel, 0);
        std::vector<float> heights;
        for (const rt::Modelo& m : scene.models) {
            for (const rt::Triangulo& t : m.triangles) heights.push_back(t.v0.z);
        }
        std::sort(heights.begin(), heights.end());
        EXPECT_EQ(heights, c.heights) << c.map << "/" << c.type;
        EXPECT_EQ(scene.placedToInstance, (std::vector<int32_t>{c.heights.empty() ? -1 : 0}));
    }
}

rt::Triangulo flatTriangle(float x) {
    return rt::criarTriangulo({x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, std::nullopt, std::nullopt, std::nullopt, -1);
}

rt::TracedActor actor(int triangles, const M4& m, float x = 0) {
    rt::TracedActor a;
    a.objectToWorld = m;
    for (int i = 0; i < triangles; ++i) a.triangles.push_back(flatTriangle(x + float(i) * 3));
    return a;
}

TEST(RtScene, ActorsRefitWhileTheirTriangleCountStays) {
    M4 broken;
    broken[0] = kNaN;
    rt::Cena scene;
    EXPECT_EQ(rt::atualizarAtores(scene, {actor(9, moved({0, 0, 50})), actor(5, broken), actor(0, M4{})}), 0);
    ASSERT_EQ(scene.actorModels.size(), 3u);
    ASSERT_EQ(scene.actorInstances.size(), 1u);  // no instance for a NaN matrix or no triangles
    EXPECT_EQ(scene.actorInstances[0].model, 0);
    EXPECT_EQ(scene.actorInstances[0].worldToObject[14], -50.0f);
    EXPECT_EQ(scene.actorTlas.nodes.size(), 1u);
    const rt::Modelo first = scene.actorModels[0];

    // Same counts: the two slots with triangles are refitted.
    EXPECT_EQ(rt::atualizarAtores(scene, {actor(9, M4{}, 500), actor(5, M4{}), actor(0, M4{})}), 2);
    EXPECT_EQ(scene.actorModels[0].order, first.order);
    ASSERT_EQ(scene.actorModels[0].nodes.size(), first.nodes.size());
    for (size_t i = 0; i < first.nodes.size(); ++i) {
        EXPECT_EQ(scene.actorModels[0].nodes[i].prim, first.nodes[i].prim);
        EXPECT_EQ(scene.actorModels[0].nodes[i].count, first.nodes[i].count);
    }
    EXPECT_NEAR(scene.actorModels[0].nodes[0].min.x, 500.0f, 0.1f);
    EXPECT_EQ(scene.actorInstances.size(), 2u);
    EXPECT_EQ(scene.actorInstances[1].model, 1);

    // The list changes: slots follow positions, other counts rebuild.
    EXPECT_EQ(rt::atualizarAtores(scene, {actor(5, M4{}), actor(4, moved({1, 1, 1}))}), 0);
    ASSERT_EQ(scene.actorModels.size(), 2u);
    EXPECT_EQ(scene.actorModels[0].triangles.size(), 5u);
    EXPECT_EQ(scene.actorModels[1].triangles.size(), 4u);
    EXPECT_EQ(scene.actorInstances.size(), 2u);

    EXPECT_EQ(rt::atualizarAtores(scene, {}), 0);
    EXPECT_TRUE(scene.actorModels.empty());
    EXPECT_TRUE(scene.actorInstances.empty());
    EXPECT_TRUE(scene.actorTlas.nodes.empty());
}

gfx::Image imageOf(int width, int height, std::vector<uint8_t> rgba) {
    gfx::Image image;
    image.width = width;
    image.height = height;
    image.rgba = std::move(rgba);
    image.translucent = true;
    return image;
}

TEST(RtScene, MaskLayers) {
    std::vector<uint8_t> bytes;
    int32_t count = 0;

    // 256 x 256 as it is; alpha of pixel i = i mod 251.
    std::vector<uint8_t> full(65536 * 4, 7);
    for (size_t i = 0; i < 65536; ++i) full[i * 4 + 3] = static_cast<uint8_t>(i % 251);
    EXPECT_EQ(rt::adicionarMascara(bytes, count, imageOf(256, 256, full)), 0);
    // 2 x 2, resampled by nearest: each pixel fills a 128 x 128 quarter.
    const std::vector<uint8_t> quarters = {0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40};
    EXPECT_EQ(rt::adicionarMascara(bytes, count, imageOf(2, 2, quarters)), 1);
    // 256 x 256 with pixels missing: the rest is opaque.
    EXPECT_EQ(rt::adicionarMascara(bytes, count, imageOf(256, 256, std::vector<uint8_t>(400, 0))), 2);
    // Pixels that do not match their size: opaque, not a hole.
    EXPECT_EQ(rt::adicionarMascara(bytes, count, imageOf(3, 3, std::vector<uint8_t>(8, 0))), 3);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(bytes.size(), 4u * 65536u);

    struct Texel {
        int layer, x, y;
        uint8_t alpha;
    };
    const Texel texels[] = {
        {0, 0, 0, 0},     {0, 251, 0, 0},    {0, 255, 255, 65535 % 251},
        {1, 0, 0, 10},    {1, 127, 127, 10}, {1, 128, 0, 20}, {1, 0, 128, 30}, {1, 255, 255, 40},
        {2, 0, 0, 0},     {2, 99, 0, 0},     {2, 100, 0, 255}, {2, 255, 255, 255},
        {3, 0, 0, 255},   {3, 200, 100, 255},
    };
    for (const Texel& t : texels) {
        EXPECT_EQ(bytes[size_t(t.layer) * 65536 + size_t(t.y) * 256 + size_t(t.x)], t.alpha)
            << t.layer << ": " << t.x << ", " << t.y;
    }
}

TEST(RtScene, MaskTextureNames) {
    struct Case {
        const char* name;
        bool eligible;
    };
    const Case cases[] = {{"leaf.tga", true},  {"Object3/LEAF.TGA", true}, {"a.b.Ozt", true}, {"leaf.jpg", false},
                          {"leaf.OZJ", false}, {"tga", false},             {"leaf.tga.jpg", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(rt::mascaraElegivel(c.name), c.eligible) << c.name;
}

TEST(RtScene, TrianglesFromCorners) {
    const rt::Triangulo t = rt::criarTriangulo({1, 2, 3}, {4, 2, 3}, {1, 7, -3}, rt::UvPair{0.1f, 0.5f},
                                               rt::UvPair{1.0f / 3.0f, 2.0f}, std::nullopt, 6);
    EXPECT_EQ(t.v0, (V3{1, 2, 3}));
    EXPECT_EQ(t.e1, (V3{3, 0, 0}));
    EXPECT_EQ(t.e2, (V3{0, 5, -6}));
    EXPECT_EQ(t.uv0, (rt::UvPair{0.099975586f, 0.5f}));  // 0x2E66
    EXPECT_EQ(t.uv1, (rt::UvPair{0.33325195f, 2.0f}));   // 0x3555
    EXPECT_EQ(t.uv2, (rt::UvPair{0.0f, 0.0f}));
    EXPECT_EQ(t.camada, 6);
}

TEST(RtScene, AffineInverse) {
    M4 quarterTurn = M4::zero();  // x -> y, y -> -x, then a move by (10, 0, 0)
    quarterTurn[1] = 1;
    quarterTurn[4] = -1;
    quarterTurn[10] = 1;
    quarterTurn[12] = 10;
    quarterTurn[15] = 1;
    M4 quarterBack = M4::zero();
    quarterBack[4] = 1;
    quarterBack[1] = -1;
    quarterBack[10] = 1;
    quarterBack[13] = 10;
    quarterBack[15] = 1;

    M4 scaled = gfx::multiply(moved({4, 0, 0}), gfx::scaleMatrix(2));
    M4 halved = gfx::multiply(gfx::scaleMatrix(0.5f), moved({-4, 0, 0}));
    halved[15] = 1;

    struct Case {
        const char* name;
        M4 in, out;
    };
    const Case cases[] = {
        {"identity", M4{}, M4{}},
        {"move", moved({1, 2, 3}), moved({-1, -2, -3})},
        {"scale and move", scaled, halved},
        {"quarter turn and move", quarterTurn, quarterBack},
        {"flattened", gfx::scaleMatrix(0), M4{}},
        {"nearly flat", gfx::multiply(moved({5, 5, 5}), gfx::scaleMatrix(1e-7f)), M4{}},
    };
    for (const Case& c : cases) {
        const M4 inverse = rt::inversaAfim(c.in);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(inverse[i], c.out[i], 1e-6f) << c.name << " [" << i << "]";
    }

    // A skewed placement: the product with its inverse is the identity.
    M4 skewed = gfx::multiply(gfx::headingMatrix({123, -45, 6}, 37, 1.7f), gfx::anglesToMatrix({20, -35, 0}));
    skewed[4] += 0.3f;
    const M4 product = gfx::multiply(skewed, rt::inversaAfim(skewed));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], M4{}[i], 1e-5f) << i;
}

}  // namespace
