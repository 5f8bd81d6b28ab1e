#include "gfx/world/world.h"

#include <array>
#include <atomic>
#include <utility>

#include "data/data_roots.h"
#include "gfx/image/image_file.h"
#include "gfx/world/terrain_queries.h"
#include "gfx/world/tile_textures.h"
#include "plataforma/side_task.h"

namespace ovira::gfx {

namespace {

// The part of an object's light that needs no light map: on a full map,
// the four cells around it with their lambert terms. Loading works it out
// while the light map may still be decoding.
struct ObjectShade {
    bool inside = false;  // within cells 0..254; outside the light is black
    PointShade shade;
};

bool fullTerrainMap(const data::Terrain& terrain) {
    return terrain.layers.layer1.size() == data::TerrainMap::kLayerSize;
}

std::vector<ObjectShade> shadeObjects(const std::vector<Placed>& placed, const data::Terrain& terrain) {
    std::vector<ObjectShade> shades(placed.size());
    for (size_t n = 0; n < placed.size(); ++n) {
        shades[n].inside = terrainShadeAt(terrain, placed[n].position.x, placed[n].position.y, shades[n].shade);
    }
    return shades;
}

void lightShadedObjects(std::vector<Placed>& placed, const data::Terrain& terrain,
                        const std::vector<ObjectShade>& shades) {
    const bool fullMap = fullTerrainMap(terrain);
    for (size_t n = 0; n < placed.size(); ++n) {
        Placed& p = placed[n];
        if (fullMap) {
            p.light = shades[n].inside ? terrainLightOfShade(terrain, shades[n].shade) : V3{0, 0, 0};
            // These two keep a fixed grey whatever the ground says.
            if (p.type == 374) p.light = {0.6f, 0.6f, 0.6f};
            if (p.type == 228) p.light = {0.5f, 0.5f, 0.5f};
        } else if (terrain.lightUsable()) {
            const Image& light = terrain.light;
            const int column = clampedIndex(p.position.x / 100.0f, 0, light.width - 1);
            const int row = light.height - 1 - clampedIndex(p.position.y / 100.0f, 0, light.height - 1);
            const size_t texel = (static_cast<size_t>(row) * static_cast<size_t>(light.width) + column) * 4;
            p.light = V3(light.rgba[texel], light.rgba[texel + 1], light.rgba[texel + 2]) * (1.0f / 255.0f);
        } else {
            p.light = {1, 1, 1};
        }
    }
}

}  // namespace

}  // namespace ovira::gfx

