/*
 * Turns a WorldFolder record into files below a root, and fills terrain structures directly in
 * memory. On the disk side, each optional part is encoded to bytes in memory and then handed to
 * writeFileBelow, with solidOzt supplying the tile pictures. On the memory side, fullTerrain
 * builds on fullLayers, and setHeights can then add heights to the result.
 */
#include "support/world_writer.h"

#include "gfx/world/tile_textures.h"
#include "support/image_writer.h"
#include "support/terrain_writer.h"
#include "support/file_writer.h"

namespace ovira::test {

std::vector<uint8_t> solidOzt(int side, const std::array<uint8_t, 4>& rgba) {
    std::vector<uint8_t> pixels;
    // Four bytes go in per pixel, so side 4 gives 16 pixels and 64 bytes.
    for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    TgaSpec spec;
    spec.width = spec.height = static_cast<uint32_t>(side);
    return wrapPayload(writeTga(spec, pixels), 4);
}

void writeWorldFolder(const std::filesystem::path& root, const WorldFolder& f) {
    const std::string dir = f.dir + "/";
    // The scrambled flag picks the base name here and the encoding below, so name and content
    // change together for map, attributes and objects; heights, light and tiles ignore it.
    const std::string base = f.scrambled ? dir + f.encBase : dir + "Terrain";
    writeFileBelow(root, base + ".map", writeMap(f.layers, f.scrambled));
    if (!f.attributes.empty()) {
        writeFileBelow(root, base + ".att",
                       f.scrambled ? writeScrambledAtt(f.map, f.attributes, false)
                                   : writePlainAtt(0, 256, 256, f.attributes));
    }
    // A flag decides here, not emptiness, so an empty object list can still produce a file.
    if (f.writeObjects) writeFileBelow(root, base + ".obj", writeObj(f.objects, f.scrambled));
    if (!f.heights.empty()) writeFileBelow(root, dir + "TerrainHeight.OZB", writeOzb(256, 256, f.heights));
    if (f.lightSide > 0) {
        TgaSpec spec;
        spec.width = spec.height = static_cast<uint32_t>(f.lightSide);
        writeFileBelow(root, dir + "TerrainLight.OZT", wrapPayload(writeTga(spec, f.lightRgba), 4));
    }
    for (const auto& [tile, colour] : f.tiles) {
        // The container follows the name (".jpg" pictures live in ".OZJ"
        // files); either holds the same exact TGA picture.
        const std::string path = ovira::gfx::tileTexturePath(f.map, f.dir, tile);
        // The path needs at least four characters, or substr throws.
        const bool tga = path.substr(path.size() - 4) == ".tga";
        writeFileBelow(root, path.substr(0, path.size() - 4) + (tga ? ".OZT" : ".OZJ"),
                       solidOzt(f.tileSide, colour));
    }
}

ovira::data::TerrainMap fullLayers(uint8_t tile) {
    ovira::data::TerrainMap layers;
    layers.layer1.assign(ovira::data::TerrainMap::kLayerSize, tile);
    layers.layer2.assign(ovira::data::TerrainMap::kLayerSize, 255);
    layers.alpha.assign(ovira::data::TerrainMap::kLayerSize, 0);
    return layers;
}

ovira::data::Terrain fullTerrain(uint8_t tile, int mapNumber) {
    ovira::data::Terrain terrain;
    terrain.layers = fullLayers(tile);
    terrain.mapNumber = mapNumber;
    return terrain;
}

void setHeights(ovira::data::Terrain& terrain, const std::vector<uint8_t>& bytes, uint32_t side) {
    terrain.heights.width = terrain.heights.height = side;
    terrain.heights.pixels = bytes;
    // Short input is padded with zeros and long input cut, so pixels always matches side x side.
    terrain.heights.pixels.resize(static_cast<size_t>(side) * side, 0);
    terrain.heightsLoaded = side > 0;
}

}  // namespace ovira::test
