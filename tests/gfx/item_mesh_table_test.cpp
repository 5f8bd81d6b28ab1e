// The item mesh table file: its rows, keys, skipped and ignored lines, its
// one error, and the mode of a mesh at an item level.
#include <gtest/gtest.h>

#include "gfx/item_tables_y14.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;

struct ItemMeshTableFile : ::testing::Test {
    ovira::test::TempDir dir;
    void SetUp() override { clearMeshModeTable(); }
    void TearDown() override { clearMeshModeTable(); }
};

TEST_F(ItemMeshTableFile, ReadsRowsAndStopsAtALineWithoutATab) {
    // Line 7 has a blank where the tab should be.
    const std::string text =
        "# comentario sem tabulacao\r\n"
        "Data/Item/Sword01.BMD\tha nn\tignored\r\n"
        "\n"
        "ItemY14/Lanca.bmd\th,a,n,n\n"
        "Item/Odd.bmd\thna\n"
        "item\\escudo02.bmd\tHAhann\n"
        "Item/Broken.bmd nnnn\n"
        "Item/After.bmd\tnn\n";
    const std::string path = dir.write("item_meshes_y14.txt", text).string();
    std::string error;
    EXPECT_FALSE(loadItemMeshes(path, &error));
    EXPECT_EQ(error, path + ":7: linha sem malhas");
    const std::map<std::string, std::string> expected = {
        {"sword01.bmd", "hann"},
        {"lanca.bmd", "hann"},
        {"escudo02.bmd", "hann"},
    };
    EXPECT_EQ(itemMeshTable(), expected);
}

