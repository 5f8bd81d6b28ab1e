// The demo's sample content set: the same bytes on every run, files the
// client's readers accept, and the demo played on it headless, checked by
// its pictures and its report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content.h"
#include "data/bmd.h"
#include "data/data_roots.h"
#include "data/item_bmd_tables.h"
#include "demo/demo_server.h"
#include "net/item.h"
#include "net/requests.h"
#include "gfx/effects/effect_textures.h"
#include "gfx/image/image.h"
#include "gfx/image/image_file.h"
#include "gfx/world/world.h"
#include "models.h"
#include "sample_set.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// A model of the set, read as the game reads one: through the data roots,
// then the model reader.
data::LoadResult loadSampleModel(const fs::path& data, const std::string& path, data::BmdModel& model) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!gfx::Assets(data.string(), nullptr).readFile(path, bytes, &error)) return data::LoadResult::failure(error);
    return data::loadBmd(bytes, model);
}

// Every file below root by its relative path.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = test::readFile(entry.path());
    }
    return files;
}

TEST(ContentDemo, EveryRunWritesTheSameBytes) {
    test::TempDir first, second;
    std::string error;
    ASSERT_TRUE(demo_data::writeContent(first.path(), &error)) << error;
    ASSERT_TRUE(demo_data::writeContent(second.path(), &error)) << error;
    const auto a = filesBelow(first.path());
    const auto b = filesBelow(second.path());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_GT(a.size(), 100u);
    for (const auto& [path, bytes] : a) {
        const auto other = b.find(path);
        ASSERT_NE(other, b.end()) << path;
        EXPECT_TRUE(bytes == other->second) << path << " differs between two runs";
    }
}

// Every texture a joint names (its own or the one its start rule picks) is
// in the set and reads as a picture, so no beam, bolt or flash of the demo
// is stepped without anything to draw.
TEST(ContentDemo, EveryJointTextureIsInTheSet) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(dir.path(), &error)) << error;
    gfx::Assets assets((dir.path() / "Data").string(), nullptr);
    int named = 0;
    for (int id = 0; id < 2000; ++id) {
        const std::string path = gfx::effects::jointTexture(id);
        if (path.empty()) continue;
        ++named;
        gfx::Image image;
        EXPECT_TRUE(gfx::loadImage(assets, path, image)) << path;
        EXPECT_GT(image.width, 0) << path;
    }
    EXPECT_EQ(named, 25);
}

// A drop lies on the ground at the ground pose's scale (0.8 and less) and is
// seen from the game's camera high above: a model a few units across is a
// dot the player never notices, so each item that is not worn spans at
// least 30 units (about twenty pixels at the default camera).
TEST(ContentDemo, DropsAreLargeEnoughToSeeOnTheGround) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(dir.path(), &error)) << error;
    ASSERT_FALSE(demo_data::sampleItems().empty());
    for (const demo_data::SampleItem& item : demo_data::sampleItems()) {
        if (item.slot >= 2 && item.slot <= 6) continue;
        data::BmdModel model;
        const data::LoadResult read = loadSampleModel(dir.path() / "Data", item.path, model);
        ASSERT_TRUE(read.ok) << item.path << ": " << read.error;
        std::array<float, 3> low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (const data::BmdMesh& mesh : model.meshes) {
            for (const data::BmdVertex& v : mesh.vertices) {
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], v.position[k]);
                    high[k] = std::max(high[k], v.position[k]);
                }
            }
        }
        float span = 0;
        for (int k = 0; k < 3; ++k) span = std::max(span, high[k] - low[k]);
        EXPECT_GE(span, 30.0f) << item.path;
    }
}

TEST(ContentDemo, TheReadersAcceptTheSet) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(dir.path(), &error)) << error;
    const fs::path data = dir.path() / "Data";

    // The player body carries every action the figure rules name, and the
    // bones the game hangs weapons and wings on.
    data::BmdModel body;
    const data::LoadResult bodyRead = loadSampleModel(data, "Player/Player.bmd", body);
    ASSERT_TRUE(bodyRead.ok) << bodyRead.error;
    EXPECT_GE(body.actions.size(), 165u);
    EXPECT_GE(body.bones.size(), 48u);

    // Every model the catalog names exists and loads.
    std::set<std::string> paths;
    for (const demo_data::SampleItem& item : demo_data::sampleItems()) paths.insert(item.path);
    for (const demo_data::SampleActor& actor : demo_data::sampleActors()) paths.insert(actor.path);
    for (const demo_data::BarePart& part : demo_data::bareParts()) paths.insert(part.path);
    for (const demo_data::SampleObjectKind& kind : demo_data::sampleObjectKinds()) paths.insert(kind.path);
    for (const demo_data::SampleObjectKind& kind : demo_data::sampleSeaObjectKinds()) paths.insert(kind.path);
    for (const demo_data::SampleVariant& variant : demo_data::sampleVariants()) paths.insert(variant.path);
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        data::BmdModel model;
        const data::LoadResult r = loadSampleModel(data, path, model);
        EXPECT_TRUE(r.ok) << path << ": " << r.error;
        EXPECT_FALSE(model.meshes.empty()) << path;
    }

    // The item table's checksum holds and its sword is one.
    data::ItemTable items;
    const std::string itemBytes = test::readFile(data / "Local" / "item.bmd");
    ASSERT_TRUE(data::readItemBmd(std::vector<uint8_t>(itemBytes.begin(), itemBytes.end()), 0, items).ok);
    EXPECT_EQ(items.storedChecksum, items.computedChecksum);
    EXPECT_EQ(items.defs[3].Slot, 0);

    // The demo map: heights, light map, a safe zone and the placed objects.
    gfx::Assets assets(data.string(), nullptr);
    data::World world;
    ASSERT_TRUE(data::loadWorld(assets, 0, world, &error)) << error;
    EXPECT_TRUE(world.terrain.heightsLoaded);
    EXPECT_TRUE(world.terrain.lightUsable());
    EXPECT_GE(world.objects.objects.size(), 6u);
    const auto& cells = world.terrain.attributes.cells;
    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](auto c) { return (c & 1) != 0; }));
    std::set<uint8_t> tiles(world.terrain.layers.layer1.begin(), world.terrain.layers.layer1.end());
    EXPECT_GE(tiles.size(), 3u);

    // The sea map: its bank, its light and its objects, floating ones among
    // them, each of a type the set has a model for.
    data::World sea;
    ASSERT_TRUE(data::loadWorld(assets, 25, sea, &error)) << error;
    EXPECT_EQ(sea.dir, "World25");
    EXPECT_TRUE(sea.terrain.heightsLoaded);
    EXPECT_TRUE(sea.terrain.lightUsable());
    std::set<int> seaTypes;
    for (const data::TerrainObject& o : sea.objects.objects) seaTypes.insert(o.type);
    EXPECT_EQ(seaTypes, (std::set<int>{0, 15, 29, 32, 34}));
}

// Every item the demo server hands out (the starting equipment and bag, the
// smith's wares, what a purchase and a kill give) is in the item table with
// a name, a price and a durability (a potion's stack), and the item model
// table names a model of it that loads: no ware is nameless or invisible.
TEST(ContentDemo, EveryItemTheDemoServerHandsOutHasANameAPriceAndAModel) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(dir.path(), &error)) << error;
    std::set<int> codes;
    client::DemoServer server{client::DemoConfig{}};
    for (const auto& [slot, item] : server.items()) codes.insert(item.index);
    // The shop's answer: six records of a shop slot and five item bytes.
    auto socket = server.factory()();
    socket->connect("demo", 1, 0, nullptr);
    while (!socket->recv(65536, 0).empty()) {
    }
    server.handle(proto::buildTalk(66).bytes);
    std::vector<uint8_t> shop;
    for (auto frame = socket->recv(65536, 0); !frame.empty(); frame = socket->recv(65536, 0)) {
        if (frame[0] == 0xC2 && frame[3] == 0x31) shop = frame;
    }
    ASSERT_GE(shop.size(), 6u);
    const size_t wares = shop[5];
    EXPECT_EQ(wares, 6u);
    ASSERT_GE(shop.size(), 6 + wares * 6);
    for (size_t i = 0; i < wares; ++i) {
        Item ware;
        ASSERT_TRUE(decodeItem(&shop[6 + i * 6 + 1], ware));
        codes.insert(ware.index);
    }
    // A purchase gives the ware listed at its cell; a kill drops 451.
    for (int code : {448, 449, 450, 451}) codes.insert(code);
    EXPECT_TRUE(codes.count(193) == 1 && codes.count(257) == 1);

    const fs::path data = dir.path() / "Data";
    data::ItemTable items;
    const std::string itemBytes = test::readFile(data / "Local" / "item.bmd");
    ASSERT_TRUE(data::readItemBmd(std::vector<uint8_t>(itemBytes.begin(), itemBytes.end()), 0, items).ok);
    const std::string models = test::readFile(dir.path() / "tabelas" / "slot_models.txt");
    for (int code : codes) {
        ASSERT_LT(static_cast<size_t>(code), items.defs.size());
        const data::ItemDef& def = items.defs[static_cast<size_t>(code)];
        EXPECT_FALSE(def.name.empty()) << code;
        EXPECT_GT(def.BuyMoney, 0u) << code;
        EXPECT_GT(def.Durability, 0) << code;
        // A stack count or a durability the grid and the tooltip show in
        // at most three digits.
        EXPECT_LE(def.Durability, 255) << code;
        const std::string key = "\n" + std::to_string(505 + code) + "\t";
        const size_t at = models.find(key);
        ASSERT_NE(at, std::string::npos) << code;
        const size_t end = models.find('\n', at + 1);
        const std::string path = models.substr(at + key.size(), end - at - key.size());
        data::BmdModel model;
        const data::LoadResult read = loadSampleModel(data, path, model);
        EXPECT_TRUE(read.ok && !model.meshes.empty()) << code << " " << path << ": " << read.error;
    }
}

// ---- The demo played on the set ----

using Picture = test::RunShot;
const auto readPng = test::readShot;

size_t distinctColours(const Picture& p) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        colours.insert(uint32_t(p.rgba[i]) << 16 | uint32_t(p.rgba[i + 1]) << 8 | p.rgba[i + 2]);
    return colours.size();
}

// A rectangle of a picture in pixels, its right and bottom edges left out.
struct PixelRect {
    int left, top, right, bottom;
};

// A part of a picture (where a run's hero stands, say), as fractions of the
// width and height.
struct Region {
    float left, top, right, bottom;
};

PixelRect pixelsOf(const Picture& p, const Region& r) {
    return {static_cast<int>(p.width * r.left), static_cast<int>(p.height * r.top),
            static_cast<int>(p.width * r.right), static_cast<int>(p.height * r.bottom)};
}

struct Share {
    int of = 0;
    int count = 0;
    double fraction() const { return of ? static_cast<double>(count) / of : 0.0; }
};

// How many pixels of the rectangle (cut to the picture) pass the test.
template <typename Test>
Share shareIn(const Picture& p, const PixelRect& r, Test test) {
    Share share;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, p.height); ++y) {
        for (int x = std::max(r.left, 0); x < std::min(r.right, p.width); ++x) {
            ++share.of;
            share.count += test(p.at(x, y)) ? 1 : 0;
        }
    }
    return share;
}

// Whether a pixel is of the hero's dyed canvas (saffron: strong red and
// green, little blue); ground, skin, stone and sky are not.
bool saffron(const uint8_t* c) { return c[0] > 110 && c[1] > 0.6 * c[0] && c[2] < 0.45 * c[0]; }

// Pixels of the hero's dyed canvas in the region.
int heroPixels(const Picture& p, const Region& r) { return shareIn(p, pixelsOf(p, r), saffron).count; }

// The mean row of the hero's canvas in the picture, as a fraction of the
// height; -1 when none shows.
float heroRow(const Picture& p) {
    double rows = 0;
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
        const Share row = shareIn(p, PixelRect{0, y, p.width, y + 1}, saffron);
        rows += static_cast<double>(y) * row.count;
        n += row.count;
    }
    return n == 0 ? -1.0f : static_cast<float>(rows / n / p.height);
}

// Pixels that differ between two pictures of one size inside the region.
int changedPixels(const Picture& a, const Picture& b, const Region& r) {
    const auto differs = [&](const uint8_t* c) { return std::memcmp(c, b.rgba.data() + (c - a.rgba.data()), 3) != 0; };
    return shareIn(a, pixelsOf(a, r), differs).count;
}

// The beetles' red shells anywhere in the picture.
int monsterPixels(const Picture& p) {
    int n = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) n += p.rgba[i] > 100 && p.rgba[i + 1] < 60 && p.rgba[i + 2] < 60;
    return n;
}

// The sea's colours: blue well above red, green between (the sea and the
// hero's legs seen through it); not the black the sea maps clear to.
bool seaColour(const uint8_t* c) { return c[2] > c[0] + 40 && c[1] > c[0] + 20 && c[2] >= c[1]; }

// The rose buoys of the sea map.
bool buoyColour(const uint8_t* c) { return c[0] > 150 && c[1] < 90 && c[2] > 90 && c[2] < c[0]; }

