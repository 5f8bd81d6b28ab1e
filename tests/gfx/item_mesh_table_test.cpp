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

}  // namespace