TEST_F(ItemMeshTableFile, WholeFileAndLaterRowsReplace) {
    const std::string path =
        dir.write("m.txt", "Item/Sword01.bmd\tnn\nItem/Sword01.bmd\taahh\nItem/Axe01.bmd\tnnnnnn").string();
    std::string error = "untouched";
    EXPECT_TRUE(loadItemMeshes(path, &error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(itemMeshTable().at("sword01.bmd"), "aahh");
    EXPECT_EQ(itemMeshTable().at("axe01.bmd"), "nnnnnn");
}

TEST_F(ItemMeshTableFile, MissingFile) {
    const std::string path = dir.withSlash() + "item_meshes_y14.txt";
    std::string error;
    EXPECT_FALSE(loadItemMeshes(path, &error));
    EXPECT_EQ(error, "sem " + path);
}

TEST_F(ItemMeshTableFile, OneRowForEverySpellingOfThePath) {
    addItemMeshRow("Data/Item/Sword01.BMD", "an");
    for (const char* path : {"Data/Item/Sword01.BMD", "sword01.bmd", "Item\\sword01.bmd", "SWORD01.bmd"}) {
        EXPECT_TRUE(hasItemMeshRow(path)) << path;
        EXPECT_EQ(itemMeshKey(path), "sword01.bmd");
    }
    EXPECT_FALSE(hasItemMeshRow("Item/Sword02.bmd"));
    EXPECT_EQ(itemMeshTable().size(), 1u);
}

TEST_F(ItemMeshTableFile, ModeAtALevel) {
    addItemMeshRow("x.bmd", "hnhn");      // every mesh hidden below 11: always the level-11 look
    addItemMeshRow("y.bmd", "hnan");      // mesh 0 hidden below 11, mesh 1 additive below 11
    addItemMeshRow("odd.bmd", "hna");     // ignored
    struct Case {
        const char* path;
        const char* texture;
        int mesh, level;
        int mode;
    };
    const Case cases[] = {
        {"x.bmd", "a.jpg", 0, 5, 0},
        {"x.bmd", "a.jpg", 1, 5, 0},
        {"x.bmd", "a.jpg", 0, 11, 0},
        {"y.bmd", "a.jpg", 0, 5, 3},
        {"y.bmd", "a.jpg", 1, 5, 1},
        {"y.bmd", "a.jpg", 0, 12, 0},
        {"y.bmd", "a.jpg", 1, 12, 0},
        // Without a row (or a letter) the texture name decides.
        {"odd.bmd", "a_H.jpg", 0, 5, 3},
        {"odd.bmd", "glow01.jpg", 0, 5, 2},
        {"odd.bmd", "a.jpg", 0, 5, 0},
        {"y.bmd", "a_R.jpg", 2, 5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(itemMeshModeAt(c.path, c.texture, c.mesh, -1, c.level), c.mode)
            << c.path << " mesh " << c.mesh << " level " << c.level;
    }
    EXPECT_FALSE(hasItemMeshRow("odd.bmd"));
}

// The wing generation the catalog asks by item group and index: each named
// index and both ends of each range, with the index just outside; only
// group 12 (and index 30 of group 13) are wings.
TEST(ItemModelRules, WingGenerationByGroupAndIndex) {
    const auto generation = catalogServices().wingGeneration;
    struct Case {
        int group, index, generation;
    };
    const Case cases[] = {
        {13, 30, 2}, {13, 29, 0}, {13, 31, 0}, {11, 0, 0}, {14, 30, 0},
        {12, -1, 0}, {12, 0, 1}, {12, 2, 1}, {12, 41, 1}, {12, 130, 1}, {12, 135, 1}, {12, 129, 0}, {12, 136, 0},
        {12, 278, 1}, {12, 277, 0},
        {12, 3, 2}, {12, 6, 2}, {12, 7, 0}, {12, 42, 2}, {12, 49, 2}, {12, 154, 2}, {12, 178, 2}, {12, 153, 0},
        {12, 262, 2}, {12, 265, 2}, {12, 261, 0}, {12, 269, 2}, {12, 279, 2}, {12, 282, 2}, {12, 283, 0},
        {12, 422, 2}, {12, 425, 2}, {12, 426, 0}, {12, 427, 2}, {12, 429, 2},
        {12, 27, 3}, {12, 28, 3}, {12, 26, 0}, {12, 36, 3}, {12, 40, 3}, {12, 35, 0}, {12, 43, 3}, {12, 44, 0},
        {12, 50, 3}, {12, 48, 0}, {12, 51, 0}, {12, 152, 3}, {12, 151, 0}, {12, 266, 3}, {12, 268, 3},
        {12, 270, 3}, {12, 271, 0}, {12, 430, 3}, {12, 433, 3}, {12, 434, 0},
        {12, 29, 4}, {12, 30, 0}, {12, 180, 4}, {12, 198, 4}, {12, 179, 0}, {12, 199, 0}, {12, 414, 4},
        {12, 421, 4}, {12, 413, 0}, {12, 500, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(generation(c.group, c.index), c.generation) << c.group << "/" << c.index;
    }
}

// The right- and left-hand weapon bones of every listed model, as the
// catalog hands them on (right first), and the (33, 42) of any other.
TEST(ItemModelRules, TrailBonesOfEveryListedModel) {
    const auto bones = catalogServices().trailBones;
    struct Case {
        int model, right, left;
    };
    const Case cases[] = {
        {319, 42, 33},
        {349, 42, 33},
        {320, 19, 14},
        {322, 26, 36},
        {323, 41, 32},
        {324, 41, 32},
        {329, 41, 32},
        {327, 29, 38},
        {330, 30, 39},
        {335, 30, 39},
        {348, 30, 39},
        {353, 30, 39},
        {354, 30, 39},
        {372, 30, 39},
        {376, 30, 39},
        {337, 26, 35},
        {338, 31, 22},
        {340, 24, 19},
        {341, 25, 16},
        {343, 39, 30},
        {345, 16, 25},
        {346, 17, 28},
        {355, 52, 65},
        {359, 20, 33},
        {360, 23, 42},
        {361, 43, 42},
        {363, 55, 70},
        {365, 39, 39},
        {366, 27, 38},
        {367, 32, 43},
        {371, 36, 45},
        {408, 36, 45},
        {374, 27, 18},
        {378, 33, 20},
        {379, 1, 1},
        {383, 29, 49},
        {385, 13, 14},
        {386, 56, 42},
        {387, 60, 60},
        {388, 41, 51},
        {318, 33, 42},
        {0, 33, 42},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bones(c.model), std::make_pair(c.right, c.left)) << c.model;
    }
}

}  // namespace
