// What a placed world object looks like beyond its model file, by map number
// and object type: the model path, the bright and scrolling meshes, the
// animation values of a moment, the flares and particle emitters, and which
// texture names draw bright. Pure functions over fixed tables; the tables
// are exposed so the tests can walk them row by row.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/id_ranges.h"

namespace ovira::gfx {

struct PlacedObjectRule {
    uint8_t custom = 0;     // the map has a rule set of its own
    int32_t glowMesh = -1;  // mesh that is bright and scrolls; -1 none
    float animSpeed = 0.16f;  // key frames advance by time x 25 x animSpeed
    uint8_t effectsOnly = 0;  // the model is not drawn, only its flares, lights and emitters
    uint8_t interactive = 0;  // the game can focus the object
};

struct ObjectAnim {
    float uScroll = 0;
    float vScroll = 0;
    int32_t brightMesh = -2;  // -2 none; otherwise replaces the rule's glowMesh
    int32_t scrollMesh = -1;  // scrolls its texture and is drawn unlit; -1 none
    uint8_t effectsOnly = 0;
    float brightness = 1.0f;  // multiplier of the bright meshes
    V3 lightColour;
    int32_t lightRange = 0;   // cells; 0 no light
};

struct ObjectFlare {
    int32_t bone = -1;  // -1: the object's origin
    V3 offset;
    std::string texture;
    float size = 0;
    uint8_t sizePulse = 0;
    V3 colour;
    uint8_t colourPulse = 1;
    uint8_t spin = 0;
    uint8_t smooth = 0;
    uint8_t phaseByAngle = 0;
    int32_t pulseMode = 0;
    uint8_t addPulseToSize = 0;

    // The flare's brightness factor at a moment; `random` is a fresh value
    // of the renderer's generator, used by the flickering flares.
    float pulse(int64_t timeMs, float heading, int random) const;
};

struct ObjectEmitter {
    int32_t bone = -1;  // -1: the object's origin
    uint8_t once = 0;
    int32_t count = 1;  // particles per emission
    int32_t period = 0; // ms; 0 none
    V3 offset;          // along the object's local axes
    float jitter = 0;   // random range added to the offset's x and z
    std::string texture;
    int32_t subType = 0;
    int32_t chance = 0; // 1 in chance per step
    int32_t group = -1;
    int32_t spread = 0; // random range added to the final position
    uint8_t scripted = 0;
};

// Folder "Object<N>" and file of a placed object's model; false for a
// negative type and for a map-0 type in no row of the file table.
bool objectModelPath(int map, int type, std::string& folder, std::string& file);
PlacedObjectRule placedObjectRule(int map, int type);
// The rules that maps 2 and 3 share; false when none applies to the type.
bool placedObjectRuleExtra(int type, PlacedObjectRule& rule);
ObjectAnim objectAnimRule(int map, int type, int64_t timeMs, uint32_t seed, float heading);
std::vector<ObjectFlare> objectFlares(int map, int type);
void addObjectFlare(std::vector<ObjectFlare>& list, int bone, std::string texture, float size, float red,
                    float green, float blue);
std::vector<ObjectEmitter> objectEmitters(int map, int type);
bool objectHasScriptedEmitter(int map, int type);

// Texture names that draw additively (suffix "_r", "light", "bright",
// "fire", "flame", "glow", "flare"), compared in lower case.
bool isBrightTextureName(std::string_view name);
// The bright textures of placed objects: on maps above 32 "glow" alone no
// longer makes a texture bright.
bool isGlowTexture(int map, std::string_view name);

// ---- the tables, in the order they are consulted

// Folder number of a map's objects; -1 stands for the map number itself.
// The first row whose maps and types hold wins; otherwise map + 1.
struct ObjectFolderRow {
    IdRanges maps;
    IdRange types;
    int32_t folder;
};
extern const std::span<const ObjectFolderRow> kObjectFolderRows;

// Map 0 names its object files: "<name><nn>.bmd" with nn = type - first + 1.
struct ObjectFileRow {
    int32_t first;
    int32_t count;
    const char* name;
};
extern const std::span<const ObjectFileRow> kMapZeroObjectFiles;

// A change of the placed-object rule: kKeepGlow and a negative speed leave
// the field alone; the flags are set when 1.
inline constexpr int32_t kKeepGlow = -100;
struct PlacedRuleRow {
    int32_t map;  // -1: the rules that maps 2 and 3 share
    IdRanges types;
    int32_t glowMesh;
    float animSpeed;
    uint8_t effectsOnly;
    uint8_t interactive;
};
extern const std::span<const PlacedRuleRow> kPlacedRuleRows;
// The maps with a rule set of their own; `shared` maps fall back to the
// shared rows for a type their own rows leave out.
struct PlacedMapRow {
    int32_t map;
    bool shared;
};
extern const std::span<const PlacedMapRow> kPlacedMapRows;

// The moment an animation row is applied at.
struct AnimMoment {
    int64_t ms;
    uint32_t seed;
    float heading;
};
struct ObjectAnimRow {
    IdRange maps;
    IdRanges types;
    void (*apply)(ObjectAnim& anim, const AnimMoment& at);
};
extern const std::span<const ObjectAnimRow> kObjectAnimRows;

struct FlareGroup {
    IdRanges bones;
    const char* texture;
    float size;
    V3 colour;
    float offsetZ;
    uint8_t sizePulse;
    uint8_t colourPulse;
    uint8_t spin;
    uint8_t smooth;
    uint8_t phaseByAngle;
    int32_t pulseMode;
    uint8_t addPulseToSize;
};
struct FlareRow {
    IdRanges maps;
    int32_t type;
    int32_t groupCount;
    std::array<FlareGroup, 2> groups;
};
extern const std::span<const FlareRow> kFlareRows;

struct EmitterSeed {
    int32_t bone;
    uint8_t once;
    int32_t count;
    int32_t period;
    V3 offset;
    float jitter;
    const char* texture;
    int32_t subType;
    int32_t chance;
    int32_t spread;
    uint8_t scripted;
};
// How a row's seeds become emitters: as they are; once per bone of `bones`
// with the bone as bone and group; or with the object type as sub-type and
// 20 particles for types 0-2, 10 for the others.
enum class EmitterExpansion : uint8_t { None, PerBone, CloudsByType };
struct EmitterRow {
    IdRanges maps;
    IdRanges types;
    int32_t seedCount;
    std::array<EmitterSeed, 2> seeds;
    EmitterExpansion expansion;
    IdRange bones;
};
extern const std::span<const EmitterRow> kEmitterRows;

}  // namespace ovira::gfx
