/*
 * Flattens models, instances and a top-level hierarchy into the single arrays of CenaGpu,
 * rewriting local links as global indices. Each model's nodes and triangles are appended in turn,
 * and the top level follows, so tlasRoot also marks where the model nodes end. deslocarIndices
 * relies on that boundary to move a packed set behind another one. The terrain is flattened
 * separately, into one list of floats.
 */
#include "gfx/rt/buffers_gpu.h"

#include <algorithm>

#include "gfx/rt/half.h"

namespace ovira::rt {

namespace {

void putV3(float* out, const V3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Each half is widened to an unsigned 32-bit value before the shift; as a promoted signed int, a
// half with its top bit set would not fit after moving up 16 bits.
uint32_t packUv(const std::array<float, 2>& uv) {
    return uint32_t{paraMeio(uv[0])} | (uint32_t{paraMeio(uv[1])} << 16);
}

// The braces zero the reserved words. A camada of -1 turns into 0xFFFFFFFF in the cast, the value
// that marks an opaque triangle.
Tri triOf(const Triangulo& t) {
    Tri out{};
    putV3(out.v0, t.v0);
    putV3(out.e1, t.e1);
    putV3(out.e2, t.e2);
    out.uv0 = packUv(t.uv0);
    out.uv1 = packUv(t.uv1);
    out.uv2 = packUv(t.uv2);
    out.camada = static_cast<uint32_t>(t.camada);
    return out;
}

// Row r of a column-major matrix: the three rotation entries, then the
// translation.
void putRow(float* out, const M4& m, int r) {
    // Row 1, for example, gathers elements 1, 5, 9 and 13.
    for (int c = 0; c < 4; ++c) out[c] = m.m[c * 4 + r];
}

// Appends nodes whose interior links move by nodeBase and whose leaves
// move by leafBase.
void appendNodes(std::vector<No>& out, const std::vector<No>& nodes, uint32_t nodeBase, uint32_t leafBase) {
    // Iterates over copies, so the source hierarchy keeps its local links. With nodeBase 100 and
    // leafBase 300, an interior link of 1 becomes 101 and a leaf starting at 8 becomes 308.
    for (No node : nodes) {
        node.prim += node.count == 0 ? nodeBase : leafBase;
        out.push_back(node);
    }
}

}  // namespace

void empacotar(const std::vector<Modelo>& models, const std::vector<Instancia>& instances, const Bvh& tlas,
               CenaGpu& out) {
    out = CenaGpu{};
    size_t nodeCount = tlas.nodes.size(), triangleCount = 0;
    for (const Modelo& model : models) {
        nodeCount += model.nodes.size();
        triangleCount += model.triangles.size();
    }
    out.nodes.reserve(nodeCount);
    out.triangles.reserve(triangleCount);

    std::vector<uint32_t> nodeBase(models.size());
    for (size_t m = 0; m < models.size(); ++m) {
        nodeBase[m] = static_cast<uint32_t>(out.nodes.size());
        // The triangle count is read before this model's triangles are appended, which makes it
        // the index of its first one.
        appendNodes(out.nodes, models[m].nodes, nodeBase[m], static_cast<uint32_t>(out.triangles.size()));
        for (const Triangulo& t : models[m].triangles) out.triangles.push_back(triOf(t));
    }

    // Without instances the models stay packed but tlasRoot remains -1.
    if (instances.empty() || tlas.nodes.empty()) return;
    const uint32_t tlasBase = static_cast<uint32_t>(out.nodes.size());
    // A top-level leaf's prim already is an instance slot.
    appendNodes(out.nodes, tlas.nodes, tlasBase, 0);
    out.tlasRoot = static_cast<int32_t>(tlasBase);
    out.instanceOrder = tlas.order;
    out.instances.reserve(tlas.order.size());
    for (uint32_t i : tlas.order) {
        // An order entry outside the list still takes up a zeroed, disabled slot. Skipping it
        // would shift every later record away from the slot that the top-level leaves name.
        Inst record{};
        if (i < instances.size()) {
            const Instancia& instance = instances[i];
            putRow(record.r0, instance.worldToObject, 0);
            putRow(record.r1, instance.worldToObject, 1);
            putRow(record.r2, instance.worldToObject, 2);
            // A model number outside the list is treated as no model: the
            // shader would otherwise descend into another model's nodes.
            if (instance.model >= 0 && static_cast<size_t>(instance.model) < models.size()) {
                record.root = nodeBase[size_t(instance.model)];
                record.bits = instance.enabled ? kInstEnabled : 0;
            }
        }
        out.instances.push_back(record);
    }
}

void deslocarIndices(CenaGpu& set, uint32_t nodeOffset, uint32_t triOffset, uint32_t instOffset) {
    // Nodes from the top-level root on have leaves that count instances; those before it count
    // triangles. The boundary is taken while tlasRoot is still local, and without a top level all
    // nodes belong to models.
    const size_t split = set.tlasRoot >= 0 ? static_cast<size_t>(set.tlasRoot) : set.nodes.size();
    for (size_t n = 0; n < set.nodes.size(); ++n) {
        No& node = set.nodes[n];
        if (node.count == 0) {
            node.prim += nodeOffset;
        } else {
            node.prim += n < split ? triOffset : instOffset;
        }
    }
    for (Inst& instance : set.instances) instance.root += nodeOffset;
    if (set.tlasRoot >= 0) set.tlasRoot += static_cast<int32_t>(nodeOffset);
}

// The layout fits kOffNivel only for 257 x 257 heights and complete levels: 66049 floats, then 2 x
// 65536 for the first level, which puts the second at 197121. Sizes are not checked here, and a
// shorter input moves everything after it forward.
std::vector<float> terrenoGpu(const Terreno& terrain) {
    std::vector<float> out;
    // The levels hold 256 x 256, 128 x 128 and so on down to 1 cell, 87381 in total, each with two
    // floats.
    out.reserve(terrain.heights.size() + 2 * 87381);
    out.insert(out.end(), terrain.heights.begin(), terrain.heights.end());
    const size_t levels = std::min({size_t{kTerrainLevels}, terrain.levelMin.size(), terrain.levelMax.size()});
    for (size_t k = 0; k < levels; ++k) {
        const size_t cells = std::min(terrain.levelMin[k].size(), terrain.levelMax[k].size());
        for (size_t c = 0; c < cells; ++c) {
            out.push_back(terrain.levelMin[k][c]);
            out.push_back(terrain.levelMax[k][c]);
        }
    }
    return out;
}

}  // namespace ovira::rt