// The mean row of the buoy pixels in the region; -1 without any.
double buoyRow(const Picture& p, const Region& r) {
    double rows = 0;
    int n = 0;
    for (int y = static_cast<int>(p.height * r.top); y < static_cast<int>(p.height * r.bottom); ++y) {
        for (int x = static_cast<int>(p.width * r.left); x < static_cast<int>(p.width * r.right); ++x) {
            if (!buoyColour(p.at(x, y))) continue;
            rows += y;
            ++n;
        }
    }
    return n == 0 ? -1 : rows / n;
}

// Pixels of a colour family anywhere in the picture: each test's own
// figure is painted in a hue nothing else in the demo wears.
int pixelsWhere(const Picture& p, bool (*wanted)(const uint8_t* c)) {
    int n = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) n += wanted(&p.rgba[i]) ? 1 : 0;
    return n;
}
// The lantern's magenta glass, lit enough to tell.
bool lanternGlass(const uint8_t* c) { return c[0] > 60 && c[2] > 60 && c[1] * 2 < std::min(c[0], c[2]); }
// The sentinel's cyan stone.
bool sentinelStone(const uint8_t* c) { return c[2] > 60 && c[1] > 50 && c[0] * 5 < c[1] * 2; }
// The sapphire the orb becomes at +0.
bool sapphire(const uint8_t* c) { return c[2] > 120 && c[0] * 5 < c[2] * 2 && c[1] * 2 < c[2]; }

struct DemoRun {
    const char* name;
    const char* args;     // after the demo's own
    const char* script;   // the --auto action script; null: none
    int seconds;          // how long the run may last (a script ends it sooner)
    bool hero;            // the hero's colours in heroRegion of the checked shot
    Region heroRegion;
    bool monster;         // a monster in the checked shot
    const char* picture;  // the checked shot by its name; null: the last one
};

// One headless run per screen: the account screen, the character screen
// and the world; then the whole way through, scripted. There the
// connection flow takes the connect server's list, logs in and selects the
// account's first character, resting a second on each screen for its shot
// (the demo server answers no character creation: its account comes with
// characters, and selecting one is the way in); in the world the script
// walks, takes a shot with monsters in view, fights one until it dies and
// picks up what it drops.
// Every step of a script must end ok.
const DemoRun kRuns[] = {
    {"login", "--manual --demo-cs", nullptr, 6, false, {}, false, nullptr},
    // The chosen figure stands on the stage in the middle.
    {"personagens", "--pick-char", nullptr, 6, true, {0.35f, 0.5f, 0.65f, 0.95f}, false, nullptr},
    // The camera looks down on the hero from behind: the hero stands just
    // above the middle of the view.
    {"mundo", "", nullptr, 10, true, {0.4f, 0.2f, 0.6f, 0.55f}, true, nullptr},
    {"roteiro", "--demo-cs --flow-shots 1", "wait:1,walk:1:0,shot:luta,kill:1,loot", 120, true,
     {0.4f, 0.2f, 0.6f, 0.55f}, true, "luta"},
    // Warped to the sea map, the hero wades in the bay among floating
    // buoys; three shots some 0.6 s apart, without the interface, whose
    // bar would hide the lower half of the sea.
    {"mar", "--no-ui", "warp:25:64:64,wait:0.5,shot:mar1,wait:0.6,shot:mar2,wait:0.6,shot:mar3", 120, true,
     {0.4f, 0.2f, 0.6f, 0.55f}, false, "mar1"},
    // A lantern whose body glows in a slow pulse (about two seconds), shot
    // four times half a second apart; on the ground a +7 blade and an orb
    // at +0, which shows its sapphire model.
    {"luzes", "--demo-class 61 --demo-monsters 1 --demo-chao 0:3:7,1:460:0",
     "wait:1,shot:luz1,wait:0.5,shot:luz2,wait:0.5,shot:luz3,wait:0.5,shot:luz4", 60, true,
     {0.4f, 0.2f, 0.6f, 0.55f}, false, "luz4"},
    // A sentinel whose body keeps its own grey light: twice the same.
    {"sentinela", "--demo-class 60 --demo-monsters 1", "wait:1,shot:pedra1,wait:0.7,shot:pedra2", 60, true,
     {0.4f, 0.2f, 0.6f, 0.55f}, false, "pedra2"},
};

// The report's RESULT line, without its word; empty when there is none.
std::string resultLine(const std::string& out) {
    const size_t at = out.find("\nRESULT ");
    if (at == std::string::npos) return "";
    const size_t begin = at + 8;
    return out.substr(begin, out.find('\n', begin) - begin);
}

// The steps of a script that have no ok result on the RESULT line, each
// with what the line holds for it instead. The scripts here hold no quote
// or backslash, so a step's text stands in the line as written.
std::vector<std::string> stepsNotOk(const std::string& script, const std::string& result) {
    const std::string ok = "\"ok\":true";
    std::vector<std::string> bad;
    size_t from = 0;
    while (from <= script.size()) {
        const size_t comma = std::min(script.find(',', from), script.size());
        const std::string step = script.substr(from, comma - from);
        from = comma + 1;
        const std::string entry = "{\"step\":\"" + step + "\",";
        const size_t at = result.find(entry);
        if (at == std::string::npos) {
            bad.push_back(step + ": no result (the run ended before it)");
        } else if (result.compare(at + entry.size(), ok.size(), ok) != 0) {
            bad.push_back(step + ": " + result.substr(at, result.find('}', at) + 1 - at));
        }
    }
    return bad;
}

// The shot named name, or the last shot when name is null; empty when the
// folder holds no such picture.
fs::path checkedShot(const fs::path& folder, const char* name) {
    std::error_code ec;
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!name || file.ends_with(std::string("-") + name + ".png")) {
            pictures.push_back(entry.path());
        }
    }
    if (pictures.empty()) return {};
    std::sort(pictures.begin(), pictures.end());
    return pictures.back();
}

// Below the hero, down to the bar the world view leaves at the bottom: the
// lower half of the view. The buoy in front of the hero stands in the other
// region.
constexpr Region kLowerView{0.0f, 0.5f, 1.0f, 0.88f};
constexpr Region kFrontBuoy{0.44f, 0.4f, 0.66f, 0.85f};

PixelRect centredRect(const Picture& p, float x, float y, float w, float h);

// The sea run's shots: water over the lower half of the view, and a buoy
// that rides the waves up and down.
void checkSea(const fs::path& folder) {
    std::vector<double> rows;
    for (const char* name : {"mar1", "mar2", "mar3"}) {
        const fs::path shot = checkedShot(folder, name);
        ASSERT_FALSE(shot.empty()) << "the sea run should write its " << name << " shot in " << folder;
        const Picture picture = readPng(shot);
        ASSERT_GT(picture.width, 0) << shot;
        const PixelRect lower = pixelsOf(picture, kLowerView);
        // The chat box (186..454 x 316..422, lifted over the gothic bar)
        // dims the sea behind it: its pixels are left out.
        const PixelRect box = centredRect(picture, 186, 316, 268, 106);
        const PixelRect hidden{std::max(box.left, lower.left), std::max(box.top, lower.top),
                               std::min(box.right, lower.right), std::min(box.bottom, lower.bottom)};
        Share sea = shareIn(picture, lower, seaColour);
        const Share behindBox = shareIn(picture, hidden, seaColour);
        sea.count -= behindBox.count;
        sea.of -= behindBox.of;
        EXPECT_GT(sea.count, sea.of * 7 / 10) << shot << " should show the sea over the lower half of the view";
        const Share black = shareIn(picture, lower, [](const uint8_t* c) { return c[0] + c[1] + c[2] == 0; });
        EXPECT_LT(black.count, black.of / 200) << shot << " should not show the clear colour under the hero";
        rows.push_back(buoyRow(picture, kFrontBuoy));
        EXPECT_GT(rows.back(), 0) << shot << " should show the rose buoy in front of the hero";
    }
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    EXPECT_GE(*high - *low, 1.5) << "the buoy should ride the waves between the shots; its mean rows: " << rows[0]
                                 << ", " << rows[1] << ", " << rows[2];
}

// The lantern's glass over four shots a quarter of its pulse apart: the
// brightest and the darkest differ a great deal, whatever the phase the
// first one caught. A loaded machine lets the shots drift off their
// quarters, so the darkest need only be under two thirds of the brightest;
// a steady light stays within a tenth. The orb on the ground shows its +0
// model.
void checkPulse(const fs::path& folder) {
    std::vector<int> glass;
    for (const char* name : {"luz1", "luz2", "luz3", "luz4"}) {
        const fs::path shot = checkedShot(folder, name);
        ASSERT_FALSE(shot.empty()) << "the run should write its " << name << " shot";
        glass.push_back(pixelsWhere(readPng(shot), lanternGlass));
    }
    const int most = *std::max_element(glass.begin(), glass.end());
    const int least = *std::min_element(glass.begin(), glass.end());
    EXPECT_GT(most, 50) << "the lantern should glow in one of the shots";
    EXPECT_LT(least * 3, most * 2) << "the lantern's light should pulse from shot to shot: " << glass[0] << ", "
                               << glass[1] << ", " << glass[2] << ", " << glass[3];
    EXPECT_GT(pixelsWhere(readPng(checkedShot(folder, "luz4")), sapphire), 20)
        << "the +0 orb should lie on the ground as its sapphire";
}

// The sentinel's stone in two shots apart: the same light both times.
void checkSteadyLight(const fs::path& folder) {
    const int first = pixelsWhere(readPng(checkedShot(folder, "pedra1")), sentinelStone);
    const int second = pixelsWhere(readPng(checkedShot(folder, "pedra2")), sentinelStone);
    EXPECT_GT(first, 50) << "the sentinel should show";
    EXPECT_LE(std::abs(first - second) * 10, first) << "its light should stay: " << first << " then " << second;
}

class DemoOnContent : public test::SampleSetSuite {};

fs::path shotsOf(const DemoRun& run) { return fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run.name; }

TEST_F(DemoOnContent, EachScreenShowsItsPictureAndNothingIsMissing) {
    // The runs go side by side, in two waves so that a slow machine is
    // never asked for more than four pictures at once: the test lasts as
    // long as the longest run of each wave.
    std::vector<std::future<test::ProgramRun>> results;
    constexpr size_t kFirstWave = 4;
    for (size_t i = 0; i < std::size(kRuns); ++i) {
        const DemoRun& run = kRuns[i];
        if (i == kFirstWave) {
            for (std::future<test::ProgramRun>& earlier : results) earlier.wait();
        }
        std::error_code ec;
        fs::remove_all(shotsOf(run), ec);
        std::string args = "--demo --sem-atualizar --headless --duration " +
                           std::to_string(run.seconds) + " --client-data '" + (root->path() / "Data").string() +
                           "' --tables '" + (root->path() / "tabelas").string() + "' --shots '" +
                           shotsOf(run).string() + "' " + run.args;
        // A run checked by a named shot takes no others: each picture costs
        // a slow machine time the script needs.
        if (!run.picture) args += " --shot-every 0.25";
        if (run.script) args += std::string(" --auto '") + run.script + "'";
        results.push_back(std::async(std::launch::async, [args] { return test::runSampleBinary(args); }));
    }
    for (size_t i = 0; i < results.size(); ++i) {
        const DemoRun& run = kRuns[i];
        SCOPED_TRACE(run.name);
        const test::ProgramRun result = results[i].get();
        // A failed step also fails the run: its steps first, to say which.
        if (run.script) {
            const std::string line = resultLine(result.out);
            ASSERT_FALSE(line.empty()) << "the scripted run should print its RESULT line; its report:\n" << result.out;
            std::string bad;
            for (const std::string& step : stepsNotOk(run.script, line)) bad += "\n  " + step;
            EXPECT_TRUE(bad.empty()) << "every step of \"" << run.script << "\" should end ok; not ok:" << bad
                                     << "\nthe run's report:\n" << result.out;
        }
        ASSERT_EQ(result.exitCode, 0) << "the run should end well; its report:\n" << result.out << result.err;
        EXPECT_EQ(result.out.find("missing:"), std::string::npos)
            << "the sample set should hold everything the run looks for; its report:\n" << result.out;
        EXPECT_EQ(result.err.find("not found"), std::string::npos)
            << "the sample set should hold every table the run reads; its errors:\n" << result.err;
        // The run report says how long the first screen and the first world
        // frame took: the login screen before any other, the world in a
        // run drawn in it.
        std::smatch startTimes;
        ASSERT_TRUE(std::regex_search(result.out, startTimes,
                                      std::regex("INICIO login=(-?[0-9.]+)ms mundo=(-?[0-9.]+)ms")))
            << "the run report should time its start; its report:\n" << result.out;
        if (std::string(run.name) == "login") EXPECT_GT(std::stod(startTimes[1].str()), 0.0) << startTimes[0];
        if (run.monster) EXPECT_GT(std::stod(startTimes[2].str()), 0.0) << startTimes[0];

        const fs::path shot = checkedShot(shotsOf(run), run.picture);
        ASSERT_FALSE(shot.empty()) << "the run should write " << (run.picture ? run.picture : "a") << " shot in "
                                   << shotsOf(run) << "; its report:\n" << result.out << result.err;
        const Picture picture = readPng(shot);
        ASSERT_GT(picture.width, 0) << shot << " should be a PNG picture";
        EXPECT_GT(distinctColours(picture), 200u) << shot << " should show a scene, not a few flat colours";
        if (run.hero) {
            EXPECT_GT(heroPixels(picture, run.heroRegion), 50)
                << shot << " should show the hero's saffron canvas where the hero stands";
        }
        if (run.monster) EXPECT_GT(monsterPixels(picture), 50) << shot << " should show a beetle's red shell";
        if (std::string(run.name) == "mar") checkSea(shotsOf(run));
        if (std::string(run.name) == "luzes") checkPulse(shotsOf(run));
        if (std::string(run.name) == "sentinela") checkSteadyLight(shotsOf(run));
    }
}

