// The interface as a player uses it, played on the demo's sample content
// headless, with hand-made server frames where the demo server has no
// answer: an extension item's tooltip lists the resistances of the item it
// is built on, and one the later edition's rows leave out keeps its record; Ctrl and a potion key bind the item under the pointer in the
// NPC shop's grid; beside the event NPC's window the bag offers neither
// repair nor the own shop; the repair hammer jumps over a worn item's price
// when the hero repairs alone, and at the smith's her repair button ends
// repairs from there; in the floating chat the name under the pointer is
// the one that blinks; a new trade partner does not inherit what the last
// one showed; the teleport window keeps destinations of huge costs and
// levels out of reach; every node of the demo master tree lies in its
// tree's panel; the script cursor counts in 640x480 units at any size; the
// jewel mixer's bundle list opens at its first bundle and the wheel
// reaches the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/item.h"
#include "sample_set.h"
#include "support/bytes.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// A run in the classic look at 640 x 480, its report and its folder of
// shots and trace.
struct Played {
    test::ProgramRun result;
    fs::path folder;

    // The named shot, which the run must have written.
    test::RunShot shot(const std::string& name) const {
        test::RunShot s = test::runShot(folder, name);
        EXPECT_GT(s.width, 0) << name << "\n" << result.out;
        return s;
    }
};

