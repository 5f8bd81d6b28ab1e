// The scene the ray tracer traces shadows and ambient occlusion against,
// separate from the meshes the renderer draws: the terrain pyramid, one
// model per object type with solid geometry, one instance per placed object
// and a top-level hierarchy over them, built once per map; the actors' own
// models, instances and top-level hierarchy, replaced every frame; and the
// alpha masks of cut-out textures (256 x 256 bytes a layer). Only meshes
// the world pass draws solid cast shadows: bright, additive and hidden ones
// are left out. Built on the main thread; failures reach the caller as
// exceptions. Mask layers only grow while a map is loaded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/rt/bvh.h"
#include "gfx/rt/terrain.h"
#include "gfx/world/world.h"

namespace ovira::gfx {
class Assets;
}

namespace ovira::rt {

inline constexpr int kMaskSide = 256;
inline constexpr size_t kMaskBytes = size_t{kMaskSide} * kMaskSide;

struct Cena {
    std::vector<Modelo> models;
    std::vector<Instancia> instances;        // in the world's placed-object order
    Bvh tlas;
    std::vector<int32_t> placedToInstance;   // per placed object: its instance, or -1
    Terreno terreno;
    std::vector<uint8_t> maskBytes;          // layer after layer, byte y x 256 + x
    int32_t maskCount = 0;
    std::vector<Modelo> actorModels;         // slot i: the i-th actor of the latest frame
    std::vector<Instancia> actorInstances;
    Bvh actorTlas;
};

struct EstatisticasCena {
    int32_t models = 0;
    int32_t instances = 0;
    int32_t typesWithoutModel = 0;  // model file missing, unreadable or undecodable
    int32_t discarded = 0;          // a non-finite matrix, inverse or world box
    size_t triangles = 0;
    size_t nodes = 0;               // of the model hierarchies only
    double buildMs = 0;
};

// One drawn actor of a frame: its placement and its posed triangles in its
// own model space, mask layers already resolved.
struct TracedActor {
    M4 objectToWorld;
    std::vector<Triangulo> triangles;
};

using UvPair = std::array<float, 2>;

// Fills the scene from the loaded map (anything in it is dropped first).
// Each object type's model and each mask texture is loaded once per build.
bool montarCena(const gfx::Assets& assets, const data::World& world, Cena& scene,
                EstatisticasCena* report = nullptr);

// Rebuilds the actor half of the scene. Actors are matched to model slots
// by position only; a slot whose triangle count is unchanged is refitted.
// Answers the number of refitted slots.
int atualizarAtores(Cena& scene, const std::vector<TracedActor>& actors);

// Appends the image's alpha as a 256 x 256 layer (nearest resampling) and
// answers its index. An image whose pixels do not match its size adds an
// opaque layer.
int32_t adicionarMascara(std::vector<uint8_t>& maskBytes, int32_t& maskCount, const gfx::Image& image);

// Loads the picture of a path under the data roots and, when it is a TGA
// picture with translucent pixels, appends it as a mask layer and answers
// the layer; -1 (opaque) for any other path or picture.
int32_t loadMaskLayer(const gfx::Assets& assets, const std::string& path, std::vector<uint8_t>& maskBytes,
                      int32_t& maskCount);

// Only TGA pictures (".tga" or ".ozt", any case) can have transparent pixels.
bool mascaraElegivel(std::string_view textureName);

// Texture coordinates are rounded through half precision; a missing pair
// is (0, 0).
Triangulo criarTriangulo(V3 p0, V3 p1, V3 p2, const std::optional<UvPair>& t0, const std::optional<UvPair>& t1,
                         const std::optional<UvPair>& t2, int32_t layer);

// Inverse of the 3 x 3 part with the translation carried along; the
// identity for a (nearly) singular matrix.
M4 inversaAfim(const M4& m);

}  // namespace ovira::rt