// The command line's pictures of the hero: "--facing" turns the hero where
// it stands, and "--cam-z" lifts the point the camera looks at, so the hero
// sinks towards the bottom of the picture. Each run takes its shot at the
// same game time, so only the option tells the pictures apart.
TEST_F(DemoOnContent, FacingAndCameraHeightShowInThePicture) {
    struct PoseRun {
        const char* name;
        const char* args;
    };
    const PoseRun runs[] = {{"pose", ""}, {"pose-facing", "--facing 3"}, {"pose-altura", "--cam-z 900"}};
    std::vector<std::future<test::ProgramRun>> results;
    for (const PoseRun& run : runs) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run.name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        // The script ends the run; the duration only stops one that hangs.
        // The world alone: no bar at the bottom hides the lowered hero.
        const std::string args = "--demo --sem-atualizar --headless --duration 120 --size 640x480 "
                                 "--client-data '" + (root->path() / "Data").string() + "' --tables '" +
                                 (root->path() / "tabelas").string() + "' --shots '" + shots.string() +
                                 "' --no-ui --auto 'wait:1,shot:pose' " + run.args;
        results.push_back(
            std::async(std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1"); }));
    }
    std::vector<Picture> pictures;
    for (size_t i = 0; i < results.size(); ++i) {
        const test::ProgramRun result = results[i].get();
        ASSERT_EQ(result.exitCode, 0) << runs[i].name << "\n" << result.out << result.err;
        const fs::path shot = checkedShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[i].name, "pose");
        ASSERT_FALSE(shot.empty()) << runs[i].name << "\n" << result.out;
        pictures.push_back(readPng(shot));
        ASSERT_EQ(pictures.back().width, 640) << shot;
    }
    const Region hero{0.4f, 0.2f, 0.6f, 0.55f};
    EXPECT_GT(heroPixels(pictures[1], hero), 50) << "the turned hero still stands in its place";
    EXPECT_GT(changedPixels(pictures[0], pictures[1], hero), 100) << "the hero should face another way";
    const float row = heroRow(pictures[0]);
    const float lowered = heroRow(pictures[2]);
    ASSERT_GT(row, 0.0f);
    EXPECT_GT(lowered, row + 0.15f) << "the camera looking higher shows the hero lower";
}

// A rectangle of the interface's 640 x 480 design, in pixels of a picture
// of that size: the centred windows keep the scale of the height on a
// screen wider than 4:3, and sit in its middle.
PixelRect centredRect(const Picture& p, float x, float y, float w, float h) {
    const float scaleY = static_cast<float>(p.height) / 480.0f;
    float scaleX = static_cast<float>(p.width) / 640.0f, offset = 0.0f;
    if (p.width * 3 > p.height * 4) {
        scaleX = scaleY;
        offset = (static_cast<float>(p.width) - 640.0f * scaleX) / 2.0f;
    }
    return {static_cast<int>(offset + x * scaleX), static_cast<int>(y * scaleY),
            static_cast<int>(offset + (x + w) * scaleX), static_cast<int>((y + h) * scaleY)};
}

// The share of the rectangle's pixels that the test takes, 0..1.
template <class Test>
double shareOf(const Picture& p, const PixelRect& r, Test test) {
    return shareIn(p, r, [&test](const uint8_t* c) { return test(c[0], c[1], c[2]); }).fraction();
}

// The script's own checks: every step ended ok and the run ended well.
void expectScriptOk(const char* script, const test::ProgramRun& result) {
    const std::string line = resultLine(result.out);
    ASSERT_FALSE(line.empty()) << "the scripted run should print its RESULT line; its report:\n" << result.out;
    std::string bad;
    for (const std::string& step : stepsNotOk(script, line)) bad += "\n  " + step;
    EXPECT_TRUE(bad.empty()) << "every step of \"" << script << "\" should end ok; not ok:" << bad
                             << "\nthe run's report:\n" << result.out;
    EXPECT_EQ(result.exitCode, 0) << "the run should end well; its report:\n" << result.out << result.err;
}

std::string demoArgs(const fs::path& root, const fs::path& shots) {
    return "--demo --sem-atualizar --client-data '" + (root / "Data").string() + "' --tables '" +
           (root / "tabelas").string() + "' --shots '" + shots.string() + "'";
}

// The character screen's buttons carry their words in their pictures: a
// player who logs in and presses the figure sees the create, delete and
// enter buttons each with light letters in a band across it (a warm white
// no button face or star of the sky reaches).
TEST_F(DemoOnContent, TheCharacterScreenButtonsShowTheirWords) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "rotulos";
    std::error_code ec;
    fs::remove_all(shots, ec);
    const char* script =
        "ate:entrar,campo:0,texto:heroi,campo:1,texto:segredo,tecla:enter,ate:servidores:5,servidor:0,"
        "ate:personagens:5,espera:1,clique:280:320,espera:1,foto:rotulos";
    const test::ProgramRun result = test::runSampleBinary(
        demoArgs(root->path(), shots) + " --headless --manual --demo-cs --size 640x480 --tela '" + script + "'");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shot = checkedShot(shots, "rotulos");
    ASSERT_FALSE(shot.empty()) << "the run should write its rotulos shot; its report:\n" << result.out;
    const Picture p = readPng(shot);
    ASSERT_GT(p.width, 0);
    const auto letter = [](const uint8_t* c) { return c[0] >= 200 && c[1] >= 190 && c[2] >= 150 && c[0] > c[2] + 20; };
    const auto lettersIn = [&](float x, float y, float w, float h) {
        return shareIn(p, centredRect(p, x, y, w, h), letter).count;
    };
    EXPECT_GT(lettersIn(264, 136, 112, 32), 30) << shot << " should show the create button's word";
    EXPECT_GT(lettersIn(100, 136, 120, 36), 15) << shot << " should show the delete button's word";
    EXPECT_GT(lettersIn(430, 136, 110, 36), 15) << shot << " should show the enter button's word";
    EXPECT_EQ(lettersIn(120, 260, 100, 60), 0) << shot << " should show no letters in the sky";
}

// The hero carries a +7 sword to the demo's shop and offers it: the shop
// asks first (box 152 in the shot, with its OK and Cancel buttons), and the
// script presses one of the box's buttons where a player would. OK sells
// it (the bag slot empties, the zen grows); Cancel leaves both as they
// were. The "venda" step checks the bag and the zen.
// Whether a pixel is of the canvas coat's blue cape.
bool capeBlue(const uint8_t* c) { return c[2] > 100 && c[2] > 2 * c[0] && c[2] > c[1] + 50; }

// The mean column and row of the pixels of a colour in a region; (-1, -1)
// when none shows.
template <typename Colour>
std::pair<double, double> centreOf(const Picture& p, const Region& r, Colour&& colour) {
    const PixelRect rect = pixelsOf(p, r);
    double x = 0, y = 0;
    int n = 0;
    for (int row = rect.top; row < rect.bottom; ++row) {
        for (int column = rect.left; column < rect.right; ++column) {
            if (!colour(&p.rgba[(static_cast<size_t>(row) * static_cast<size_t>(p.width) + size_t(column)) * 4]))
                continue;
            x += column;
            y += row;
            ++n;
        }
    }
    return n == 0 ? std::pair{-1.0, -1.0} : std::pair{x / n, y / n};
}

// A cloth table whose row hangs a cape on the canvas coat the hero wears:
// the cape shows behind the hero and, while the hero walks, swings about
// the body from one shot to the next.
TEST_F(DemoOnContent, TheHerosCapeHangsAndSwingsWhileWalking) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "capa";
    std::error_code ec;
    fs::remove_all(shots, ec);
    const test::TempDir tables;
    fs::copy(root->path() / "tabelas", tables.path(), fs::copy_options::recursive);
    std::ofstream(tables.path() / "item_cloths_y14.txt")
        << "8/0\tCapa de Lona\t46\t0\t0\t0\t6\t8\t56\t100\tPlayer/CapaLona.tga\tPlayer/CapaLona.tga\t0x401\t"
           "1,1\t0,0\t0,0\t-\t0,-10,0,18,3\tlinear\n";
    // Every frame is built: the cloth moves as it is drawn.
    const std::string args = "--demo --sem-atualizar --headless --montar-sempre --duration 120 --size 640x480 "
                             "--client-data '" + (root->path() / "Data").string() + "' --tables '" +
                             tables.path().string() + "' --shots '" + shots.string() +
                             "' --shot-every 1 --auto 'wait:1,walk:12:0,wait:1'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const Region hero{0.4f, 0.15f, 0.6f, 0.55f};
    std::vector<std::pair<double, double>> offsets;
    // The first shot while the hero stands, the third and fourth while it walks.
    for (const char* name : {"t1", "t3", "t4"}) {
        const fs::path shot = checkedShot(shots, name);
        ASSERT_FALSE(shot.empty()) << name << "\n" << result.out;
        const Picture picture = readPng(shot);
        EXPECT_GT(shareIn(picture, pixelsOf(picture, hero), capeBlue).count, 40) << shot << " should show the cape";
        const auto cape = centreOf(picture, hero, capeBlue);
        const auto body = centreOf(picture, hero, saffron);
        ASSERT_GE(body.first, 0) << shot;
        offsets.push_back({cape.first - body.first, cape.second - body.second});
    }
    const double moved = std::hypot(offsets[2].first - offsets[1].first, offsets[2].second - offsets[1].second);
    EXPECT_GT(moved, 1.0) << "the cape should sit elsewhere on the walking body a second later";
}

// The world of the sample set ray-traced at full resolution and high
// quality: the first traced frame's dump finds the processor's trace of
// every ground pixel agreeing with the card's.
TEST_F(DemoOnContent, TheTracedWorldAgreesWithTheProcessorTrace) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "rt-dump";
    std::error_code ec;
    fs::remove_all(shots, ec);
    // Every frame is drawn: the dump is of the first traced one.
    const std::string args = "--demo --sem-atualizar --headless --draw-always --duration 1 --size 640x480 "
                             "--client-data '" + (root->path() / "Data").string() + "' --tables '" +
                             (root->path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --rt 1 --rt-qualidade alta --rt-resolucao cheia --rt-dump 0";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::smatch line;
    const std::regex dump("rt: dump quadro 0: ([0-9]+) pixels, ([0-9]+) divergentes");
    ASSERT_TRUE(std::regex_search(result.out, line, dump)) << result.out;
    // Most of the 640 x 432 view above the bar shows ground.
    EXPECT_GT(std::stol(line[1]), 200000L) << line[0];
    EXPECT_EQ(line[2], "0") << line[0];
    const Picture shadow = readPng(shots / "rt-dump-0-cpu-sombra.png");
    ASSERT_EQ(shadow.width, 640);
    int dark = 0;
    for (size_t i = 0; i < shadow.rgba.size(); i += 4) dark += shadow.rgba[i] < 128 ? 1 : 0;
    EXPECT_GT(dark, 1000) << "the hero, the monsters and the props should throw shadows";
}

// A sale asked about is made by the box's OK and not by its Cancel; the
// sale made pays the price the item's tooltip shows in the shop.
TEST_F(DemoOnContent, AValuableSaleWaitsForTheAnswerPressedOnItsBox) {
    struct Sale {
        const char* name;
        const char* script;
        bool sold;
    };
    const Sale sales[] = {
        // The sample set's "Lâmina de Orvalho" (item 4) at +7: the shop pays
        // a third of its 1,100, to the ten below.
        {"venda-sim", "vender:4,shot:venda,click:269:200,venda:sim", true},
        {"venda-nao", "vender:4,shot:venda,click:360:200,venda:nao", false},
    };
    std::vector<std::future<test::ProgramRun>> results;
    for (const Sale& sale : sales) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / sale.name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        const std::string args = demoArgs(root->path(), shots) +
                                 " --headless --duration 120 --demo-equip 24:4:7 --auto '" +
                                 sale.script + "'";
        results.push_back(
            std::async(std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1"); }));
    }
    for (size_t i = 0; i < results.size(); ++i) {
        const Sale& sale = sales[i];
        SCOPED_TRACE(sale.name);
        const test::ProgramRun result = results[i].get();
        expectScriptOk(sale.script, result);
        // The "vender" step reads the tooltip's price; "venda" the zen before
        // and after the answer.
        std::smatch price, zen;
        ASSERT_TRUE(std::regex_search(result.out, price, std::regex("pre\xC3\xA7o de venda (\\d+)"))) << result.out;
        ASSERT_TRUE(std::regex_search(result.out, zen, std::regex("zen (\\d+) -> (\\d+)"))) << result.out;
        EXPECT_EQ(std::stoll(price[1]), 360);
        EXPECT_EQ(std::stoll(zen[2]) - std::stoll(zen[1]), sale.sold ? std::stoll(price[1]) : 0) << result.out;
        const fs::path shot = checkedShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / sale.name, "venda");
        ASSERT_FALSE(shot.empty()) << "the run should write its venda shot; its report:\n" << result.out;
        const Picture picture = readPng(shot);
        ASSERT_GT(picture.width, 0);
        // The box's buttons: OK green, Cancel red, at 21 and 120 of the box
        // that stands at 213, 100, 90 units below its top.
        const auto green = [](int r, int g, int b) { return g > r + 15 && g > b + 15; };
        const auto red = [](int r, int g, int b) { return r > g + 15 && r > b + 15; };
        EXPECT_GT(shareOf(picture, centredRect(picture, 234, 190, 70, 21), green), 0.4)
            << shot << " should show box 152's OK button";
        EXPECT_GT(shareOf(picture, centredRect(picture, 333, 190, 70, 21), red), 0.4)
            << shot << " should show box 152's Cancel button";
    }
}

