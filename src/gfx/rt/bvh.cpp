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
int binOf(float centroid, float centroidMin, float scale) {
    const float x = (centroid - centroidMin) * scale;
    if (!(x >= 0.0f)) return 0;
    if (x >= static_cast<float>(kBins)) return kBins - 1;
    return std::min(static_cast<int>(x), kBins - 1);
}

struct WorkItem {
    uint32_t node;
    uint32_t first;
    uint32_t end;
    uint32_t depth;
};

struct Split {
    int axis = -1;
    int bin = 0;  // bins below it go left
    float centroidMin = 0;
    float scale = 0;
};

// The cheapest binned split of order[first .. end - 1]; axis -1 when no
// axis has a candidate. Ties keep the earlier axis, and within an axis the
// larger split bin. The three axes are binned in one pass over the range.
Split bestSplit(const std::vector<Caixa>& boxes, const std::vector<V3>& centroids, const std::vector<uint32_t>& order,
                uint32_t first, uint32_t end, const Caixa& centroidBounds) {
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

    std::array<std::array<Caixa, kBins>, 3> binBox;
    std::array<std::array<uint32_t, kBins>, 3> binCount{};
    for (uint32_t k = first; k < end; ++k) {
        const uint32_t p = order[k];
        const Caixa& box = boxes[p];
        for (int a = 0; a < 3; ++a) {
            if (!usable[a]) continue;
            const int b = binOf(axisValue(centroids[p], a), lo[a], scale[a]);
            growBox(binBox[a][b], box);
            ++binCount[a][b];
        }
    }

    float bestCost = 1e30f;
    for (int a = 0; a < 3; ++a) {
        if (!usable[a]) continue;
        std::array<float, kBins - 1> leftArea{};
        std::array<uint32_t, kBins - 1> leftCount{};
        Caixa left;
        uint32_t leftTotal = 0;
        for (int s = 0; s < kBins - 1; ++s) {
            growBox(left, binBox[a][s]);
            leftTotal += binCount[a][s];
            leftArea[s] = areaCaixa(left);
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
                               static_cast<float>(rightTotal) * areaCaixa(right);
            if (cost < bestCost) {
                bestCost = cost;
                best = Split{a, s, lo[a], scale[a]};
            }
        }
    }
    return best;
}

// Two cursors from both ends: an entry that belongs right is swapped with
// the rightmost unchecked entry that belongs left. Answers the left count.
uint32_t partition(const std::vector<V3>& centroids, std::vector<uint32_t>& order, uint32_t first, uint32_t end,
                   const Split& split) {
    auto goesLeft = [&](uint32_t p) {
        return binOf(axisValue(centroids[p], split.axis), split.centroidMin, split.scale) < split.bin;
    };
    uint32_t i = first, j = end;  // order[i .. j - 1] is unchecked
    while (i < j) {
        if (goesLeft(order[i])) {
            ++i;
            continue;
        }
        --j;
        while (i < j && !goesLeft(order[j])) --j;
        if (i >= j) break;
        std::swap(order[i], order[j]);
        ++i;
    }
    return i - first;
}

}  // namespace

bool caixaValida(const Caixa& box) { return finite(box.min) && finite(box.max); }

Caixa caixaDosPontos(const V3* points, size_t count) {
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

Caixa uniaoCaixas(const Caixa& a, const Caixa& b) {
    Caixa box = a;
    growBox(box, b);
    return box;
}

float areaCaixa(const Caixa& box) {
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
    return caixaDosPontos(corners, 3);
}

Caixa caixaDoModelo(const Modelo& model, const M4& m) {
    if (model.nodes.empty() || model.triangles.empty()) return kCaixaVazia;
    const No& root = model.nodes[0];
    V3 corners[8];
    for (int c = 0; c < 8; ++c) {
        const V3 corner{(c & 1) ? root.max.x : root.min.x, (c & 2) ? root.max.y : root.min.y,
                        (c & 4) ? root.max.z : root.min.z};
        corners[c] = gfx::transformPoint(m, corner);
    }
    return caixaDosPontos(corners, 8);
}

Bvh construirBvh(const std::vector<Caixa>& input, int maxLeaf) {
    maxLeaf = std::clamp(maxLeaf, 1, kFolhaMaxima);
    Bvh out;
    std::vector<Caixa> boxes(input.size());
    for (size_t i = 0; i < input.size(); ++i) boxes[i] = caixaValida(input[i]) ? input[i] : kCaixaVazia;
    const uint32_t n = static_cast<uint32_t>(boxes.size());
    out.order.resize(n);
    for (uint32_t i = 0; i < n; ++i) out.order[i] = i;
    if (n == 0) return out;

    std::vector<V3> centroids(n);
    for (uint32_t i = 0; i < n; ++i) centroids[i] = (boxes[i].min + boxes[i].max) * 0.5f;

    out.nodes.reserve(size_t{2} * n / static_cast<size_t>(std::max(maxLeaf - 1, 1)) + 2);
    out.nodes.push_back(No{});
    std::vector<WorkItem> stack;
    stack.reserve(64);
    stack.push_back({0, 0, n, 0});
    while (!stack.empty()) {
        const WorkItem item = stack.back();
        stack.pop_back();
        Caixa bounds, centroidBounds;
        for (uint32_t k = item.first; k < item.end; ++k) {
            const uint32_t p = out.order[k];
            growBox(bounds, boxes[p]);
            growPoint(centroidBounds, centroids[p]);
        }
        const uint32_t count = item.end - item.first;
        if (count <= static_cast<uint32_t>(maxLeaf) ||
            (item.depth >= kDeepLevel && count <= static_cast<uint32_t>(kFolhaMaxima))) {
            out.nodes[item.node] = nodeOf(alargarCaixa(bounds), item.first, count);
            continue;
        }

        const Split split = bestSplit(boxes, centroids, out.order, item.first, item.end, centroidBounds);
        uint32_t mid = item.first + count / 2;
        if (split.axis >= 0) {
            const uint32_t left = partition(centroids, out.order, item.first, item.end, split);
            if (left > 0 && left < count) mid = item.first + left;
        }

        const uint32_t j = static_cast<uint32_t>(out.nodes.size());
        out.nodes.push_back(No{});
        out.nodes.push_back(No{});
        out.nodes[item.node] = nodeOf(alargarCaixa(bounds), j, 0);
        stack.push_back({j + 1, mid, item.end, item.depth + 1});
        stack.push_back({j, item.first, mid, item.depth + 1});
    }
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
            const Caixa box = uniaoCaixas(boxOf(nodes[node.prim]), boxOf(nodes[node.prim + 1]));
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