class InterfaceUseOnSampleSet : public test::SampleSetSuite {
protected:
    static Played play(const std::string& name, const std::string& script, const std::string& extra = "",
                       const std::string& size = "640x480") {
        Played p{runOnSampleSet(name, "--interface classica --size " + size + " --duration 60 " + extra, script),
                 runFolder(name)};
        EXPECT_EQ(p.result.exitCode, 0) << p.result.out << p.result.err;
        return p;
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
    if (std::min(before.width, after.width) < x1 || std::min(before.height, after.height) < y1) return -1;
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
    const Played p = play("resistencia-ext", script, "--demo-equip '12:3000,15:3003'");
    const test::RunShot plain = p.shot("sem-dica");
    const test::RunShot eclipse = p.shot("eclipse");
    const test::RunShot crimson = p.shot("rubra");
    // The blades lie in bag slots 12 and 15, three cells tall from row 200;
    // both tooltips end at their tops and grow upward by their lines.
    const int eclipseTop = firstNewLightRow(plain, eclipse, 430, 520, 0, 200);
    const int crimsonTop = firstNewLightRow(plain, crimson, 490, 580, 0, 200);
    ASSERT_GE(eclipseTop, 0) << "the eclipse blade's tooltip";
    ASSERT_GE(crimsonTop, 0) << "the crimson blade's tooltip";
    EXPECT_GE(eclipseTop - crimsonTop, 19) << "two lines more: durability and the frost resistance";
    EXPECT_LE(eclipseTop - crimsonTop, 26);
    EXPECT_EQ(p.result.out.find("missing:"), std::string::npos) << p.result.out;
}

// The eclipse blade is an extension item only the catalog describes; the
// later edition's rows know another item beyond the classic 512 and not
// the blade. Given to the hero, the blade comes at its record's
// durability, 60 (the demo server fits what it gives to the game's
// maximum), not the 255 of an item without a record.
TEST_F(InterfaceUseOnSampleSet, AnExtensionItemTheLaterRowsLeaveOutKeepsItsRecord) {
    const Played p = play("registro-ext", "wait:1,durabilidade:12:60:2", "--demo-equip '12:3000'");
    EXPECT_NE(p.result.out.find("espa\xC3\xA7o 12: durabilidade 60"), std::string::npos) << p.result.out;
    EXPECT_EQ(p.result.out.find("\"ok\":false"), std::string::npos) << p.result.out;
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
    const Played p = play("tecla-rapida-loja", script);
    // The pointer on the flask: its tooltip over the shop's grid.
    EXPECT_GT(test::pixelsIn(p.shot("frasco"), 265, 70, 390, 140, light), 150) << "the flask's tooltip";
    EXPECT_EQ(timesTraced(p.folder, "E c10526"), 1u) << "one draught drunk";
    EXPECT_EQ(timesTraced(p.folder, "E c105260d00"), 1u) << "the flask of bag slot 13";
}

// The bag's footer at the top of the world shows its repair hammer and its
// purple own-shop button; once the server opens the event NPC's window (C1
// 94, its first mode) the footer is the NPC one: both are gone, only the
// close picture stays.
TEST_F(InterfaceUseOnSampleSet, BesideTheEventNpcsWindowTheBagOffersNoRepairAndNoShop) {
    const std::string script =
        "wait:1,tecla:inventario,wait:0.5,shot:livre,srv:C1009400000000,wait:1,shot:evento";
    const Played p = play("rodape-evento", script);
    const test::RunShot free = p.shot("livre");
    const test::RunShot event = p.shot("evento");
    const auto purple = [](int r, int g, int b) { return r > 80 && b > 110 && g + 20 < r; };
    const auto pale = [](int r, int g, int b) { return r > 190 && g > 190 && b > 140; };
    // The hammer at (498, 395) and the shop button at (526, 395), 24 square.
    EXPECT_GT(test::pixelsIn(free, 498, 396, 522, 418, pale), 30) << "the repair hammer";
    EXPECT_GT(test::pixelsIn(free, 527, 396, 549, 418, purple), 300) << "the own-shop button";
    EXPECT_LT(test::pixelsIn(event, 498, 396, 522, 418, pale), 5) << "no repair beside the event NPC";
    EXPECT_LT(test::pixelsIn(event, 527, 396, 549, 418, purple), 20) << "no own shop beside the event NPC";
}

// The hero repairs alone (the bag's R, level 100): the pointer on the worn
// axe of bag slot 20 shows its repair price, and the hammer (the sample's
// bluish grey pointer picture, which fills the left half of its square
// from 3 pixels down) jumps beside the pointer, its square 5 or 10 pixels
// right and 18 or 10 below it; it never stands at the pointer's own place
// (its square 2 pixels up and left), whose left strip no jump reaches.
TEST_F(InterfaceUseOnSampleSet, RepairingAloneTheHammerJumpsOverAWornItemsPrice) {
    const std::string script = "wait:1,tecla:inventario,wait:0.5,tecla:r,wait:0.3,mouse:475:230,wait:0.5,shot:preco";
    const test::RunShot priced = play("martelo-sozinho", script).shot("preco");
    EXPECT_GT(test::pixelsIn(priced, 426, 170, 542, 228, light), 150) << "the repair price over the bag";
    const auto hammer = [](int r, int g, int b) { return r > 150 && b > r + 4 && std::abs(r - g) < 6; };
    EXPECT_GT(test::pixelsIn(priced, 478, 253, 498, 272, hammer), 20) << "the hammer beside the pointer";
    EXPECT_EQ(test::pixelsIn(priced, 470, 229, 480, 248, hammer), 0) << "no hammer at the pointer";
}

// At the smith's, her R and the pointer on the worn axe (its price shown)
// put repairs in the state whose hammer jumps; her repair button (260 + 85,
// 365) then ends repairs, and a click on her first ware buys it (C1 04 32,
// slot 0).
TEST_F(InterfaceUseOnSampleSet, AtTheSmithsTheRepairButtonEndsRepairsFromAPriceUnderThePointer) {
    const std::string script =
        "wait:1,falar:10:251,wait:1,tecla:r,wait:0.3,mouse:475:230,wait:0.5,shot:preco,click:357:377,wait:0.5,"
        "click:285:60,wait:1";
    const Played p = play("botao-reparo", script);
    EXPECT_GT(test::pixelsIn(p.shot("preco"), 426, 170, 542, 228, light), 150) << "the repair price over the bag";
    EXPECT_EQ(timesTraced(p.folder, "E c1043200"), 1u) << "the ware bought once repairs ended";
}

// A chat line a player said (head 00: the name in ten bytes, the text), as
// a "srv" step.
std::string chatLine(const std::string& name, const std::string& text) {
    return test::srvStep(std::string(1, '\0') + test::padded(name, 10) + text);
}

// The floating chat (F4 twice) after a pause: Olavo and Ana spoke, seven
// silent seconds pushed their rows up by one, Zed and Bia spoke. With the
// input open and the pointer on Olavo's name (row 13..26 of the top-left
// box), shots over more than a blink cycle: Olavo's name lights (the text's
// light blue-grey behind it) in some, Ana's (26..39) in none.
TEST_F(InterfaceUseOnSampleSet, TheFloatingChatBlinksTheNameUnderThePointer) {
    std::string script = "wait:1,tecla:f4,tecla:f4," + chatLine("Olavo", "antes") + "," + chatLine("Ana", "oi") +
                         ",wait:7," + chatLine("Zed", "ola") + "," + chatLine("Bia", "tudo bem") +
                         ",wait:0.5,tecla:enter,wait:0.3,mouse:3:19,wait:0.3";
    constexpr int kShots = 9;
    for (int i = 0; i < kShots; ++i) script += ",shot:pisca" + std::to_string(i) + ",wait:0.05";
    const Played p = play("pisca-nome", script);
    const auto lit = [](int r, int g, int b) { return r > 130 && b > r + 15 && g > r; };
    int olavoLit = 0;
    for (int i = 0; i < kShots; ++i) {
        const test::RunShot shot = p.shot("pisca" + std::to_string(i));
        olavoLit += test::pixelsIn(shot, 0, 13, 34, 26, lit) > 200 ? 1 : 0;
        EXPECT_LT(test::pixelsIn(shot, 0, 26, 34, 39, lit), 100) << "Ana's name lit in shot " << i;
    }
    EXPECT_GT(olavoLit, 0) << "Olavo's name never blinked";
}

// A "srv" step of a whole frame (the step writes its length).
std::string srvOf(const test::Bytes& frame) {
    const std::vector<uint8_t>& b = frame.data();
    return "srv:" + test::hexOf(std::string(b.begin(), b.end()));
}

// The partner's offer gains an ember blade of that level in its first cell
// (C1 39).
std::string offeredBlade(int level) {
    Item blade;
    blade.index = 3;
    blade.level = static_cast<int16_t>(level);
    blade.durability = 40;
    uint8_t packed[5];
    blade.encode(packed);
    return srvOf(test::Bytes().u8(0xC1).u8(0).u8(0x39).u8(0).raw(std::vector<uint8_t>(packed, packed + 5)));
}

// A trade starts with that partner (C1 37: level 100, no guild).
std::string tradeWith(const std::string& name) {
    return srvOf(test::Bytes().u8(0xC1).u8(0).u8(0x37).u8(1).fixed(name, 10).u16(100).u32(0xFFFFFFFFu));
}

// Alfa shows a +9 ember blade and cancels (C1 3D 00). Beta then asks the
// hero to trade (C1 36), the hero accepts, the trade starts and Beta offers
// a +7 ember blade: Beta's blade carries no warning mark, and the OK button
// (357, 390) sends the OK (C1 04 3C 01) at once, with no warning box.
TEST_F(InterfaceUseOnSampleSet, ANewTradePartnerDoesNotInheritWhatTheLastOneShowed) {
    const std::string script =
        "wait:1," + tradeWith("Alfa") + ",wait:0.3," + offeredBlade(9) + ",wait:0.3,srv:C1003D00,wait:0.5," +
        srvOf(test::Bytes().u8(0xC1).u8(0).u8(0x36).fixed("Beta", 10)) + ",aceitar:78,wait:0.3," + tradeWith("Beta") +
        ",wait:0.3," + offeredBlade(7) + ",wait:0.5,shot:oferta,click:369:402,wait:0.5,shot:ok";
    const Played p = play("novo-parceiro", script);
    EXPECT_EQ(timesTraced(p.folder, "c1043c01"), 1u) << "the OK went out";
    // The partner's grid from (275, 70): a changed item would carry the red
    // "Aviso!" label right of its first cell.
    const auto red = [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; };
    EXPECT_LT(test::pixelsIn(p.shot("oferta"), 296, 78, 336, 94, red), 20) << "no warning mark on Beta's blade";
    p.shot("ok");
}

// The demo master tree of a level-400 hero ("mestre-demo" and the tree's
// key): each of its 24 nodes shows its level, in the window's gold, in the
// cell of its tree's panel (x 42 + 196 (tree - 1) + 44 column, y 70 + 34
// row, 30 square; the panels end at y 374).
TEST_F(InterfaceUseOnSampleSet, EveryNodeOfTheDemoMasterTreeLiesInItsTreesPanel) {
    const test::RunShot tree =
        play("arvore-mestre", "wait:1,open:mestre-demo,tecla:mestre,wait:0.5,shot:arvore").shot("arvore");
    struct Node {
        int number, tree, column, row;
    };
    const Node nodes[] = {
        {300, 1, 1, 0}, {301, 1, 0, 1}, {302, 1, 2, 1}, {303, 1, 0, 2}, {305, 1, 1, 2}, {306, 1, 2, 2},
        {309, 1, 2, 3}, {313, 1, 2, 4}, {315, 1, 3, 5}, {317, 1, 1, 6}, {318, 1, 2, 6}, {319, 1, 3, 6},
        {320, 1, 0, 7}, {325, 2, 1, 0}, {334, 2, 3, 3}, {338, 2, 3, 4}, {341, 2, 3, 5}, {495, 2, 2, 7},
        {347, 3, 1, 0}, {397, 3, 1, 1}, {405, 3, 2, 4}, {407, 3, 2, 5}, {366, 3, 0, 6}, {369, 3, 0, 7},
    };
    const auto gold = [](int r, int g, int b) { return r > 180 && g > 150 && b < 140; };
    for (const Node& n : nodes) {
        const int x = 42 + 196 * (n.tree - 1) + 44 * n.column, y = 70 + 34 * n.row;
        ASSERT_LE(y + 30, 374) << n.number;
        EXPECT_GT(test::pixelsIn(tree, x + 5, y + 4, x + 25, y + 24, gold), 5) << "node " << n.number;
    }
}

// The script cursor's place is in 640x480 units like every other step's:
// on a 1280 x 960 window "cursor:475:230" rests on the worn axe of bag slot
// 20, drawn twice as large, whose tooltip then stands above it.
TEST_F(InterfaceUseOnSampleSet, TheScriptCursorCountsIn640x480UnitsAtAnySize) {
    const Played p = play("cursor-escala",
                          "wait:1,open:inventory,wait:1,cursor:100:100,wait:0.3,shot:antes,cursor:475:230,wait:0.5,"
                          "shot:dica",
                          "", "1280x960");
    EXPECT_LT(test::pixelsIn(p.shot("antes"), 830, 300, 1110, 450, light), 50) << "no tooltip away from the axe";
    EXPECT_GT(test::pixelsIn(p.shot("dica"), 830, 300, 1110, 450, light), 300) << "the axe's tooltip";
}

// "mousebag" puts the pointer on the item's cells wherever the inventory
// draws them: on a wide window (the bag at the right edge) and on a tall
// one (square cells, not stretched with the design) the worn axe of bag
// slot 20 shows its tooltip above it, and the press picks it up rather than
// walking the hero. In the gothic look, the shrunk window group as well.
TEST_F(InterfaceUseOnSampleSet, MousebagPointsAtTheItemOnWindowsOfAnyShape) {
    struct Case {
        const char* size;
        const char* look;
        int x0, y0, x1, y1;  // above the axe, where its tooltip's text stands
    };
    const Case cases[] = {{"1280x720", "gotica", 987, 225, 1107, 315},
                          {"720x1280", "gotica", 505, 395, 625, 485},
                          {"1280x720", "classica", 940, 230, 1150, 330}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + c.look);
        const std::string name = std::string("mousebag-") + c.size + "-" + c.look;
        const test::ProgramRun run = runOnSampleSet(
            name, std::string("--size ") + c.size + " --interface " + c.look + " --duration 60",
            "wait:1,tecla:inventario,wait:0.3,mousebag:33,wait:0.3,shot:dica,botao:1,wait:1.5,shot:apos");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("STATS kills=0 attacks=0 skills=0 moves=0 "), std::string::npos)
            << "the press walked the hero: " << run.out;
        const test::RunShot tip = test::runShot(runFolder(name), "dica");
        ASSERT_GT(tip.width, 0) << run.out;
        EXPECT_GT(test::pixelsIn(tip, c.x0, c.y0, c.x1, c.y1, light), 200) << "the axe's tooltip";
    }
}