// The guild window on frames the demo server does not make: the script's
// hand-made frames stand for the server. The hero is the master of a guild
// whose mark is red above and green below; three members (the master, an
// assistant, a plain member) and one notice. The members tab shows the rank
// tints, the info tab the mark; the kick button asks (a popup), then the
// private-id box, and only then the removal of the member pressed goes out
// (the question's Yes at 260, 134 of the two-line popup); the rank button's
// popup then makes the member a battle master, by a press on the top rows
// of that option's box (y 95, the box drawn from 94). The demo draws
// the gothic interface: the right-hand windows are shrunk to 0.9 and moved
// 64 units right, so a press on the guild window's point (x, y) lands at
// (0.9 x + 64, 0.9 y), and so do its pixels.
TEST_F(DemoOnContent, TheGuildWindowShowsTheGuildAndKicksAfterAsking) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "guilda";
    std::error_code ec;
    fs::remove_all(shots, ec);
    const fs::path trace = shots / "rastro.json";
    fs::create_directories(shots, ec);
    const std::string mark = std::string(32, '4') + std::string(32, '8');
    const std::string members = "4d657374726100000000" "00" "80" "80"    // Mestra, the master
                                "427261636f0000000000" "01" "81" "40"    // Braco, an assistant
                                "436172646f0000000000" "02" "82" "00";   // Cardo
    const std::string script =
        "srv:C2:00:00:65:01:29000000:80:00:00:EU:000000,"
        "srv:C1:00:66:00:29000000:00:0000000000000000:436f72756a617300:" + mark + ","
        "open:guild,"
        "srv:C2:00:00:52:01:03:00:00:b0040000:00:0000000000000000:000000:" + members + ","
        "srv:C1:00:0d:02:000000000000000000:436f6c686569746120686f6a65,"
        "wait:1,shot:membros,"
        "click:532:128,wait:0.3,click:601:323,wait:0.5,shot:pergunta,click:285:143,wait:0.5,shot:segredo,tecla:enter,"
        "wait:0.3,click:508:323,wait:0.5,shot:posicao,click:300:95,wait:0.3,click:294:181,"
        "wait:0.3,click:505:74,wait:0.5,shot:guilda";
    const std::string args = demoArgs(root->path(), shots) + " --headless --size 640x480 --trace '" +
                             trace.string() + "' --duration 90 --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    expectScriptOk(script.c_str(), result);

    const auto shotNamed = [&](const char* name) {
        const fs::path shot = checkedShot(shots, name);
        EXPECT_FALSE(shot.empty()) << "the run should write its " << name << " shot; its report:\n" << result.out;
        return shot.empty() ? Picture{} : readPng(shot);
    };
    const auto tinted = [](int r, int g, int b) { return r > g + 30 && r > b + 50; };
    const Picture membersShot = shotNamed("membros");
    ASSERT_GT(membersShot.width, 0);
    const auto shrunk = [](const Picture& p, float x, float y, float w, float h) {
        return centredRect(p, 0.9f * x + 64.0f, 0.9f * y, 0.9f * w, 0.9f * h);
    };
    // The assistant's row (the second, 13 units high from y 123) and the
    // plain member's row below it.
    EXPECT_GT(shareOf(membersShot, shrunk(membersShot, 470, 125, 130, 9), tinted), 0.3)
        << "the assistant's row should carry its rank tint";
    EXPECT_LT(shareOf(membersShot, shrunk(membersShot, 470, 138, 130, 9), tinted), 0.1)
        << "a plain member's row has no tint";

    const Picture askShot = shotNamed("pergunta");
    ASSERT_GT(askShot.width, 0);
    EXPECT_GT(distinctColours(askShot), 200u);

    const Picture infoShot = shotNamed("guilda");
    ASSERT_GT(infoShot.width, 0);
    const auto red = [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; };
    const auto green = [](int r, int g, int b) { return g > 150 && r < 80 && b < 80; };
    EXPECT_GT(shareOf(infoShot, shrunk(infoShot, 524, 109, 44, 20), red), 0.8) << "the mark's red half";
    EXPECT_GT(shareOf(infoShot, shrunk(infoShot, 524, 133, 44, 20), green), 0.8) << "the mark's green half";

    // Cardo's removal went out once, after both questions.
    const std::string traced = test::readFile(trace);
    const std::string removal = "c11753436172646f";
    EXPECT_NE(traced.find(removal), std::string::npos) << "the kick frame for Cardo should be sent";
    EXPECT_EQ(traced.find(removal), traced.rfind(removal));
    // Then the rank popup made Cardo a battle master (0x20).
    EXPECT_NE(traced.find("c10fe10120436172646f"), std::string::npos) << "the rank frame for Cardo should be sent";
}

// A window on a screen (a virtual one here): the system pointer stays
// hidden and the interface draws its own where the pointer is.
TEST_F(DemoOnContent, AWindowShowsThePointerTheInterfaceDraws) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "ponteiro";
    std::error_code ec;
    fs::remove_all(shots, ec);
    test::TempDir settings;
    const char* script = "wait:1,mouse:100:400,wait:0.5,shot:ponteiro";
    // Without the offscreen driver of the tests: a real window on the
    // virtual screen, its settings in a file of its own.
    const std::string args = "-a -s '-screen 0 1280x1024x24' env -u SDL_VIDEODRIVER '" +
                             std::string(OVIRA_BINARY_PATH) + "' " + demoArgs(root->path(), shots) +
                             " --size 1024x768 --config '" + (settings.path() / "ovira.ini").string() +
                             "' --duration 120 --auto '" + script + "'";
    const test::ProgramRun result = test::runBinary("xvfb-run", args);
    expectScriptOk(script, result);
    const fs::path shot = checkedShot(shots, "ponteiro");
    ASSERT_FALSE(shot.empty()) << "the run should write its ponteiro shot; its report:\n" << result.out << result.err;
    const Picture picture = readPng(shot);
    ASSERT_GT(picture.width, 0);
    // The script's pointer at 100, 400 of 640 x 480: right below its tip
    // lies the arrow's fill, in the colour of its shape (the plain arrow,
    // or the one of what the hero's pointer is over: a monster, an NPC, an
    // item on the ground).
    const int px = 100 * picture.width / 640, py = 400 * picture.height / 480;
    const auto pointerFill = [](int r, int g, int b) {
        const int fills[][3] = {{240, 210, 140}, {230, 70, 50}, {110, 170, 240}, {120, 210, 90}};
        for (const auto& f : fills) {
            if (std::abs(r - f[0]) < 35 && std::abs(g - f[1]) < 35 && std::abs(b - f[2]) < 35) return true;
        }
        return false;
    };
    EXPECT_GT(shareOf(picture, {px, py, px + 12, py + 24}, pointerFill), 0.2)
        << shot << " should show the pointer at " << px << "," << py;
}


// ---- The chat and the windows over other players, played on the set ----

std::string lowerHex(std::string hex) {
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

using test::hexOf;
using test::padded;
using test::srvStep;

using test::traceSent;

// How many pixels of the rectangle hold light text on the chat's dark box.
double lightShare(const Picture& p, const PixelRect& r) {
    return shareOf(p, r, [](int red, int green, int blue) { return red > 130 && green > 130 && blue > 120; });
}

// The demo hero types a line and whispers through the input queue; forty
// lines from another player are scrolled back by the box's arrow, the
// wheel and Page Up; a server notice and a ticker come and go; another player invites
// the hero to a party and challenges him to a duel, and the command window
// asks him to trade. Each run is checked by its steps, its pictures and the
// frames its protocol trace shows sent.
TEST_F(DemoOnContent, ChatNoticesPartyDuelAndCommandsOnScreen) {
    std::string lines;
    for (int i = 1; i <= 40; ++i) {
        lines += srvStep(std::string(1, '\0') + padded("Ana", 10) + "linha " + std::to_string(i)) + ",";
    }
    // Another player's invitation and duel challenge name him by his id.
    const std::string partyInvitation = srvStep(std::string("\x40\x03\x00", 3));
    const std::string challenge = srvStep(std::string("\xAC\x03\x00", 3) + padded("Vitrine0", 10));
    // The party: the demo's hero and the player the "outro" step made (id
    // 0x300), each a 24-byte record.
    const auto member = [](const std::string& name, char number, char life) {
        return padded(name, 10) + std::string{number, '\0', '\x82', '\x78', '\0', '\0', life, '\0', '\0', '\0', 'd',
                                              '\0', '\0', '\0'};
    };
    const std::string partyList = srvStep(std::string("\x42\x01\x02", 3) + member("DemoKnight", 0, 80) +
                                          member("Vitrine0", 1, 30));
    struct Run {
        const char* name;
        std::string script;
        const char* environment;
        int seconds;
    };
    const Run runs[] = {
        {"chat",
         "wait:1,shot:chat-antes,aperta:enter,digita:ola,aperta:enter,eco:ola,wait:0.3,shot:chat,aperta:enter,"
         "click:400:410,wait:0.6,digita:Amiga,click:250:410,wait:0.6,digita:oi,aperta:enter,wait:0.5",
         "", 300},
        {"rolagem",
         "wait:1," + lines + "mouse:439:334,chatlinha:linha 40,shot:rolagem-fim,click:439:334,chatlinha:linha 39,"
         "roda:1,chatlinha:linha 36,shot:rolagem,"
         // The tallest box shows 27 rows over the gothic bar: a page up
         // from the newest line shows the oldest on top, line 1 over 27.
         "tecla:f4,aperta:pgdn,chatlinha:linha 40,aperta:pgup,chatlinha:linha 27",
         "", 300},
        // The ticker's band lies over the classic bar; the help tip that
        // crosses it at the world's entry goes first.
        {"avisos",
         "pref:Interface:classica,wait:1," + srvStep(std::string("\x0D\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00", 11) + "Aviso do servidor") +
             ",espera:aviso:5,shot:aviso,espera:semticker:60," +
             srvStep(std::string("\x0D\x0A\x01\x00\x00\x00\xFF\xFF\x00\xFF\x32", 11) + "Bem-vindos a Valmora") +
             ",espera:ticker:5,wait:1.5,shot:ticker,espera:semticker:60,espera:semaviso:90",
         "OVIRA_DT_FIXO=0.2", 300},
        {"grupo",
         "wait:1,outro:1:1:0:0,waitplayer:Vitrine0," + partyInvitation + ",wait:0.5,shot:convite,click:269:108,"
         "wait:0.5," + partyList + ",tecla:party,wait:0.5,shot:grupo,tecla:party," + challenge + ","
         "espera:duelo:5,shot:duelo,click:270:260,wait:0.5,tecla:comandos,click:545:82,wait:0.6,alvo:Vitrine0,wait:0.5,"
         "shot:comandos,botao:3,wait:1",
         "", 300},
    };
    std::vector<std::future<test::ProgramRun>> results;
    for (const Run& run : runs) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run.name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        fs::create_directories(shots, ec);
        const std::string args = demoArgs(root->path(), shots) + " --headless --size 640x480" +
                                 " --duration " + std::to_string(run.seconds) + " --trace '" +
                                 (shots / "rastro.json").string() + "' --auto '" + run.script + "'";
        const std::string environment = run.environment;
        results.push_back(
            std::async(std::launch::async, [args, environment] { return test::runSampleBinary(args, environment); }));
    }
    for (size_t i = 0; i < results.size(); ++i) {
        const Run& run = runs[i];
        SCOPED_TRACE(run.name);
        const test::ProgramRun result = results[i].get();
        expectScriptOk(run.script.c_str(), result);
        EXPECT_EQ(result.out.find("missing:"), std::string::npos)
            << "the sample set should hold everything the run looks for; its report:\n" << result.out;
    }
    const auto shot = [](const char* run, const char* name) {
        return readPng(checkedShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run, name));
    };
    const auto trace = [](const char* run) { return fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run / "rastro.json"; };

    // The typed line at the start of the box's lowest row, lifted over the
    // gothic bar.
    const Picture before = shot("chat", "chat-antes"), typed = shot("chat", "chat");
    ASSERT_GT(typed.width, 0);
    const PixelRect lowestRow = centredRect(typed, 196, 392, 84, 10);
    EXPECT_GT(lightShare(typed, lowestRow), lightShare(before, lowestRow) + 0.08)
        << "the chat box's lowest row should show the line typed";
    // Head 02: the target's name in 10 bytes, then the text.
    EXPECT_TRUE(traceSent(trace("chat"), "02" + hexOf(padded("Amiga", 10)) + hexOf("oi")))
        << "the whisper should go out as a whisper frame";

    const Picture newest = shot("rolagem", "rolagem-fim"), scrolled = shot("rolagem", "rolagem");
    ASSERT_GT(scrolled.width, 0);
    const PixelRect box = centredRect(scrolled, 196, 340, 230, 80);
    int differing = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) differing += std::memcmp(newest.at(x, y), scrolled.at(x, y), 3) != 0;
    }
    EXPECT_GT(differing, 200) << "the scrolled box should show other lines";

    // The notice's dark row at the top, then the ticker's band over the HUD.
    const Picture notice = shot("avisos", "aviso"), ticker = shot("avisos", "ticker");
    ASSERT_GT(ticker.width, 0);
    const auto yellow = [](int r, int g, int b) { return r > 150 && g > 150 && b < 90; };
    EXPECT_GT(shareOf(ticker, {0, 413, 640, 430}, yellow), 0.01) << "the ticker's yellow text should cross its band";
    // The message's dark row and its light text over the pale paving,
    // which without it shows neither.
    const auto noticeRow = [](int r, int g, int b) { return (r < 90 && g < 90 && b < 80) || (r > 150 && g > 120); };
    EXPECT_GT(shareOf(notice, centredRect(notice, 276, 20, 88, 12), noticeRow), 0.6)
        << "the system message should stand at the top";
    EXPECT_LT(shareOf(before, centredRect(before, 276, 20, 88, 12), noticeRow), 0.3)
        << "without a message the top shows the paving";

    const auto green = [](int r, int g, int b) { return g > r + 15 && g > b + 15; };
    const Picture invitation = shot("grupo", "convite");
    ASSERT_GT(invitation.width, 0);
    EXPECT_GT(shareOf(invitation, centredRect(invitation, 234, 98, 70, 21), green), 0.4)
        << "the party invitation should show its box with the yes button";
    // Head 41: yes, the inviter's id.
    EXPECT_TRUE(traceSent(trace("grupo"), "410103" "00")) << "yes should answer the invitation";
    const Picture party = shot("grupo", "grupo");
    ASSERT_GT(party.width, 0);
    const auto red = [](int r, int g, int b) { return r > 150 && g < 60 && b < 60; };
    // The life bars: 80 and 30 of 100 fill 72 and 27 of 90 units, which the
    // gothic layout shrinks to 0.9 from x 64: 65 and 24 pixels from x 505.
    EXPECT_GT(shareOf(party, {506, 63, 568, 66}, red), 0.8) << "the hero's life bar";
    EXPECT_GT(shareOf(party, {506, 95, 527, 97}, red), 0.8) << "the other member's life bar";
    EXPECT_LT(shareOf(party, {532, 95, 568, 97}, red), 0.2) << "the rest of the other member's bar is empty";
    const Picture duel = shot("grupo", "duelo");
    ASSERT_GT(duel.width, 0);
    EXPECT_GT(shareOf(duel, centredRect(duel, 237, 250, 70, 21), green), 0.4) << "the duel box's accept button";
    EXPECT_TRUE(traceSent(trace("grupo"), "ac010300" + hexOf(padded("Vitrine0", 10))))
        << "accepting should send the duel answer";
    // Head 36: the trade request with the picked player's id.
    EXPECT_TRUE(traceSent(trace("grupo"), "360300")) << "the command window should ask the picked player to trade";
}

