// Trading on screen, played on the demo's sample content headless: the
// merchant's shop window shows its goods, a click on one buys it and the
// bought potion dropped back on the shop sells it; a trade that another
// player starts (hand-made server frames) shows both offers, keeps a zen
// entry to eight typed digits and sends the hero's acceptance; the chaos
// machine opens on its program box and shows its window.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "conteudo.h"
#include "data/imagem_stb.h"
#include "support/execucao_programa.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class DemoDeComercio : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new test::TempDir;
        std::string error;
        ASSERT_TRUE(demo_data::writeContent(root->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete root;
        root = nullptr;
    }
    static test::TempDir* root;

    // Runs the demo at 640 x 480 with the classic interface and the script;
    // the shots and the protocol trace go to a fresh folder of that name.
    static test::ProgramRun run(const std::string& name, const std::string& script, fs::path& shots) {
        shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        fs::create_directories(shots, ec);
        const std::string args = "--demo --sem-atualizar --client-data '" + (root->path() / "Data").string() +
                                 "' --tables '" + (root->path() / "tabelas").string() + "' --shots '" +
                                 shots.string() + "' --trace '" + (shots / "rastro.json").string() +
                                 "' --headless --draw-always --size 640x480 --duration 60 --auto '" + script + "'";
        return test::runBinary(OVIRA_BINARY_PATH, args);
    }
};
test::TempDir* DemoDeComercio::root = nullptr;

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Shot shotNamed(const fs::path& folder, const std::string& name) {
    Shot shot;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.path().filename().string().ends_with("-" + name + ".png")) continue;
        const std::string bytes = test::readFile(entry.path());
        data::RgbaImage image;
        if (!data::decodeStbImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) break;
        shot.width = static_cast<int>(image.width);
        shot.height = static_cast<int>(image.height);
        shot.rgba = std::move(image.pixels);
    }
    return shot;
}

// Pixels of the rectangle [x0, x1) x [y0, y1) that pass the test.
int pixelsIn(const Shot& s, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, s.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, s.width); ++x) {
            const uint8_t* p = &s.rgba[(static_cast<size_t>(y) * static_cast<size_t>(s.width) + size_t(x)) * 4];
            n += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    return n;
}

// How many times a frame's hex (lower case) appears in the trace.
size_t timesTraced(const fs::path& shots, const std::string& hex) {
    const std::string traced = test::readFile(shots / "rastro.json");
    size_t n = 0;
    for (size_t at = traced.find(hex); at != std::string::npos; at = traced.find(hex, at + 1)) ++n;
    return n;
}

// The item cells' dark blue backdrop (0x96140C0A over the world).
bool cellBackdrop(int r, int g, int b) { return b > r + 6 && b > g + 3 && r < 40 && b < 70; }

TEST_F(DemoDeComercio, TheMerchantsShopBuysByAClickAndSellsWhatIsDroppedOnIt) {
    fs::path shots;
    // The shop's first slot is at 285, 60; the bought potion (448) is
    // carried from the bag and put down on the shop's grid.
    const std::string script =
        "wait:1,falar,wait:1,open:inventory,wait:0.5,shot:loja,click:285:60,wait:1,shot:comprado,"
        "mousebag:448,botao:1,wait:0.3,cursor:330:220,wait:0.2,botao:1,wait:1,shot:vendido";
    const test::ProgramRun result = run("loja", script, shots);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const Shot shop = shotNamed(shots, "loja");
    ASSERT_GT(shop.width, 0) << result.out;
    // The 8 x 15 grid of the goods fills the window left of the inventory.
    EXPECT_GT(pixelsIn(shop, 276, 51, 434, 349, cellBackdrop), 20000) << "the shop's grid should show";
    // The buy request for slot 0 and the sale of a bag slot went out.
    EXPECT_EQ(timesTraced(shots, "c1043200"), 1u);
    EXPECT_EQ(timesTraced(shots, "c10433"), 1u) << result.out;
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

TEST_F(DemoDeComercio, ATradeShowsBothOffersKeepsZenToEightDigitsAndAccepts) {
    fs::path shots;
    // Bruna (level 250, no guild) opens a trade and offers a potion and
    // 5000 zen, and accepts; the hero types a zen amount with a letter and
    // too many digits, takes it back with Escape, and accepts.
    const std::string script =
        "wait:1,open:inventory,srv:C10037014272756E610000000000FA00FFFFFFFF,"
        "srv:C100390300C0FF0000,srv:C1003B0088130000,srv:C1003C01,wait:0.5,shot:troca,"
        "click:298:402,wait:0.3,digita:12a345678901,wait:0.3,shot:zen,aperta:esc,wait:0.3,"
        "click:369:402,wait:0.5,shot:aceita";
    const test::ProgramRun result = run("troca", script, shots);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const Shot trade = shotNamed(shots, "troca");
    ASSERT_GT(trade.width, 0) << result.out;
    // Both grids (the partner's at 275, 70 and the own at 275, 270).
    EXPECT_GT(pixelsIn(trade, 276, 71, 434, 149, cellBackdrop), 5000) << "the partner's offer";
    EXPECT_GT(pixelsIn(trade, 276, 271, 434, 349, cellBackdrop), 5000) << "the own offer";
    // No zen left the entry, and the acceptance went out once.
    EXPECT_EQ(timesTraced(shots, "c1073a"), 0u);
    EXPECT_EQ(timesTraced(shots, "c1043c01"), 1u) << result.out;
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

TEST_F(DemoDeComercio, TheChaosMachineOpensOnItsProgramBoxThenItsWindow) {
    fs::path shots;
    const std::string script =
        "wait:1,srv:C1003003000000000000,wait:0.5,shot:programa,click:320:197,wait:0.5,open:inventory,"
        "wait:0.3,shot:caos,click:357:316,wait:0.5";
    const test::ProgramRun result = run("caos", script, shots);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const Shot box = shotNamed(shots, "programa");
    const Shot machine = shotNamed(shots, "caos");
    ASSERT_GT(box.width, 0) << result.out;
    ASSERT_GT(machine.width, 0) << result.out;
    // The box of 8 x 4 cells at 275, 110 shows only once a program is chosen.
    EXPECT_LT(pixelsIn(box, 276, 111, 434, 189, cellBackdrop), 1000);
    EXPECT_GT(pixelsIn(machine, 276, 111, 434, 189, cellBackdrop), 5000);
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace ovira
