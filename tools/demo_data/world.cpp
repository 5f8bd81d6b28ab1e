// The demo map (map 0, folder "World1"): relief, tiles, a safe plaza, the
// light map, placed objects, and the tile pictures.
#include <algorithm>
#include <cmath>

#include "content.h"
#include "data/terrain.h"
#include "models.h"
#include "support/image_writer.h"
#include "support/terrain_writer.h"

namespace ovira::demo_data {

namespace {

constexpr int kSide = 256;
// Where the demo server puts the hero.
constexpr int kHeroX = 130;
// The level ground and both paths are placed from this cell, so moving it moves them too; the
// plaza and the placed objects use literal cells and would stay where they are.
constexpr int kHeroY = 134;

// Tile numbers of map 0 and their pictures' colours.
constexpr int kGrass = 0, kMeadow = 1, kPath = 2, kPaving = 3, kRock = 7;
// One tile number with the picture drawn for it. A tile number that writeWorld lays on the map
// needs an entry in kTiles, or the map names a tile whose picture is not written here.
struct TilePicture {
    int tile;
    const char* file;
    Rgba colour;
    int grain;
};
constexpr TilePicture kTiles[] = {
    {kGrass, "World1/TileGrass01.jpg", {74, 122, 52, 255}, 14},
    {kMeadow, "World1/TileGrass02.jpg", {98, 138, 58, 255}, 18},
    {kPath, "World1/TileGround01.jpg", {136, 108, 74, 255}, 16},
    {kPaving, "World1/TileGround02.jpg", {158, 150, 134, 255}, 10},
    {kRock, "World1/TileRock01.jpg", {118, 112, 106, 255}, 22},
};

// Both bounds count, so the plaza is 13 by 21 cells; the hero's column, 130, lies two past its
// edge.
bool inPlaza(int x, int y) { return x >= 116 && x <= 128 && y >= 124 && y <= 144; }

// Height byte of a cell: rolling hills that flatten around the hero and the
// plaza, so that the figures stand on level ground.
int heightAt(int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The two waves reach at most 60 + 26 + 18 = 104, short of the 115 above which writeWorld lays
    // rock. Only the bump added next, up to 70 high around cell (160, 100), lifts cells that far.
    float h = 60 + 26 * std::sin(fx / 11.0f) * std::cos(fy / 13.0f) + 18 * std::sin((fx + fy) / 23.0f);
    const float dx = fx - 160, dy = fy - 100;
    h += 70 * std::exp(-(dx * dx + dy * dy) / 300.0f);
    const float near = std::hypot(fx - kHeroX, fy - kHeroY);
    // 0 within 10 cells of the hero and 1 from 22 cells on, so the level disc has no step at its
    // edge. At 16 cells it is 0.5, and a hill of 80 becomes 60 + 20 * 0.5 = 70.
    const float flat = std::clamp((near - 10.0f) / 12.0f, 0.0f, 1.0f);
    const float level = 60;
    return static_cast<int>(std::lround(std::clamp(level + (h - level) * flat, 0.0f, 255.0f)));
}

// Draws a 64 by 64 RGBA picture. One jitter per pixel shifts the three colour channels together,
// so the grain varies brightness rather than tint. The seed comes from the tile number alone,
// which gives each tile its own.
std::vector<uint8_t> tilePixels(const TilePicture& t) {
    constexpr int kPictureSide = 64;
    Noise noise(static_cast<uint32_t>(t.tile) * 7919u + 17u);
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kPictureSide; ++y) {
        for (int x = 0; x < kPictureSide; ++x) {
            int shade = noise.jitter(t.grain);
            // Joints at 0, 16, 32 and 48 make four by four stones, and as 64 is a multiple of 16
            // the pattern runs on evenly where the tile repeats.
            if (t.tile == kPaving && (x % 16 == 0 || (y % 16 == 0))) shade -= 40;  // the stones' joints
            if (t.tile == kMeadow && noise.next() % 37 == 0) shade += 60;        // small flowers
            // The sum is clamped as an int, since a bright flower or a dark joint could otherwise
            // wrap round in the byte.
            for (int c = 0; c < 3; ++c) rgba.push_back(static_cast<uint8_t>(std::clamp(t.colour[c] + shade, 0, 255)));
            rgba.push_back(255);
        }
    }
    return rgba;
}

}  // namespace