// The rows of the life orb's middle column (x 120..126 of 640 x 480) that
// show its red liquid.
int redOrbRows(const Picture& p) {
    const auto red = [](int r, int g, int b) { return r > 120 && r > g * 2 && r > b * 2; };
    int rows = 0;
    for (int y = 432; y < 480; ++y) rows += shareOf(p, {120, y, 126, y + 1}, red) > 0.5 ? 1 : 0;
    return rows;
}

// The hero in the demo's world under the classic bar: the orbs filled to
// the hero's share (1900 of 2400 life on arrival; 600 after the hit that a
// hand-made life frame stands for), the inventory button lit once its
// window opens through a click on it, the minimap with the hero's dot in
// its middle, the skill tooltip and the skill picker.
TEST_F(DemoOnContent, TheBarShowsTheHerosLifeAndItsButtonsOpenWindows) {
    const char* script =
        "pref:Interface:classica,wait:1,tecla:minimapa,mouse:300:200,wait:0.5,shot:chegada,kill:1,"
        "srv:C1:08:26:FF:02:58:00:00,"
        "click:422:464,wait:0.3,mouse:300:200,wait:0.5,shot:ferido,mouse:320:460,wait:0.5,shot:dica,"
        "click:320:460,wait:0.3,mouse:300:200,wait:0.3,shot:lista";
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "barra";
    std::error_code ec;
    fs::remove_all(shots, ec);
    // Settings of its own, switched to the classic look.
    test::TempDir settings;
    const std::string args = demoArgs(root->path(), shots) + " --headless --size 640x480 --config '" +
                             (settings.path() / "ovira.ini").string() +
                             "' --duration 120 --demo-skills 19,20,21 --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    expectScriptOk(script, result);
    const fs::path arrival = checkedShot(shots, "chegada");
    const fs::path hurt = checkedShot(shots, "ferido");
    const fs::path tip = checkedShot(shots, "dica");
    const fs::path picker = checkedShot(shots, "lista");
    ASSERT_FALSE(arrival.empty() || hurt.empty() || tip.empty() || picker.empty())
        << "the run should write its four shots; its report:\n" << result.out;
    const Picture before = readPng(arrival);
    const Picture after = readPng(hurt);
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(after.width, 640);

    // 48 rows times the share of life: 38 of 48 on arrival, 12 after.
    EXPECT_NEAR(redOrbRows(before), 48 * 1900 / 2400, 2) << arrival;
    EXPECT_NEAR(redOrbRows(after), 48 * 600 / 2400, 2) << hurt;
    // The mana orb, untouched: 180 of 210.
    const auto blue = [](int r, int g, int b) { return b > 120 && b > r * 2 && b > g; };
    int blueRows = 0;
    for (int y = 432; y < 480; ++y) blueRows += shareOf(after, {512, y, 518, y + 1}, blue) > 0.5 ? 1 : 0;
    EXPECT_NEAR(blueRows, 48 * 180 / 210, 2) << hurt;

    // The inventory button's own picture shows only while its window is
    // open (the pointer is elsewhere).
    const auto violet = [](int r, int g, int b) { return b > r + 15 && b > g + 15; };
    EXPECT_LT(shareOf(before, {412, 454, 432, 474}, violet), 0.2) << arrival;
    EXPECT_GT(shareOf(after, {412, 454, 432, 474}, violet), 0.5) << hurt;

    // The minimap's hero dot (yellow) in the middle of its window, which
    // starts 178 pixels left of the right edge and 10 below the top.
    const auto yellow = [](int r, int g, int b) { return r > 150 && g > 150 && b < 60; };
    EXPECT_GT(shareOf(before, {544, 93, 547, 96}, yellow), 0.5) << arrival;
    // The beetles near the hero as red dots of 3 x 3 pixels on it.
    const auto redDot = [](int r, int g, int b) { return r > 150 && g < 70 && b < 70; };
    EXPECT_GE(shareOf(before, {462, 10, 630, 178}, redDot) * 168 * 168, 9.0) << arrival;

    // The pointer on the selected skill's cell: its tooltip, a dark box
    // standing on the cell. A click on the cell opens the picker above the
    // bar with the hero's three skills, icon cells coloured all over in a
    // row centred on the middle (272..368).
    const auto dark = [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; };
    EXPECT_GT(shareOf(readPng(tip), {260, 350, 380, 430}, dark), 0.6) << tip;
    const auto iconCell = [](int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 40; };
    EXPECT_GT(shareOf(readPng(picker), {274, 372, 366, 404}, iconCell), 0.8) << picker;
}

// A run's shot folder under the test output, emptied and made afresh.
fs::path freshShots(const char* run) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run;
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    return shots;
}

