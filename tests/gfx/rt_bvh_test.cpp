// The traced scene's hierarchies: exact trees of a few hand-worked inputs,
// the tree properties over random and degenerate sets, refits, and the box
// helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>

#include "gfx/rt/bvh.h"

namespace {

using namespace ovira;
using rt::Caixa;
using rt::No;
using rt::V3;

Caixa box(V3 min, V3 max) { return Caixa{min, max}; }
// A unit cube with its lower corner at (x, 0, 0).
Caixa cubeAt(float x) { return box({x, 0, 0}, {x + 1, 1, 1}); }

void expectBox(const V3& min, const V3& max, const Caixa& want, const std::string& what) {
    EXPECT_FLOAT_EQ(min.x, want.min.x) << what;
    EXPECT_FLOAT_EQ(min.y, want.min.y) << what;
    EXPECT_FLOAT_EQ(min.z, want.min.z) << what;
    EXPECT_FLOAT_EQ(max.x, want.max.x) << what;
    EXPECT_FLOAT_EQ(max.y, want.max.y) << what;
    EXPECT_FLOAT_EQ(max.z, want.max.z) << what;
}

struct NodeWant {
    Caixa box;  // padded, as worked out by hand
    uint32_t prim;
    uint32_t count;
};

void expectNodes(const std::vector<No>& nodes, const std::vector<NodeWant>& want) {
    ASSERT_EQ(nodes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(nodes[i].prim, want[i].prim) << "node " << i;
        EXPECT_EQ(nodes[i].count, want[i].count) << "node " << i;
        expectBox(nodes[i].min, nodes[i].max, want[i].box, "node " + std::to_string(i));
    }
}

bool inside(const Caixa& inner, const No& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

// Every property a built or refitted tree must have; "" when it has them.
std::string treeProblems(const rt::Bvh& bvh, const std::vector<Caixa>& boxes, int maxLeaf) {
    std::ostringstream problems;
    const size_t n = boxes.size();
    if (n == 0) {
        if (!bvh.nodes.empty() || !bvh.order.empty()) problems << "nodes or order without primitives; ";
        return problems.str();
    }
    if (bvh.order.size() != n) problems << "order has " << bvh.order.size() << " entries; ";
    std::vector<int> seen(n, 0);
    for (uint32_t p : bvh.order) {
        if (p >= n) {
            problems << "order entry " << p << " out of range; ";
        } else {
            ++seen[p];
        }
    }
    for (size_t p = 0; p < n; ++p) {
        if (seen[p] != 1) problems << "primitive " << p << " appears " << seen[p] << " times; ";
    }

    // Walk from the root: every node reached once, children after parents,
    // leaf ranges covering the order list once.
    std::vector<int> reached(bvh.nodes.size(), 0);
    std::vector<int> covered(bvh.order.size(), 0);
    std::vector<std::pair<uint32_t, uint32_t>> stack{{0, 0}};  // node, depth
    std::vector<int> parentOf(bvh.nodes.size(), -1);
    while (!stack.empty() && problems.str().size() < 2000) {
        const auto [index, depth] = stack.back();
        stack.pop_back();
        ++reached[index];
        const No& node = bvh.nodes[index];
        if (node.count == 0) {
            if (node.prim <= index || size_t{node.prim} + 1 >= bvh.nodes.size()) {
                problems << "node " << index << " has children at " << node.prim << "; ";
                continue;
            }
            parentOf[node.prim] = parentOf[node.prim + 1] = static_cast<int>(index);
            stack.push_back({node.prim, depth + 1});
            stack.push_back({node.prim + 1, depth + 1});
            continue;
        }
        if (node.count > 7) problems << "leaf " << index << " holds " << node.count << "; ";
        if (node.count > static_cast<uint32_t>(maxLeaf) && depth < 30) {
            problems << "leaf " << index << " at depth " << depth << " holds " << node.count << "; ";
        }
        for (uint32_t k = node.prim; k < node.prim + node.count && k < covered.size(); ++k) {
            ++covered[k];
            const Caixa& b = boxes[bvh.order[k]];
            if (!rt::caixaValida(b)) continue;
            // The leaf and every node above it contain the primitive.
            for (int up = static_cast<int>(index); up >= 0; up = parentOf[size_t(up)]) {
                if (!inside(b, bvh.nodes[size_t(up)])) {
                    problems << "primitive " << bvh.order[k] << " sticks out of node " << up << "; ";
                    break;
                }
            }
        }
    }
    for (size_t i = 0; i < reached.size(); ++i) {
        if (reached[i] != 1) problems << "node " << i << " reached " << reached[i] << " times; ";
    }
    for (size_t k = 0; k < covered.size(); ++k) {
        if (covered[k] != 1) problems << "order position " << k << " in " << covered[k] << " leaves; ";
    }
    for (const No& node : bvh.nodes) {
        if (!std::isfinite(node.min.x) || !std::isfinite(node.max.z)) {
            problems << "a node box is not finite; ";
            break;
        }
    }
    return problems.str();
}

TEST(RtBvh, NoPrimitivesGiveNoTree) {
    const rt::Bvh bvh = rt::construirBvh({}, 4);
    EXPECT_TRUE(bvh.nodes.empty());
    EXPECT_TRUE(bvh.order.empty());
    EXPECT_TRUE(rt::construirTlas({}).nodes.empty());
    const rt::Modelo model = rt::construirModelo({});
    EXPECT_TRUE(model.nodes.empty());
    const Caixa world = rt::caixaDoModelo(model, gfx::M4::identity());
    EXPECT_EQ(world.min.x, 1e30f);
    EXPECT_EQ(world.max.x, -1e30f);
}

// Four cubes along x given in the order 30, 0, 20, 10. The best split puts
// the cubes at 0 and 10 left (cost 2 x 46 + 2 x 46 = 184 against 264 for
// peeling one off); of the four bins that give it, the sweep from the right
// keeps the first, and the partition swaps the cube at 10 forward.
TEST(RtBvh, FourCubesSplitByAreaWithOneInstanceALeaf) {
    const std::vector<Caixa> boxes = {cubeAt(30), cubeAt(0), cubeAt(20), cubeAt(10)};
    const rt::Bvh bvh = rt::construirBvh(boxes, 1);
    // pad = 2e-6 x largest |coordinate| + 1e-4 x largest extent + 1e-4
    expectNodes(bvh.nodes, {
                               {box({-0.003262f, -0.003262f, -0.003262f}, {31.003262f, 1.003262f, 1.003262f}), 1, 0},
                               {box({-0.001222f, -0.001222f, -0.001222f}, {11.001222f, 1.001222f, 1.001222f}), 3, 0},
                               {box({19.998738f, -0.001262f, -0.001262f}, {31.001262f, 1.001262f, 1.001262f}), 5, 0},
                               {box({-0.000202f, -0.000202f, -0.000202f}, {1.000202f, 1.000202f, 1.000202f}), 0, 1},
                               {box({9.999778f, -0.000222f, -0.000222f}, {11.000222f, 1.000222f, 1.000222f}), 1, 1},
                               {box({19.999758f, -0.000242f, -0.000242f}, {21.000242f, 1.000242f, 1.000242f}), 2, 1},
                               {box({29.999738f, -0.000262f, -0.000262f}, {31.000262f, 1.000262f, 1.000262f}), 3, 1},
                           });
    EXPECT_EQ(bvh.order, (std::vector<uint32_t>{1, 3, 2, 0}));
}

// Equal costs: the earlier axis wins, and within an axis the split bin
// found first from the right, the larger one.
TEST(RtBvh, TiesKeepTheEarlierAxisAndTheLargerSplit) {
    // Cubes at 0, 10 and 20: {0} | {10, 20} and {0, 10} | {20} both cost
    // 1 x 6 + 2 x 46 = 98; the second has the larger split bin.
    const rt::Bvh line = rt::construirBvh({cubeAt(0), cubeAt(10), cubeAt(20)}, 1);
    struct Link {
        uint32_t prim, count;
    };
    const Link lineLinks[] = {{1, 0}, {3, 0}, {2, 1}, {0, 1}, {1, 1}};
    ASSERT_EQ(line.nodes.size(), std::size(lineLinks));
    for (size_t i = 0; i < std::size(lineLinks); ++i) {
        EXPECT_EQ(line.nodes[i].prim, lineLinks[i].prim) << i;
        EXPECT_EQ(line.nodes[i].count, lineLinks[i].count) << i;
    }
    EXPECT_EQ(line.order, (std::vector<uint32_t>{0, 1, 2}));

    // A square of cubes at (0, 0), (10, 0), (0, 10), (10, 10): halving along
    // x or along y costs the same (2 x 46 + 2 x 46); x comes first.
    auto at = [](float x, float y) { return box({x, y, 0}, {x + 1, y + 1, 1}); };
    const rt::Bvh square = rt::construirBvh({at(0, 0), at(10, 0), at(0, 10), at(10, 10)}, 2);
    const Link squareLinks[] = {{1, 0}, {0, 2}, {2, 2}};
    ASSERT_EQ(square.nodes.size(), std::size(squareLinks));
    for (size_t i = 0; i < std::size(squareLinks); ++i) {
        EXPECT_EQ(square.nodes[i].prim, squareLinks[i].prim) << i;
        EXPECT_EQ(square.nodes[i].count, squareLinks[i].count) << i;
    }
    EXPECT_EQ(square.order, (std::vector<uint32_t>{0, 2, 1, 3}));
    // Leaf 1 spans x 0..1 and y 0..11, padded by 2.2e-5 + 1.1e-3 + 1e-4.
    expectBox(square.nodes[1].min, square.nodes[1].max,
              box({-0.001222f, -0.001222f, -0.001222f}, {1.001222f, 11.001222f, 1.001222f}), "left leaf");
}

// With every centroid equal no axis qualifies: each level splits its range
// in the middle (count / 2 to the left), and the left child is built first,
// so its children are appended before the right child's.
TEST(RtBvh, EqualCentroidsSplitInTheMiddle) {
    const std::vector<Caixa> boxes(5, cubeAt(0));
    const rt::Bvh bvh = rt::construirBvh(boxes, 1);
    const Caixa leaf = box({-0.000202f, -0.000202f, -0.000202f}, {1.000202f, 1.000202f, 1.000202f});
    expectNodes(bvh.nodes, {{leaf, 1, 0},
                            {leaf, 3, 0},
                            {leaf, 5, 0},
                            {leaf, 0, 1},
                            {leaf, 1, 1},
                            {leaf, 2, 1},
                            {leaf, 7, 0},
                            {leaf, 3, 1},
                            {leaf, 4, 1}});
    EXPECT_EQ(bvh.order, (std::vector<uint32_t>{0, 1, 2, 3, 4}));

    // Up to four in a leaf: 5 -> 2 + 3.
    const rt::Bvh model = rt::construirBvh(boxes, 4);
    ASSERT_EQ(model.nodes.size(), 3u);
    EXPECT_EQ(model.nodes[1].prim, 0u);
    EXPECT_EQ(model.nodes[1].count, 2u);
    EXPECT_EQ(model.nodes[2].prim, 2u);
    EXPECT_EQ(model.nodes[2].count, 3u);
}

// Points at 1, 2, 4, ..., 2^39: the largest always sits alone in the last
// bin and every split costs 0 (flat boxes), so each level peels off one
// point. From depth 30 on, seven points make a leaf even with one allowed.
TEST(RtBvh, DeepChainsEndInLeavesOfSeven) {
    std::vector<Caixa> boxes;
    for (int i = 0; i < 40; ++i) {
        const V3 p{std::ldexp(1.0f, i), 0, 0};
        boxes.push_back(box(p, p));
    }
    const rt::Bvh bvh = rt::construirBvh(boxes, 1);
    EXPECT_EQ(treeProblems(bvh, boxes, 1), "");
    ASSERT_EQ(bvh.nodes.size(), 67u);  // 33 interior nodes, 33 single leaves and one of seven
    const No* seven = nullptr;
    for (const No& node : bvh.nodes) {
        if (node.count == 7) seven = &node;
        EXPECT_TRUE(node.count == 0 || node.count == 1 || node.count == 7);
    }
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->prim, 0u);
    EXPECT_EQ(bvh.order, [] {
        std::vector<uint32_t> identity(40);
        for (uint32_t i = 0; i < 40; ++i) identity[i] = i;
        return identity;
    }());
}

TEST(RtBvh, PropertiesHoldOnRandomAndDegenerateSets) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::mt19937 random(20240611);
    auto uniform = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };

    struct Set {
        const char* name;
        std::vector<Caixa> boxes;
    };
    std::vector<Set> sets;
    for (int size : {1, 2, 7, 8, 9, 100, 2000}) {
        Set s{"random", {}};
        for (int i = 0; i < size; ++i) {
            const V3 c{uniform(-5000, 5000), uniform(-5000, 5000), uniform(-200, 800)};
            const V3 h{uniform(0, 60), uniform(0, 60), uniform(0, 60)};
            s.boxes.push_back(box(c - h, c + h));
        }
        sets.push_back(std::move(s));
    }
    sets.push_back({"all centroids equal", std::vector<Caixa>(300, box({-1, -2, -3}, {1, 2, 3}))});
    {
        // Different sizes around one centre: still no axis qualifies.
        Set s{"nested around one centre", {}};
        for (int i = 1; i <= 50; ++i) s.boxes.push_back(box({-float(i), -1, -1}, {float(i), 1, 1}));
        sets.push_back(std::move(s));
    }
    {
        // One far outlier packs every other centroid into bin 0.
        Set s{"one far outlier", {}};
        for (int i = 0; i < 100; ++i) s.boxes.push_back(cubeAt(float(i) * 1e-3f));
        s.boxes.push_back(cubeAt(1e7f));
        sets.push_back(std::move(s));
    }
    {
        Set s{"non-finite boxes among others", {}};
        for (int i = 0; i < 60; ++i) {
            Caixa b = cubeAt(float(i * 3));
            if (i % 5 == 0) b.min.y = nan;
            if (i % 7 == 0) b.max.z = inf;
            if (i % 11 == 0) b = box({nan, nan, nan}, {nan, nan, nan});
            s.boxes.push_back(b);
        }
        sets.push_back(std::move(s));
    }
    sets.push_back({"only non-finite boxes", std::vector<Caixa>(20, box({nan, 0, 0}, {1, 1, 1}))});
    {
        Set s{"flat points on a line", {}};
        for (int i = 0; i < 500; ++i) s.boxes.push_back(box({float(i % 17), 0, 0}, {float(i % 17), 0, 0}));
        sets.push_back(std::move(s));
    }

    for (const Set& s : sets) {
        for (int maxLeaf : {1, 4}) {
            const rt::Bvh bvh = rt::construirBvh(s.boxes, maxLeaf);
            EXPECT_EQ(treeProblems(bvh, s.boxes, maxLeaf), "") << s.name << ", " << s.boxes.size() << " boxes, "
                                                                << maxLeaf << " a leaf";
        }
    }
}

