// The compute shader's scene buffers: byte layouts of the records, packing
// with global indices, shifting a packed set behind another, the terrain
// buffer, and the half-precision texture coordinates.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "gfx/rt/buffers_gpu.h"
#include "gfx/rt/half.h"

namespace {

using namespace ovira;
using rt::No;
using rt::V3;

template <typename T>
std::vector<uint8_t> bytesOf(const T& record) {
    std::vector<uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &record, sizeof(T));
    return out;
}

TEST(RtBuffersGpu, RecordOffsets) {
    struct Field {
        const char* name;
        size_t offset, expected;
    };
    const Field fields[] = {
        {"No.min", offsetof(No, min), 0},           {"No.prim", offsetof(No, prim), 12},
        {"No.max", offsetof(No, max), 16},          {"No.count", offsetof(No, count), 28},
        {"No", sizeof(No), 32},
        {"Tri.v0", offsetof(rt::Tri, v0), 0},       {"Tri.uv0", offsetof(rt::Tri, uv0), 12},
        {"Tri.e1", offsetof(rt::Tri, e1), 16},      {"Tri.uv1", offsetof(rt::Tri, uv1), 28},
        {"Tri.e2", offsetof(rt::Tri, e2), 32},      {"Tri.uv2", offsetof(rt::Tri, uv2), 44},
        {"Tri.camada", offsetof(rt::Tri, camada), 48}, {"Tri.reserved", offsetof(rt::Tri, reserved), 52},
        {"Tri", sizeof(rt::Tri), 64},
        {"Inst.r0", offsetof(rt::Inst, r0), 0},     {"Inst.r1", offsetof(rt::Inst, r1), 16},
        {"Inst.r2", offsetof(rt::Inst, r2), 32},    {"Inst.root", offsetof(rt::Inst, root), 48},
        {"Inst.bits", offsetof(rt::Inst, bits), 52}, {"Inst.reserved", offsetof(rt::Inst, reserved), 56},
        {"Inst", sizeof(rt::Inst), 64},
    };
    for (const Field& f : fields) EXPECT_EQ(f.offset, f.expected) << f.name;
}

