// Box figures on bones: the player body (skeleton and actions) with its
// parts per class, creatures, NPCs, weapons, armour and the map's objects.
#include "models.h"

#include <cmath>
#include <functional>

#include "content.h"
#include "data/bmd.h"
#include "support/bmd_writer.h"

namespace ovira::demo_data {

namespace {

using ovira::data::BmdAction;
using ovira::data::BmdBone;
using ovira::data::BmdMesh;
using ovira::data::BmdModel;
using V3 = std::array<float, 3>;

constexpr float kPi = 3.14159265f;

// ---- Meshes ----

// A box of half sizes h around c in the bone's frame, both texture
// coordinates spanning the whole picture on every face.
void addBox(BmdMesh& mesh, int bone, V3 c, V3 h) {
    const int first = static_cast<int>(mesh.vertices.size());
    for (int i = 0; i < 8; ++i) {
        const V3 p = {c[0] + ((i & 1) ? h[0] : -h[0]), c[1] + ((i & 2) ? h[1] : -h[1]),
                      c[2] + ((i & 4) ? h[2] : -h[2])};
        mesh.vertices.push_back({bone, p});
    }
    if (mesh.texCoords.empty()) mesh.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Corners of each face counter-clockwise seen from outside, and its normal.
    struct Face {
        std::array<int, 4> corners;
        V3 normal;
    };
    static constexpr Face kFaces[] = {
        {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}, {{0, 1, 5, 4}, {0, -1, 0}},
        {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},
    };
    for (const Face& f : kFaces) {
        const int normal = static_cast<int>(mesh.normals.size());
        mesh.normals.push_back({bone, f.normal, first + f.corners[0]});
        ovira::data::BmdTriangle quad;
        quad.polygon = 4;
        for (size_t k = 0; k < 4; ++k) {
            quad.vertexIndex[k] = first + f.corners[k];
            quad.normalIndex[k] = normal;
            quad.texCoordIndex[k] = static_cast<int>(k);
        }
        mesh.triangles.push_back(quad);
    }
}

BmdMesh& meshFor(BmdModel& model, const std::string& texture) {
    for (BmdMesh& m : model.meshes)
        if (m.textureName == texture) return m;
    BmdMesh mesh;
    mesh.textureName = texture;
    mesh.texture = static_cast<uint32_t>(model.meshes.size());
    model.meshes.push_back(std::move(mesh));
    return model.meshes.back();
}

}  // namespace

void box(BmdModel& model, const std::string& texture, int bone, V3 c, V3 h) {
    addBox(meshFor(model, texture), bone, c, h);
}

// ---- Skeletons and actions ----

void buildSkeleton(BmdModel& model, const std::vector<BoneSpec>& specs, int count,
                   const std::vector<int>& keyCounts, const Animator& animate) {
    model.actions.clear();
    for (int keys : keyCounts) {
        BmdAction action;
        action.keyCount = static_cast<uint32_t>(keys);
        model.actions.push_back(action);
    }
    model.bones.assign(static_cast<size_t>(count), BmdBone{});
    for (int b = 0; b < count; ++b) {
        BmdBone& bone = model.bones[static_cast<size_t>(b)];
        bone.name = "Osso" + std::to_string(b);
        bone.parent = b == 0 ? -1 : 0;
    }
    for (const BoneSpec& s : specs) {
        BmdBone& bone = model.bones[static_cast<size_t>(s.index)];
        bone.name = s.name;
        bone.parent = s.parent;
    }
    for (int b = 0; b < count; ++b) {
        V3 rest{};
        for (const BoneSpec& s : specs)
            if (s.index == b) rest = s.rest;
        BmdBone& bone = model.bones[static_cast<size_t>(b)];
        for (size_t a = 0; a < keyCounts.size(); ++a) {
            const int keys = keyCounts[a];
            std::vector<Pose> poses;
            for (int k = 0; k < keys; ++k) poses.push_back(animate(static_cast<int>(a), k, b));
            for (const Pose& p : poses)
                for (size_t i = 0; i < 3; ++i) bone.keys.push_back(rest[i] + p.offset[i]);
            for (const Pose& p : poses)
                for (float r : p.rotation) bone.keys.push_back(r);
        }
    }
}

namespace {

// A wave of n keys: sin of the key's phase.
float wave(int key, int keys, float shift = 0) { return std::sin(2 * kPi * (static_cast<float>(key) / keys + shift)); }

// ---- The player body ----

enum Bone : int {
    kRoot = 0, kHips = 1, kWaist = 2, kChest = 3, kNeck = 4, kThighR = 5, kShinR = 6, kFootR = 7,
    kThighL = 8, kShinL = 9, kFootL = 10, kHead = 19, kShoulderR = 30, kElbowR = 31, kHandR = 33,
    kShoulderBlades = 26, kHeadTop = 34, kShoulderL = 39, kElbowL = 40, kHandL = 42, kCape = 46, kBack = 47,
    kBoneCount = 48,
};

const std::vector<BoneSpec>& humanBones() {
    static const std::vector<BoneSpec> bones = {
        {kRoot, "Raiz", -1, {0, 0, 0}},          {kHips, "Bacia", kRoot, {0, 0, 92}},
        {kWaist, "Cintura", kHips, {0, 0, 20}},  {kChest, "Peito", kWaist, {0, 0, 26}},
        {kNeck, "Pescoco", kChest, {0, 0, 20}},  {kHead, "Cabeca", kNeck, {0, 0, 6}},
        {kHeadTop, "Topo", kHead, {0, 0, 28}},   {kThighR, "CoxaD", kHips, {0, -11, -4}},
        {kShinR, "CanelaD", kThighR, {0, 0, -44}}, {kFootR, "PeD", kShinR, {0, 0, -42}},
        {kThighL, "CoxaE", kHips, {0, 11, -4}},  {kShinL, "CanelaE", kThighL, {0, 0, -44}},
        {kFootL, "PeE", kShinL, {0, 0, -42}},    {kShoulderR, "OmbroD", kChest, {0, -23, 14}},
        {kElbowR, "CotoveloD", kShoulderR, {0, 0, -30}}, {kHandR, "MaoD", kElbowR, {0, 0, -28}},
        {kShoulderL, "OmbroE", kChest, {0, 23, 14}}, {kElbowL, "CotoveloE", kShoulderL, {0, 0, -30}},
        {kHandL, "MaoE", kElbowL, {0, 0, -28}},  {kBack, "Costas", kChest, {-14, 0, 6}},
        {kCape, "Capa", kChest, {-16, 0, 12}},   {kShoulderBlades, "Espaduas", kChest, {-11, 5, 22}},
    };
    return bones;
}

// What the player's actions show: walking, attacking, falling or standing.
enum class Motion { kStand, kWalk, kAttack, kFall };

Motion playerMotion(int action) {
    if ((action >= 13 && action <= 33) || action == 73 || action == 75 || action == 97 || action == 98)
        return Motion::kWalk;
    if ((action >= 34 && action <= 55) || action == 80 || action == 99 || action == 102 || action == 103 ||
        action >= 150)
        return Motion::kAttack;
    if (action >= 110 && action <= 113) return Motion::kFall;
    return Motion::kStand;
}

// Actions of the player body: every number the game's rules name.
constexpr int kPlayerActions = 165;

int motionKeys(Motion m) { return m == Motion::kWalk ? 8 : m == Motion::kAttack ? 6 : m == Motion::kFall ? 5 : 4; }

Pose humanPose(Motion motion, int key, int bone) {
    const int keys = motionKeys(motion);
    Pose p;
    const float s = wave(key, keys);
    switch (motion) {
    case Motion::kStand:
        if (bone == kChest) p.rotation = {0, 0.03f * s, 0};
        if (bone == kShoulderR || bone == kShoulderL) p.rotation = {bone == kShoulderR ? -0.12f : 0.12f, 0.04f * s, 0};
        break;
    case Motion::kWalk:
        if (bone == kThighR) p.rotation = {0, -0.55f * s, 0};
        if (bone == kThighL) p.rotation = {0, 0.55f * s, 0};
        if (bone == kShinR) p.rotation = {0, 0.35f * (1 + s), 0};
        if (bone == kShinL) p.rotation = {0, 0.35f * (1 - s), 0};
        if (bone == kShoulderR) p.rotation = {-0.1f, 0.45f * s, 0};
        if (bone == kShoulderL) p.rotation = {0.1f, -0.45f * s, 0};
        if (bone == kHips) p.offset = {0, 0, 2.5f * std::fabs(s)};
        break;
    case Motion::kAttack: {
        // Raise the weapon arm back and over, then strike forward.
        static constexpr float kSwing[] = {0.0f, 1.2f, 2.4f, -0.6f, -1.1f, -0.3f};
        static constexpr float kLean[] = {0.0f, -0.1f, -0.15f, 0.2f, 0.25f, 0.1f};
        const size_t k = static_cast<size_t>(key);
        if (bone == kShoulderR) p.rotation = {-0.2f, -kSwing[k], 0};
        if (bone == kElbowR) p.rotation = {0, -0.3f * std::fabs(kSwing[k]), 0};
        if (bone == kWaist) p.rotation = {0, kLean[k], 0};
        if (bone == kThighR) p.rotation = {0, -0.3f, 0};
        if (bone == kThighL) p.rotation = {0, 0.3f, 0};
        break;
    }
    case Motion::kFall: {
        const float t = static_cast<float>(key) / static_cast<float>(keys - 1);
        if (bone == kRoot) p.rotation = {0, -1.5f * t, 0};
        if (bone == kHips) p.offset = {0, 0, -70 * t};
        break;
    }
    }
    // A cape hangs from this bone along its -y axis, its top edge along z:
    // turned a quarter about x, they point down and across the back.
    if (bone == kCape) p.rotation = {kPi / 2, 0, 0};
    // A guild member's mark hangs on this bone: its middle 20 along the
    // bone's x axis, -5 along y and -10 along z, its face turned toward -z.
    // Turned a quarter about y (x down, z forward), the bone puts the mark on
    // the cape between the shoulder blades, ten units behind the back, its
    // face turned backward.
    if (bone == kShoulderBlades) p.rotation = {0, kPi / 2, 0};
    return p;
}

void humanSkeleton(BmdModel& model, int actionCount, const std::function<Motion(int)>& motionOf) {
    std::vector<int> keys;
    for (int a = 0; a < actionCount; ++a) keys.push_back(motionKeys(motionOf(a)));
    buildSkeleton(model, humanBones(), kBoneCount, keys,
                  [&motionOf](int action, int key, int bone) { return humanPose(motionOf(action), key, bone); });
}

// ---- Body parts (meshes on the player's bones) ----

enum class Part { kHead, kBody, kLegs, kHands, kFeet };

// Adds the boxes of one part: skin shows where no cloth covers it.
void addPart(BmdModel& model, Part part, const std::string& cloth, const std::string& skin, bool worn) {
    switch (part) {
    case Part::kHead:
        box(model, skin, kHead, {1, 0, 13}, {9, 8.5f, 11});
        box(model, skin, kHead, {9.5f, 0, 15}, {1.5f, 6, 2.5f});  // the face looks forward
        if (worn) {
            box(model, cloth, kHead, {0, 0, 21}, {11, 10, 6});
            box(model, cloth, kHead, {-2, 0, 10}, {9, 10.5f, 8});
        } else {
            box(model, cloth, kHead, {-1, 0, 23}, {10, 9.5f, 3.5f});  // hair of the class's colour
        }
        break;
    case Part::kBody:
        box(model, cloth, kWaist, {0, 0, 12}, {10, 15, 13});
        box(model, cloth, kChest, {0, 0, 8}, {11, 19, 12});
        box(model, worn ? cloth : skin, kShoulderR, {0, 0, -14}, {5.5f, 5.5f, 15});
        box(model, worn ? cloth : skin, kShoulderL, {0, 0, -14}, {5.5f, 5.5f, 15});
        if (worn) {
            box(model, cloth, kShoulderR, {0, -2, 0}, {8, 7, 5});
            box(model, cloth, kShoulderL, {0, 2, 0}, {8, 7, 5});
        }
        break;
    case Part::kLegs:
        box(model, cloth, kHips, {0, 0, -2}, {9.5f, 16, 9});
        box(model, cloth, kThighR, {0, 0, -22}, {6.5f, 6.5f, 23});
        box(model, cloth, kThighL, {0, 0, -22}, {6.5f, 6.5f, 23});
        break;
    case Part::kHands:
        box(model, worn ? cloth : skin, kElbowR, {0, 0, -14}, {4.5f, 4.5f, 14});
        box(model, worn ? cloth : skin, kElbowL, {0, 0, -14}, {4.5f, 4.5f, 14});
        box(model, skin, kHandR, {0, 0, -5}, {4, 4, 5});
        box(model, skin, kHandL, {0, 0, -5}, {4, 4, 5});
        break;
    case Part::kFeet:
        box(model, worn ? cloth : skin, kShinR, {0, 0, -21}, {5.5f, 5.5f, 21});
        box(model, worn ? cloth : skin, kShinL, {0, 0, -21}, {5.5f, 5.5f, 21});
        box(model, cloth, kFootR, {4, 0, -3}, {9, 5, 3});
        box(model, cloth, kFootL, {4, 0, -3}, {9, 5, 3});
        break;
    }
}

BmdModel partModel(const std::string& name, Part part, const std::string& cloth, const std::string& skin, bool worn) {
    BmdModel model;
    model.version = 10;
    model.name = name;
    addPart(model, part, cloth, skin, worn);
    return model;
}

// ---- Creatures ----

// Creature actions: 0 and 1 stand, 2 walk, 3 and 4 attack, 5 recoil, 6 fall,
// 7 to 9 further attacks.
constexpr int kCreatureActions = 10;

Pose creaturePose(const CreatureShape& shape, int action, int key, int bone) {
    Pose p;
    const int legBones = 2 * shape.legPairs;
    const bool leg = bone >= 3 && bone < 3 + legBones;
    const int side = leg ? ((bone - 3) % 2 == 0 ? 1 : -1) : 0;
    const int pair = leg ? (bone - 3) / 2 : 0;
    switch (action) {
    case 2:
        if (leg) p.rotation = {0, 0.5f * side * wave(key, 8, 0.25f * pair), 0};
        if (bone == 1) p.offset = {0, 0, 2 * std::fabs(wave(key, 8))};
        break;
    case 3: case 4: case 7: case 8: case 9: {
        static constexpr float kLunge[] = {0, -6, -10, 14, 20, 6};
        if (bone == 1) p.offset = {kLunge[key], 0, 0};
        if (bone == 2) p.rotation = {0, key == 3 || key == 4 ? 0.5f : -0.2f, 0};
        break;
    }
    case 5:
        if (bone == 1) p.offset = {-8.0f * (key == 1 ? 1 : 0), 0, 0};
        break;
    case 6: {
        const float t = static_cast<float>(key) / 4.0f;
        if (bone == 1) {
            p.rotation = {kPi * t, 0, 0};
            p.offset = {0, 0, -shape.height * 0.6f * t};
        }
        break;
    }
    default:
        if (bone == 2) p.rotation = {0, 0.08f * wave(key, 4), 0};
        break;
    }
    return p;
}

}  // namespace

BmdModel creatureModel(const CreatureShape& shape, const std::string& skin, const std::string& shell,
                       const std::string& eyes) {
    BmdModel model;
    model.version = 10;
    model.name = shape.name;
    std::vector<BoneSpec> specs = {{0, "Raiz", -1, {0, 0, 0}},
                                   {1, "Corpo", 0, {0, 0, shape.height}},
                                   {2, "Cabeca", 1, {shape.body[0] + shape.head[0] * 0.6f, 0, shape.body[2] * 0.3f}}};
    const int legBones = 2 * shape.legPairs;
    static const char* const kLegNames[] = {"Perna1", "Perna2", "Perna3", "Perna4", "Perna5", "Perna6"};
    for (int i = 0; i < legBones; ++i) {
        const int pair = i / 2;
        const float along = shape.legPairs == 1 ? 0
                                                : shape.body[0] * (0.7f - 1.4f * static_cast<float>(pair) /
                                                                              static_cast<float>(shape.legPairs - 1));
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * shape.legSpread;
        specs.push_back({3 + i, kLegNames[i], 1, {along, side, -shape.body[2] * 0.5f}});
    }
    static constexpr int kKeys[kCreatureActions] = {4, 4, 8, 6, 6, 3, 5, 6, 6, 6};
    const std::vector<int> keys(std::begin(kKeys), std::end(kKeys));
    buildSkeleton(model, specs, 3 + legBones, keys,
                  [&shape](int action, int key, int bone) { return creaturePose(shape, action, key, bone); });
    box(model, shell, 1, {0, 0, 0}, shape.body);
    const V3& b = shape.body;
    box(model, skin, 1, {0, 0, -b[2] * 0.7f}, {b[0] * 0.8f, b[1] * 0.8f, b[2] * 0.4f});
    box(model, skin, 2, {shape.head[0] * 0.5f, 0, 0}, shape.head);
    box(model, eyes, 2, {shape.head[0] * 1.5f, shape.head[1] * 0.5f, shape.head[2] * 0.4f}, {1.5f, 2.5f, 2.5f});
    box(model, eyes, 2, {shape.head[0] * 1.5f, -shape.head[1] * 0.5f, shape.head[2] * 0.4f}, {1.5f, 2.5f, 2.5f});
    if (shape.hornLength > 0)
        box(model, shell, 2, {shape.head[0] * 1.2f + shape.hornLength * 0.5f, 0, shape.head[2]},
            {shape.hornLength * 0.5f, 2, 2});
    for (int i = 0; i < legBones; ++i) {
        const float out = (i % 2 == 0 ? 1.0f : -1.0f) * 3.0f;
        box(model, skin, 3 + i, {0, out, -shape.legLength * 0.5f}, {3, 3, shape.legLength * 0.5f});
    }
    return model;
}

namespace {

// The raven: a body and head with two wings that beat on actions 1 and 2
// (0 sits still), and enough bones for the points the game asks for (the
// beak on bone 6).
BmdModel ravenModel() {
    BmdModel model;
    model.version = 10;
    model.name = "Corvo";
    const std::vector<BoneSpec> specs = {
        {0, "Raiz", -1, {0, 0, 0}},       {1, "Corpo", 0, {0, 0, 0}},       {2, "Cabeca", 1, {22, 0, 10}},
        {3, "AsaD", 1, {0, -10, 6}},       {4, "AsaE", 1, {0, 10, 6}},       {5, "Cauda", 1, {-24, 0, 0}},
        {6, "Bico", 2, {10, 0, 0}},
    };
    const std::vector<int> keys = {2, 6, 4};
    buildSkeleton(model, specs, 8, keys, [](int action, int key, int bone) {
        Pose p;
        if (action == 0 || (bone != 3 && bone != 4)) return p;
        const float beat = 0.9f * wave(key, action == 1 ? 6 : 4);
        p.rotation = {bone == 3 ? beat : -beat, 0, 0};
        return p;
    });
    box(model, "Corvo.tga", 1, {0, 0, 0}, {20, 9, 9});
    box(model, "Corvo.tga", 2, {0, 0, 0}, {8, 7, 7});
    box(model, "CorvoOlho.tga", 2, {7, 4, 3}, {2, 2, 2});
    box(model, "CorvoOlho.tga", 2, {7, -4, 3}, {2, 2, 2});
    box(model, "Corvo.tga", 3, {0, -28, 0}, {14, 28, 2});
    box(model, "Corvo.tga", 4, {0, 28, 0}, {14, 28, 2});
    box(model, "Corvo.tga", 5, {-8, 0, 0}, {10, 8, 2});
    return model;
}

}  // namespace

// ---- Single-bone models: weapons, armour on the ground, objects ----

BmdModel rigidModel(const std::string& name) {
    BmdModel model;
    model.version = 10;
    model.name = name;
    buildSkeleton(model, {{0, "Raiz", -1, {0, 0, 0}}}, 1, {1}, [](int, int, int) { return Pose{}; });
    return model;
}

std::vector<uint8_t> bmd(const BmdModel& model, int version) { return ovira::test::writeBmd(model, version); }

// ---- Textures ----

void texture(Output& out, const std::string& path, Rgba colour, uint32_t seed, int side) {
    out.data(wrappedPath(path), wrappedPicture(path, side, side, clothPixels(side, colour, seed)));
}

// Each class's colours: cloth of the bare body, hair.
constexpr Rgba kClassCloth[kSampleClasses] = {
    {70, 90, 170, 255}, {170, 60, 50, 255}, {60, 140, 70, 255}, {150, 120, 40, 255},
    {110, 60, 140, 255}, {50, 130, 140, 255}, {160, 90, 40, 255},
};
constexpr Rgba kSkin = {222, 176, 140, 255};
constexpr Rgba kCapeCloth = {30, 70, 190, 255};

// Every fixed texture of the figures and props, by its data path.
namespace {

struct NamedColour {
    const char* file;
    Rgba colour;
};

const NamedColour kTextures[] = {
    {"Player/Pele.tga", kSkin},
    {"Player/Lona.tga", {224, 184, 40, 255}},
    {"Player/Couro.tga", {120, 72, 36, 255}},
    {"Item/Aco.tga", {190, 196, 206, 255}},
    {"Item/Madeira.tga", {120, 80, 44, 255}},
    {"Item/Brasa.tga", {230, 110, 30, 255}},
    {"Item/Osso.tga", {225, 215, 190, 255}},
    {"Item/Vidro.tga", {200, 30, 40, 255}},
    {"Item/Papel.tga", {228, 214, 170, 255}},
    {"Monster/Carapaca.tga", {150, 40, 30, 255}},
    {"Monster/Ventre.tga", {60, 30, 30, 255}},
    {"Monster/Olho.tga", {255, 230, 60, 255}},
    {"Monster/Chapeu.tga", {200, 70, 150, 255}},
    {"Monster/Talo.tga", {230, 220, 200, 255}},
    {"Monster/Musgo.tga", {90, 150, 60, 255}},
    {"Item/Ajudante.tga", {120, 220, 255, 255}},
    {"Item/AjudanteOlho.tga", {30, 30, 60, 255}},
    {"Npc/Pele.tga", kSkin},
    {"Npc/Avental.tga", {90, 70, 60, 255}},
    {"Npc/Farda.tga", {40, 70, 130, 255}},
    {"Object1/Casca.tga", {96, 66, 40, 255}},
    {"Object1/Folhas.tga", {48, 120, 50, 255}},
    {"Object1/FolhasOutono.tga", {190, 120, 40, 255}},
    {"Object1/Pedra.tga", {130, 128, 122, 255}},
    {"Object1/Parede.tga", {210, 196, 160, 255}},
    {"Object1/Telhado.tga", {150, 60, 40, 255}},
    {"Object1/Tabua.tga", {140, 100, 60, 255}},
    {"Logo/Mar.tga", {40, 80, 130, 255}},
    {"Logo/Ceu.tga", {120, 150, 190, 255}},
    {"Logo/Casco.tga", {90, 60, 36, 255}},
    {"Logo/Vela.tga", {226, 218, 196, 255}},
    {"Logo/Ouro.tga", {214, 170, 70, 255}},
    {"Logo/Serra.tga", {70, 84, 96, 255}},
    {"Logo/Laje.tga", {116, 108, 128, 255}},
    {"Object1/Casco.tga", {90, 60, 36, 255}},
    {"Object25/Rocha.tga", {96, 104, 112, 255}},
    {"Object25/Tabuas.tga", {150, 112, 70, 255}},
    {"Object25/Vela.tga", {236, 228, 206, 255}},
    {"Object25/BoiaRubra.tga", {226, 36, 150, 255}},
    {"Object25/BoiaClara.tga", {240, 240, 236, 255}},
    {"Object25/Caixote.tga", {176, 128, 60, 255}},
    {"Object25/Torre.tga", {180, 170, 150, 255}},
    {"Object25/Lanterna.tga", {255, 214, 120, 255}},
    {"Object12/Braseiro.tga", {84, 80, 78, 255}},
    {"Object12/Brasas.tga", {255, 120, 40, 255}},
    {"Monster/Cinza.tga", {40, 200, 220, 255}},
    {"Monster/Lume.tga", {210, 50, 230, 255}},
    {"Monster/Fagulha.tga", {235, 80, 20, 255}},
    {"Monster/FagulhaDorso.tga", {90, 20, 10, 255}},
    {"Item/Mares.tga", {70, 60, 50, 255}},
    {"Item/Safira.tga", {50, 70, 250, 255}},
    {"Item/Candeia.tga", {210, 140, 40, 255}},
    {"Object1/Pena.tga", {70, 64, 58, 255}},
    {"Object1/Bico.tga", {230, 170, 40, 255}},
    {"Object1/Escama.tga", {200, 120, 60, 255}},
    {"Object12/Corvo.tga", {24, 22, 30, 255}},
    {"Item/Montaria.tga", {40, 220, 170, 255}},
    {"Item/Crina.tga", {20, 90, 70, 255}},
    {"Item/Catavento.tga", {250, 30, 250, 255}},
    {"Skill/Corvo.tga", {150, 40, 230, 255}},
    {"Skill/CorvoOlho.tga", {255, 60, 40, 255}},
    {"Skill/Flecha.tga", {0, 255, 255, 255}},
    {"Item/Ardosia.tga", {60, 64, 72, 255}},
    {"Item/Vagalume_R.tga", {60, 80, 30, 255}},
    // The straw mask's face, hair and helper block: a loud blue the ground
    // never shows.
    {"Item/Palha.tga", {200, 170, 90, 255}},
    {"Item/skinPalha.tga", {20, 40, 255, 255}},
    {"Item/hairPalha.tga", {20, 40, 255, 255}},
    {"Item/hidPalha.tga", {20, 40, 255, 255}},
    {"Item/Globo.tga", {255, 50, 190, 255}},
};

std::string classTexture(int cls) {
    char name[32];
    std::snprintf(name, sizeof name, "Traje%02d.tga", cls + 1);
    return name;
}

const char* const kPartNames[] = {"Cabeca", "Tronco", "Pernas", "Maos", "Pes"};

}  // namespace

const std::vector<SampleItem>& sampleItems() {
    static const std::vector<SampleItem> items = {
        {3, "L\xE2mina de Brasa", "Item/LaminaBrasa.bmd", 0, 1, 3, false, 9, 15, 0, 1, 900},
        {1, "Adaga de Osso", "Item/AdagaOsso.bmd", 0, 1, 2, false, 5, 9, 0, 1, 400},
        // A blade with a weighted vane that turns around it: the model's own
        // animation, which the hand that holds it plays.
        {2, "L\xE2mina do Catavento", "Item/LaminaCatavento.bmd", 0, 1, 3, false, 8, 13, 0, 1, 1000},
        // A blade whose level puts a flare on the hand that swings it.
        {4, "L\xE2mina de Orvalho", "Item/LaminaOrvalho.bmd", 0, 1, 3, false, 10, 16, 0, 1, 1100},
        // A blade the item glow table knows (model 510): its second mesh,
        // the amber blade, burns bright in the hand and on the ground.
        {5, "L\xE2mina de Candeia", "Item/LaminaCandeia.bmd", 0, 1, 3, false, 11, 17, 0, 1, 1300},
        // A staff the item glow table knows (model 672): its globe (mesh 1)
        // takes its light from whoever draws it, flickering in the world
        // and half bright on the character list, as an icon and on the
        // ground.
        {167, "Cajado do Globo", "Item/CajadoGlobo.bmd", 0, 1, 4, false, 7, 12, 0, 1, 1400},
        {33, "Machado de Seixo", "Item/MachadoSeixo.bmd", 0, 2, 3, true, 14, 22, 0, 10, 1500},
        // A bow for the left hand and its arrows for the right.
        {128, "Arco de Teixo", "Item/ArcoTeixo.bmd", 1, 2, 3, false, 8, 14, 0, 1, 800},
        {143, "Feixe de Flechas", "Item/FeixeFlechas.bmd", 0, 1, 2, false, 0, 0, 0, 1, 50},
        // A bow whose shot is a swarm of sparks that strikes what it reaches.
        {145, "Arco da Colmeia", "Item/ArcoColmeia.bmd", 1, 2, 3, false, 9, 15, 0, 1, 1200},
        // The smith's shield and jerkin (her shop's fourth and fifth wares).
        {193, "Escudo de T\xE1""buas", "Item/EscudoTabuas.bmd", 1, 2, 2, false, 0, 0, 9, 1, 800},
        {192, "Broquel de Vime", "Item/BroquelVime.bmd", 1, 2, 2, false, 0, 0, 6, 1, 600},
        {224, "Capuz de Lona", "Player/CapuzLona.bmd", 2, 2, 2, false, 0, 0, 3, 1, 300},
        {256, "Gib\xE3o de Lona", "Player/GibaoLona.bmd", 3, 2, 3, false, 0, 0, 6, 1, 500},
        {257, "Gib\xE3o de Couro Cru", "Player/GibaoCouro.bmd", 3, 2, 3, false, 0, 0, 9, 1, 900},
        {288, "Cal\xE7""as de Lona", "Player/CalcasLona.bmd", 4, 2, 2, false, 0, 0, 4, 1, 400},
        {320, "Luvas de Lona", "Player/LuvasLona.bmd", 5, 2, 2, false, 0, 0, 2, 1, 250},
        {352, "Botas de Lona", "Player/BotasLona.bmd", 6, 2, 2, false, 0, 0, 2, 1, 250},
        // The smith's provisions: a loaf to eat and two draughts, each sold
        // as a stack of ten.
        {448, "Broa de Milho", "Item/BroaMilho.bmd", 255, 1, 1, false, 0, 0, 0, 1, 30, 10},
        {449, "Ampola Rubra", "Item/AmpolaRubra.bmd", 255, 1, 1, false, 0, 0, 0, 1, 40, 10},
        {450, "Cantil Rubro", "Item/CantilRubro.bmd", 255, 1, 1, false, 0, 0, 0, 1, 80, 10},
        {451, "Frasco Rubro", "Item/FrascoRubro.bmd", 255, 1, 1, false, 0, 0, 0, 1, 20},
        {480, "Pergaminho de Fa\xEDsca", "Item/PergaminhoFaisca.bmd", 255, 1, 2, false, 0, 0, 0, 1, 80},
        // Shows a model of its own at +0 and at +2 (sampleVariants).
        {460, "Orbe das Mar\xE9s", "Item/OrbeMares.bmd", 255, 1, 1, false, 0, 0, 0, 1, 700},
        // A slate tablet beside a bright stone (its texture name carries the
        // R letter); it lies flat on the ground, the stone facing the sky.
        {475, "Pedra de Vagalume", "Item/PedraVagalume.bmd", 255, 1, 1, false, 0, 0, 0, 1, 300},
        // A straw mask shaped on a face: its face, hair and helper block
        // (texture names beginning "skin", "hair" and "hid") belong to a
        // wearer, so on the ground only the straw shows.
        {476, "M\xE1scara de Palha", "Item/MascaraPalha.bmd", 255, 1, 1, false, 0, 0, 0, 1, 200},
    };
    static const std::vector<SampleItem> withWings = [] {
        std::vector<SampleItem> all = items;
        for (const SampleItem& wings : sampleWings()) all.push_back(wings);
        return all;
    }();
    return withWings;
}

const std::vector<SampleVariant>& sampleVariants() {
    static const std::vector<SampleVariant> variants = {
        {1057, "Item/OrbeCheio.bmd"},
        {1058, "Item/OrbeMinguante.bmd"},
    };
    return variants;
}

const std::vector<SampleActor>& sampleActors() {
    static const std::vector<SampleActor> actors = {
        // Body 323: they bleed, leave stains where they die and fall by the
        // rules of a classic body (death action 6).
        {0, false, "Cogumelo Andante", "Monster/Cogumelo.bmd", "1.0", 323},
        {2, false, "Lesma de Musgo", "Monster/Lesma.bmd", "1.0", 323},
        {3, false, "Besouro de Brasa", "Monster/Besouro.bmd", "1.0", 323},
        // Body 374 keeps a grey light of its own whatever the ground;
        // body 228 glows and dims in a slow pulse.
        {60, false, "Sentinela de Cinza", "Monster/Sentinela.bmd", "1.0", 374},
        {61, false, "Lanterna de Pedra", "Monster/Lanterna.bmd", "1.0", 228},
        // Body 339: a glow on its seventh bone and embers around it.
        {4, false, "Besouro Fulgurante", "Monster/Besouro.bmd", "1.2", 339},
        // Body 330 under a monster number of the spark-throwing kind: sparks
        // fly from its bones every step and a flickering red light goes
        // with it.
        {8, false, "Verme de Brasa", "Monster/Verme.bmd", "1.0", 330},
        // Its attack throws fire from its weapon bones at its target on
        // every step of the attack.
        {37, false, "Fagulha Rubra", "Monster/Fagulha.bmd", "1.0", 323},
        // Fights with spinning bolts from both weapon bones; its skill 50
        // opens with a flash at its feet.
        {89, false, "Fagulha Espiral", "Monster/Fagulha.bmd", "1.0", 323},
        // Follows the rules of the great horned boss body: its stomp
        // flashes once and its left hand glows while it lasts.
        {62, false, "Chifrudo de Cinzas", "Monster/Chifrudo.bmd", "1.0", 406},
        // A great horned one drawn by the passes of boss body 403: a green
        // sheen scrolls over its shell and its eyes burn.
        {63, false, "Colosso Esmeraldino", "Monster/Chifrudo.bmd", "1.6", 403},
        // The ember-handed boss (chefe.cpp makes its model).
        basaltTyrant(),
        // The wall a player summons (head 1F names its owner): it drops into
        // place with debris (tempestade.cpp makes its model).
        {153, false, "Muralha de %s", "Monster/Muralha.bmd", "1.0"},
        {251, true, "Ferreira Ilda", "Npc/Ferreira.bmd", "1.0"},
        {253, true, "Guarda Otavio", "Npc/Guarda.bmd", "1.0"},
        // The pet trainer of the demo's runs ("--demo-treinador 252").
        {252, true, "Domadora Brisa", "Npc/Ferreira.bmd", "1.0"},
        // Body 349: at the end of its death motion it bursts into shards and
        // is seen no more.
        {86, false, "Bolha Rubra", "Monster/Fagulha.bmd", "1.0", 349},
    };
    return actors;
}

std::vector<BarePart> bareParts() {
    std::vector<BarePart> parts;
    for (int i = 0; i < 5; ++i) {
        for (int cls = 0; cls < kSampleClasses; ++cls) {
            char path[64];
            std::snprintf(path, sizeof path, "Player/%s%02d.bmd", kPartNames[i], cls + 1);
            parts.push_back({1017 + 8 * i + cls, path});
        }
    }
    return parts;
}

const std::vector<SampleObjectKind>& sampleObjectKinds() {
    static const std::vector<SampleObjectKind> kinds = {
        {0, "Object1/Tree01.bmd"},  {1, "Object1/Tree02.bmd"},   {30, "Object1/Stone01.bmd"},
        {31, "Object1/Stone02.bmd"}, {115, "Object1/House01.bmd"}, {81, "Object1/Fence01.bmd"},
    };
    return kinds;
}

const std::vector<SampleObjectKind>& sampleGroveObjectKinds() {
    static const std::vector<SampleObjectKind> kinds = {{37, "Object12/Object38.bmd"}};
    return kinds;
}

const std::vector<SampleObjectKind>& sampleSeaObjectKinds() {
    static const std::vector<SampleObjectKind> kinds = {
        {0, "Object25/Object01.bmd"},  {15, "Object25/Object16.bmd"}, {29, "Object25/Object30.bmd"},
        {32, "Object25/Object33.bmd"}, {34, "Object25/Object35.bmd"},
    };
    return kinds;
}

namespace {

void writePlayer(Output& out) {
    BmdModel body;
    body.version = 10;
    body.name = "Jogador";
    humanSkeleton(body, kPlayerActions, playerMotion);
    out.data("Player/Player.bmd", bmd(body));

    for (int cls = 0; cls < kSampleClasses; ++cls)
        texture(out, "Player/" + classTexture(cls), kClassCloth[cls], 20 + static_cast<uint32_t>(cls));
    // A cape a cloth table can hang on the cape bone, and the pieces some
    // classes wear by themselves.
    texture(out, "Player/CapaLona.tga", kCapeCloth, 40);
    texture(out, "Player/Robe01.jpg", {120, 40, 110, 255}, 41);
    texture(out, "Player/Robe02.jpg", {90, 30, 80, 255}, 42);
    texture(out, "Player/LordeRobe.tga", {140, 30, 40, 255}, 43);
    texture(out, "Player/kaa.tga", {60, 50, 40, 255}, 44);
    texture(out, "Monster/iui06.jpg", {200, 190, 170, 255}, 45);
    const std::vector<BarePart> parts = bareParts();
    for (size_t i = 0; i < parts.size(); ++i) {
        const int cls = static_cast<int>(i) % kSampleClasses;
        const Part part = static_cast<Part>(i / kSampleClasses);
        out.data(parts[i].path, bmd(partModel("Parte", part, classTexture(cls), "Pele.tga", false)));
    }

    // The canvas set: worn parts of one colour.
    const Part worn[] = {Part::kHead, Part::kBody, Part::kLegs, Part::kHands, Part::kFeet};
    for (const SampleItem& item : sampleItems()) {
        if (item.slot < 2 || item.slot > 6) continue;
        const char* cloth = item.code == 257 ? "Couro.tga" : "Lona.tga";  // the smith's raw-hide jerkin
        out.data(item.path, bmd(partModel(item.name, worn[item.slot - 2], cloth, "Pele.tga", true)));
    }
}

void writeItems(Output& out) {
    for (const SampleItem& item : sampleItems()) {
        if ((item.slot >= 2 && item.slot <= 6) || item.slot == kWingSlot) continue;  // made with the body, and in asas.cpp
        BmdModel m = rigidModel(item.name);
        switch (item.code) {
        case 3:  // a long blade with a glowing edge
            box(m, "Madeira.tga", 0, {0, 0, -8}, {2, 2, 9});
            box(m, "Aco.tga", 0, {0, 0, 2}, {3, 9, 1.5f});
            box(m, "Aco.tga", 0, {0, 0, 40}, {1.2f, 4, 37});
            box(m, "Brasa.tga", 0, {0, 0, 40}, {0.6f, 4.6f, 34});
            break;
        case 5:  // a wooden grip (mesh 0) under an amber blade (mesh 1)
            box(m, "Madeira.tga", 0, {0, 0, -8}, {2, 2, 9});
            box(m, "Candeia.tga", 0, {0, 0, 2}, {3, 9, 1.5f});
            box(m, "Candeia.tga", 0, {0, 0, 40}, {1.5f, 5, 37});
            break;
        case 4:  // a long blade with a sapphire edge, held out along the hand's -y
            box(m, "Madeira.tga", 0, {0, 8, 0}, {2, 9, 2});
            box(m, "Aco.tga", 0, {0, -2, 0}, {3, 1.5f, 9});
            box(m, "Aco.tga", 0, {0, -42, 0}, {1.2f, 37, 4});
            box(m, "Safira.tga", 0, {0, -42, 0}, {0.6f, 34, 4.6f});
            break;
        case 2: {
            // The vane's bone turns once round the blade in the eight keys
            // of the model's action 0; its weight circles the blade.
            constexpr int kVaneKeys = 8;
            buildSkeleton(m, {{0, "Raiz", -1, {0, 0, 0}}, {1, "Catavento", 0, {0, 0, 46}}}, 2, {kVaneKeys},
                          [](int, int key, int bone) {
                              Pose p;
                              if (bone == 1) p.rotation = {0, 0, 2 * kPi * static_cast<float>(key) / kVaneKeys};
                              return p;
                          });
            box(m, "Madeira.tga", 0, {0, 0, -8}, {2, 2, 9});
            box(m, "Aco.tga", 0, {0, 0, 40}, {1.2f, 4, 37});
            box(m, "Aco.tga", 1, {14, 0, 0}, {14, 1.5f, 1.5f});
            box(m, "Catavento.tga", 1, {32, 0, 0}, {7, 7, 7});
            break;
        }
        case 167:  // a long wooden shaft (mesh 0) under a pink globe (mesh 1)
            box(m, "Madeira.tga", 0, {0, 0, 20}, {2, 2, 40});
            box(m, "Globo.tga", 0, {0, 0, 68}, {9, 9, 9});
            break;
        case 1:
            box(m, "Madeira.tga", 0, {0, 0, -5}, {2, 2, 6});
            box(m, "Osso.tga", 0, {0, 0, 16}, {1, 3.5f, 15});
            break;
        case 33:
            box(m, "Madeira.tga", 0, {0, 0, 20}, {2, 2, 34});
            box(m, "Aco.tga", 0, {0, 7, 46}, {1.5f, 10, 10});
            break;
        case 128:  // the bow's limbs and its string
        case 145:
            box(m, "Madeira.tga", 0, {0, 0, 0}, {2, 2, 6});
            box(m, "Madeira.tga", 0, {2, 0, 20}, {1.5f, 1.5f, 16});
            box(m, "Madeira.tga", 0, {2, 0, -20}, {1.5f, 1.5f, 16});
            box(m, "Papel.tga", 0, {-6, 0, 0}, {0.3f, 0.3f, 36});
            break;
        case 143:
            box(m, "Madeira.tga", 0, {0, 0, 12}, {3, 3, 12});
            box(m, "Papel.tga", 0, {0, 0, 27}, {4, 4, 3});
            break;
        case 192:
            box(m, "Madeira.tga", 0, {0, 0, 0}, {2, 18, 18});
            box(m, "Aco.tga", 0, {2.5f, 0, 0}, {1, 5, 5});
            break;
        case 193:  // three planks held by a steel rim and boss
            for (int plank = -1; plank <= 1; ++plank)
                box(m, "Madeira.tga", 0, {0, 12.0f * static_cast<float>(plank), 0}, {2, 5.5f, 20});
            box(m, "Aco.tga", 0, {2.5f, 0, 17}, {1, 19, 2});
            box(m, "Aco.tga", 0, {2.5f, 0, -17}, {1, 19, 2});
            box(m, "Aco.tga", 0, {3, 0, 0}, {1.5f, 5, 5});
            break;
        case 448:  // a round loaf with a pale crust
            box(m, "Madeira.tga", 0, {0, 0, 10}, {16, 16, 10});
            box(m, "Papel.tga", 0, {0, 0, 21}, {10, 10, 2});
            break;
        case 449:  // a slim phial
            box(m, "Vidro.tga", 0, {0, 0, 14}, {7, 7, 14});
            box(m, "Madeira.tga", 0, {0, 0, 31}, {3, 3, 3});
            break;
        case 450:  // a flask on a strap
            box(m, "Vidro.tga", 0, {0, 0, 14}, {13, 6, 14});
            box(m, "Madeira.tga", 0, {0, 0, 31}, {4, 4, 3});
            box(m, "Osso.tga", 0, {0, 0, 14}, {14, 7, 2});
            break;
        // The small things a monster drops are drawn large enough to be
        // seen on the ground from the game's camera.
        case 451:
            box(m, "Vidro.tga", 0, {0, 0, 15}, {12, 12, 15});
            box(m, "Madeira.tga", 0, {0, 0, 35}, {5, 5, 5});
            break;
        case 460:
            box(m, "Mares.tga", 0, {0, 0, 16}, {16, 16, 16});
            break;
        case 475:  // a slate tablet and, beside it, the bright stone
            box(m, "Ardosia.tga", 0, {0, 30, 6}, {24, 18, 6});
            box(m, "Vagalume_R.tga", 0, {0, -24, 5}, {22, 22, 5});
            break;
        case 476:  // the straw, and beside it the face under its hair and the helper block
            box(m, "Palha.tga", 0, {0, 24, 8}, {20, 14, 8});
            box(m, "skinPalha.tga", 0, {0, -12, 8}, {16, 12, 8});
            box(m, "hairPalha.tga", 0, {0, -12, 20}, {12, 8, 4});
            box(m, "hidPalha.tga", 0, {0, -34, 6}, {8, 6, 6});
            break;
        default:
            box(m, "Papel.tga", 0, {0, 0, 1}, {18, 12, 1});
            box(m, "Madeira.tga", 0, {0, 13, 1}, {19, 2, 2});
            break;
        }
        out.data(item.path, bmd(m));
    }
    // The orb's level models: a large sapphire, full or cut in half.
    for (const SampleVariant& variant : sampleVariants()) {
        BmdModel m = rigidModel("Orbe");
        const bool full = variant.modelId == 1057;
        box(m, "Safira.tga", 0, {0, 0, full ? 22.0f : 14.0f}, {22, 22, full ? 22.0f : 14.0f});
        out.data(variant.path, bmd(m));
    }
}

void writeCreatures(Output& out) {
    const CreatureShape beetle = {"Besouro", {28, 20, 12}, 30, {9, 9, 7}, 3, 26, 14, 12};
    const CreatureShape mushroom = {"Cogumelo", {16, 16, 22}, 48, {20, 20, 8}, 1, 30, 8, 0};
    const CreatureShape slug = {"Lesma", {34, 14, 10}, 12, {8, 8, 7}, 0, 0, 0, 6};
    // The monsters come in the newer, scrambled model version; the rest of
    // the set in the older one.
    out.data("Monster/Besouro.bmd", bmd(creatureModel(beetle, "Ventre.tga", "Carapaca.tga", "Olho.tga"), 12));
    out.data("Monster/Cogumelo.bmd", bmd(creatureModel(mushroom, "Talo.tga", "Chapeu.tga", "Olho.tga"), 12));
    out.data("Monster/Lesma.bmd", bmd(creatureModel(slug, "Musgo.tga", "Musgo.tga", "Olho.tga"), 12));
    const CreatureShape ember = {"Fagulha", {18, 14, 14}, 40, {10, 10, 9}, 2, 34, 12, 16};
    out.data("Monster/Fagulha.bmd", bmd(creatureModel(ember, "Fagulha.tga", "FagulhaDorso.tga", "Olho.tga"), 12));
    const CreatureShape worm = {"Verme", {34, 12, 10}, 16, {10, 10, 9}, 1, 14, 10, 0};
    out.data("Monster/Verme.bmd", bmd(creatureModel(worm, "Ventre.tga", "FagulhaDorso.tga", "Olho.tga"), 12));
    const CreatureShape horned = {"Chifrudo", {30, 22, 20}, 44, {14, 12, 12}, 2, 40, 16, 30};
    out.data("Monster/Chifrudo.bmd", bmd(creatureModel(horned, "Cinza.tga", "FagulhaDorso.tga", "Olho.tga"), 12));

    // Two still stone figures: a sentinel and a lantern on its plinth.
    BmdModel sentinel = rigidModel("Sentinela");
    box(sentinel, "Cinza.tga", 0, {0, 0, 40}, {25, 18, 40});
    box(sentinel, "Cinza.tga", 0, {0, 0, 95}, {15, 15, 15});
    out.data("Monster/Sentinela.bmd", bmd(sentinel));
    BmdModel lantern = rigidModel("Lanterna");
    box(lantern, "Cinza.tga", 0, {0, 0, 15}, {20, 20, 15});
    box(lantern, "Lume.tga", 0, {0, 0, 60}, {24, 24, 30});
    out.data("Monster/Lanterna.bmd", bmd(lantern));

    // The scenery's bird: a body with two wings that beat (action 0) or
    // glide (action 1), and the map's little fish that wags its tail.
    BmdModel bird;
    bird.version = 10;
    bird.name = "Ave";
    buildSkeleton(bird, {{0, "Raiz", -1, {0, 0, 0}}, {1, "Corpo", 0, {0, 0, 0}}, {2, "AsaE", 1, {0, 4, 2}},
                         {3, "AsaD", 1, {0, -4, 2}}},
                  4, {8, 4}, [](int action, int key, int bone) {
                      Pose p;
                      const float beat = action == 0 ? 0.9f * wave(key, 8) : 0.1f * wave(key, 4);
                      if (bone == 2) p.rotation = {beat, 0, 0};
                      if (bone == 3) p.rotation = {-beat, 0, 0};
                      return p;
                  });
    box(bird, "Pena.tga", 1, {0, 0, 0}, {12, 5, 5});
    box(bird, "Bico.tga", 1, {15, 0, 1}, {3, 2, 2});
    box(bird, "Pena.tga", 2, {0, 12, 0}, {7, 12, 1});
    box(bird, "Pena.tga", 3, {0, -12, 0}, {7, 12, 1});
    out.data("Object1/Bird01.bmd", bmd(bird));
    // The grove's crows: the bird's build in black.
    for (BmdMesh& mesh : bird.meshes) mesh.textureName = "Corvo.tga";
    out.data("Object12/Crow01.bmd", bmd(bird));
    // The sea's great flyer, which shows now and then over the bay: the
    // bird's build in grey.
    for (BmdMesh& mesh : bird.meshes) mesh.textureName = "Cinza.tga";
    out.data("Monster/Monster34.bmd", bmd(bird));
    BmdModel fish;
    fish.version = 10;
    fish.name = "Peixe";
    buildSkeleton(fish, {{0, "Raiz", -1, {0, 0, 0}}, {1, "Corpo", 0, {0, 0, 0}}, {2, "Cauda", 1, {-8, 0, 0}}}, 3, {6},
                  [](int, int key, int bone) {
                      Pose p;
                      if (bone == 2) p.rotation = {0, 0, 0.5f * wave(key, 6)};
                      return p;
                  });
    box(fish, "Escama.tga", 1, {0, 0, 0}, {9, 3, 4});
    box(fish, "Escama.tga", 2, {-5, 0, 0}, {5, 1, 4});
    out.data("Object1/Fish01.bmd", bmd(fish));

    // The companion that flutters over the account screen.
    const CreatureShape sprite = {"Ajudante", {8, 8, 8}, 40, {5, 5, 5}, 1, 6, 9, 0};
    out.data("Player/Helper01.bmd", bmd(creatureModel(sprite, "Ajudante.tga", "Ajudante.tga", "AjudanteOlho.tga")));

    // A riding beast whose back is at the rider's hips, so a rider standing
    // where it stands sits on it.
    const CreatureShape mount = {"Montaria", {56, 20, 14}, 66, {16, 10, 12}, 2, 52, 14, 0};
    out.data("Skill/Rider01.bmd", bmd(creatureModel(mount, "Crina.tga", "Montaria.tga", "Crina.tga")));
    out.data("Skill/DarkSpirit.bmd", bmd(ravenModel()));

    // The arrow a bow shoots: a shaft along -y (the way it flies) with a
    // bright head, long enough to be seen in flight.
    BmdModel arrow = rigidModel("Flecha");
    box(arrow, "Flecha.tga", 0, {0, 0, 0}, {2.5f, 40, 2.5f});
    box(arrow, "Flecha.tga", 0, {0, -44, 0}, {6, 6, 6});
    out.data(kArrowModel, bmd(arrow));
}

void writeNpcs(Output& out) {
    const struct {
        const char* path;
        const char* cloth;
    } npcs[] = {{"Npc/Ferreira.bmd", "Avental.tga"}, {"Npc/Guarda.bmd", "Farda.tga"}};
    for (const auto& npc : npcs) {
        BmdModel m;
        m.version = 10;
        m.name = "Npc";
        // The smith hammers now and then: her third action, which only the
        // idle variants of her kind reach, swings her arm; the rest stand.
        const bool smith = std::string(npc.path) == "Npc/Ferreira.bmd";
        humanSkeleton(m, 4, [smith](int action) { return smith && action == 2 ? Motion::kAttack : Motion::kStand; });
        for (Part part : {Part::kHead, Part::kBody, Part::kLegs, Part::kHands, Part::kFeet})
            addPart(m, part, npc.cloth, "Pele.tga", part != Part::kHead);
        out.data(npc.path, bmd(m));
    }
}

void writeObjects(Output& out) {
    for (const SampleObjectKind& kind : sampleObjectKinds()) {
        BmdModel m = rigidModel("Objeto");
        switch (kind.type) {
        case 0:
        case 1: {
            const std::string leaves = kind.type == 0 ? "Folhas.tga" : "FolhasOutono.tga";
            box(m, "Casca.tga", 0, {0, 0, 90}, {12, 12, 90});
            box(m, leaves, 0, {0, 0, 200}, {70, 70, 45});
            box(m, leaves, 0, {0, 0, 270}, {48, 48, 35});
            box(m, leaves, 0, {0, 0, 320}, {24, 24, 22});
            break;
        }
        case 30:
            box(m, "Pedra.tga", 0, {0, 0, 18}, {40, 30, 22});
            break;
        case 31:
            box(m, "Pedra.tga", 0, {0, 0, 12}, {22, 26, 14});
            box(m, "Pedra.tga", 0, {10, 6, 32}, {12, 12, 10});
            break;
        case 115:
            box(m, "Parede.tga", 0, {0, 0, 120}, {220, 170, 120});
            box(m, "Telhado.tga", 0, {0, 0, 260}, {240, 190, 22});
            box(m, "Telhado.tga", 0, {0, 0, 300}, {170, 130, 20});
            box(m, "Tabua.tga", 0, {222, 0, 60}, {4, 40, 60});
            break;
        default:
            for (int i = 0; i < 4; ++i) box(m, "Tabua.tga", 0, {0, -150.0f + 100 * i, 45}, {5, 5, 45});
            box(m, "Tabua.tga", 0, {0, 0, 70}, {3, 160, 5});
            box(m, "Tabua.tga", 0, {0, 0, 35}, {3, 160, 5});
            break;
        }
        out.data(kind.path, bmd(m));
    }
}

// The sea map's objects. The floating ones have their origin at the water
// line, so a little of each hangs below it.
void writeSeaObjects(Output& out) {
    for (const SampleObjectKind& kind : sampleSeaObjectKinds()) {
        BmdModel m = rigidModel("Mar");
        switch (kind.type) {
        case 0:  // a stone stack rising from the sandbank
            box(m, "Rocha.tga", 0, {0, 0, 150}, {90, 80, 200});
            box(m, "Rocha.tga", 0, {20, -10, 420}, {60, 55, 80});
            box(m, "Rocha.tga", 0, {-10, 15, 540}, {35, 30, 45});
            break;
        case 15:  // a raft with a mast and a sail
            box(m, "Tabuas.tga", 0, {0, 0, 5}, {110, 75, 12});
            box(m, "Tabuas.tga", 0, {0, 0, 110}, {4, 4, 100});
            box(m, "Vela.tga", 0, {6, 0, 130}, {2, 55, 60});
            break;
        case 29:  // a buoy, rose with a pale band and top
            box(m, "BoiaRubra.tga", 0, {0, 0, 20}, {38, 38, 45});
            box(m, "BoiaClara.tga", 0, {0, 0, 77}, {30, 30, 12});
            box(m, "BoiaRubra.tga", 0, {0, 0, 115}, {22, 22, 26});
            break;
        case 32:  // a drifting crate
            box(m, "Caixote.tga", 0, {0, 0, 15}, {40, 40, 40});
            break;
        default:  // the lantern tower: stone first, then its lantern
            box(m, "Torre.tga", 0, {0, 0, 300}, {70, 70, 300});
            box(m, "Torre.tga", 0, {0, 0, 620}, {85, 85, 20});
            box(m, "Lanterna.tga", 0, {0, 0, 700}, {45, 45, 60});
            break;
        }
        out.data(kind.path, bmd(m));
    }
}

// The grove's brazier: a stone foot, a wide bowl and its glowing coals.
void writeGroveObjects(Output& out) {
    for (const SampleObjectKind& kind : sampleGroveObjectKinds()) {
        BmdModel m = rigidModel("Braseiro");
        box(m, "Braseiro.tga", 0, {0, 0, 40}, {14, 14, 40});
        box(m, "Braseiro.tga", 0, {0, 0, 88}, {36, 36, 8});
        box(m, "Brasas.tga", 0, {0, 0, 98}, {28, 28, 3});
        out.data(kind.path, bmd(m));
    }
}

// The props of the account and character screens: sea and sky, ships with
// sails, distant mountains, and the two title plates.
void writeSceneProps(Output& out) {

    BmdModel sea = rigidModel("Mar");
    box(sea, "Mar.tga", 0, {0, 0, -300}, {60000, 60000, 100});
    box(sea, "Ceu.tga", 0, {0, 45000, 15000}, {90000, 200, 20000});
    out.data("Logo/Logo01.bmd", bmd(sea));

    BmdModel ship = rigidModel("Navio");
    box(ship, "Casco.tga", 0, {0, 0, 20}, {55, 150, 28});
    box(ship, "Casco.tga", 0, {0, 120, 60}, {40, 40, 14});
    out.data("Object1/Ship01.bmd", bmd(ship));

    BmdModel sails = rigidModel("Velas");
    box(sails, "Casco.tga", 0, {0, 0, 150}, {4, 4, 110});
    box(sails, "Vela.tga", 0, {4, 0, 170}, {2, 70, 60});
    out.data("Logo/Logo02.bmd", bmd(sails));

    BmdModel title = rigidModel("Titulo");
    box(title, "Ouro.tga", 0, {0, 0, 0}, {160, 6, 36});
    box(title, "Casco.tga", 0, {0, -7, 0}, {140, 2, 18});
    out.data("Logo/Logo03.bmd", bmd(title));

    // The character screen's stage: a stepped stone dais.
    BmdModel stage = rigidModel("Palco");
    box(stage, "Serra.tga", 0, {0, 0, -12}, {230, 230, 12});
    box(stage, "Laje.tga", 0, {0, 0, -2}, {170, 170, 3});
    out.data("Logo/Logo05.bmd", bmd(stage));

    BmdModel ridge = rigidModel("Serra");
    box(ridge, "Serra.tga", 0, {-300, 0, 60}, {160, 60, 120});
    box(ridge, "Serra.tga", 0, {0, 40, 100}, {200, 60, 160});
    box(ridge, "Serra.tga", 0, {320, 0, 40}, {150, 60, 90});
    out.data("Logo/Logo04.bmd", bmd(ridge));
}

}  // namespace

std::vector<uint8_t> boxModel(const std::string& name, const std::vector<ModelBox>& boxes) {
    BmdModel m = rigidModel(name);
    for (const ModelBox& b : boxes) box(m, b.texture, 0, b.centre, b.half);
    return bmd(m);
}

void writeModels(Output& out) {
    uint32_t seed = 1;
    for (const NamedColour& t : kTextures) texture(out, t.file, t.colour, seed++);
    writeSceneProps(out);
    writePlayer(out);
    writeItems(out);
    writeWings(out);
    writeCreatures(out);
    writeNpcs(out);
    writeObjects(out);
    writeSeaObjects(out);
    writeGroveObjects(out);
}

}  // namespace ovira::demo_data
