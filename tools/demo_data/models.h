// The figures of the sample set: items, creatures and NPCs with the numbers
// the catalog gives them, the player's bare body parts per class, and the
// placed objects of the demo map and of the sea map.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content.h"
#include "data/bmd.h"

namespace ovira::demo_data {

struct SampleItem {
    int code = 0;        // group x 32 + index
    std::string name;    // Windows-1252 bytes
    std::string path;    // model path
    int slot = 255;      // equipment slot, 255 none
    int width = 1;
    int height = 1;
    bool twoHanded = false;
    int damageMin = 0;
    int damageMax = 0;
    int defense = 0;
    int requiredLevel = 1;
    int price = 100;
    // The record's durability: a potion's stack size, the wear a piece
    // takes before it breaks.
    int durability = 40;
};

struct SampleActor {
    int type = 0;        // monster or NPC class
    bool npc = false;
    std::string name;    // Windows-1252 bytes
    std::string path;
    std::string scale;   // as written in the catalog
    int body = -1;       // the catalog's classic model: the body whose rules the figure follows; -1 none
};

// Models an item changes to at some levels, by their model id.
struct SampleVariant {
    int modelId = 0;
    std::string path;
};

struct BarePart {
    int modelId = 0;
    std::string path;
};

// Classes that get a bare body of their own.
inline constexpr int kSampleClasses = 7;

// The model of the arrow the sample bow shoots (effect 219).
inline constexpr const char* kArrowModel = "Skill/FlechaTeixo.bmd";

// Every item of the set, the wings included.
const std::vector<SampleItem>& sampleItems();
// The wings (equipment slot 7), one pair of each generation the wing glow
// knows, and their models and textures (asas.cpp).
inline constexpr int kWingSlot = 7;
const std::vector<SampleItem>& sampleWings();
void writeWings(Output& out);

const std::vector<SampleActor>& sampleActors();
// The boss whose fists and eye burn with embers that keep to them, and its
// model and pictures (chefe.cpp).
const SampleActor& basaltTyrant();
const std::vector<SampleVariant>& sampleVariants();
std::vector<BarePart> bareParts();

// Placed objects of the demo map: the object type numbers of map 0 and
// their model paths.
struct SampleObjectKind {
    int type = 0;
    std::string path;
};
const std::vector<SampleObjectKind>& sampleObjectKinds();
// Placed objects of the sea map (map 25): stone stacks (type 0, under the
// caustics), rafts (15), buoys (29), a crate (32), all three floating, and
// a lantern tower (34) whose second mesh, the lantern, pulses.
const std::vector<SampleObjectKind>& sampleSeaObjectKinds();
// Placed objects of the grove map (map 11): braziers (37), whose embers,
// smoke and drifting flares the renderer's particles make.
const std::vector<SampleObjectKind>& sampleGroveObjectKinds();

// The building blocks of the set's box figures, for every writer of models.
using Half = std::array<float, 3>;
// A model of one still bone.
data::BmdModel rigidModel(const std::string& name);
// A box of half sizes h around c in the bone's frame, in the mesh of the
// texture (made when the model has none yet).
void box(data::BmdModel& model, const std::string& texture, int bone, Half c, Half h);
// The model file in the classic format of the version (10, or 12: the
// scrambled body).
std::vector<uint8_t> bmd(const data::BmdModel& model, int version = 10);
// A square cloth-like picture of the colour, under its wrapped name.
void texture(Output& out, const std::string& path, Rgba colour, uint32_t seed, int side = 32);

// A creature on legs: body and head on bones, legs that walk. Actions: 0 and
// 1 stand, 2 walk, 3 and 4 attack, 5 recoil, 6 fall, 7 to 9 further attacks.
struct CreatureShape {
    const char* name;
    Half body;        // half sizes
    float height;     // of the body's centre
    Half head;        // half sizes
    int legPairs;
    float legLength;
    float legSpread;  // from the centre line
    float hornLength; // 0: none
};
data::BmdModel creatureModel(const CreatureShape& shape, const std::string& skin, const std::string& shell,
                             const std::string& eyes);

// One bone's pose in one key frame: rotation (radians) and an added offset.
struct Pose {
    Half rotation{};
    Half offset{};
};
// The pose of bone b at key k of action a.
using Animator = std::function<Pose(int action, int key, int bone)>;

struct BoneSpec {
    int index;
    const char* name;
    int parent;
    Half rest;
};

// The model's bones and actions (keyCounts keys each), posed by animate.
// Bones at fixed numbers; the numbers between them become plain bones on
// the root so that every number the game addresses exists.
void buildSkeleton(data::BmdModel& model, const std::vector<BoneSpec>& specs, int count,
                   const std::vector<int>& keyCounts, const Animator& animate);

// The file of a one-bone model of boxes (centre and half sizes in the
// bone's frame), each box on the mesh of its texture.
struct ModelBox {
    std::string texture;
    Half centre, half;
};
std::vector<uint8_t> boxModel(const std::string& name, const std::vector<ModelBox>& boxes);

}  // namespace ovira::demo_data