// One model of one triangle, placed once with a move by (-8, 16, 0.5):
// the exact bytes of the node, triangle and instance records.
TEST(RtBuffersGpu, PackedBytesWrittenOut) {
    rt::Modelo model;
    rt::Triangulo t;
    t.v0 = {1, 2, 3};
    t.e1 = {-1, 0.5f, 0};
    t.e2 = {0, 0, 2};
    t.uv0 = {0.5f, 1.0f};
    t.uv1 = {-2.0f, 0.0f};
    t.uv2 = {0.25f, 65504.0f};
    t.camada = -1;
    model.triangles = {t};
    No leaf;
    leaf.min = {0, 2, 3};
    leaf.max = {1, 2.5f, 5};
    leaf.prim = 0;
    leaf.count = 1;
    model.nodes = {leaf};
    model.order = {0};

    rt::Instancia instance;
    instance.objectToWorld = gfx::M4::identity();
    instance.worldToObject = gfx::M4::identity();
    instance.worldToObject[12] = -8;
    instance.worldToObject[13] = 16;
    instance.worldToObject[14] = 0.5f;
    instance.model = 0;
    instance.enabled = true;
    rt::Bvh tlas;
    No top;
    top.prim = 0;
    top.count = 1;
    top.min = {-1, -1, -1};
    top.max = {1, 1, 1};
    tlas.nodes = {top};
    tlas.order = {0};

    rt::CenaGpu gpu;
    rt::empacotar({model}, {instance}, tlas, gpu);
    ASSERT_EQ(gpu.nodes.size(), 2u);
    ASSERT_EQ(gpu.triangles.size(), 1u);
    ASSERT_EQ(gpu.instances.size(), 1u);
    EXPECT_EQ(gpu.tlasRoot, 1);

    const std::vector<uint8_t> node = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,  // min 0, 2, 3
        0x00, 0x00, 0x00, 0x00,                                                  // prim 0
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0xA0, 0x40,  // max 1, 2.5, 5
        0x01, 0x00, 0x00, 0x00,                                                  // count 1
    };
    EXPECT_EQ(bytesOf(gpu.nodes[0]), node);
    const std::vector<uint8_t> triangle = {
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,  // v0 1, 2, 3
        0x00, 0x38, 0x00, 0x3C,                                                  // 0.5, 1 as halves
        0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00,  // e1 -1, 0.5, 0
        0x00, 0xC0, 0x00, 0x00,                                                  // -2, 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,  // e2 0, 0, 2
        0x00, 0x34, 0xFF, 0x7B,                                                  // 0.25, 65504
        0xFF, 0xFF, 0xFF, 0xFF,                                                  // opaque
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(bytesOf(gpu.triangles[0]), triangle);
    const std::vector<uint8_t> inst = {
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1,  // 1 0 0 -8
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x41,  // 0 1 0 16
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F,  // 0 0 1 0.5
        0x00, 0x00, 0x00, 0x00,  // root node 0
        0x01, 0x00, 0x00, 0x00,  // traced
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(bytesOf(gpu.instances[0]), inst);
}

No interior(uint32_t left) {
    No n;
    n.prim = left;
    return n;
}
No leafAt(uint32_t first, uint32_t count) {
    No n;
    n.prim = first;
    n.count = count;
    return n;
}

rt::Modelo modelWith(std::vector<No> nodes, size_t triangles) {
    rt::Modelo m;
    m.nodes = std::move(nodes);
    m.triangles.resize(triangles);
    for (size_t i = 0; i < triangles; ++i) {
        m.triangles[i].camada = static_cast<int32_t>(i);
        m.order.push_back(static_cast<uint32_t>(i));
    }
    return m;
}

rt::Instancia instanceOf(int32_t model, bool enabled, float tag) {
    rt::Instancia i;
    i.model = model;
    i.enabled = enabled;
    i.worldToObject[12] = tag;  // first row's translation names the instance
    return i;
}

struct Packed {
    std::vector<rt::Modelo> models;
    std::vector<rt::Instancia> instances;
    rt::Bvh tlas;
};

// Model A: a root over two leaves of 2 and 1 triangles; model B: one leaf
// of 2. Four instances: B, A, none, A switched off; the top level keeps
// them in the order 2, 0, 3, 1 under a three-level tree.
Packed twoModels() {
    Packed p;
    p.models.push_back(modelWith({interior(1), leafAt(0, 2), leafAt(2, 1)}, 3));
    p.models.push_back(modelWith({leafAt(0, 2)}, 2));
    p.instances = {instanceOf(1, true, 10), instanceOf(0, true, 11), instanceOf(-1, true, 12),
                   instanceOf(0, false, 13)};
    p.tlas.nodes = {interior(1), interior(3), interior(5), leafAt(0, 1), leafAt(1, 1), leafAt(2, 1), leafAt(3, 1)};
    p.tlas.order = {2, 0, 3, 1};
    return p;
}

TEST(RtBuffersGpu, PackingGivesGlobalIndices) {
    const Packed p = twoModels();
    rt::CenaGpu gpu;
    gpu.tlasRoot = 99;
    gpu.nodes.resize(5);  // dropped
    rt::empacotar(p.models, p.instances, p.tlas, gpu);

    struct Link {
        uint32_t prim, count;
    };
    const Link want[] = {
        {1, 0}, {0, 2}, {2, 1},                           // model A at node 0, triangle 0
        {3, 2},                                           // model B at node 3, triangle 3
        {5, 0}, {7, 0}, {9, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1},  // top level at node 4: leaves keep their slots
    };
    ASSERT_EQ(gpu.nodes.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(gpu.nodes[i].prim, want[i].prim) << i;
        EXPECT_EQ(gpu.nodes[i].count, want[i].count) << i;
    }
    EXPECT_EQ(gpu.tlasRoot, 4);
    ASSERT_EQ(gpu.triangles.size(), 5u);
    const uint32_t layers[] = {0, 1, 2, 0, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(gpu.triangles[i].camada, layers[i]) << i;

    EXPECT_EQ(gpu.instanceOrder, (std::vector<uint32_t>{2, 0, 3, 1}));
    struct Slot {
        float tag;
        uint32_t root, bits;
    };
    const Slot slots[] = {{12, 0, 0}, {10, 3, 1}, {13, 0, 0}, {11, 0, 1}};
    ASSERT_EQ(gpu.instances.size(), 4u);
    for (size_t s = 0; s < 4; ++s) {
        EXPECT_EQ(gpu.instances[s].r0[3], slots[s].tag) << s;
        EXPECT_EQ(gpu.instances[s].root, slots[s].root) << s;
        EXPECT_EQ(gpu.instances[s].bits, slots[s].bits) << s;
    }

    // Shifted behind a set of 100 nodes, 200 triangles and 30 instances.
    rt::deslocarIndices(gpu, 100, 200, 30);
    const Link shifted[] = {
        {101, 0}, {200, 2}, {202, 1}, {203, 2},
        {105, 0}, {107, 0}, {109, 0}, {30, 1}, {31, 1}, {32, 1}, {33, 1},
    };
    for (size_t i = 0; i < std::size(shifted); ++i) {
        EXPECT_EQ(gpu.nodes[i].prim, shifted[i].prim) << i;
        EXPECT_EQ(gpu.nodes[i].count, shifted[i].count) << i;
    }
    EXPECT_EQ(gpu.tlasRoot, 104);
    const uint32_t roots[] = {100, 103, 100, 100};
    for (size_t s = 0; s < 4; ++s) EXPECT_EQ(gpu.instances[s].root, roots[s]) << s;
}

TEST(RtBuffersGpu, SetsWithoutInstances) {
    Packed p = twoModels();
    rt::CenaGpu gpu;
    rt::empacotar(p.models, {}, p.tlas, gpu);
    EXPECT_EQ(gpu.nodes.size(), 4u);  // the models' only
    EXPECT_EQ(gpu.triangles.size(), 5u);
    EXPECT_TRUE(gpu.instances.empty());
    EXPECT_TRUE(gpu.instanceOrder.empty());
    EXPECT_EQ(gpu.tlasRoot, -1);
    // Without a top level every leaf is a triangle leaf.
    rt::deslocarIndices(gpu, 10, 20, 30);
    EXPECT_EQ(gpu.nodes[0].prim, 11u);
    EXPECT_EQ(gpu.nodes[3].prim, 23u);
    EXPECT_EQ(gpu.tlasRoot, -1);

    rt::empacotar({}, {}, rt::Bvh{}, gpu);
    EXPECT_TRUE(gpu.nodes.empty());
    EXPECT_TRUE(gpu.triangles.empty());
    EXPECT_EQ(gpu.tlasRoot, -1);

    // An instance naming a model that is not in the list is not traced.
    p.instances[0].model = 7;
    rt::empacotar(p.models, p.instances, p.tlas, gpu);
    EXPECT_EQ(gpu.instances[1].root, 0u);
    EXPECT_EQ(gpu.instances[1].bits, 0u);
}

TEST(RtBuffersGpu, TerrainBufferLayout) {
    rt::Terreno t;
    t.heights.assign(66049, 0.0f);
    t.heights[0] = 1.5f;
    t.heights[66048] = 3.0f;
    for (int k = 0; k < 9; ++k) {
        const size_t cells = size_t(256 >> k) * size_t(256 >> k);
        t.levelMin.emplace_back(cells, float(-k));
        t.levelMax.emplace_back(cells, float(100 + k));
        t.levelMax.back().back() = float(1000 + k);  // the last cell of each level
    }
    const std::vector<float> buffer = rt::terrenoGpu(t);
    ASSERT_EQ(buffer.size(), 240811u);
    EXPECT_EQ(buffer[0], 1.5f);
    EXPECT_EQ(buffer[66048], 3.0f);
    const uint32_t offsets[9] = {66049, 197121, 229889, 238081, 240129, 240641, 240769, 240801, 240809};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(rt::kOffNivel[size_t(k)], offsets[k]);
        EXPECT_EQ(buffer[offsets[k]], float(-k)) << k;
        EXPECT_EQ(buffer[offsets[k] + 1], float(k < 8 ? 100 + k : 1008)) << k;  // level 8: one cell
        // The level's last pair sits right before the next level.
        const size_t end = k < 8 ? offsets[k + 1] : buffer.size();
        EXPECT_EQ(buffer[end - 1], float(1000 + k)) << k;
        EXPECT_EQ(buffer[end - 2], float(-k)) << k;
    }

    // Only the levels that exist are written.
    t.levelMin.resize(2);
    t.levelMax.resize(2);
    EXPECT_EQ(rt::terrenoGpu(t).size(), 66049u + 2 * (65536 + 16384));
}

float fromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(RtHalf, KnownValues) {
    struct Case {
        float value;
        uint16_t half;
    };
    const Case exact[] = {
        {0.0f, 0x0000},      {-0.0f, 0x8000},        {1.0f, 0x3C00},       {-2.0f, 0xC000},
        {0.5f, 0x3800},      {65504.0f, 0x7BFF},     {0.099975586f, 0x2E66},
        {std::ldexp(1.0f, -14), 0x0400},              // smallest normal
        {std::ldexp(1.0f, -24), 0x0001},              // smallest subnormal
        {std::ldexp(1023.0f, -24), 0x03FF},           // largest subnormal
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
    };
    for (const Case& c : exact) {
        EXPECT_EQ(rt::paraMeio(c.value), c.half) << c.value;
        EXPECT_EQ(std::bit_cast<uint32_t>(rt::deMeio(c.half)), std::bit_cast<uint32_t>(c.value)) << c.half;
    }

    const Case rounded[] = {
        {0.1f, 0x2E66},
        {1.0f + std::ldexp(1.0f, -11), 0x3C00},         // tie: stays on the even 0x3C00
        {1.0f + 3 * std::ldexp(1.0f, -11), 0x3C02},     // tie: up to the even 0x3C02
        {1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -20), 0x3C01},
        {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},                              // tie above the largest half: infinity
        {-1e6f, 0xFC00},
        {std::ldexp(1.0f, -25), 0x0000},                 // tie between 0 and the smallest subnormal
        {std::ldexp(1.0f, -25) * 1.0001f, 0x0001},
        {std::ldexp(3.0f, -25), 0x0002},                 // tie: up to the even 2
        {std::ldexp(5.0f, -25), 0x0002},                 // tie: down to the even 2
        {-std::ldexp(1.0f, -26), 0x8000},
        {1e-30f, 0x0000},
        {std::ldexp(2047.0f, -25), 0x0400},              // rounds up into the normals
        {fromBits(0x7FC00000), 0x7E00},
        {fromBits(0xFFC00000), 0xFE00},
        {fromBits(0x7F800001), 0x7E00},                  // a signalling NaN too
        {fromBits(0xFF812345), 0xFE00},
    };
    for (const Case& c : rounded) EXPECT_EQ(rt::paraMeio(c.value), c.half) << c.value;
}