// A refit keeps the nodes' links and the order and makes the boxes contain
// the moved primitives again; leaves are padded, interior nodes are the
// plain union of their children.
TEST(RtBvh, RefitKeepsTheTreeAndContainsTheMovedBoxes) {
    std::mt19937 random(7);
    auto uniform = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<Caixa> boxes;
    for (int i = 0; i < 500; ++i) {
        const V3 c{uniform(-100, 100), uniform(-100, 100), uniform(-100, 100)};
        boxes.push_back(box(c - V3{1, 1, 1}, c + V3{1, 1, 1}));
    }
    const rt::Bvh built = rt::construirBvh(boxes, 4);

    // Refitting onto the same boxes reproduces every leaf exactly.
    std::vector<No> same = built.nodes;
    rt::reajustarBvh(same, built.order, boxes);
    ASSERT_FALSE(same.empty());
    for (size_t i = 0; i < same.size(); ++i) {
        if (built.nodes[i].count == 0) continue;
        EXPECT_EQ(same[i].min, built.nodes[i].min) << i;
        EXPECT_EQ(same[i].max, built.nodes[i].max) << i;
    }

    // Scatter the boxes far apart, a few of them broken.
    std::vector<Caixa> moved = boxes;
    for (size_t i = 0; i < moved.size(); ++i) {
        const V3 shift{uniform(-3000, 3000), uniform(-3000, 3000), 0};
        moved[i] = box(moved[i].min + shift, moved[i].max + shift);
        if (i % 97 == 0) moved[i].max.x = std::numeric_limits<float>::quiet_NaN();
    }
    rt::Bvh refitted = built;
    rt::reajustarBvh(refitted.nodes, refitted.order, moved);
    ASSERT_EQ(refitted.nodes.size(), built.nodes.size());
    for (size_t i = 0; i < built.nodes.size(); ++i) {
        EXPECT_EQ(refitted.nodes[i].prim, built.nodes[i].prim);
        EXPECT_EQ(refitted.nodes[i].count, built.nodes[i].count);
        const No& node = refitted.nodes[i];
        if (node.count == 0) {
            const No& left = refitted.nodes[node.prim];
            const No& right = refitted.nodes[node.prim + 1];
            const Caixa both = rt::boxUnion(Caixa{left.min, left.max}, Caixa{right.min, right.max});
            EXPECT_EQ(node.min, both.min) << i;
            EXPECT_EQ(node.max, both.max) << i;
        }
    }
    EXPECT_EQ(treeProblems(refitted, moved, 4), "");
}

