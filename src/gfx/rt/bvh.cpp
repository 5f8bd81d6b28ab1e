#include "gfx/rt/bvh.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovira::rt {

namespace {

constexpr int kBins = 12;
// Below this depth a node splits whenever it holds more than maxLeaf
// primitives; from it on a node of up to seven becomes a leaf, which bounds
// the depth of degenerate sets (the shader's traversal stack is small).
constexpr uint32_t kDeepLevel = 30;

float axisValue(const V3& v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }

void growBox(Caixa& box, const Caixa& other) {
    box.min.x = std::min(box.min.x, other.min.x);
    box.min.y = std::min(box.min.y, other.min.y);
    box.min.z = std::min(box.min.z, other.min.z);
    box.max.x = std::max(box.max.x, other.max.x);
    box.max.y = std::max(box.max.y, other.max.y);
    box.max.z = std::max(box.max.z, other.max.z);
}

void growPoint(Caixa& box, const V3& p) { growBox(box, Caixa{p, p}); }

bool finite(const V3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

No nodeOf(const Caixa& box, uint32_t prim, uint32_t count) {
    No node;
    node.min = box.min;
    node.max = box.max;
    node.prim = prim;
    node.count = count;
    return node;
}

Caixa boxOf(const No& node) { return Caixa{node.min, node.max}; }

// The bin of a centroid along one axis. A NaN position lands in bin 0 like
// one below the range: converting it to an integer has no defined result.
// Written without branches, so that binning the three axes at once
// (binsOf) becomes one set of vector operations.
int binOf(float centroid, float centroidMin, float scale) {
    float x = (centroid - centroidMin) * scale;
    x = x >= 0.0f ? x : 0.0f;
    x = x < static_cast<float>(kBins - 1) ? x : static_cast<float>(kBins - 1);
    return static_cast<int>(x);
}

// A box as rows of four lanes (the fourth unused), grown lane by lane with
// growBox's own comparisons: the compiler makes each row one vector
// minimum or maximum, where the three-float box took a compare and a blend
// per number. The builder bins a million boxes a dozen times each.
struct alignas(16) Box4 {
    float min[4] = {1e30f, 1e30f, 1e30f, 1e30f};
    float max[4] = {-1e30f, -1e30f, -1e30f, -1e30f};
};

void grow4(Box4& box, const Box4& other) {
    for (int i = 0; i < 4; ++i) {
        box.min[i] = std::min(box.min[i], other.min[i]);
        box.max[i] = std::max(box.max[i], other.max[i]);
    }
}

Box4 toBox4(const Caixa& box) {
    Box4 out;
    out.min[0] = box.min.x, out.min[1] = box.min.y, out.min[2] = box.min.z, out.min[3] = 0;
    out.max[0] = box.max.x, out.max[1] = box.max.y, out.max[2] = box.max.z, out.max[3] = 0;
    return out;
}

Caixa fromBox4(const Box4& box) {
    return Caixa{{box.min[0], box.min[1], box.min[2]}, {box.max[0], box.max[1], box.max[2]}};
}

// A primitive as the builder moves it: its box, its centroid and its input
// number side by side, so that binning and partitioning walk memory in
// order instead of jumping through an index into arrays of a million.
struct BuildPrim {
    Box4 box;
    V3 centroid;
    uint32_t index;
};

// binOf on the three axes; an axis with scale 0 lands in bin 0 (its bins
// are never read).
void binsOf(const V3& centroid, const std::array<float, 3>& lo, const std::array<float, 3>& scale, int bins[3]) {
    const float c[3] = {centroid.x, centroid.y, centroid.z};
    for (int a = 0; a < 3; ++a) bins[a] = binOf(c[a], lo[a], scale[a]);
}

struct WorkItem {
    uint32_t node;
    uint32_t first;
    uint32_t end;
    uint32_t depth;
    Caixa bounds;          // of the primitives' boxes
    Caixa centroidBounds;  // of their centroids
};

struct Split {
    int axis = -1;
    int bin = 0;  // bins below it go left
    float centroidMin = 0;
    float scale = 0;
    Caixa leftBounds, rightBounds;  // the boxes of each side's primitives
};

// The cheapest binned split of prims[first .. end - 1]; axis -1 when no
// axis has a candidate. Ties keep the earlier axis, and within an axis the
// larger split bin. The three axes are binned in one pass over the range;
// each side's bounds are the union of its bins, the same numbers a pass
// over its primitives would give.
Split bestSplit(const std::vector<BuildPrim>& prims, uint32_t first, uint32_t end, const Caixa& centroidBounds) {
    std::array<bool, 3> usable{};
    std::array<float, 3> lo{}, scale{};
    for (int a = 0; a < 3; ++a) {
        lo[a] = axisValue(centroidBounds.min, a);
        const float hi = axisValue(centroidBounds.max, a);
        if (!(hi > lo[a])) continue;
        scale[a] = static_cast<float>(kBins) / (hi - lo[a]);
        usable[a] = std::isfinite(scale[a]);
    }
    Split best;
    if (!usable[0] && !usable[1] && !usable[2]) return best;

    // Two sets of bins, for even and odd entries, so that neighbours that
    // land in the same bin do not wait on each other's update; joined after
    // (minimum, maximum and counts do not depend on the order).
    std::array<std::array<std::array<Box4, kBins>, 3>, 2> binBox4;
    std::array<std::array<std::array<uint32_t, kBins>, 3>, 2> binCount4{};
    for (uint32_t k = first; k < end; ++k) {
        const BuildPrim& prim = prims[k];
        const size_t set = k & 1;
        int bins[3];
        binsOf(prim.centroid, lo, scale, bins);
        for (int a = 0; a < 3; ++a) {
            grow4(binBox4[set][a][bins[a]], prim.box);
            ++binCount4[set][a][bins[a]];
        }
    }
    std::array<std::array<Caixa, kBins>, 3> binBox;
    std::array<std::array<uint32_t, kBins>, 3> binCount{};
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < kBins; ++b) {
            grow4(binBox4[0][a][b], binBox4[1][a][b]);
            binBox[a][b] = fromBox4(binBox4[0][a][b]);
            binCount[a][b] = binCount4[0][a][b] + binCount4[1][a][b];
        }
    }