void writeWorld(Output& out) {
    // All heights are worked out before the main loop, because the light of a cell reads (x + 1, y
    // + 1), which a single pass would not have reached yet.
    std::vector<int> heights(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) heights[static_cast<size_t>(y * kSide + x)] = heightAt(x, y);
    // Neighbours outside the map fall back to the border cell, so the light step needs no edge
    // case: height(-1, 5) reads cell (0, 5).
    const auto height = [&heights](int x, int y) {
        return heights[static_cast<size_t>(std::clamp(y, 0, kSide - 1) * kSide + std::clamp(x, 0, kSide - 1))];
    };

    ovira::data::TerrainMap layers;
    layers.mapNumber = 0;
    layers.layer1.resize(ovira::data::TerrainMap::kLayerSize);
    layers.layer2.assign(ovira::data::TerrainMap::kLayerSize, 255);
    layers.alpha.assign(ovira::data::TerrainMap::kLayerSize, 0);
    std::vector<uint8_t> attributes(kSide * kSide, 0);
    std::vector<uint8_t> heightRows(kSide * kSide);
    std::vector<uint8_t> light;
    light.reserve(kSide * kSide * 4);
    Noise noise(4242);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const size_t i = static_cast<size_t>(y * kSide + x);
            // Later choices win: rock over grass and meadow, path over rock, paving over path.
            // Cell (120, 134) lies on the path's row but ends as paving.
            int tile = (std::sin(x / 7.0f) + std::cos(y / 5.0f) > 0.9f) ? kMeadow : kGrass;
            if (height(x, y) > 115) tile = kRock;
            if (std::abs(y - kHeroY) <= 1 || std::abs(x - kHeroX - 6) <= 1) tile = kPath;
            if (inPlaza(x, y)) {
                tile = kPaving;
                attributes[i] = 1;  // a safe zone
            }
            layers.layer1[i] = static_cast<uint8_t>(tile);
            // Blend a little path into the grass beside it.
            if (tile != kPath && (std::abs(y - kHeroY) == 2 || std::abs(x - kHeroX - 6) == 2)) {
                // These are rows 132 and 136 and columns 134 and 138. Paving there is blended as
                // well, since only path cells are left out.
                layers.layer2[i] = kPath;
                layers.alpha[i] = 110;
            }
            heightRows[i] = static_cast<uint8_t>(height(x, y));
            // Light from the north-west: brighter on slopes facing it.
            const int slope = (height(x - 1, y - 1) - height(x + 1, y + 1)) * 3;
            const int l = std::clamp(200 + slope + noise.jitter(4), 90, 255);
            // One brightness with less green and blue gives a warm tint; multiplying before
            // dividing keeps it in integers, so 200 becomes 200, 192, 172.
            light.insert(light.end(), {static_cast<uint8_t>(l), static_cast<uint8_t>(l * 245 / 255),
                                       static_cast<uint8_t>(l * 220 / 255), 255});
        }
    }

    ovira::data::TerrainObjects objects;
    objects.mapNumber = 0;
    const struct {
        int type;
        float x, y, turn, scale;
    } placed[] = {
        {115, 121, 118, 0, 1.0f}, {0, 136, 124, 0, 1.0f},  {1, 141, 140, 40, 1.2f}, {0, 112, 150, 80, 0.9f},
        {1, 146, 128, 10, 1.0f},  {0, 124, 152, 0, 1.1f},  {30, 137, 142, 30, 1.0f}, {31, 143, 131, 0, 1.0f},
        {30, 113, 133, 60, 0.8f}, {81, 115, 134, 0, 1.0f}, {0, 150, 148, 0, 1.3f},  {1, 108, 122, 0, 1.0f},
        // In sight of the hero's start.
        {0, 123, 129, 0, 0.8f},   {31, 135, 128, 20, 1.0f}, {1, 138, 139, 0, 0.9f},
    };
    for (const auto& p : placed) {
        ovira::data::TerrainObject o;
        o.type = p.type;
        const int cx = static_cast<int>(p.x), cy = static_cast<int>(p.y);
        // A cell is 100 units wide and the 50 moves the object to its middle: cell 121 gives
        // 12150. A height step counts 1.5 units, so the level ground of 60 puts an object at z =
        // 90.
        o.position = {p.x * 100 + 50, p.y * 100 + 50, static_cast<float>(height(cx, cy)) * 1.5f};
        o.angle = {0, 0, p.turn};
        o.scale = p.scale;
        objects.objects.push_back(o);
    }

    out.data("World1/EncTerrain1.map", ovira::test::writeMap(layers, true));
    out.data("World1/EncTerrain1.att", ovira::test::writeScrambledAtt(0, attributes, false));
    out.data("World1/EncTerrain1.obj", ovira::test::writeObj(objects, true));
    out.data("World1/TerrainHeight.OZB", ovira::test::writeOzb(kSide, kSide, heightRows));
    ovira::test::TgaSpec spec;
    spec.width = spec.height = kSide;
    out.data("World1/TerrainLight.OZT", ovira::test::wrapPayload(ovira::test::writeTga(spec, light), 4));
    // The 64s must match kPictureSide in tilePixels, which sets how many pixels the vector holds.
    for (const TilePicture& t : kTiles) out.data(wrappedPath(t.file), wrappedPicture(t.file, 64, 64, tilePixels(t)));
    // The leaves that drift over the map: an amber oval, clear around it.
    constexpr int kLeaf = 16;
    std::vector<uint8_t> leaf(size_t{kLeaf} * kLeaf * 4, 0);
    for (int y = 0; y < kLeaf; ++y) {
        for (int x = 0; x < kLeaf; ++x) {
            // Half-axes of 7.5 across and 4.5 down around (7.5, 7.5) leave only rows 4 to 11
            // painted; the other pixels keep the zero fill, alpha included.
            const float dx = (static_cast<float>(x) - 7.5f) / 7.5f, dy = (static_cast<float>(y) - 7.5f) / 4.5f;
            if (dx * dx + dy * dy > 1.0f) continue;
            uint8_t* p = &leaf[(size_t(y) * kLeaf + size_t(x)) * 4];
            p[0] = 214;
            p[1] = static_cast<uint8_t>(120 + 6 * y);
            p[2] = 40;
            p[3] = 255;
        }
    }
    out.data(wrappedPath("World1/leaf01.tga"), wrappedPicture("World1/leaf01.tga", kLeaf, kLeaf, leaf));
}

