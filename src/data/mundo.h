// A loaded world map in memory: its terrain (tile layers, attribute grid,
// heights, light map) and its placed objects, as the game keeps it and the
// renderer builds its terrain from it; and the ground height under a point.
#pragma once

#include <string>

#include "data/imagem.h"
#include "data/imagem_classica.h"
#include "data/terreno.h"

namespace ovira::data {

struct Terrain {
    TerrainMap layers;               // two tile-index layers and the alpha layer
    gfx::IndexedImage heights;       // one byte per cell, rows in file order
    TerrainAttributes attributes;    // 256 x 256 cells of 16 bits when complete
    gfx::Image light;                // the light map; empty when not found
    bool heightsLoaded = false;      // heights were read with a non-zero size
    int mapNumber = -1;

    // Ground height (world units) under a world point, bilinear over the
    // height grid with its edges clamped; 0 without heights.
    float heightAt(float x, float y) const;
};

struct World {
    int map = 0;
    std::string dir;  // "World" + the world folder number
    Terrain terrain;
    TerrainObjects objects;
};

}  // namespace ovira::data