// Ten bundles of blessings (bag slots 50 to 59, levels 0 to 9, shown as 10
// to 100) at the jewel mixer's dissolve page (its NPC window, C1 30 09):
// the list opens on its first eight rows; three notches of the wheel over
// it move it by the two rows there are (the rows' texts change); back up,
// the first row chooses the first bundle, and its dissolve, once the
// question's OK is pressed, names slot 50 (C1 07 BC 01 00 00 32).
TEST_F(InterfaceUseOnSampleSet, TheJewelListOpensAtItsFirstBundleAndTheWheelReachesTheRest) {
    std::string bundles;
    for (int i = 0; i < 10; ++i) bundles += (i ? "," : "") + std::to_string(50 + i) + ":414:" + std::to_string(i);
    const std::string script =
        "wait:1,srv:C1043009,wait:0.5,click:320:270,wait:0.3,click:250:165,wait:0.3,mouse:300:280,wait:0.2,"
        "shot:topo,roda:-1,roda:-1,roda:-1,wait:0.2,shot:rolada,roda:1,roda:1,roda:1,wait:0.2,shot:volta,"
        "click:300:245,wait:0.3,click:274:371,wait:0.5,click:269:310,wait:0.5";
    const Played p = play("joias-lista", script, "--demo-equip '" + bundles + "'");
    const test::RunShot top = p.shot("topo");
    const test::RunShot scrolled = p.shot("rolada");
    const test::RunShot back = p.shot("volta");
    EXPECT_GT(test::changedPixelsIn(top, scrolled, 228, 240, 408, 344), 40) << "the wheel moves the list";
    EXPECT_LT(test::changedPixelsIn(top, back, 228, 240, 408, 344), 5) << "and brings it back";
    EXPECT_EQ(timesTraced(p.folder, "c107bc01000032"), 1u) << "the first bundle dissolved";
}