// The game menu and the settings panel, used as a player would: the sample
// set's default look is the gothic bar (its life orb, a quarter empty, in
// the first shot); F1 shows the help page; "/move" opens the teleport
// window, whose first row sends the move; Escape opens the menu, whose
// "Opções" row opens the panel, where clicks raise the volume and the
// frame cap and switch to the classic bar, and whose "Fechar" goes back to
// the world. The panel's 640 x 480 layout
// puts its tabs on two lines of five (Interface at 46,109, Som at 156,109,
// Vídeo at 156,80, 108 x 26) and its first row at y 141, 26 high, with the
// ">" button at 564..590. Last the resolution steps up to 800 x 600. A
// second run on the same settings file keeps the volume and the frame cap.
TEST_F(DemoOnContent, TheMenusSettingsApplyAndStayAndTheGothicBarShows) {
    const char* script =
        "wait:1,shot:gotica,tecla:ajuda,wait:0.3,shot:ajuda,tecla:ajuda,tecla:ajuda,"
        "aperta:enter,digita:/move,aperta:enter,wait:1.2,shot:teleporte,click:95:47,wait:0.5,"
        "tecla:esc,wait:0.3,shot:menu,click:320:160,wait:0.3,click:210:122,wait:0.2,click:577:206,wait:0.2,"
        "click:210:93,wait:0.2,click:577:206,wait:0.2,click:100:122,wait:0.2,click:577:154,wait:0.3,shot:painel,"
        "click:320:122,wait:0.3,shot:cacaantes,click:577:180,wait:0.3,shot:caca,"
        "click:580:408,wait:0.5,shot:classica,"
        "tecla:esc,wait:0.2,click:320:160,wait:0.2,click:210:93,wait:0.2,click:577:154,wait:0.5,shot:resolucao";
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "ajustes";
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    const fs::path trace = shots / "rastro.json";
    test::TempDir folder;
    const fs::path ini = folder.write("ovira.ini", "FrameRate=60\n");
    // Not headless: only then does a run keep what the player changed.
    const std::string common =
        demoArgs(root->path(), shots) + " --size 640x480 --config '" + ini.string() + "'";
    const test::ProgramRun first =
        test::runSampleBinary(common + " --duration 300 --trace '" + trace.string() + "' --auto '" + script + "'");
    expectScriptOk(script, first);
    EXPECT_NE(first.out.find("cap=120 vsync=1 interp=1\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("configuracoes: Interface=classica"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("missing:"), std::string::npos) << first.out;
    // The hunt tab's second row switches the hunt's potion on, and the hunt
    // record goes to the store whole: the file held none of its 31 keys.
    EXPECT_NE(first.out.find("pocao 0"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("configuracoes: caca:AutoPocao=Ligado"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("configuracoes: 31 chave(s) da ca\xC3\xA7" "a gravadas"), std::string::npos) << first.out;

    const auto shot = [&](const char* name) {
        const fs::path path = checkedShot(shots, name);
        EXPECT_FALSE(path.empty()) << name << " in " << shots;
        return path.empty() ? Picture{} : readPng(path);
    };
    const auto red = [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; };
    const auto dark = [](int r, int g, int b) { return r < 70 && g < 70 && b < 70; };
    // The gothic life orb rises above the classic bar's top (432).
    const Picture gothic = shot("gotica");
    EXPECT_GT(shareOf(gothic, {115, 422, 145, 431}, red), 0.6);
    const Picture classic = shot("classica");
    EXPECT_LT(shareOf(classic, {115, 422, 145, 431}, red), 0.2);
    EXPECT_GT(shareOf(classic, {100, 440, 145, 478}, red), 0.5);  // the classic orb
    // The help page's dark box in the top left corner.
    EXPECT_GT(shareOf(shot("ajuda"), {8, 60, 150, 200}, dark), 0.5);
    // The teleport window's red close band under its rows.
    const Picture teleport = shot("teleporte");
    int bandRows = 0;
    const auto band = [](int r, int g, int b) { return r > 100 && g < 30 && b < 30; };
    for (int y = 60; y < 160; ++y) bandRows += shareOf(teleport, {10, y, 180, y + 1}, band) > 0.7 ? 1 : 0;
    EXPECT_GE(bandRows, 10);
    EXPECT_NE(test::readFile(trace).find("2f6d6f76652056616c65"), std::string::npos) << "the move to Vale";
    // The potion's two levels wake with it: their value boxes stop telling
    // why they wait and show their levels.
    const Picture huntBefore = shot("cacaantes");
    const Picture huntAfter = shot("caca");
    int changedPixels = 0;
    // Two missing shots are no comparison (and have no pixels to read).
    if (huntBefore.width >= 600 && huntBefore.height >= 245 && huntBefore.width == huntAfter.width &&
        huntBefore.height == huntAfter.height) {
        for (int y = 193; y < 245; ++y) {
            for (int x = 330; x < 600; ++x) {
                const uint8_t* p = huntBefore.at(x, y);
                const uint8_t* q = huntAfter.at(x, y);
                changedPixels += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
            }
        }
    }
    EXPECT_GT(changedPixels, 200);
    const Picture resized = shot("resolucao");
    EXPECT_EQ(resized.width, 800);
    EXPECT_EQ(resized.height, 600);

    const std::string kept = test::readFile(ini);
    EXPECT_NE(kept.find("FrameRate=120"), std::string::npos) << kept;
    EXPECT_NE(kept.find("VolumeLevel=6"), std::string::npos) << kept;
    const test::ProgramRun second = test::runSampleBinary(common + " --duration 2");
    EXPECT_NE(second.out.find("cap=120 vsync=1 interp=1\n"), std::string::npos) << second.out;
    // The second run took the volume the first kept, and keeps it again.
    EXPECT_NE(test::readFile(ini).find("VolumeLevel=6"), std::string::npos) << test::readFile(ini);
    EXPECT_NE(second.out.find("pocao 1"), std::string::npos) << second.out;
}

// A setting changed by a script's very last step is applied and kept like
// any other: the run does not end before the frame that applies it.
TEST_F(DemoOnContent, AScriptsLastSettingStepIsAppliedAndKept) {
    const char* script = "wait:0.5,pref:FrameRate:30";
    const fs::path shots = freshShots("ultimo-ajuste");
    test::TempDir folder;
    const fs::path ini = folder.write("ovira.ini", "FrameRate=60\n");
    // Not headless: only then does a run keep what it changed.
    const test::ProgramRun run =
        test::runSampleBinary(demoArgs(root->path(), shots) + " --size 640x480 --duration 60 --config '" +
                              ini.string() + "' --auto '" + script + "'");
    expectScriptOk(script, run);
    EXPECT_NE(run.out.find("configuracoes: FrameRate=30"), std::string::npos) << run.out;
    const std::string kept = test::readFile(ini);
    EXPECT_NE(kept.find("FrameRate=30"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("FrameRate=60"), std::string::npos) << kept;
}

// The demo's quest NPC talks through the quest window: a click on him (the
// pointer kept on him) opens it, the offer is read in the window (shot),
// its first answer takes the quest by a press on the window's answers, and
// the accept button hands the potions in. Both requests reach the server
// (quest 0 in progress, then handed in) and the thanks page shows.
TEST_F(DemoOnContent, TheQuestNpcsTalkRunsThroughTheQuestWindow) {
    const fs::path shots = freshShots("missao");
    const fs::path trace = shots / "rastro.json";
    // The script's clicks are in 640 x 480 units stretched over the window:
    // the first lands on the offer's first answer, the second on the
    // accept button, where the window stands on this 800 x 600 screen.
    // Every frame is built: the click on the NPC goes where the interface
    // last saw the pointer.
    const char* script = "wait:1,hover:236,wait:0.3,botao:1,wait:1,shot:oferta,click:600:233,wait:1,shot:aceita,"
                         "click:550:330,wait:1,shot:entregue";
    const std::string args = demoArgs(root->path(), shots) +
                             " --headless --montar-sempre --duration 60 --demo-quest 236 --size 800x600 --trace '" +
                             trace.string() + "' --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    expectScriptOk(script, result);
    for (const char* name : {"oferta", "entregue"}) {
        const fs::path shot = checkedShot(shots, name);
        ASSERT_FALSE(shot.empty()) << name;
        EXPECT_GT(distinctColours(readPng(shot)), 200u) << shot;
    }
    // The quest state request (C1 05 A2, quest 0, state 1): once for the
    // answer, once for the accept button.
    const std::string traced = test::readFile(trace);
    size_t requests = 0;
    for (size_t at = traced.find("c105a20001"); at != std::string::npos; at = traced.find("c105a20001", at + 1))
        ++requests;
    EXPECT_EQ(requests, 2u) << traced.substr(0, 2000);
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// "falar" ends ok only on an NPC window: beside the quest NPC, whose talk
// opens the quest window and no NPC window, the step fails with its note,
// and the run with it (exit code 1): the RESULT line and the exit code
// agree.
TEST_F(DemoOnContent, TalkingToTheQuestNpcIsNoWindowForTheTalkStep) {
    const fs::path shots = freshShots("falar-missao");
    const std::string args = demoArgs(root->path(), shots) +
                             " --headless --duration 60 --demo-quest 236 --demo-npcs 0 --demo-monsters 0 --auto "
                             "'wait:1,falar:2'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("{\"step\":\"falar:2\",\"ok\":false,"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"note\":\"o NPC n\xC3\xA3o abriu janela\"}]"), std::string::npos) << result.out;
}

// The messenger's friend book, opened by its key over a friend list the
// server sends: the first click on a friend's row only selects it, the
// second asks the server for a chat room with that friend; the server's
// answer opens the room's window (at 100, 100, a black body).
TEST_F(DemoOnContent, ASecondClickOnAFriendOpensAChatRoom) {
    const fs::path shots = freshShots("amigos");
    const fs::path trace = shots / "rastro.json";
    const std::string ana = hexOf(padded("Ana", 10)), bruno = hexOf(padded("Bruno", 10));
    const std::string host = hexOf(padded("127.0.0.1", 15));
    // The book stands at 390, 262; its second row (Ana, after Bruno) at
    // y 316..330 of the screen.
    const std::string script = "wait:1,srv:C1:00:C0:00:00:14:02:" + ana + ":00:" + bruno + ":00,tecla:amigos,"
                               "wait:0.5,click:450:308,wait:0.5,shot:escolhido,click:450:308,wait:0.5,"
                               "srv:C1:00:CA:" + host + ":0100:04000000:00:" + ana + ":01,wait:1,shot:conversa";
    const std::string args = demoArgs(root->path(), shots) + " --headless --size 640x480 --trace '" +
                             trace.string() + "' --duration 60 --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    expectScriptOk(script.c_str(), result);
    const fs::path chosen = checkedShot(shots, "escolhido");
    const fs::path chat = checkedShot(shots, "conversa");
    ASSERT_FALSE(chosen.empty() || chat.empty()) << "the run should write its two shots; its report:\n" << result.out;
    const auto black = [](int r, int g, int b) { return r < 12 && g < 12 && b < 12; };
    EXPECT_LT(shareOf(readPng(chosen), {110, 112, 340, 230}, black), 0.3) << chosen << ": no room window yet";
    EXPECT_GT(shareOf(readPng(chat), {110, 112, 340, 230}, black), 0.9) << chat << " should show the room's window";
    // The room request for Ana (C1 0D CA and her name) went out once: the
    // first click only selected her.
    const std::string traced = test::readFile(trace);
    const std::string request = "c10dca" + lowerHex(ana);
    EXPECT_NE(traced.find(request), std::string::npos) << "the room request for Ana should be sent";
    EXPECT_EQ(traced.find(request), traced.rfind(request));
}

// The master tree opened by its key on a demo hero with master points;
// the selected node (318) is learned by the window's learn button, which
// sends the extension request F9 3A with the node's number.
TEST_F(DemoOnContent, TheMasterTreeLearnsANodeThroughItsButton) {
    const fs::path shots = freshShots("mestre");
    const fs::path trace = shots / "rastro.json";
    const char* script = "wait:1,open:mestre-demo,tecla:mestre,wait:0.5,shot:arvore,click:470:399,wait:0.5";
    const std::string args = demoArgs(root->path(), shots) + " --headless --size 640x480 --trace '" +
                             trace.string() + "' --duration 60 --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    expectScriptOk(script, result);
    const fs::path tree = checkedShot(shots, "arvore");
    ASSERT_FALSE(tree.empty()) << result.out;
    // The selected node's frame (light gold) around its cell at 130, 274.
    const auto gold = [](int r, int g, int b) { return r > 150 && g > 110 && b < 110; };
    EXPECT_GT(shareOf(readPng(tree), {128, 272, 162, 274}, gold), 0.6) << tree;
    EXPECT_NE(test::readFile(trace).find("c20009f93a3e010000"), std::string::npos)
        << "the learn request for node 318 should be sent";
}

// The demo hero's beam: cast at a beetle, it runs joints from the hero's
// hand to the beetle, and the run report counts them.
TEST_F(DemoOnContent, TheHerosBeamStartsJoints) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "raio";
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    const std::string args = "--demo --sem-atualizar --headless --duration 120 --size 640x480 "
                             "--demo-skills 3 --client-data '" + (root->path() / "Data").string() + "' --tables '" +
                             (root->path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --log '" + (shots / "diario.jsonl").string() +
                             "' --auto 'skill:0,wait:0.2,shot:raio'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string log = test::readFile(shots / "diario.jsonl");
    EXPECT_GE(test::lastLoggedCount(log, "joints"), 2) << "the beam should start its two joints; the log:\n" << log;
    EXPECT_FALSE(checkedShot(shots, "raio").empty()) << result.out;
}

// The skills of the demo hero's class that light the ground, cast one
// after another at a beetle: the whirl and the charge each light the
// ground at the hero that the frame before the cast shows dark, and the run
// counts the effects the three class skills started (the war cry's, a copy
// of the hero for a few steps, among them).
TEST_F(DemoOnContent, TheHerosClassSkillsEachShowTheirEffect) {
    const fs::path shots = freshShots("habilidades");
    // Three shots of each, 0.3 to 0.7 s after the cast: the flash comes
    // when the swing has passed its middle, and fades in a few steps.
    const char* script =
        "wait:1,shot:antes41,skill:5,wait:0.3,shot:s41a,wait:0.2,shot:s41b,wait:0.2,shot:s41c,wait:2,"
        "skill:6,wait:2,shot:antes43,skill:7,wait:0.3,shot:s43a,wait:0.2,shot:s43b,wait:0.2,shot:s43c,wait:1";
    const std::string args = demoArgs(root->path(), shots) +
                             " --headless --size 640x480 --duration 60 "
                             "--demo-skills 19,20,21,22,23,41,42,43 --log '" + (shots / "diario.jsonl").string() +
                             "' --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.04");
    expectScriptOk(script, result);
    // The hero stands at (320, 165).
    const PixelRect atHero{270, 140, 370, 218};
    const auto glow = [](int r, int g, int b) { return r > 230 && g > 220 && b > 190; };
    for (const std::string skill : {"41", "43"}) {
        const fs::path before = checkedShot(shots, ("antes" + skill).c_str());
        ASSERT_FALSE(before.empty()) << result.out;
        EXPECT_LT(shareOf(readPng(before), atHero, glow), 0.002) << before;
        double lit = 0;
        for (const char* at : {"a", "b", "c"}) {
            const fs::path shot = checkedShot(shots, ("s" + skill + at).c_str());
            ASSERT_FALSE(shot.empty()) << result.out;
            lit = std::max(lit, shareOf(readPng(shot), atHero, glow));
        }
        EXPECT_GT(lit, 0.01) << "skill " << skill << " should light the ground at the hero";
    }
    // One each for the first two, two a step for the charge's steps 6 to 12.
    const std::string log = test::readFile(shots / "diario.jsonl");
    EXPECT_GE(test::lastLoggedCount(log, "effects"), 16) << log;
}

// A monster's skill shown by joints (the sample set's unit 7): a storm of
// sparks sweeps around the beetle that casts it and leaves its fire along
// the circle it swept; 0.8 s later a bolt flies from the beetle to the hero.
// Before the cast neither shows; while the storm burns the bolt has not
// come yet, and both joints are counted.
TEST_F(DemoOnContent, AMonsterSkillsJointsSweepAroundItAndFlyToTheHero) {
    const fs::path shots = freshShots("juntas");
    const char* script = "wait:1,shot:antes,mskill:3:7,wait:0.4,shot:tempestade,wait:0.8,shot:raio";
    const std::string args = demoArgs(root->path(), shots) +
                             " --headless --size 640x480 --demo-ext 2000 --duration 60 --log '" +
                             (shots / "diario.jsonl").string() + "' --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.04");
    expectScriptOk(script, result);
    const fs::path before = checkedShot(shots, "antes");
    const fs::path storm = checkedShot(shots, "tempestade");
    const fs::path bolt = checkedShot(shots, "raio");
    ASSERT_FALSE(before.empty() || storm.empty() || bolt.empty()) << result.out;
    // The hero stands at (320, 165); the beetle three tiles east and one
    // north of it, under the chat box, and the storm's circle runs through
    // the ground east of it.
    const PixelRect aroundHero{230, 60, 400, 215};
    const PixelRect stormEast{475, 230, 530, 340};
    const PixelRect stormNorth{395, 160, 470, 215};
    const auto fire = [](int r, int g, int b) { return r > 200 && g > 110 && b < 140; };
    const Picture beforePicture = readPng(before), stormPicture = readPng(storm), boltPicture = readPng(bolt);
    // The storm's fire stands on two sides of its circle: its head swept.
    for (const PixelRect& side : {stormEast, stormNorth}) {
        EXPECT_LT(shareOf(beforePicture, side, fire), 0.005) << before;
        EXPECT_GT(shareOf(stormPicture, side, fire), 0.015) << storm << " should show the storm's fire";
    }
    // The bolt has not come while the storm burns; it bursts at the hero.
    EXPECT_LT(shareOf(beforePicture, aroundHero, fire), 0.1) << before;
    EXPECT_LT(shareOf(stormPicture, aroundHero, fire), 0.1) << storm;
    // The burst's light lasts the few steps after the bolt lands (the
    // frame's lights are the step's own), too short for a shot to catch
    // reliably: the bolt's burst is held by the joint rules' own tests.
    EXPECT_LT(shareOf(boltPicture, aroundHero, fire), 0.1) << bolt << ": the storm is over";
    const std::string log = test::readFile(shots / "diario.jsonl");
    EXPECT_EQ(test::lastLoggedCount(log, "joints"), 2) << "the storm and the bolt; the log:\n" << log;
}

// ---- The hero's item windows, played on the set ----

// The hero's items through the windows' own regions: a ground item's name
// label pressed picks the item up; the inventory opens with its key, a
// potion is dragged to another bag cell, a weapon from the bag is worn in
// the empty right hand, a right press drinks a potion (life grows) and an
// item pressed on the world goes to the ground. Over the set bar the worn
// canvas pieces show their set options; the character window spends a
// level-up point on strength. The demo draws the gothic look: a point (x,
// y) of the right-hand windows lands at (0.9 x + 64, 0.9 y).
TEST_F(DemoOnContent, TheItemWindowsMoveWearDrinkThrowAndSpendPoints) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "itens";
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    const fs::path trace = shots / "rastro.json";
    const std::string script =
        "wait:1,pref:ToqueNomesChao:1,wait:0.5,nome:0,wait:0.2,botao:1,nabolsa:35,pref:ToqueNomesChao:0,"
        "aperta:i,wait:0.5,shot:inventario,"
        // bag cell (1, 0) to cell (4, 3): slot 13 to 40
        "mouse:510:189,wait:0.2,botao:1,wait:0.2,mouse:564:243,wait:0.2,botao:1,item:40:451,"
        // the weapon of slot 20 to the right hand
        "mouse:492:207,wait:0.2,botao:1,wait:0.2,mouse:501:107,wait:0.2,botao:1,item:0:33,"
        // a potion drunk; the item of slot 22 thrown on the world
        "mouse:492:189,wait:0.2,botao:3,valor:vida:2150,"
        "mouse:528:207,wait:0.2,botao:1,wait:0.2,mouse:200:250,wait:0.2,botao:1,item:22:-1,wait:0.5,shot:equipado,"
        "mouse:554:29,wait:0.5,shot:conjunto,"
        "aperta:c,wait:0.5,mouse:592:114,wait:0.2,botao:1,valor:forca:281,valor:pontos:11,wait:0.5,shot:personagem";
    // Every frame is built: the interface follows the scripted pointer only in
    // the frames it builds.
    const std::string args = demoArgs(root->path(), shots) + " --headless --montar-sempre --size 640x480 --trace '" +
                             trace.string() +
                             "' --duration 60 --demo-equip '0:-1,2:224:0:0:1,3:256:0:0:1,4:288:0:0:1' "
                             "--demo-chao 0:35 --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    expectScriptOk(script.c_str(), result);
    EXPECT_NE(result.out.find("nomes: pegar item "), std::string::npos) << "the label press should pick the item";

    // The requests the windows' clicks made, as the demo server got them.
    EXPECT_TRUE(traceSent(trace, "24000d[0-9a-f]{10}0028")) << "the move of slot 13 to 40";
    EXPECT_TRUE(traceSent(trace, "240014[0-9a-f]{10}0000")) << "the weapon of slot 20 worn in slot 0";
    EXPECT_TRUE(traceSent(trace, "260c")) << "the potion of slot 12 used";
    EXPECT_TRUE(traceSent(trace, "23[0-9a-f]{4}16")) << "the item of slot 22 thrown";
    EXPECT_TRUE(traceSent(trace, "f30600")) << "a point on strength";

    const auto shotNamed = [&](const char* name) {
        const fs::path shot = checkedShot(shots, name);
        EXPECT_FALSE(shot.empty()) << "the run should write its " << name << " shot; its report:\n" << result.out;
        return shot.empty() ? Picture{} : readPng(shot);
    };
    const auto shrunk = [](const Picture& p, float x, float y, float w, float h) {
        return centredRect(p, 0.9f * x + 64.0f, 0.9f * y, 0.9f * w, 0.9f * h);
    };
    // The slate backdrop of an empty equipment slot.
    const auto slate = [](int r, int g, int b) {
        return std::abs(r - 34) < 14 && std::abs(g - 40) < 14 && std::abs(b - 58) < 14;
    };
    const Picture before = shotNamed("inventario");
    const Picture worn = shotNamed("equipado");
    ASSERT_GT(before.width, 0);
    ASSERT_GT(worn.width, 0);
    // The right hand (465, 89, 40 x 60): empty, then holding the weapon.
    const double emptyHand = shareOf(before, shrunk(before, 467, 91, 36, 56), slate);
    const double heldHand = shareOf(worn, shrunk(worn, 467, 91, 36, 56), slate);
    EXPECT_GT(emptyHand, 0.9) << "the empty right-hand slot should show its backdrop";
    EXPECT_LT(heldHand, emptyHand - 0.03) << "the worn weapon should cover part of the right-hand slot";
    // The helm's slot holds a canvas helm in both.
    EXPECT_LT(shareOf(before, shrunk(before, 77, 48, 36, 36), slate), 0.98);

    // The set tip: a dark box with light lines under the bar.
    const Picture tip = shotNamed("conjunto");
    ASSERT_GT(tip.width, 0);
    const auto dark = [](int r, int g, int b) { return r < 30 && g < 30 && b < 30; };
    // The set's title in yellow, its options in blue.
    const auto light = [](int r, int g, int b) { return (r > 170 && g > 140) || (b > 170 && g > 120); };
    const PixelRect tipBox = centredRect(tip, 440, 50, 160, 36);
    EXPECT_GT(shareOf(tip, tipBox, dark), 0.3) << "the set options' box should show over the bar";
    EXPECT_GT(shareOf(tip, tipBox, light), 0.01) << "with its lines";
    EXPECT_LT(shareOf(worn, tipBox, dark), 0.1) << "no tip without the pointer on the bar";

    // The character window beside the inventory: its level boxes and the
    // green add-point buttons.
    const Picture character = shotNamed("personagem");
    ASSERT_GT(character.width, 0);
    const auto box = [](int r, int g, int b) { return std::abs(r - 60) < 16 && std::abs(g - 48) < 16 && b < 50; };
    const auto green = [](int r, int g, int b) { return g > r + 20 && g > b + 20; };
    EXPECT_GT(shareOf(character, shrunk(character, 465, 186, 70, 16), box), 0.3) << "a level box";
    EXPECT_GT(shareOf(character, shrunk(character, 577, 177, 20, 20), green), 0.5) << "an add-point button";
}

// What effects leave in the picture: a level up lays its glowing rings on
// the ground around the hero and its white flares spiral up around him
// (a second later they stand over his body), and a cast skill's white glow
// shines at the hero. The runs without them take their shot at the same moment, after a
// server frame the game ignores. In the grove the braziers' embers, smoke
// and flares, which only the renderer's particles make, change from one
// shot to the next.
TEST_F(DemoOnContent, EffectsShowAroundTheHeroAndOverThePlacedObjects) {
    struct EffectRun {
        const char* name;
        const char* script;
    };
    const EffectRun runs[] = {
        {"efeito-sem", "wait:1,srv:C103FE,wait:0.3,shot:efeito"},
        // A level up in the frame's full 18 bytes (level 101, 5 points).
        {"efeito-nivel", "wait:1,srv:C100F30565000500C8006400320000000000,wait:0.3,shot:efeito,wait:0.9,shot:sobe"},
        {"efeito-skill", "wait:1,skill:0,wait:0.2,shot:efeito"},
        {"efeito-bosque", "warp:11:64:64,wait:1,shot:efeito,wait:0.5,shot:efeito2"},
    };
    std::vector<std::future<test::ProgramRun>> results;
    for (const EffectRun& run : runs) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run.name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        const std::string args = demoArgs(root->path(), shots) +
                                 " --headless --duration 60 --size 640x480 --demo-skills 43 --auto '" +
                                 run.script + "'";
        results.push_back(
            std::async(std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1"); }));
    }
    std::vector<Picture> pictures;
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(runs[i].name);
        const test::ProgramRun result = results[i].get();
        expectScriptOk(runs[i].script, result);
        EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(" malformed=0 "), std::string::npos) << "every frame of the run is well formed\n"
                                                                       << result.out;
        pictures.push_back(readPng(checkedShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[i].name, "efeito")));
        ASSERT_EQ(pictures.back().width, 640);
    }
    const Picture &plain = pictures[0], &levelled = pictures[1], &cast = pictures[2];
    // The hero stands just above the middle of the view; its feet at about
    // (0.5, 0.42).
    const Region aroundFeet{0.38f, 0.3f, 0.62f, 0.5f};
    const Region farCorner{0.0f, 0.0f, 0.25f, 0.25f};
    EXPECT_GT(changedPixels(plain, levelled, aroundFeet), 300) << "the level up's rings should lie around the hero";
    EXPECT_EQ(changedPixels(plain, levelled, farCorner), 0) << "and nowhere else";
    const auto glow = [](const Picture& p, const Region& r) {
        return shareIn(p, pixelsOf(p, r), [](const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; })
            .count;
    };
    // The hero's armour has a glint of its own; the glow comes on top.
    EXPECT_GT(glow(cast, aroundFeet), glow(plain, aroundFeet) + 50) << "the cast's glow should shine at the hero";
    EXPECT_LT(glow(plain, aroundFeet), 30);
    const Picture risen = readPng(checkedShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "efeito-nivel", "sobe"));
    ASSERT_EQ(risen.width, 640);
    const Region overBody{0.42f, 0.2f, 0.58f, 0.4f};
    EXPECT_GT(glow(risen, overBody), glow(plain, overBody) + 500) << "the level up's flares should rise around the hero";
    // Above the hero, right of the map's greeting, only the braziers' fires
    // move.
    const Picture later = readPng(checkedShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "efeito-bosque", "efeito2"));
    ASSERT_EQ(later.width, 640);
    EXPECT_GT(changedPixels(pictures[3], later, Region{0.3f, 0.0f, 1.0f, 0.25f}), 500)
        << "the braziers' fires should flicker between the grove's shots";
}

