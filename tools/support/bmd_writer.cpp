/*
 * Turns a model in memory into the bytes of a model file. The whole body is laid out in one buffer
 * first, counts before the meshes, actions and bones they announce, because the version 12 header
 * needs the body's length and its scrambling runs over the body as a whole. The order and width of
 * the fields are the format itself, so a reader must walk them in the same sequence.
 */
#include "support/bmd_writer.h"

#include "data/classic_keys.h"
#include "support/bytes.h"

namespace ovira::test {

std::vector<uint8_t> encodeChain(const std::vector<uint8_t>& plain) {
    namespace k = ovira::data::keys;
    std::vector<uint8_t> out(plain.size());
    uint8_t chain = k::kChainStart;
    for (size_t i = 0; i < plain.size(); ++i) {
        // Each stored byte sets the chain value for the next, so the bytes must be taken in order,
        // and changing one plain byte alters all the stored bytes after it.
        out[i] = static_cast<uint8_t>(k::kChainTable[i % 16] ^ static_cast<uint8_t>(plain[i] + chain));
        chain = static_cast<uint8_t>(out[i] + k::kChainAddend);
    }
    return out;
}

std::vector<uint8_t> writeBmd(const ovira::data::BmdModel& model, int version) {
    Bytes b;
    b.fixed(model.name, 32);
    // Counts keep only their low 16 bits, so a list must stay below 65536 entries.
    b.u16(static_cast<uint32_t>(model.meshes.size()));
    b.u16(static_cast<uint32_t>(model.bones.size()));
    b.u16(static_cast<uint32_t>(model.actions.size()));
    for (const auto& m : model.meshes) {
        b.u16(static_cast<uint32_t>(m.vertices.size()));
        b.u16(static_cast<uint32_t>(m.normals.size()));
        b.u16(static_cast<uint32_t>(m.texCoords.size()));
        b.u16(static_cast<uint32_t>(m.triangles.size()));
        b.u16(m.texture);
        for (const auto& v : m.vertices) {
            b.u16(static_cast<uint16_t>(v.node)).zeros(2);
            for (float f : v.position) b.f32(f);
        }
        for (const auto& n : m.normals) {
            b.u16(static_cast<uint16_t>(n.node)).zeros(2);
            for (float f : n.normal) b.f32(f);
            b.u16(static_cast<uint16_t>(n.bindVertex)).zeros(2);
        }
        for (const auto& uv : m.texCoords) b.f32(uv.first).f32(uv.second);
        for (const auto& t : m.triangles) {
            b.u8(t.polygon).zeros(1);
            for (int i : t.vertexIndex) b.u16(static_cast<uint16_t>(i));
            for (int i : t.normalIndex) b.u16(static_cast<uint16_t>(i));
            for (int i : t.texCoordIndex) b.u16(static_cast<uint16_t>(i));
            b.zeros(38);
        }
        b.fixed(m.textureName, 32);
    }
    for (const auto& a : model.actions) {
        b.u16(a.keyCount).u8(a.lockPositions ? 1 : 0);
        // The flag just written tells a reader whether positions follow. They carry no count of
        // their own, so their number has to agree with keyCount.
        if (a.lockPositions)
            for (float f : a.positions) b.f32(f);
    }
    for (const auto& bone : model.bones) {
        b.u8(bone.dummy ? 1 : 0);
        if (bone.dummy) continue;
        b.fixed(bone.name, 32).u16(static_cast<uint16_t>(bone.parent));
        for (float f : bone.keys) b.f32(f);
    }

    Bytes file;
    file.raw(std::string_view("BMD", 3)).u8(static_cast<uint32_t>(version));
    if (version == 12) {
        // The chain keeps the length, so the plain body's size is also that of the scrambled one.
        file.u32(static_cast<uint32_t>(b.size())).raw(encodeChain(b.data()));
    } else {
        file.raw(b.data());
    }
    return file.data();
}

}  // namespace ovira::test
