// The interface as a player uses it, played on the demo's sample content
// headless, with hand-made server frames where the demo server has no
// answer: an extension item's tooltip lists the resistances of the item it
// is built on; Ctrl and a potion key bind the item under the pointer in the
// NPC shop's grid; beside the event NPC's window the bag offers neither
// repair nor the own shop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class InterfaceUseOnSampleSet : public test::SampleSetSuite {
protected:
    static test::ProgramRun run(const std::string& name, const std::string& script, const std::string& extra = "") {
        return runOnSampleSet(name, "--interface classica --size 640x480 --duration 60 " + extra, script);
    }
};

// How often the run's trace holds the hex text.
size_t timesTraced(const fs::path& shots, const std::string& hex) {
    const std::string traced = test::readFile(shots / "rastro.json");
    size_t n = 0;
    for (size_t at = traced.find(hex); at != std::string::npos; at = traced.find(hex, at + 1)) ++n;
    return n;
}

bool light(int r, int g, int b) { return r > 180 && g > 180 && b > 180; }

// The topmost row of [y0, y1) where, within [x0, x1), a shot shows light
// pixels the other does not: where a tooltip's first text line begins; -1
// when none does.
int firstNewLightRow(const test::RunShot& before, const test::RunShot& after, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        int count = 0;
        for (int x = x0; x < x1; ++x) count += after.is(x, y, light) && !before.is(x, y, light) ? 1 : 0;
        if (count >= 3) return y;
    }
    return -1;
}

// The crimson blade is the eclipse blade's twin built on the ember blade,
// which withstands frost: pointed at in the bag, its tooltip stands two
// lines taller than the eclipse blade's, the durability the ember blade's
// rule shows and the resistance it takes.
TEST_F(InterfaceUseOnSampleSet, AnExtensionItemShowsTheResistancesOfTheItemItIsBuiltOn) {
    const std::string script =
        "wait:1,open:inventory,wait:1,mouse:100:100,wait:0.3,shot:sem-dica,mouse:475:205,wait:0.5,shot:eclipse,"
        "mouse:535:205,wait:0.5,shot:rubra";
    const test::ProgramRun result = run("resistencia-ext", script, "--demo-equip '12:3000,15:3002'");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("resistencia-ext");
    const test::RunShot plain = test::runShot(shots, "sem-dica");
    const test::RunShot eclipse = test::runShot(shots, "eclipse");
    const test::RunShot crimson = test::runShot(shots, "rubra");
    ASSERT_EQ(plain.width, 640) << result.out;
    ASSERT_EQ(eclipse.width, 640);
    ASSERT_EQ(crimson.width, 640);
    // The blades lie in bag slots 12 and 15, three cells tall from row 200;
    // both tooltips end at their tops and grow upward by their lines.
    const int eclipseTop = firstNewLightRow(plain, eclipse, 430, 520, 0, 200);
    const int crimsonTop = firstNewLightRow(plain, crimson, 490, 580, 0, 200);
    ASSERT_GE(eclipseTop, 0) << "the eclipse blade's tooltip";
    ASSERT_GE(crimsonTop, 0) << "the crimson blade's tooltip";
    EXPECT_GE(eclipseTop - crimsonTop, 19) << "two lines more: durability and the frost resistance";
    EXPECT_LE(eclipseTop - crimsonTop, 26);
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// At the smith's, Ctrl+E with the pointer on her red flask (shop slot 2)
// binds E to the healing draughts; with her shop closed, E drinks one from
// the bag (the flask in slot 13, the strongest it holds). E was bound to
// the mana draughts, which the bag lacks: without the binding it does
// nothing.
TEST_F(InterfaceUseOnSampleSet, CtrlAndAPotionKeyBindTheItemUnderThePointerInTheShop) {
    const std::string script =
        "wait:1,falar:10:251,wait:1,mouse:325:60,wait:0.3,shot:frasco,aperta:ctrl+e,wait:0.3,click:292:407,wait:0.5,"
        "mouse:100:100,wait:0.3,aperta:e,wait:1";
    const test::ProgramRun result = run("tecla-rapida-loja", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("tecla-rapida-loja");
    // The pointer on the flask: its tooltip over the shop's grid.
    const test::RunShot flask = test::runShot(shots, "frasco");
    ASSERT_EQ(flask.width, 640) << result.out;
    EXPECT_GT(test::pixelsIn(flask, 265, 70, 390, 140, light), 150) << "the flask's tooltip";
    EXPECT_EQ(timesTraced(shots, "E c10526"), 1u) << "one draught drunk";
    EXPECT_EQ(timesTraced(shots, "E c105260d00"), 1u) << "the flask of bag slot 13";
}

// The bag's footer at the top of the world shows its repair hammer and its
// purple own-shop button; once the server opens the event NPC's window (C1
// 94, its first mode) the footer is the NPC one: both are gone, only the
// close picture stays.
TEST_F(InterfaceUseOnSampleSet, BesideTheEventNpcsWindowTheBagOffersNoRepairAndNoShop) {
    const std::string script =
        "wait:1,tecla:inventario,wait:0.5,shot:livre,srv:C1009400000000,wait:1,shot:evento";
    const test::ProgramRun result = run("rodape-evento", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("rodape-evento");
    const test::RunShot free = test::runShot(shots, "livre");
    const test::RunShot event = test::runShot(shots, "evento");
    ASSERT_EQ(free.width, 640) << result.out;
    ASSERT_EQ(event.width, 640);
    const auto purple = [](int r, int g, int b) { return r > 80 && b > 110 && g + 20 < r; };
    const auto pale = [](int r, int g, int b) { return r > 190 && g > 190 && b > 140; };
    // The hammer at (498, 395) and the shop button at (526, 395), 24 square.
    EXPECT_GT(test::pixelsIn(free, 498, 396, 522, 418, pale), 30) << "the repair hammer";
    EXPECT_GT(test::pixelsIn(free, 527, 396, 549, 418, purple), 300) << "the own-shop button";
    EXPECT_LT(test::pixelsIn(event, 498, 396, 522, 418, pale), 5) << "no repair beside the event NPC";
    EXPECT_LT(test::pixelsIn(event, 527, 396, 549, 418, purple), 20) << "no own shop beside the event NPC";
}

}  // namespace
}  // namespace ovira