namespace ovira::data {

namespace {

// Maps whose folder is not "map + 1", by inclusive range.
struct FolderRange {
    int first, last, folder;
};
constexpr FolderRange kSharedFolders[] = {
    {11, 17, 12},   {52, 52, 12},   {18, 23, 19},   {53, 53, 19},   {97, 97, 19},  {24, 29, 25},
    {36, 36, 25},   {32, 32, 10},   {45, 50, 99},   {98, 99, 99},   {82, 90, 83},  {92, 92, 92},
    {96, 96, 96},   {101, 101, 101}, {111, 111, 111}, {102, 106, 103}, {123, 127, 124},
};

constexpr size_t kVariationCount = 256;

// The JPEG decoder writes an aligned picture with streaming stores, which
// leave it in memory and not in the cache. One pass in address order brings
// it in at the prefetcher's pace; without it each of the objects' scattered
// lookups (four per object) waits for a miss of its own, which costs more
// than the rest of the lighting together.
void pullIntoCache(const std::vector<uint8_t>& bytes) {
    constexpr size_t kLine = 64;
    uint8_t seen = 0;
    for (size_t i = 0; i < bytes.size(); i += kLine) seen ^= bytes[i];
    static std::atomic<uint8_t> sink;
    sink.store(seen, std::memory_order_relaxed);
}

}  // namespace

int worldFolderNumber(int map) {
    for (const FolderRange& r : kSharedFolders) {
        if (map >= r.first && map <= r.last) return r.folder;
    }
    return map + 1;
}

std::string encTerrainBase(int map) {
    const int folder = worldFolderNumber(map);
    return folder == 3 ? std::string("EncTerrainTest3") : "EncTerrain" + std::to_string(folder);
}

std::string attFileName(int map, bool siegeVariant) {
    if (map == 30 && siegeVariant) return "EncTerrain" + std::to_string(worldFolderNumber(map) * 10 + 2) + ".att";
    return encTerrainBase(map) + ".att";
}

std::string lightMapName(int map, bool siegeVariant) {
    return map == 30 && siegeVariant ? "TerrainLight2.jpg" : "TerrainLight.jpg";
}

bool loadWorld(const gfx::Assets& assets, int map, World& out, std::string* error, bool siegeVariant) {
    out = World{};
    out.map = map;
    out.dir = "World" + std::to_string(worldFolderNumber(map));
    const std::string folder = out.dir + "/";
    const std::string base = encTerrainBase(map);
    Terrain& terrain = out.terrain;
    auto note = [&](const std::string& text) {
        if (!error) return;
        *error = error->empty() ? text : *error + "; " + text;
    };
    if (error) error->clear();

    // The light map is the slowest file to decode, and nothing else needs
    // it until the objects are lit: this thread decodes it, so the longest
    // path waits for no hand-off, while the helpers read the terrain and
    // place the objects. Each side writes only its own members of the world.
    terrain.mapNumber = map;
    std::string mapError, attributeError, objectError;
    auto readTerrain = [&assets, &out, &terrain, &mapError, &attributeError, &folder, &base, map, siegeVariant] {
        std::vector<uint8_t> bytes;
        bool scrambled = false;
        if (!readTerrainFile(assets, folder, base + ".map", "Terrain.map", bytes, scrambled)) {
            mapError = "no terrain map for " + out.dir;
            return;
        }
        if (LoadResult r = readMap(bytes, scrambled, terrain.layers); !r.ok) {
            mapError = out.dir + " map: " + r.error;
            return;
        }
        gfx::substituteFromOtherRoots(assets, map, terrain.layers);
        if (readTerrainFile(assets, folder, attFileName(map, siegeVariant), "Terrain.att", bytes, scrambled)) {
            if (LoadResult r = readAtt(bytes, scrambled, terrain.attributes); !r.ok) {
                terrain.attributes = TerrainAttributes{};
                attributeError = out.dir + " att: " + r.error;
            }
        }
        // Each row's grass offset, from the same generator on every load.
        terrain.variation.resize(kVariationCount);
        uint32_t seed = 1;
        for (float& v : terrain.variation) {
            seed = seed * 214013u + 2531011u;
            v = static_cast<float>((seed >> 16) & 3) * 0.25f;
        }
    };
    // The objects' matrices and the shading of the ground under them need
    // only the objects, the heights and the map number.
    std::vector<gfx::ObjectShade> shades;
    auto placeObjects = [&assets, &out, &terrain, &shades, &objectError, &folder, &base] {
        std::vector<uint8_t> bytes;
        bool scrambled = false;
        if (readTerrainFile(assets, folder, base + ".obj", "Terrain.obj", bytes, scrambled)) {
            if (LoadResult r = readObj(bytes, scrambled, out.objects); !r.ok) {
                out.objects = TerrainObjects{};
                objectError = out.dir + " obj: " + r.error;
            }
        }
        if (assets.readFile(folder + "TerrainHeight.OZB", bytes, nullptr)) {
            const bool ok = gfx::decodeOzb(bytes.data(), bytes.size(), terrain.heights).ok;
            terrain.heightsLoaded = ok && terrain.heights.width > 0 && terrain.heights.height > 0;
            if (!terrain.heightsLoaded) terrain.heights = gfx::IndexedImage{};
        }
        out.placed = gfx::placeObjects(out.objects);
        shades = gfx::shadeObjects(out.placed, terrain);
    };
    // One hand-off from here: the helper that takes the objects hands the
    // terrain on to the other, so the second wake-up is not paid on the
    // longest path.
    plataforma::SideTask besideTheLight([&readTerrain, &placeObjects] {
        plataforma::SideTask terrainReader(readTerrain);
        placeObjects();
        terrainReader.wait();
    });

    gfx::Image light;
    if (!gfx::loadImageFile(assets, folder + lightMapName(map, siegeVariant), light, nullptr, false)) light = gfx::Image{};
    besideTheLight.wait();
    if (!mapError.empty()) {
        if (error) *error = mapError;
        return false;
    }
    // A broken attribute and a broken object file are both reported.
    if (!attributeError.empty()) note(attributeError);
    if (!objectError.empty()) note(objectError);
    terrain.light = std::move(light);
    pullIntoCache(terrain.light.rgba);
    gfx::lightShadedObjects(out.placed, terrain, shades);
    return true;
}

}  // namespace ovira::data

namespace ovira::gfx {

std::vector<Placed> placeObjects(const data::TerrainObjects& objects) {
    std::vector<Placed> out;
    out.reserve(objects.objects.size());
    for (const data::TerrainObject& o : objects.objects) {
        Placed p;
        p.type = o.type;
        p.position = {o.position[0], o.position[1], o.position[2]};
        const V3 angles{o.angle[0], o.angle[1], o.angle[2]};
        p.heading = angles.z;
        const float scale = o.scale > 0.0f ? o.scale : 1.0f;
        // translation x rotation x scale, built at once: the rotation's
        // columns scaled, the position in the last column (the products
        // with the identity's zeros and ones add nothing).
        p.model = anglesToMatrix(angles);
        for (size_t i = 0; i < 12; ++i) p.model[i] *= scale;
        p.model[12] = p.position.x;
        p.model[13] = p.position.y;
        p.model[14] = p.position.z;
        out.push_back(p);
    }
    return out;
}

void lightObjects(std::vector<Placed>& placed, const data::Terrain& terrain) {
    lightShadedObjects(placed, terrain, shadeObjects(placed, terrain));
}

std::vector<Placed> buildPlaced(const data::TerrainObjects& objects, const data::Terrain& terrain) {
    std::vector<Placed> out = placeObjects(objects);
    lightObjects(out, terrain);
    return out;
}

std::string playerSkinTexture(int part, int skin) {
    static constexpr std::array<const char*, 10> kFiles = {
        "skin_barbarian_01.jpg", "level_man022.jpg", "skin_wizard_01.jpg", "level_man01.jpg",
        "skin_archer_01.jpg",    "level_man033.jpg", "skin_special_01.jpg", nullptr,
        "level_man02.jpg",       "hair_r.jpg"};
    if ((part != 2 && part != 3) || skin < 0 || skin > 9) return {};
    const int index = part == 3 ? skin + 1 : skin;
    if (index > 9 || !kFiles[static_cast<size_t>(index)]) return {};
    return std::string("Player/") + kFiles[static_cast<size_t>(index)];
}

std::string modelFolder(int modelId, const std::string& fallback) {
    if (modelId >= 921 && modelId <= 923) return "Item";
    if (modelId >= 924 && modelId <= 926) return "Skill";
    if (modelId == 950) return "NPC";
    if (modelId == 1075) return "Monster";
    return fallback;
}

}  // namespace ovira::gfx