// Writes the same five terrain files as writeWorld, but with one height, one light colour and tile
// 0 throughout, and no tile pictures. The objects arrive in world units and are stored as given,
// not converted from cells.
void writeFlatMap(Output& out, const FlatMap& map, const std::vector<PlacedObject>& placed) {
    constexpr int kSide = 256;
    ovira::data::TerrainMap layers;
    layers.mapNumber = map.map;
    layers.layer1.assign(ovira::data::TerrainMap::kLayerSize, 0);
    layers.layer2.assign(ovira::data::TerrainMap::kLayerSize, 255);
    layers.alpha.assign(ovira::data::TerrainMap::kLayerSize, 0);
    const std::vector<uint8_t> attributes(kSide * kSide, 0);
    const std::vector<uint8_t> heights(kSide * kSide, map.height);
    std::vector<uint8_t> light;
    light.reserve(kSide * kSide * 4);
    for (int i = 0; i < kSide * kSide; ++i) light.insert(light.end(), map.light.begin(), map.light.end());

    ovira::data::TerrainObjects objects;
    objects.mapNumber = map.map;
    for (const PlacedObject& p : placed) {
        ovira::data::TerrainObject o;
        o.type = p.type;
        o.position = {p.x, p.y, p.z};
        o.angle = {0, 0, p.turn};
        o.scale = p.scale;
        objects.objects.push_back(o);
    }

    // The three EncTerrain files carry the file number in their names; the height and light files
    // do not.
    const std::string stem = map.folder + "/EncTerrain" + std::to_string(map.fileNumber);
    out.data(stem + ".map", ovira::test::writeMap(layers, true));
    out.data(stem + ".att", ovira::test::writeScrambledAtt(map.map, attributes, false));
    out.data(stem + ".obj", ovira::test::writeObj(objects, true));
    out.data(map.folder + "/TerrainHeight.OZB", ovira::test::writeOzb(kSide, kSide, heights));
    ovira::test::TgaSpec spec;
    spec.width = spec.height = kSide;
    out.data(map.folder + "/TerrainLight.OZT", ovira::test::wrapPayload(ovira::test::writeTga(spec, light), 4));
}

}  // namespace ovira::demo_data