// The dissolve page's count of free bag cells (its line at y 197) with a
// bundle of blessings to dissolve and with a jerkin (2 x 3) and a plank
// shield (2 x 2) in the bag's top left corner,
// and with ten flasks (1 x 1) on the same ten cells (the demo's own bag
// items there taken out or replaced): the same number, 53, so the same
// line. Before, the bag with the two large items showed eight
// cells more than it had, as its covered cells held no item of their own.
TEST_F(InterfaceUseOnSampleSet, TheDissolveCountLeavesOutTheCellsLargeItemsCover) {
    const std::string script =
        "wait:1,srv:C1043009,wait:0.5,click:320:270,wait:0.3,mouse:600:40,wait:0.2,shot:tipos,click:250:165,"
        "wait:0.3,mouse:600:40,wait:0.2,shot:pagina";
    const Played large = play("joias-conta-grandes", script, "--demo-equip '13:-1,20:-1,22:-1,50:414:0,12:256,14:193'");
    const Played flasks =
        play("joias-conta-frascos", script, "--demo-equip '50:414:0,12:451,13:451,20:451,21:451,28:451,29:451,"
                                            "14:451,15:451,22:451,23:451'");
    const test::RunShot page = large.shot("pagina");
    EXPECT_GT(test::changedPixelsIn(large.shot("tipos"), page, 213, 194, 640, 209), 40) << "the count's line";
    EXPECT_LT(test::changedPixelsIn(page, flasks.shot("pagina"), 213, 194, 640, 209), 5) << "the same count";
}