// A hand-made tree: node 0 over leaves 1 (order 0..1) and 2 (order 2..4),
// and a node 3 whose link points backwards, which keeps its box.
TEST(RtBvh, RefitSkipsWhatItCannotRead) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<No> nodes(4);
    nodes[0].prim = 1;
    nodes[1].prim = 0;
    nodes[1].count = 2;
    nodes[2].prim = 2;
    nodes[2].count = 3;  // reaches past the three-entry order list
    nodes[3].prim = 1;
    nodes[3].min = {5, 5, 5};
    nodes[3].max = {6, 6, 6};
    const std::vector<uint32_t> order = {1, 9, 0};  // 9: no such box
    const std::vector<Caixa> boxes = {box({0, 0, 0}, {1, 1, 1}), box({2, 0, 0}, {3, nan, 1})};
    rt::reajustarBvh(nodes, order, boxes);
    // Leaf 1 keeps only what it can read (box 1 is broken, 9 is missing): nothing.
    EXPECT_GT(nodes[1].min.x, nodes[1].max.x);
    // Leaf 2: box 0 alone, padded by 2.02e-4.
    expectBox(nodes[2].min, nodes[2].max, box({-0.000202f, -0.000202f, -0.000202f}, {1.000202f, 1.000202f, 1.000202f}),
              "leaf 2");
    expectBox(nodes[0].min, nodes[0].max, box({-0.000202f, -0.000202f, -0.000202f}, {1.000202f, 1.000202f, 1.000202f}),
              "root");
    EXPECT_EQ(nodes[3].min, (V3{5, 5, 5}));
    EXPECT_EQ(nodes[3].max, (V3{6, 6, 6}));
}