    float bestCost = 1e30f;
    for (int a = 0; a < 3; ++a) {
        if (!usable[a]) continue;
        std::array<Caixa, kBins - 1> leftBox;
        std::array<float, kBins - 1> leftArea{};
        std::array<uint32_t, kBins - 1> leftCount{};
        Caixa left;
        uint32_t leftTotal = 0;
        for (int s = 0; s < kBins - 1; ++s) {
            growBox(left, binBox[a][s]);
            leftTotal += binCount[a][s];
            leftBox[s] = left;
            leftArea[s] = boxArea(left);
            leftCount[s] = leftTotal;
        }
        Caixa right;
        uint32_t rightTotal = 0;
        for (int s = kBins - 1; s >= 1; --s) {
            growBox(right, binBox[a][s]);
            rightTotal += binCount[a][s];
            const uint32_t lc = leftCount[s - 1];
            if (lc == 0 || rightTotal == 0) continue;
            const float cost = static_cast<float>(lc) * leftArea[s - 1] +
                               static_cast<float>(rightTotal) * boxArea(right);
            if (cost < bestCost) {
                bestCost = cost;
                best = Split{a, s, lo[a], scale[a], leftBox[s - 1], right};
            }
        }
    }
    return best;
}

// Two cursors from both ends: an entry that belongs right is swapped with
// the rightmost unchecked entry that belongs left. Each entry is looked at
// once, and its centroid grows its side's bounds. Answers the left count.
uint32_t partition(std::vector<BuildPrim>& prims, uint32_t first, uint32_t end, const Split& split,
                   Caixa& leftCentroids, Caixa& rightCentroids) {
    auto goesLeft = [&](const BuildPrim& prim) {
        const bool left = binOf(axisValue(prim.centroid, split.axis), split.centroidMin, split.scale) < split.bin;
        growPoint(left ? leftCentroids : rightCentroids, prim.centroid);
        return left;
    };
    uint32_t i = first, j = end;  // prims[i .. j - 1] is unchecked
    while (i < j) {
        if (goesLeft(prims[i])) {
            ++i;
            continue;
        }
        --j;
        while (i < j && !goesLeft(prims[j])) --j;
        if (i >= j) break;
        std::swap(prims[i], prims[j]);
        ++i;
    }
    return i - first;
}