// The travel list of these runs: a place any hero reaches, one that costs
// the largest cost the table can write, one far above any level.
class TeleportOnSampleSet : public InterfaceUseOnSampleSet {
protected:
    static void SetUpTestSuite() {
        SampleSetSuite::SetUpTestSuite();
        std::ofstream moves(root->path() / "tabelas" / "movereq-y14.txt");
        moves << "1 \"Vale\" \"Vale das Brasas\" 0 1 0\n"
                 "2 \"Cara\" \"Cara Demais\" 4294967295 1 0\n"
                 "3 \"Alta\" \"Alta Demais\" 0 3000000000 0\n";
    }
};

// The hero (level 100, 500000 zen) opens the window with "/move": the costly
// row (y 55) shows its cost, all ten digits, in the colour of what the hero
// cannot pay, and the high row (y 69) its level likewise; clicks on both
// send no move and leave the window open; a click on Vale (y 41) sends
// "/move Vale".
TEST_F(TeleportOnSampleSet, DestinationsPastTheSignedRangeStayOutOfReach) {
    const std::string script =
        "wait:1,aperta:enter,digita:/move,aperta:enter,wait:1,shot:lista,click:95:61,wait:0.5,click:95:75,"
        "wait:0.5,shot:depois,click:95:47,wait:0.5";
    const Played p = play("teleporte-grande", script);
    const std::string traced = test::readFile(p.folder / "rastro.json");
    EXPECT_EQ(traced.find("2f6d6f76652043617261"), std::string::npos) << "no move to Cara";
    EXPECT_EQ(traced.find("2f6d6f766520416c7461"), std::string::npos) << "no move to Alta";
    EXPECT_NE(traced.find("2f6d6f76652056616c65"), std::string::npos) << "the move to Vale";
    // The short colour (0xFF1A33FF: bright red) over the cost column
    // (centred on 155) of the costly row, and the level column (105) of the
    // high one; ten digits spread wider than 40 pixels.
    const auto shortRed = [](int r, int g, int b) { return r > 180 && g < 90 && b < 70; };
    const auto spread = [&](const test::RunShot& shot, int x0, int x1, int y0, int y1) {
        int left = x1, right = x0 - 1;
        for (int x = x0; x < x1; ++x) {
            if (test::pixelsIn(shot, x, y0, x + 1, y1, shortRed) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        return right - left + 1;
    };
    const test::RunShot list = p.shot("lista");
    EXPECT_GT(spread(list, 110, 190, 55, 69), 40) << "the cost 4294967295 in red";
    EXPECT_GT(spread(list, 60, 150, 69, 83), 40) << "the level 3000000000 in red";
    // Still open after the two clicks: its close band (0xFF000099, dark
    // red) under the three rows, from y 82.
    const auto band = [](int r, int g, int b) { return r > 100 && g < 30 && b < 30; };
    EXPECT_GT(test::pixelsIn(p.shot("depois"), 10, 85, 180, 120, band), 500) << "the window stays open";
}

}  // namespace
}  // namespace ovira