rt::Triangulo triangle(V3 a, V3 b, V3 c) {
    rt::Triangulo t;
    t.v0 = a;
    t.e1 = b - a;
    t.e2 = c - a;
    return t;
}

TEST(RtBvh, ModelsStoreTrianglesInLeafOrderAndRefitInPlace) {
    std::vector<rt::Triangulo> triangles;
    for (int i = 0; i < 40; ++i) {
        const float x = float((i * 17) % 40) * 10.0f;  // shuffled along x
        triangles.push_back(triangle({x, 0, 0}, {x + 5, 0, 0}, {x, 5, float(i)}));
        triangles.back().camada = i;
    }
    rt::Modelo model = rt::construirModelo(triangles);
    EXPECT_EQ(treeProblems(rt::Bvh{model.nodes, model.order}, [&] {
                  std::vector<Caixa> boxes;
                  for (const rt::Triangulo& t : triangles) boxes.push_back(rt::caixaDoTriangulo(t));
                  return boxes;
              }(), 4),
              "");
    ASSERT_EQ(model.triangles.size(), 40u);
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(model.triangles[i].camada, int32_t(model.order[i]));

    // Same count: moved in place, the topology stays.
    const rt::Modelo before = model;
    std::vector<rt::Triangulo> moved = triangles;
    for (rt::Triangulo& t : moved) t.v0 += V3{0, 0, 1000};
    rt::reajustarModelo(model, moved);
    EXPECT_EQ(model.order, before.order);
    ASSERT_EQ(model.nodes.size(), before.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        EXPECT_EQ(model.nodes[i].prim, before.nodes[i].prim);
        EXPECT_EQ(model.nodes[i].count, before.nodes[i].count);
    }
    EXPECT_NEAR(model.nodes[0].min.z, 1000.0f, 0.2f);
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(model.triangles[i].v0.z, 1000.0f) << i;

    // Another count: rebuilt.
    moved.resize(3);
    rt::reajustarModelo(model, moved);
    EXPECT_EQ(model.triangles.size(), 3u);
    ASSERT_EQ(model.nodes.size(), 1u);
    EXPECT_EQ(model.nodes[0].count, 3u);
}

