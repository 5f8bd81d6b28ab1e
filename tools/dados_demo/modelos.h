// The figures of the sample set: items, creatures and NPCs with the numbers
// the catalog gives them, the player's bare body parts per class, and the
// placed objects of the demo map and of the sea map.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// The building blocks of the box figures: a model of one bone, a box of
// half sizes around a centre in a bone's frame on the mesh of a texture, and
// the model's bytes.
data::BmdModel rigidModel(const std::string& name);
void box(data::BmdModel& model, const std::string& texture, int bone, std::array<float, 3> centre,
         std::array<float, 3> half);
std::vector<uint8_t> bmd(const data::BmdModel& model);

const std::vector<SampleItem>& sampleItems();
const std::vector<SampleActor>& sampleActors();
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

}  // namespace ovira::demo_data
