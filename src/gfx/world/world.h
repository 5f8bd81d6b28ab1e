// A game map in memory: its terrain (tile layers, attributes, heights, light
// map) and its placed objects, loaded from the map's folder below the data
// roots. The game holds it; the renderer builds its GPU terrain from it.
// Plain records, no GL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/image.h"
#include "data/classic_image.h"
#include "data/terrain.h"
#include "gfx/math/math3d.h"
#include "gfx/world/mesh_flags.h"

namespace ovira::gfx {

class Assets;

// One placed object as the renderer and the ray tracer keep it.
struct Placed {
    int32_t type = 0;     // index of the map's object model
    float heading = 0;    // the object's z angle, degrees
    M4 model;             // translation x rotation x scale
    V3 position;
    V3 light{1, 1, 1};    // colour at the object
};

}  // namespace ovira::gfx

namespace ovira::data {

struct Terrain {
    TerrainMap layers;               // two tile layers and the alpha layer
    gfx::IndexedImage heights;       // one byte a cell, rows in file order (row = cell y)
    TerrainAttributes attributes;
    gfx::Image light;                // the light map; empty when there is none
    bool heightsLoaded = false;      // read with a non-zero size
    int32_t mapNumber = 0;
    std::vector<float> variation;    // 256 values of 0, 0.25, 0.5 or 0.75: the grass offset of each row

    // Ground height under a world point, bilinear between cell corners
    // (height = byte x 1.5); 0 without heights.
    float heightAt(float x, float y) const;
    // Non-zero size and exactly width x height x 4 bytes.
    bool lightUsable() const { return light.consistent(); }
};

struct World {
    int32_t map = 0;
    std::string dir;                 // "World" followed by the folder number
    Terrain terrain;
    TerrainObjects objects;
    std::vector<gfx::Placed> placed; // one per object record, in file order
};

// Reads the map's terrain map (required), attributes, objects, heights and
// light map, repairs missing tiles from the other data roots and places the
// objects. False only when the terrain map is missing or undecodable; a
// broken attribute or object file writes the error text and loading goes on.
// siegeVariant picks the castle-siege files of map 30.
bool loadWorld(const gfx::Assets& assets, int map, World& out, std::string* error = nullptr,
               bool siegeVariant = false);

// The map's folder number: several maps share one folder.
int worldFolderNumber(int map);
// Base name of the scrambled terrain files ("EncTerrain12", "EncTerrainTest3").
std::string encTerrainBase(int map);
std::string attFileName(int map, bool siegeVariant);
std::string lightMapName(int map, bool siegeVariant);

}  // namespace ovira::data

namespace ovira::gfx {

// One record per object, with its matrix (a scale of 0 or below counts as 1)
// and its light: the terrain's cell light on a full 256 x 256 map, else the
// light-map texel, else white.
std::vector<Placed> buildPlaced(const data::TerrainObjects& objects, const data::Terrain& terrain);
// The two halves of buildPlaced: the records with their matrices and white
// light, then the light of each from the terrain.
std::vector<Placed> placeObjects(const data::TerrainObjects& objects);
void lightObjects(std::vector<Placed>& placed, const data::Terrain& terrain);

// "Player/..." skin texture of a body part (2 or 3) and skin; empty when the
// pair has none.
std::string playerSkinTexture(int part, int skin);
// The model folder of the few model ids that live outside their group's.
std::string modelFolder(int modelId, const std::string& fallback);

}  // namespace ovira::gfx