// The bounds of prims[first .. end - 1] and of their centroids.
void boundsOf(const std::vector<BuildPrim>& prims, uint32_t first, uint32_t end, Caixa& bounds,
              Caixa& centroidBounds) {
    bounds = Caixa{};
    centroidBounds = Caixa{};
    Box4 boxes;
    for (uint32_t k = first; k < end; ++k) {
        grow4(boxes, prims[k].box);
        growPoint(centroidBounds, prims[k].centroid);
    }
    bounds = fromBox4(boxes);
}

}  // namespace

bool caixaValida(const Caixa& box) { return finite(box.min) && finite(box.max); }

Caixa boxOfPoints(const V3* points, size_t count) {
    Caixa box;
    for (size_t i = 0; i < count; ++i) {
        const V3& p = points[i];
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) {
            const float nan = std::nanf("");
            return Caixa{{nan, nan, nan}, {nan, nan, nan}};
        }
        growPoint(box, p);
    }
    return box;
}

Caixa boxUnion(const Caixa& a, const Caixa& b) {
    Caixa box = a;
    growBox(box, b);
    return box;
}

float boxArea(const Caixa& box) {
    if (box.min.x > box.max.x) return 0.0f;
    const V3 d = box.max - box.min;
    return 2.0f * (d.x * d.y + d.y * d.z + d.z * d.x);
}

Caixa alargarCaixa(const Caixa& box) {
    const float largest = std::max({std::fabs(box.min.x), std::fabs(box.min.y), std::fabs(box.min.z),
                                    std::fabs(box.max.x), std::fabs(box.max.y), std::fabs(box.max.z)});
    const V3 d = box.max - box.min;
    const float extent = std::max({d.x, d.y, d.z});
    const float pad = 2e-6f * largest + 1e-4f * extent + 1e-4f;
    const V3 p{pad, pad, pad};
    return Caixa{box.min - p, box.max + p};
}

Caixa caixaDoTriangulo(const Triangulo& t) {
    const V3 corners[3] = {t.v0, t.v0 + t.e1, t.v0 + t.e2};
    return boxOfPoints(corners, 3);
}

Caixa caixaDoModelo(const Modelo& model, const M4& m) {
    if (model.nodes.empty() || model.triangles.empty()) return kEmptyBox;
    const No& root = model.nodes[0];
    V3 corners[8];
    for (int c = 0; c < 8; ++c) {
        const V3 corner{(c & 1) ? root.max.x : root.min.x, (c & 2) ? root.max.y : root.min.y,
                        (c & 4) ? root.max.z : root.min.z};
        corners[c] = gfx::transformPoint(m, corner);
    }
    return boxOfPoints(corners, 8);
}