// A hand-made server frame starts an event countdown of 659 seconds: the
// countdown reads "10:59" in red with a white copy under the middle of the
// view; then the NPC window of the Vadar Uzarid entry brings its six rows
// with their red labels to the right-hand column.
TEST_F(DemoOnContent, AnEventFrameShowsTheCountdownAndTheEntryWindowItsRows) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "evento";
    std::error_code ec;
    fs::remove_all(shots, ec);
    const char* script =
        "wait:1,shot:antes,srv:C100F32201009302,wait:0.3,shot:contagem,janela:4,wait:0.3,shot:entrada";
    const test::ProgramRun result = test::runSampleBinary(demoArgs(root->path(), shots) +
                                                              " --headless --duration 60 --size 640x480 "
                                                              "--demo-monsters 0 --auto '" +
                                                              script + "'",
                                                          "OVIRA_DT_FIXO=0.1");
    expectScriptOk(script, result);
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
    const Picture before = readPng(checkedShot(shots, "antes"));
    const Picture countdown = readPng(checkedShot(shots, "contagem"));
    const Picture entry = readPng(checkedShot(shots, "entrada"));
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(countdown.width, 640);
    ASSERT_EQ(entry.width, 640);
    // The text's red (0xFF0A0AFF) and its white copy, around (320, 358).
    const auto red = [](const uint8_t* c) { return c[0] > 200 && c[1] < 70 && c[2] < 70; };
    const auto white = [](const uint8_t* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; };
    const PixelRect middle{280, 344, 360, 372};
    EXPECT_LT(shareIn(before, middle, red).count, 5) << "no countdown before the frame";
    EXPECT_GT(shareIn(countdown, middle, red).count, 15) << "the countdown's red digits";
    EXPECT_GT(shareIn(countdown, middle, white).count, 8) << "the countdown's white digits";
    // Centred: text on both sides of x 320.
    EXPECT_GT(shareIn(countdown, PixelRect{280, 344, 320, 372}, white).count, 3);
    EXPECT_GT(shareIn(countdown, PixelRect{320, 344, 360, 372}, white).count, 3);
    // The entry window's rows in the sample set's gothic look, the column
    // shrunk by a tenth towards the right edge: the first square's label
    // (row 187..222, near 173..205 on the screen) and the sixth's (387..422,
    // near 353..385), red (0xC41432FF) where the world view showed none.
    const PixelRect firstRow{322, 173, 446, 205};
    const PixelRect sixthRow{322, 353, 446, 385};
    EXPECT_LT(shareIn(before, firstRow, red).count, 5);
    EXPECT_LT(shareIn(before, sixthRow, red).count, 5);
    EXPECT_GT(shareIn(entry, firstRow, red).count, 30) << "the first square's label";
    EXPECT_GT(shareIn(entry, sixthRow, red).count, 30) << "the sixth square's label";
}

