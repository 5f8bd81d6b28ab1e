// Writes the classic terrain files (.att, .map, .obj) in their plain and
// scrambled forms.
#pragma once

#include <cstdint>
#include <vector>

#include "data/terrain.h"

namespace ovira::test {

// Scrambled attribute file: 256 x 256 cells (1 or 2 bytes each), header
// version 0, the map number, 255, 255; record XOR, then the XOR chain.
std::vector<uint8_t> writeScrambledAtt(int mapNumber, const std::vector<uint8_t>& cells, bool wide);
// Plain attribute file; recordScrambled also applies the record XOR.
std::vector<uint8_t> writePlainAtt(int version, int width, int height, const std::vector<uint8_t>& cells,
                                   bool recordScrambled = false);
// Map and object files from their records; mapNumber is written only when
// scrambled.
std::vector<uint8_t> writeMap(const ovira::data::TerrainMap& map, bool scrambled);
std::vector<uint8_t> writeObj(const ovira::data::TerrainObjects& objects, bool scrambled);

}  // namespace ovira::test
