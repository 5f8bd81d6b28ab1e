/*
 * Turns the bytes of a model file into a BmdModel. loadBmd checks the signature and version; a
 * version 12 body is decoded and put behind a version 10 header, so both versions go through the
 * same parse. That parse reads header, meshes, actions and bones in file order, and the bones
 * depend on the actions because the summed key counts fix how much animation a bone stores. Reads
 * share one cursor with a sticky error, and the large blocks are measured against the remaining
 * bytes before their lists are sized.
 */
#include "data/bmd.h"

#include <algorithm>

#include "data/decoding.h"
#include "data/pacote.h"
#include "data/text.h"

namespace ovira::data {
namespace {

constexpr size_t kNameWidth = 32;
constexpr uint64_t kMaxBoneActions = uint64_t{1} << 24;

// The smallest number of bytes each element can take in the file: lists are
// reserved no larger than the bytes left could hold.
constexpr size_t kMinMeshBytes = 10 + kNameWidth;
// A 16-bit key count and the lock flag, for an action without locked positions.
constexpr size_t kMinActionBytes = 3;
// A dummy bone stores its flag byte and nothing else.
constexpr size_t kMinBoneBytes = 1;

uint32_t crcOf(const uint8_t* bytes, size_t length) { return qo::pacote::crc32(bytes, length, 0); }

// On a short read the cursor zero-fills the field, so the conversion never sees uninitialised
// bytes.
std::string readName(ByteCursor& in) {
    uint8_t field[kNameWidth];
    in.readBytes(field, sizeof field);
    return classicToUtf8(field, sizeof field);
}

std::array<float, 3> readVec3(ByteCursor& in) {
    std::array<float, 3> v;
    for (float& f : v) f = in.f32();
    return v;
}

// Sizes the list from keys before reading, so the caller must first check that keys x 12 bytes
// remain.
void readVec3List(ByteCursor& in, uint32_t keys, std::vector<float>& out) {
    out.resize(size_t{keys} * 3);
    for (float& f : out) f = in.f32();
}

bool readMesh(ByteCursor& in, BmdMesh& mesh) {
    const uint16_t vertexCount = in.u16();
    const uint16_t normalCount = in.u16();
    const uint16_t texCoordCount = in.u16();
    const uint16_t triangleCount = in.u16();
    mesh.texture = in.u16();
    if (in.failed()) return false;
    // Record sizes are fixed, so the rest of the mesh can be measured up front. With 3 vertices, 3
    // normals, 3 texture coordinates and 1 triangle it is 60 + 48 + 64 + 24 + 32 = 228 bytes. Past
    // this check the reads below cannot run short, and the resizes are backed by real data.
    const uint64_t needed = uint64_t{normalCount} * 20 + uint64_t{vertexCount} * 16 +
                            uint64_t{triangleCount} * 64 + uint64_t{texCoordCount} * 8 + kNameWidth;
    if (in.remaining() < needed) return false;

    // Kept so that the checksum runs over the raw records, including the two bytes skipped in each
    // vertex.
    const uint8_t* vertexBlock = in.here();
    mesh.vertices.resize(vertexCount);
    for (BmdVertex& v : mesh.vertices) {
        v.node = in.i16();
        in.skip(2);
        v.position = readVec3(in);
    }
    mesh.vertexCrc = crcOf(vertexBlock, size_t{vertexCount} * 16);

    mesh.normals.resize(normalCount);
    for (BmdNormal& n : mesh.normals) {
        n.node = in.i16();
        in.skip(2);
        n.normal = readVec3(in);
        n.bindVertex = in.i16();
        in.skip(2);
    }

    mesh.texCoords.resize(texCoordCount);
    for (auto& uv : mesh.texCoords) {
        uv.first = in.f32();
        uv.second = in.f32();
    }

    const size_t triangleStart = in.position();
    const uint8_t* triangleBlock = in.here();
    mesh.triangles.resize(triangleCount);
    for (size_t t = 0; t < triangleCount; ++t) {
        BmdTriangle& tri = mesh.triangles[t];
        // A triangle fills a 64-byte slot: the corner count at byte 0, then from byte 2 twelve
        // 16-bit indices ending at byte 26. The closing seek jumps the unread tail; without it the
        // next triangle's corner count would come from the middle of this slot.
        const size_t slot = triangleStart + t * 64;
        tri.polygon = in.u8();
        in.seek(slot + 2);
        for (int& i : tri.vertexIndex) i = in.i16();
        for (int& i : tri.normalIndex) i = in.i16();
        for (int& i : tri.texCoordIndex) i = in.i16();
        in.seek(slot + 64);
    }
    mesh.triangleCrc = crcOf(triangleBlock, size_t{triangleCount} * 64);

    mesh.textureName = readName(in);
    return !in.failed();
}

// Expects the version 10 layout, with the signature and version already checked, and starts behind
// those four bytes. Positions and checksums refer to this buffer, which for version 12 is the
// rebuilt one.
LoadResult parse(const uint8_t* buffer, size_t length, BmdModel& model) {
    ByteCursor in(buffer, length);
    in.seek(4);
    model.name = readName(in);
    const uint16_t meshCount = in.u16();
    const uint16_t boneCount = in.u16();
    const uint16_t actionCount = in.u16();
    if (in.failed()) return LoadResult::failure("bmd: truncated header");

    model.meshes.reserve(std::min<size_t>(meshCount, in.remaining() / kMinMeshBytes));
    for (size_t m = 0; m < meshCount; ++m) {
        // Added before it is read, so a truncated mesh stays in the model when the load fails.
        BmdMesh& mesh = model.meshes.emplace_back();
        if (!readMesh(in, mesh)) return LoadResult::failure("bmd: truncated mesh");
    }
    if (in.failed()) return LoadResult::failure("bmd: truncated meshes");

    const size_t actionsStart = in.position();
    model.actions.reserve(std::min<size_t>(actionCount, in.remaining() / kMinActionBytes));
    uint64_t keysBefore = 0;
    for (size_t a = 0; a < actionCount; ++a) {
        BmdAction& action = model.actions.emplace_back();
        action.keyCount = in.u16();
        // A running sum: actions with 5, 0 and 3 keys start at 0, 5 and 5.
        action.firstKey = keysBefore;
        keysBefore += action.keyCount;
        action.lockPositions = in.u8() != 0;
        if (action.lockPositions) {
            if (in.remaining() < uint64_t{action.keyCount} * 12) return LoadResult::failure("bmd: truncated action");
            readVec3List(in, action.keyCount, action.positions);
        }
    }
    if (in.failed()) return LoadResult::failure("bmd: truncated actions");

    // Widened first because two 16-bit counts multiplied as int could overflow. 4096 actions with
    // 4096 bones give exactly the limit and still pass.
    if (uint64_t{actionCount} * boneCount > kMaxBoneActions)
        return LoadResult::failure("bmd: implausible bone x action count");

    // Every bone that is not a dummy stores 24 bytes per key frame of the
    // model: checking them all at once fails where checking action by action
    // would, as every earlier action fits.
    uint64_t keysPerBone = 0;
    for (const BmdAction& action : model.actions) keysPerBone += action.keyCount;

    model.bones.reserve(std::min<size_t>(boneCount, in.remaining() / kMinBoneBytes));
    for (size_t b = 0; b < boneCount; ++b) {
        BmdBone& bone = model.bones.emplace_back();
        bone.dummy = in.u8() != 0;
        if (!in.failed() && !bone.dummy) {
            bone.name = readName(in);
            bone.parent = in.i16();
            if (!in.failed()) {
                // A key frame is six floats, 24 bytes. This must come before the resize, which
                // would otherwise allocate whatever the key counts claim.
                if (in.remaining() / 24 < keysPerBone) return LoadResult::failure("bmd: truncated bone animation");
                bone.keys.resize(static_cast<size_t>(keysPerBone) * 6);
                for (float& f : bone.keys) f = in.f32();
            }
        }
        if (in.failed()) return LoadResult::failure("bmd: truncated bones");
    }

    model.parsedBytes = in.position();
    // Covers the raw bytes from the first action to the end of the last bone, names and flags
    // included; bytes after that are left out.
    model.animationCrc = crcOf(buffer + actionsStart, in.position() - actionsStart);
    return LoadResult::success();
}

}  // namespace

// An action's block holds all its positions, then all its rotations. With actions of 5 and 3 keys,
// the second has firstKey 5 and starts at float 30: positions take 30 to 38 and rotations 39 to 47
// of 48. The span points into keys, so it is valid only while that list is neither resized nor
// destroyed.
std::span<const float> BmdBone::positions(const BmdAction& action) const {
    const uint64_t start = action.firstKey * 6;
    if (start + uint64_t{action.keyCount} * 6 > keys.size()) return {};
    return {keys.data() + start, size_t{action.keyCount} * 3};
}

std::span<const float> BmdBone::rotations(const BmdAction& action) const {
    const uint64_t start = action.firstKey * 6 + uint64_t{action.keyCount} * 3;
    // An action whose range does not fit, as with keys on a dummy bone, gives an empty span
    // instead of reading outside the list.
    if (start + uint64_t{action.keyCount} * 3 > keys.size()) return {};
    return {keys.data() + start, size_t{action.keyCount} * 3};
}

LoadResult loadBmd(const uint8_t* bytes, size_t length, BmdModel& model) {
    model = BmdModel{};
    // The length test comes first so that the four header bytes exist before they are read.
    if (length < 4 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[2] != 'D')
        return LoadResult::failure("bmd: not a BMD file");
    const int version = bytes[3];
    if (version != 10 && version != 12) return LoadResult::failure("bmd: unsupported version " + std::to_string(version));
    model.version = version;

    if (version == 10) {
        model.bufferSize = length;
        return parse(bytes, length, model);
    }

    if (length < 8) return LoadResult::failure("bmd: truncated v12 header");
    ByteCursor header(bytes, length);
    header.seek(4);
    const uint32_t stored = header.u32();
    // The stored length may promise more than the file holds: decode only
    // what is there and let the parse find where it runs short.
    const size_t bodyLength = std::min<uint64_t>(length - 8, stored);
    const std::vector<uint8_t> body = decodeChain(bytes + 8, bodyLength);
    std::vector<uint8_t> buffer;
    buffer.reserve(4 + body.size());
    // Stands in for the version 12 header, so that parse finds the name at offset 4 as in a
    // version 10 file; model.version still says 12.
    buffer.insert(buffer.end(), {'B', 'M', 'D', 10});
    buffer.insert(buffer.end(), body.begin(), body.end());
    // Measured on the decoded buffer, so it can be compared with parsedBytes.
    model.bufferSize = buffer.size();
    return parse(buffer.data(), buffer.size(), model);
}

}  // namespace ovira::data