// A hero with a riding beast in the pet place and a raven in the left hand:
// the beast carries the hero (the rider stands where the mount stands, its
// body at the rider's hips) and the raven circles above, in the shot before
// a walk and in the one after it, while the world behind has moved. The same
// run without them shows neither colour. In the grove, far from its
// braziers, the map's own drifting flares hang in the dark air.
bool mountTeal(const uint8_t* c) { return c[1] > 150 && c[2] > 110 && c[0] < 120 && c[1] > c[2]; }
bool ravenViolet(const uint8_t* c) { return c[2] > 140 && c[0] > 80 && c[1] < 90 && c[2] > c[0]; }
bool flareWhite(const uint8_t* c) { return c[0] > 120 && c[1] > 120 && c[2] > 120; }

TEST_F(DemoOnContent, AMountCarriesTheHeroAndARavenFliesWithItAcrossAWalk) {
    struct CompanionRun {
        const char* name;
        const char* equipment;
        const char* script;
    };
    const CompanionRun runs[] = {
        {"companheiros", " --demo-equip '8:418,1:421'", "wait:1,shot:antes,walk:6:0,wait:1,shot:depois"},
        {"companheiros-sem", "", "wait:1,shot:antes,walk:6:0,wait:1,shot:depois"},
        {"companheiros-bosque", "", "warp:11:64:20,wait:4,shot:antes,wait:0.5,shot:depois"},
    };
    std::vector<std::future<test::ProgramRun>> results;
    for (const CompanionRun& run : runs) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / run.name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        const std::string args = demoArgs(root->path(), shots) +
                                 " --headless --duration 60 --size 640x480" + run.equipment +
                                 " --auto '" + run.script + "'";
        results.push_back(
            std::async(std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1"); }));
    }
    std::vector<std::array<Picture, 2>> pictures;
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(runs[i].name);
        const test::ProgramRun result = results[i].get();
        expectScriptOk(runs[i].script, result);
        EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[i].name;
        pictures.push_back({readPng(checkedShot(shots, "antes")), readPng(checkedShot(shots, "depois"))});
        ASSERT_EQ(pictures.back()[0].width, 640);
        ASSERT_EQ(pictures.back()[1].width, 640);
    }
    // Around the hero, who stands a little above the middle of the view.
    const Region aroundHero{0.3f, 0.1f, 0.7f, 0.5f};
    // The raven circles at random up to a few hundred units over its owner,
    // which from this camera reaches the top of the view.
    const Region overHero{0.3f, 0.0f, 0.7f, 0.5f};
    const auto count = [&](const Picture& p, bool (*colour)(const uint8_t*)) {
        return shareIn(p, pixelsOf(p, colour == ravenViolet ? overHero : aroundHero), colour).count;
    };
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot == 0 ? "before the walk" : "after the walk");
        const Picture& with = pictures[0][size_t(shot)];
        const Picture& without = pictures[1][size_t(shot)];
        EXPECT_GT(count(with, mountTeal), 300) << "the mount should stand under the hero";
        EXPECT_GT(count(with, ravenViolet), 40) << "the raven should fly by the hero";
        EXPECT_EQ(count(without, mountTeal), 0);
        EXPECT_EQ(count(without, ravenViolet), 0);
        // The rider sits on its mount: the mount's middle under the rider's.
        const auto mount = centreOf(with, aroundHero, mountTeal);
        const auto rider = centreOf(with, aroundHero, saffron);
        ASSERT_GE(rider.first, 0);
        EXPECT_LT(std::abs(mount.first - rider.first), 30) << "the mount should be under the rider, not beside";
        EXPECT_GT(mount.second, rider.second) << "the rider sits on top";
        EXPECT_LT(mount.second - rider.second, 60);
    }
    EXPECT_GT(changedPixels(pictures[0][0], pictures[0][1], Region{0.0f, 0.0f, 0.25f, 0.3f}), 2000)
        << "the hero should have walked on between the shots";

    // The grove's own flares: specks of light in the dark air away from the
    // hero, shifting between the shots.
    const Picture& grove = pictures[2][0];
    const Picture& groveLater = pictures[2][1];
    int specks = 0;
    int drifted = 0;
    for (const Region air : {Region{0.0f, 0.06f, 0.4f, 0.45f}, Region{0.6f, 0.06f, 1.0f, 0.45f}}) {
        specks += shareIn(grove, pixelsOf(grove, air), flareWhite).count;
        drifted += changedPixels(grove, groveLater, air);
    }
    EXPECT_GT(specks, 0) << "the map's flares should show";
    EXPECT_GT(drifted, 0) << "and drift";
}

// The hovered bag item's tooltip (a +13 excellent weapon: its name in
// green, its options in light blue, over a dark box), the same tooltip with
// the NPC shop's sale price on top, then the vault at its NPC: the footer
// with the zen kept and the fee, the lock button opening the PIN keypad and
// four clicked keys sent as the unlock request, the PIN never in the trace.
TEST_F(DemoOnContent, TheItemTooltipAndTheVaultKeypadShowAndAnswer) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "dica";
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    const fs::path trace = shots / "rastro.json";
    const std::string script =
        "wait:1,aperta:i,wait:0.5,mouse:300:300,wait:0.3,shot:semdica,mouse:492:207,wait:0.5,shot:dica,"
        "janela:1,wait:0.5,mouse:300:300,wait:0.2,mouse:492:207,wait:0.5,shot:loja,"
        // the vault at its NPC: 12,345,678 zen kept (1,000,000 carried), locked
        "janela:2,wait:0.5,srv:C10081014E61BC0040420F00,srv:C1008301,mouse:300:300,wait:0.5,shot:bau,"
        "mouse:422:362,wait:0.2,botao:1,wait:0.5,shot:teclado,"
        "mouse:239:166,wait:0.2,botao:1,mouse:279:166,wait:0.2,botao:1,mouse:319:166,wait:0.2,botao:1,"
        "mouse:359:166,wait:0.2,botao:1,wait:0.3,shot:senha,mouse:300:245,wait:0.2,botao:1,wait:0.5,shot:enviada";
    // Every frame is built: the interface follows the scripted pointer only in
    // the frames it builds.
    const std::string args = demoArgs(root->path(), shots) + " --headless --montar-sempre --size 640x480 --trace '" +
                             trace.string() + "' --duration 60 --demo-equip '20:33:13:63:0' --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    expectScriptOk(script.c_str(), result);
    // Unlock (kind 2): the PIN and the text are secret, zeros in the trace.
    EXPECT_TRUE(traceSent(trace, "8302" + std::string(24, '0'))) << "the keypad's OK should send the unlock";

    const auto shotNamed = [&](const char* name) {
        const fs::path shot = checkedShot(shots, name);
        EXPECT_FALSE(shot.empty()) << "the run should write its " << name << " shot; its report:\n" << result.out;
        return shot.empty() ? Picture{} : readPng(shot);
    };
    const Picture none = shotNamed("semdica");
    const Picture tip = shotNamed("dica");
    const Picture shop = shotNamed("loja");
    ASSERT_GT(none.width, 0);
    ASSERT_GT(tip.width, 0);
    ASSERT_GT(shop.width, 0);
    // The tooltip stands above the item, over the inventory's top.
    const PixelRect tipArea = centredRect(tip, 420, 40, 165, 180);
    const auto nameGreen = [](int r, int g, int b) { return g > 200 && r < 100 && b > 80 && b < 180; };
    const auto optionBlue = [](int r, int g, int b) { return b > 150 && g > r + 20 && b > g + 30; };
    const auto dark = [](int r, int g, int b) { return r < 40 && g < 40 && b < 40; };
    EXPECT_GT(shareOf(tip, tipArea, dark), 0.4) << "the tooltip's dark box should show above the item";
    EXPECT_GT(shareOf(tip, tipArea, nameGreen), 0.002) << "the excellent item's name in green";
    EXPECT_GT(shareOf(tip, tipArea, optionBlue), 0.004) << "its damage and options in light blue";
    EXPECT_LT(shareOf(none, tipArea, nameGreen), 0.0005) << "no tooltip without the pointer on the item";
    // In the shop the sale price is a second green line on top.
    const auto greenRows = [&](const Picture& p) {
        int rows = 0;
        for (int y = tipArea.top; y < tipArea.bottom; ++y) {
            if (shareOf(p, PixelRect{tipArea.left, y, tipArea.right, y + 1}, nameGreen) > 0) ++rows;
        }
        return rows;
    };
    EXPECT_GT(greenRows(shop), greenRows(tip) * 3 / 2) << "the NPC shop's price line should show above the name";

    // The vault's footer, shrunk with the gothic look's right-hand group.
    const auto shrunk = [](const Picture& p, float x, float y, float w, float h) {
        return centredRect(p, 0.9f * x + 64.0f, 0.9f * y, 0.9f * w, 0.9f * h);
    };
    const Picture vault = shotNamed("bau");
    const Picture keypad = shotNamed("teclado");
    const Picture typed = shotNamed("senha");
    const Picture sent = shotNamed("enviada");
    ASSERT_GT(vault.width, 0);
    ASSERT_GT(keypad.width, 0);
    ASSERT_GT(typed.width, 0);
    ASSERT_GT(sent.width, 0);
    const auto red = [](int r, int g, int b) { return r > 170 && g < 90 && b < 90; };
    const auto lockRed = [](int r, int g, int b) { return r > 120 && g < 100 && b < 90; };
    const auto pale = [](int r, int g, int b) { return r > 150 && g > 120 && b > 60 && b < r - 40; };
    EXPECT_GT(shareOf(vault, shrunk(vault, 320, 355, 80, 13), red), 0.05) << "the vault's 12,345,678 zen in red";
    EXPECT_GT(shareOf(vault, shrunk(vault, 380, 374, 30, 13), pale), 0.04) << "the storage fee";
    EXPECT_GT(shareOf(vault, shrunk(vault, 388, 392, 20, 20), lockRed), 0.5) << "the locked vault's lock button";
    // The keypad: its OK button, then the typed digits as asterisks only.
    const auto okGreen = [](int r, int g, int b) { return g > 80 && g > r + 25 && g > b + 25; };
    EXPECT_GT(shareOf(keypad, centredRect(keypad, 268, 241, 64, 17), okGreen), 0.3) << "the keypad's OK button";
    EXPECT_LT(shareOf(vault, centredRect(vault, 268, 241, 64, 17), okGreen), 0.05) << "no keypad before the lock";
    const auto star = [](int r, int, int b) { return b > 80 && b > r + 25 && r > 40; };
    EXPECT_GT(shareOf(typed, centredRect(typed, 300, 134, 40, 16), star), 0.02) << "four asterisks for four digits";
    EXPECT_LT(shareOf(keypad, centredRect(keypad, 300, 134, 40, 16), star), 0.002) << "none before a digit";
    // (the grass behind shows a little green there)
    EXPECT_LT(shareOf(sent, centredRect(sent, 268, 241, 64, 17), okGreen), 0.3) << "the keypad closes once sent";
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

// A mushroom killed by the hero bleeds and falls: the blows throw red drops
// that fall around it, the body leaves a stain where it lies, and some
// seconds later it has sunk, faded and gone, while the stain still shows.
TEST_F(DemoOnContent, AKilledMonsterBleedsFallsFadesAndIsGone) {
    const char* script = "wait:1,shot:antes,kill:1,wait:0.5,shot:queda,wait:1.5,shot:mancha,wait:4,shot:depois";
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "morte";
    std::error_code ec;
    fs::remove_all(shots, ec);
    const std::string args = demoArgs(root->path(), shots) +
                             " --headless --duration 90 --size 640x480 --no-ui --demo-class 0 "
                             "--demo-monsters 1 --auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    expectScriptOk(script, result);
    const auto shot = [&](const char* name) { return readPng(checkedShot(shots, name)); };
    const Picture before = shot("antes"), falling = shot("queda"), stained = shot("mancha"), after = shot("depois");
    ASSERT_EQ(before.width, 640);
    // The monster stood below the hero, in the middle of the view.
    const Region spot{0.35f, 0.35f, 0.7f, 0.7f};
    // Red well above green and blue; a stain on the dirt can be dark (how
    // dark depends on the blows' random draws), so red need only pass 60.
    const auto bloodRed = [](const uint8_t* c) { return c[0] > 60 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; };
    const auto cap = [](const uint8_t* c) { return c[0] > 150 && c[2] > 120 && c[1] < 90; };
    const auto count = [](const Picture& p, const Region& r, auto test) { return shareIn(p, pixelsOf(p, r), test).count; };
    // Before the fight only a few reddish pixels of the hero's gear reach in.
    const int reddish = count(before, spot, bloodRed);
    EXPECT_LT(reddish, 20) << "no blood before the fight";
    EXPECT_GT(count(falling, spot, bloodRed), reddish + 40) << "the drops of the blows should fly around the body";
    EXPECT_GT(count(stained, spot, bloodRed), reddish + 5) << "the body should leave a stain on the ground";
    EXPECT_GT(count(before, spot, cap), 100) << "the mushroom's cap should show before it dies";
    EXPECT_LT(count(after, spot, cap), 10) << "the body should be gone";
}

}  // namespace
}  // namespace ovira