Bvh construirBvh(const std::vector<Caixa>& input, int maxLeaf) {
    maxLeaf = std::clamp(maxLeaf, 1, kMaxLeafSize);
    Bvh out;
    const uint32_t n = static_cast<uint32_t>(input.size());
    if (n == 0) return out;
    std::vector<BuildPrim> prims(n);
    for (uint32_t i = 0; i < n; ++i) {
        const Caixa box = caixaValida(input[i]) ? input[i] : kEmptyBox;
        prims[i] = BuildPrim{toBox4(box), (box.min + box.max) * 0.5f, i};
    }

    out.nodes.reserve(size_t{2} * n / static_cast<size_t>(std::max(maxLeaf - 1, 1)) + 2);
    out.nodes.push_back(No{});
    std::vector<WorkItem> stack;
    stack.reserve(64);
    WorkItem root{0, 0, n, 0, {}, {}};
    boundsOf(prims, 0, n, root.bounds, root.centroidBounds);
    stack.push_back(root);
    while (!stack.empty()) {
        const WorkItem item = stack.back();
        stack.pop_back();
        const uint32_t count = item.end - item.first;
        if (count <= static_cast<uint32_t>(maxLeaf) ||
            (item.depth >= kDeepLevel && count <= static_cast<uint32_t>(kMaxLeafSize))) {
            out.nodes[item.node] = nodeOf(alargarCaixa(item.bounds), item.first, count);
            continue;
        }

        const Split split = bestSplit(prims, item.first, item.end, item.centroidBounds);
        const uint32_t j = static_cast<uint32_t>(out.nodes.size());
        WorkItem left{j, item.first, item.first + count / 2, item.depth + 1, {}, {}};
        WorkItem right{j + 1, left.end, item.end, item.depth + 1, {}, {}};
        uint32_t leftCount = 0;
        if (split.axis >= 0) leftCount = partition(prims, item.first, item.end, split, left.centroidBounds,
                                                   right.centroidBounds);
        if (leftCount > 0 && leftCount < count) {
            left.end = right.first = item.first + leftCount;
            left.bounds = split.leftBounds;
            right.bounds = split.rightBounds;
        } else {
            // No split by area: the middle of the range, whatever lies there.
            boundsOf(prims, left.first, left.end, left.bounds, left.centroidBounds);
            boundsOf(prims, right.first, right.end, right.bounds, right.centroidBounds);
        }

        out.nodes.push_back(No{});
        out.nodes.push_back(No{});
        out.nodes[item.node] = nodeOf(alargarCaixa(item.bounds), j, 0);
        stack.push_back(right);
        stack.push_back(left);
    }
    out.order.resize(n);
    for (uint32_t k = 0; k < n; ++k) out.order[k] = prims[k].index;
    return out;
}

Modelo construirModelo(const std::vector<Triangulo>& triangles) {
    std::vector<Caixa> boxes(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) boxes[i] = caixaDoTriangulo(triangles[i]);
    Bvh bvh = construirBvh(boxes, 4);
    Modelo model;
    model.triangles.reserve(triangles.size());
    for (uint32_t p : bvh.order) model.triangles.push_back(triangles[p]);
    model.nodes = std::move(bvh.nodes);
    model.order = std::move(bvh.order);
    return model;
}

Bvh construirTlas(const std::vector<Instancia>& instances) {
    std::vector<Caixa> boxes(instances.size());
    for (size_t i = 0; i < instances.size(); ++i) boxes[i] = instances[i].worldBox;
    return construirBvh(boxes, 1);
}

void reajustarBvh(std::vector<No>& nodes, const std::vector<uint32_t>& order, const std::vector<Caixa>& boxes) {
    for (size_t i = nodes.size(); i-- > 0;) {
        No& node = nodes[i];
        if (node.count > 0) {
            Caixa box;
            const size_t end = std::min<size_t>(size_t{node.prim} + node.count, order.size());
            for (size_t k = node.prim; k < end; ++k) {
                if (order[k] >= boxes.size() || !caixaValida(boxes[order[k]])) continue;
                growBox(box, boxes[order[k]]);
            }
            const Caixa padded = alargarCaixa(box);
            node.min = padded.min;
            node.max = padded.max;
        } else if (node.prim > i && size_t{node.prim} + 1 < nodes.size()) {
            const Caixa box = boxUnion(boxOf(nodes[node.prim]), boxOf(nodes[node.prim + 1]));
            node.min = box.min;
            node.max = box.max;
        }
    }
}

void reajustarModelo(Modelo& model, const std::vector<Triangulo>& triangles) {
    if (triangles.size() != model.triangles.size()) {
        model = construirModelo(triangles);
        return;
    }
    std::vector<Caixa> boxes(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) boxes[i] = caixaDoTriangulo(triangles[i]);
    reajustarBvh(model.nodes, model.order, boxes);
    const size_t stored = std::min(model.order.size(), model.triangles.size());
    for (size_t i = 0; i < stored; ++i) {
        if (model.order[i] < triangles.size()) model.triangles[i] = triangles[model.order[i]];
    }
}

}  // namespace ovira::rt