// Every half value: its float converts back to it, and the float half way
// to the next half rounds to whichever of the two is even.
TEST(RtHalf, AllValuesRoundTrip) {
    for (uint32_t h = 0; h < 65536; ++h) {
        const uint16_t half = static_cast<uint16_t>(h);
        const float value = rt::deMeio(half);
        const uint32_t exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
        if (exponent == 0x1F && mantissa != 0) {
            ASSERT_TRUE(std::isnan(value)) << h;
            ASSERT_EQ(rt::paraMeio(value), (h & 0x8000) | 0x7E00) << h;
            continue;
        }
        // The value worked out from the fields, not from the conversion.
        const float sign = (h & 0x8000) ? -1.0f : 1.0f;
        const float expected = exponent == 0x1F ? sign * std::numeric_limits<float>::infinity()
                               : exponent == 0  ? sign * std::ldexp(float(mantissa), -24)
                                                : sign * std::ldexp(float(1024 + mantissa), int(exponent) - 25);
        ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected)) << h;
        ASSERT_EQ(rt::paraMeio(value), half) << h;

        if (exponent == 0x1F || (h & 0x7FFF) == 0x7BFF) continue;
        const float next = rt::deMeio(static_cast<uint16_t>(h + 1));
        const float middle = value + (next - value) * 0.5f;  // exact: both are halves
        const uint16_t even = (h & 1) ? static_cast<uint16_t>(h + 1) : half;
        ASSERT_EQ(rt::paraMeio(middle), even) << h;
        ASSERT_EQ(rt::paraMeio(std::nextafter(middle, value)), half) << h;
        ASSERT_EQ(rt::paraMeio(std::nextafter(middle, next)), static_cast<uint16_t>(h + 1)) << h;
    }
}

}  // namespace