TEST(RtBvh, BoxHelpers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct AreaCase {
        Caixa b;
        float area;
    };
    for (const AreaCase& c : {AreaCase{box({0, 0, 0}, {1, 2, 3}), 22.0f}, AreaCase{box({-1, 0, 0}, {1, 0, 0}), 0.0f},
                              AreaCase{rt::kEmptyBox, 0.0f}, AreaCase{box({0, 5, 0}, {1, 4, 1}), -2.0f}}) {
        EXPECT_EQ(rt::boxArea(c.b), c.area);
    }

    struct PadCase {
        Caixa in, out;
    };
    const PadCase pads[] = {
        {box({0, 0, 0}, {0, 0, 0}), box({-1e-4f, -1e-4f, -1e-4f}, {1e-4f, 1e-4f, 1e-4f})},
        // largest |v| 1010, largest extent 20: pad = 0.00202 + 0.002 + 0.0001
        {box({1000, -10, 0}, {1010, 10, 5}),
         box({999.99588f, -10.00412f, -0.00412f}, {1010.00412f, 10.00412f, 5.00412f})},
    };
    for (const PadCase& c : pads) {
        const Caixa padded = rt::alargarCaixa(c.in);
        expectBox(padded.min, padded.max, c.out, "padding");
    }
    const Caixa empty = rt::alargarCaixa(rt::kEmptyBox);
    EXPECT_GT(empty.min.x, empty.max.x);

    EXPECT_TRUE(rt::caixaValida(box({0, 0, 0}, {1, 1, 1})));
    EXPECT_TRUE(rt::caixaValida(rt::kEmptyBox));
    EXPECT_FALSE(rt::caixaValida(box({0, nan, 0}, {1, 1, 1})));
    EXPECT_FALSE(rt::caixaValida(box({0, 0, 0}, {1, 1, inf})));

    const Caixa t = rt::caixaDoTriangulo(triangle({1, 2, 3}, {4, -2, 3}, {0, 5, 9}));
    expectBox(t.min, t.max, box({0, -2, 3}, {4, 5, 9}), "triangle");
    EXPECT_FALSE(rt::caixaValida(rt::caixaDoTriangulo(triangle({0, 0, 0}, {nan, 1, 1}, {1, 0, 0}))));
}

TEST(RtBvh, ModelBoxesCarriedIntoTheWorld) {
    rt::Modelo model = rt::construirModelo({triangle({0, 0, 0}, {10, 0, 0}, {0, 20, 30})});
    // Quarter turn about z, then a move by (100, 200, 300): x -> y, y -> -x.
    gfx::M4 m = gfx::M4::zero();
    m[1] = 1;
    m[4] = -1;
    m[10] = 1;
    m[12] = 100;
    m[13] = 200;
    m[14] = 300;
    m[15] = 1;
    const Caixa world = rt::caixaDoModelo(model, m);
    // Root box (0, 0, 0)-(10, 20, 30) padded by 2e-6 x 30 + 1e-4 x 30 + 1e-4 = 0.00316.
    expectBox(world.min, world.max, box({79.99684f, 199.99684f, 299.99684f}, {100.00316f, 210.00316f, 330.00316f}),
              "world box");
    model.triangles.clear();
    EXPECT_EQ(rt::caixaDoModelo(model, m).min.x, 1e30f);
}

}  // namespace
