// Trading on screen, played on the demo's sample content headless: the
// merchant's shop window shows its goods, a click on one buys that ware for
// the price its tooltip shows and the bought potion dropped back on the
// shop sells it; a trade that another
// player starts (hand-made server frames) shows both offers, keeps a zen
// entry to nine typed digits and sends the hero's acceptance, held back
// for a while after the hero's offer changed; the chaos
// machine opens on its program box and shows its window, and on a server of
// the later edition its recipe guide; the split server's agreement window
// takes its box and its Cancelar; the own shop opens after its question,
// and not with a price the server refused, and its window goes with a
// refused open, its question with the window. What a mode asked ends with it: the trade's warning box
// with its trade, what a partner showed with the next partner, the vault's
// accepted PIN with its visit. An empty shop cell buys nothing (the demo
// refuses it too), a +20 blade carried onto the machine and back stays +20,
// and the protection jewel keeps a recipe of the later edition, its note
// beside a raise on a row of its own; the jewel mixer's wait ends with any
// answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "frame_text.h"
#include "net/item.h"
#include "sample_set.h"
#include "support/bytes.h"
#include "support/program_run.h"
#include "support/server_frames.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class TradeDemo : public test::SampleSetSuite {
protected:
    // Runs the demo at 640 x 480 with the classic interface, the extra
    // options and the script; the shots and the protocol trace go to a
    // fresh folder of that name.
    static test::ProgramRun run(const std::string& name, const std::string& script, fs::path& shots,
                                const std::string& extra = "") {
        return runScript(name, script, shots, "--interface classica " + extra);
    }
    // A run that must end well with every step of its script passed.
    static bool runPasses(const std::string& name, const std::string& script, fs::path& shots,
                          test::ProgramRun& result, const std::string& extra = "") {
        result = run(name, script, shots, extra);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
        return result.exitCode == 0;
    }
};

// A script that carries items with the pointer builds every frame: the
// interface follows the pointer, and what it holds, only in the frames it
// builds, which a headless run otherwise does only for a shot or a click.
const std::string kEveryFrame = "--montar-sempre";

using test::pixelsIn;
using TradeShot = test::RunShot;
const auto shotNamed = test::runShot;

// How many times a frame's hex (lower case) appears in the trace.
size_t timesTraced(const fs::path& shots, const std::string& hex) {
    const std::string traced = test::readFile(shots / "rastro.json");
    size_t n = 0;
    for (size_t at = traced.find(hex); at != std::string::npos; at = traced.find(hex, at + 1)) ++n;
    return n;
}

// The sample set's green buttons: the shop's lit buy button and a ticked
// accept box.
bool greenButton(int r, int g, int b) { return g > r + 50 && g > b + 40; }
// The chaos machine's purple mix button.
bool purpleButton(int r, int g, int b) { return r > 100 && b > 90 && g + 40 < r; }

TEST_F(TradeDemo, TheMerchantsShopBuysByAClickAndSellsWhatIsDroppedOnIt) {
    fs::path shots;
    // The shop's first slot is at 285, 60; the bought potion (448) is
    // carried from the bag and put down on the shop's grid.
    const std::string script =
        "wait:1,falar,wait:1,open:inventory,wait:0.5,shot:loja,click:285:60,wait:1,shot:comprado,"
        "mousebag:448,botao:1,wait:0.3,cursor:330:220,wait:0.2,botao:1,wait:1,shot:vendido";
    const test::ProgramRun result = run("loja", script, shots, kEveryFrame);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const TradeShot shop = shotNamed(shots, "loja");
    ASSERT_GT(shop.width, 0) << result.out;
    // The footer's buy button, lit while the shop buys (at 285, 365).
    EXPECT_GT(pixelsIn(shop, 286, 366, 308, 388, greenButton), 300) << "the shop's footer should show";
    // The buy request for slot 0 and the sale of a bag slot went out.
    EXPECT_EQ(timesTraced(shots, "E c1043200"), 1u);
    EXPECT_EQ(timesTraced(shots, "E c10433"), 1u) << result.out;
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The smith's six wares each show a picture in her grid (three provisions,
// a dagger, a jerkin and a shield); the pointer on the first opens its
// tooltip with the buy price, and buying it puts the loaf, named and drawn,
// into bag slot 14, where the pointer opens its tooltip too.
TEST_F(TradeDemo, TheSmithsSixWaresShowTheirPicturesAndTheBoughtOneLandsDrawnInTheBag) {
    fs::path shots;
    const std::string script =
        "wait:1,falar,wait:1,open:inventory,wait:0.5,shot:vitrine,cursor:285:60,wait:0.5,shot:dica,"
        "click:285:60,wait:1,item:14:448,cursor:100:100,wait:0.3,shot:na-bolsa,cursor:515:210,wait:0.5,shot:dica-bolsa";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("vitrine", script, shots, result, kEveryFrame));
    EXPECT_EQ(test::fallenBackTexts(result.out), "") << "texts the sample table lacks";
    const TradeShot shop = shotNamed(shots, "vitrine");
    const TradeShot tip = shotNamed(shots, "dica");
    const TradeShot bag = shotNamed(shots, "na-bolsa");
    const TradeShot bagTip = shotNamed(shots, "dica-bolsa");
    ASSERT_GT(shop.width, 0) << result.out;
    ASSERT_GT(tip.width, 0) << result.out;
    ASSERT_GT(bag.width, 0) << result.out;
    ASSERT_GT(bagTip.width, 0) << result.out;
    // The grid's cells are 20 units from (275, 50); each ware's footprint
    // holds pixels lighter than the grid's dark cells.
    const auto drawn = [](int r, int g, int b) { return r + g + b > 240; };
    struct Ware {
        int slot, width, height;
    };
    for (const Ware& w : {Ware{0, 1, 1}, Ware{1, 1, 1}, Ware{2, 1, 1}, Ware{3, 1, 2}, Ware{4, 2, 3}, Ware{6, 2, 2}}) {
        const int x = 275 + 20 * w.slot, y = 50;
        EXPECT_GE(pixelsIn(shop, x + 1, y + 1, x + 20 * w.width - 1, y + 20 * w.height - 1, drawn), 6)
            << "the picture of shop slot " << w.slot;
    }
    // The empty cells after the wares stay dark.
    EXPECT_LT(pixelsIn(shop, 276, 131, 434, 189, drawn), 6);
    // The tooltip's black box with its white lines (price, name, stack,
    // level) beside the first ware; none before the pointer came.
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(pixelsIn(tip, 220, 65, 350, 145, white), 150);
    EXPECT_LT(pixelsIn(shop, 220, 65, 350, 145, white), 20);
    // Bag slot 14 (the third cell of the bag's first row, from 465, 200):
    // empty before the purchase, the loaf's picture after it.
    EXPECT_LT(pixelsIn(shop, 506, 201, 524, 219, drawn), 6);
    EXPECT_GE(pixelsIn(bag, 506, 201, 524, 219, drawn), 6);
    EXPECT_GT(pixelsIn(bagTip, 465, 130, 570, 210, white), 150);
}

// The zen values the run's "valor:zen" steps read, in order.
std::vector<long long> zenSeen(const std::string& out) {
    std::vector<long long> seen;
    const std::string mark = "\"note\":\"zen ";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
        seen.push_back(std::atoll(out.c_str() + at + mark.size()));
    return seen;
}

// The shop's goods show in its grid; a click on the first buys it (the
// loaf lands in bag slot 14 and the zen falls by its shown price, 30), the
// potion dropped back on the shop is sold (gone from the bag, its shown sale
// price, 10, back); a +7 blade handed to the hero (hand-made frame, bag slot
// 40) dropped on the shop is not sold but asked about first, and its OK sells
// it for its shown 300.
TEST_F(TradeDemo, BuyingAndSellingChangeTheBagAndZenAndADearItemAsksFirst) {
    fs::path shots;
    const std::string script =
        "wait:1,falar,wait:1,open:inventory,wait:0.5,shot:bancada,valor:zen:0,click:285:60,wait:1,nabolsa:448,"
        "item:14:448,valor:zen:0,mousebag:448,botao:1,wait:0.3,cursor:330:220,wait:0.2,botao:1,wait:1,item:14:-1,"
        "valor:zen:0,srv:C10922280338140000,item:40:3,mousebag:3,botao:1,wait:0.3,cursor:330:220,wait:0.2,botao:1,"
        "wait:0.5,shot:pergunta,click:268:200,wait:1,item:40:-1,valor:zen:0,cursor:100:100,wait:0.3,shot:vendida";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("compra-venda", script, shots, result, kEveryFrame));
    const std::vector<long long> zen = zenSeen(result.out);
    ASSERT_EQ(zen.size(), 4u) << result.out;
    EXPECT_EQ(zen[0] - zen[1], 30) << "the purchase";
    EXPECT_EQ(zen[2] - zen[1], 10) << "the sale of the potion";
    EXPECT_EQ(zen[3] - zen[2], 300) << "the sale of the blade";
    EXPECT_EQ(timesTraced(shots, "E c1043200"), 1u);
    EXPECT_EQ(timesTraced(shots, "E c104330e"), 1u);
    // The blade's sale left only after the question's OK.
    EXPECT_EQ(timesTraced(shots, "E c1043328"), 1u);
    const TradeShot shop = shotNamed(shots, "bancada");
    const TradeShot asked = shotNamed(shots, "pergunta");
    const TradeShot sold = shotNamed(shots, "vendida");
    ASSERT_GT(shop.width, 0) << result.out;
    ASSERT_GT(asked.width, 0) << result.out;
    ASSERT_GT(sold.width, 0) << result.out;
    // The goods' yellow stack counts over the grid's first row.
    const auto yellow = [](int r, int g, int b) { return r > 150 && g > 120 && r > b + 60; };
    EXPECT_GT(pixelsIn(shop, 275, 48, 340, 62, yellow), 30) << "the shop's goods";
    // The question's dark green OK, gone once answered.
    const auto okGreen = [](int r, int g, int b) { return g > 85 && g > r + 25 && g > b + 25; };
    EXPECT_GT(pixelsIn(asked, 236, 191, 302, 209, okGreen), 600) << "the sale asks first";
    EXPECT_LT(pixelsIn(sold, 236, 191, 302, 209, okGreen), 50);
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// A click on the smith's dagger (shop slot 3) buys the dagger, not a loaf,
// for the price its tooltip shows: the sample table prices it at 400 and
// the shop's tax is 0, so the tooltip reads "Preço de compra: 400(400)"
// and the zen falls by 400. It is 1 x 2 cells: slot 14 lies over the
// scroll's upper cell (slot 22), so it lands in slot 15.
TEST_F(TradeDemo, TheShopSellsTheWareClickedForThePriceItsTooltipShows) {
    fs::path shots;
    const std::string script =
        "wait:1,falar,wait:1,open:inventory,wait:0.5,valor:zen:0,cursor:345:60,wait:0.5,shot:adaga,click:345:60,"
        "wait:1,nabolsa:1,item:15:1,item:14:-1,valor:zen:0,cursor:100:100,wait:0.3,shot:comprada";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("adaga", script, shots, result, kEveryFrame + " --demo-monsters 0"));
    const std::vector<long long> zen = zenSeen(result.out);
    ASSERT_EQ(zen.size(), 2u) << result.out;
    EXPECT_EQ(zen[0] - zen[1], 400) << "the dagger's shown price";
    EXPECT_EQ(timesTraced(shots, "E c1043203"), 1u);
    // The dagger's tooltip stands over the shop while the pointer is on it.
    const TradeShot tip = shotNamed(shots, "adaga");
    ASSERT_GT(tip.width, 0) << result.out;
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(pixelsIn(tip, 280, 95, 410, 185, white), 150);
    // Bought, it is drawn in bag slot 15 (the fourth cell of the first row,
    // from 465, 200), the cell of slot 14 stays empty.
    const TradeShot bought = shotNamed(shots, "comprada");
    ASSERT_GT(bought.width, 0) << result.out;
    const auto drawn = [](int r, int g, int b) { return r + g + b > 240; };
    EXPECT_GE(pixelsIn(bought, 526, 201, 544, 239, drawn), 6);
    EXPECT_LT(pixelsIn(bought, 506, 201, 524, 219, drawn), 6);
}

// The smith (class 251) repairs the bag's worn axe (slot 20, +1, durability
// 12): once clicked in repair mode (the R key), and once by the footer's
// repair-all button. The sample table prices the axe at 1500, so the
// tooltip and the footer show a third of it, 500; its durability 40 and
// one more for the +1 make 41. The server's answer (durability and money
// frames) restores the axe and takes exactly those 500 zen.
TEST_F(TradeDemo, TheSmithRepairsTheWornAxeForThePriceTheShopShows) {
    struct Case {
        const char* name;
        const char* repair;   // the steps that repair
        const char* request;  // the traced request, lower-case hex
    };
    const Case cases[] = {
        {"reparo", "tecla:r,wait:0.3,cursor:485:250,wait:0.5,shot:preco,click:485:250", "E c105341400"},
        {"reparo-tudo", "click:387:377", "E c10534ff00"},
    };
    for (const Case& c : cases) {
        fs::path shots;
        const std::string script = std::string("wait:1,falar:10:251,wait:1,open:inventory,wait:0.5,valor:zen:0,") +
                                   c.repair + ",wait:1,durabilidade:20:41,valor:zen:0,cursor:100:100,wait:0.3,shot:reparado";
        const test::ProgramRun result = run(c.name, script, shots);
        ASSERT_EQ(result.exitCode, 0) << c.name << result.out << result.err;
        EXPECT_NE(result.out.find("\"step\":\"durabilidade:20:41\",\"ok\":true"), std::string::npos)
            << c.name << ": the axe should be whole again\n" << result.out;
        EXPECT_EQ(timesTraced(shots, c.request), 1u) << c.name;
        // The answer: slot 20 (0x14) back to 41 (0x29), the money frame.
        EXPECT_EQ(timesTraced(shots, "c1062a142900"), 1u) << c.name;
        const std::vector<long long> zen = zenSeen(result.out);
        ASSERT_EQ(zen.size(), 2u) << c.name << result.out;
        EXPECT_EQ(zen[0] - zen[1], 500) << c.name;
        EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
        if (std::string(c.name) != "reparo") continue;
        // In repair mode the pointer on the axe shows its repair tooltip
        // (light text on the dark box over the bag, left of the pointer);
        // with the pointer away the bag shows no text there.
        const TradeShot priced = shotNamed(shots, "preco");
        const TradeShot repaired = shotNamed(shots, "reparado");
        ASSERT_GT(priced.width, 0) << result.out;
        ASSERT_GT(repaired.width, 0) << result.out;
        const auto light = [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; };
        EXPECT_GT(pixelsIn(priced, 426, 198, 542, 256, light), 150) << "the repair tooltip";
        EXPECT_LT(pixelsIn(repaired, 426, 198, 542, 256, light), 30);
        // Repairing at the smith, the pointer's hammer (the sample's bluish
        // grey pointer picture) jumps beside the pointer, 5 or 10 pixels
        // right and below it; it never stands at the pointer's own place
        // (its picture's corner 2 pixels up and left, from x 483 on).
        const auto hammer = [](int r, int g, int b) { return r > 150 && b > r + 4 && std::abs(r - g) < 6; };
        EXPECT_GT(pixelsIn(priced, 489, 258, 525, 295, hammer), 20) << "the hammer beside the pointer";
        EXPECT_EQ(pixelsIn(priced, 480, 246, 489, 276, hammer), 0) << "no hammer at the pointer";
    }
}

TEST_F(TradeDemo, ATradeShowsBothOffersKeepsZenToNineDigitsAndAccepts) {
    fs::path shots;
    // Bruna (level 250, no guild) opens a trade and offers a potion and
    // 5000 zen, and accepts; the hero accepts too, then types a zen amount
    // with a letter and too many digits: the entry keeps nine digits, and
    // the amount (past the limit of one transfer) is refused without a
    // request, with the notice that names the limit.
    const std::string script =
        "wait:1,srv:C10037014272756E610000000000FA00FFFFFFFF,"
        "srv:C1003903C000018000,srv:C1003B0088130000,srv:C1003C01,wait:0.5,shot:troca,"
        "click:369:402,wait:0.5,shot:aceita,click:298:402,wait:0.3,digita:12a345678901,wait:0.3,shot:zen,"
        "aperta:enter,wait:0.5,shot:recusado";
    const test::ProgramRun result = run("troca", script, shots);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const TradeShot trade = shotNamed(shots, "troca");
    ASSERT_GT(trade.width, 0) << result.out;
    const TradeShot accepted = shotNamed(shots, "aceita");
    ASSERT_GT(accepted.width, 0) << result.out;
    // The partner's acceptance ticks its box (400, 185); the hero's box
    // (357, 390) ticks once the hero has pressed it.
    EXPECT_GT(pixelsIn(trade, 401, 186, 423, 208, greenButton), 300) << "the partner has accepted";
    EXPECT_LT(pixelsIn(trade, 358, 391, 380, 413, greenButton), 50) << "the hero has not accepted yet";
    EXPECT_GT(pixelsIn(accepted, 358, 391, 380, 413, greenButton), 300) << "the hero has accepted";
    // The red warning word ends before the advice line beside it begins.
    const auto warningRed = [](int r, int g, int b) { return r > 90 && r > 2 * g && r > 2 * b; };
    const auto advice = [](int r, int g, int b) { return r > 200 && g > 170 && b > 100 && b < 200; };
    int lastRed = -1, firstAdvice = 640;
    for (int y = 186; y < 199; ++y) {
        for (int x = 275; x < 400; ++x) {
            if (trade.is(x, y, warningRed)) lastRed = std::max(lastRed, x);
            if (trade.is(x, y, advice)) firstAdvice = std::min(firstAdvice, x);
        }
    }
    EXPECT_GT(lastRed, 285) << "the warning shows";
    EXPECT_LT(firstAdvice, 400) << "the advice shows";
    EXPECT_LT(lastRed, firstAdvice) << "the warning runs under the advice";
    const TradeShot refused = shotNamed(shots, "recusado");
    // The notice's OK button, a darker green than the lit buttons.
    const auto noticeOk = [](int r, int g, int b) { return g > r + 25 && g > b + 25 && g > 80; };
    EXPECT_GT(pixelsIn(refused, 285, 201, 353, 220, noticeOk), 300) << "the notice of the limit and its OK";
    // No zen left the entry, and the acceptance went out once.
    EXPECT_EQ(timesTraced(shots, "E c1083a"), 0u);
    EXPECT_EQ(timesTraced(shots, "E c1043c01"), 1u) << result.out;
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// Both sides of a trade: Bruna's offer (hand-made frames: a red flask in
// her slot 3 and 5,000 zen) in the upper grid, and the hero's own flask
// (bag slot 12), carried onto the lower grid, moved there by the server's
// answer to the move request.
TEST_F(TradeDemo, TheTradeWindowShowsTheOffersOfBothSides) {
    fs::path shots;
    const std::string script =
        "wait:1,srv:C10037014272756E610000000000FA00FFFFFFFF,srv:C1003903C300018000,srv:C1003B0088130000,wait:0.5,"
        "mousebag:451,botao:1,wait:0.2,cursor:285:280,wait:0.2,botao:1,wait:0.5,cursor:100:100,wait:0.3,shot:ofertas";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("ofertas", script, shots, result, kEveryFrame));
    // Bag slot 12 (0C), the flask C3 00 28 80 00 (a stack of 40, the most
    // the sample table's flask holds), to the offer (kind 01) slot 0.
    EXPECT_EQ(timesTraced(shots, "E c10c24000cc3002880000100"), 1u) << result.out;
    const TradeShot offers = shotNamed(shots, "ofertas");
    ASSERT_GT(offers.width, 0) << result.out;
    const auto red = [](int r, int g, int b) { return r > 150 && g < 60 && b < 60; };
    // Bruna's "5,000" in beige in her zen box.
    const auto beige = [](int r, int g, int b) { return r > 170 && g > 140 && r > b + 50; };
    EXPECT_GT(pixelsIn(offers, 336, 71, 354, 89, red), 40) << "Bruna's flask";
    EXPECT_GT(pixelsIn(offers, 318, 160, 380, 176, beige), 35) << "Bruna's zen";
    EXPECT_GT(pixelsIn(offers, 276, 271, 294, 289, red), 40) << "the hero's flask in the own offer";
    EXPECT_LT(pixelsIn(offers, 466, 201, 484, 219, red), 10) << "gone from the bag";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The hero's flask dropped into the own offer holds the accept button back
// as taking an item out does: red, and a press on it sends nothing; once
// its 6 s (150 steps) ran out, the press sends the acceptance.
TEST_F(TradeDemo, AnItemDroppedIntoTheOfferHoldsTheAcceptButtonBack) {
    fs::path shots;
    const std::string script =
        "wait:1,srv:C10037014272756E610000000000FA00FFFFFFFF,wait:0.5,"
        "mousebag:451,botao:1,wait:0.2,cursor:285:280,wait:0.2,botao:1,wait:0.3,cursor:100:100,wait:0.2,shot:travado,"
        "click:369:402,wait:0.3,shot:recusado,wait:6.5,shot:livre,click:369:402,wait:0.5";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("oferta-travada", script, shots, result, kEveryFrame));
    const auto tinted = [](int r, int g, int b) { return r > 40 && g < 10 && b < 10; };
    const TradeShot held = shotNamed(shots, "travado");
    const TradeShot free = shotNamed(shots, "livre");
    ASSERT_GT(held.width, 0) << result.out;
    ASSERT_GT(free.width, 0) << result.out;
    EXPECT_GT(pixelsIn(held, 358, 391, 380, 413, tinted), 150) << "the accept button red after the drop";
    EXPECT_LT(pixelsIn(free, 358, 391, 380, 413, tinted), 30) << "white again 6 s later";
    EXPECT_EQ(timesTraced(shots, "E c1043c01"), 1u) << "only the press after the hold accepted";
}

// The machine opens on its program box, then shows its window. A box
// content the server sends then (a jewel in slot 0) glints for 49 frames,
// about 5 s at the run's 0.1 s a frame, whether the interface is built in
// a frame or not (only the shots' and the clicks' frames build it here).
// Before, only a build counted a frame of the glint, and the box went on
// glinting.
TEST_F(TradeDemo, TheChaosMachineOpensOnItsProgramBoxThenItsWindow) {
    fs::path shots;
    const std::string script =
        "wait:1,srv:C1003003000000000000,wait:0.5,shot:programa,click:320:197,wait:0.5,open:inventory,"
        "wait:0.3,shot:caos,click:357:316,wait:0.5,srv:C1003103010000CD00FF8000,wait:0.3,shot:brilho,"
        "click:300:250,wait:3.5,shot:brilhando,wait:2,shot:apagado";
    const test::ProgramRun result = run("caos", script, shots, "--despejo");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    for (const auto& [shot, glints] : {std::pair{"brilho", true}, std::pair{"brilhando", true},
                                       std::pair{"apagado", false}}) {
        EXPECT_EQ(test::dumpLines(shots, shot, "quad tex:Effect/flare01.jpg ").empty(), !glints) << shot;
    }
    const TradeShot box = shotNamed(shots, "programa");
    const TradeShot machine = shotNamed(shots, "caos");
    ASSERT_GT(box.width, 0) << result.out;
    ASSERT_GT(machine.width, 0) << result.out;
    // The program box covers the machine's mix button (335, 300) until a
    // program is chosen.
    EXPECT_LT(pixelsIn(box, 336, 301, 378, 331, purpleButton), 100);
    EXPECT_GT(pixelsIn(machine, 336, 301, 378, 331, purpleButton), 800);
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// Three bless jewels in the hero's bag (bag slots 44 to 46, the demo's
// start list): a talk to the machine's NPC (class 238, id 71) opens the
// machine, its program box takes the first program, each jewel carried onto the box goes there by a move
// request the server answers, and the mix button asks first; its OK sends
// the mix of the jewel bundle (kind 15), once. The demo's machine answers
// that the mix failed; the jewels stay in the box, each goes back to its
// bag cell when carried there, and the machine, empty, closes with Esc.
// Before, the answer never came: the box glinted for ever, kept the jewels
// and refused to close.
TEST_F(TradeDemo, TheChaosMachineMixesTheJewelsItWasGivenAfterItsQuestion) {
    fs::path shots;
    std::string script = "wait:1,falar:10:238,wait:0.5,click:320:197,wait:0.5,open:inventory,wait:0.3";
    for (const int x : {285, 305, 325})
        script += ",mousebag:461,botao:1,wait:0.2,cursor:" + std::to_string(x) + ":120,wait:0.2,botao:1,wait:0.5";
    script += ",click:357:316,wait:0.5,shot:pergunta,click:268:200,wait:0.5,cursor:100:100,wait:0.3,shot:misturando";
    // The bag's slots 44..46 (row 4, columns 0..2), where the jewels lay.
    script += ",wait:1";
    for (const int i : {0, 1, 2}) {
        script += ",cursor:" + std::to_string(285 + 20 * i) + ":120,wait:0.2,botao:1,wait:0.2,cursor:" +
                  std::to_string(480 + 20 * i) + ":290,wait:0.2,botao:1,wait:0.5,item:" + std::to_string(44 + i) + ":461";
    }
    script += ",wait:0.5,shot:devolvidas,tecla:esc,wait:0.5,shot:fechada";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("mistura", script, shots, result,
                          kEveryFrame + " --demo-maquina 238 --demo-equip 44:461,45:461,46:461"));
    EXPECT_NE(result.out.find("\"step\":\"falar:10:238\",\"ok\":true"), std::string::npos) << result.out;
    EXPECT_EQ(timesTraced(shots, "E c105300047"), 1u) << "the talk to the machine's NPC";
    // Bag slots 2C..2E (item CD 00 FF 80 00) to the box (kind 03), slots 0..2.
    EXPECT_EQ(timesTraced(shots, "E c10c24002ccd00ff80000300"), 1u);
    EXPECT_EQ(timesTraced(shots, "E c10c24002dcd00ff80000301"), 1u);
    EXPECT_EQ(timesTraced(shots, "E c10c24002ecd00ff80000302"), 1u);
    EXPECT_EQ(timesTraced(shots, "E c104860f"), 1u) << result.out;
    const TradeShot asked = shotNamed(shots, "pergunta");
    const TradeShot mixing = shotNamed(shots, "misturando");
    ASSERT_GT(asked.width, 0) << result.out;
    ASSERT_GT(mixing.width, 0) << result.out;
    const auto okGreen = [](int r, int g, int b) { return g > 85 && g > r + 25 && g > b + 25; };
    EXPECT_GT(pixelsIn(asked, 236, 191, 302, 209, okGreen), 600) << "the mix asks first";
    EXPECT_LT(pixelsIn(mixing, 236, 191, 302, 209, okGreen), 50);
    // The failure, then each jewel from box slot 0..2 to bag slot 2C..2E,
    // and the machine's close.
    EXPECT_EQ(timesTraced(shots, "c1048600"), 1u) << "the mix's answer";
    EXPECT_EQ(timesTraced(shots, "E c10c240300cd00ff8000002c"), 1u) << result.out;
    EXPECT_EQ(timesTraced(shots, "E c10c240301cd00ff8000002d"), 1u);
    EXPECT_EQ(timesTraced(shots, "E c10c240302cd00ff8000002e"), 1u);
    EXPECT_EQ(timesTraced(shots, "P c10387"), 1u) << "the empty machine closes";
    const TradeShot back = shotNamed(shots, "devolvidas");
    const TradeShot closed = shotNamed(shots, "fechada");
    ASSERT_GT(back.width, 0) << result.out;
    ASSERT_GT(closed.width, 0) << result.out;
    EXPECT_GT(pixelsIn(back, 336, 301, 378, 331, purpleButton), 800) << "the machine is still open";
    EXPECT_LT(pixelsIn(closed, 336, 301, 378, 331, purpleButton), 100) << "the machine should be closed";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// A +20 blade (bag slot 44; the extension's wide item levels show it) carried
// onto the chaos machine and back into the bag stays a +20 blade: on the
// machine (its tooltip), back in the bag, and in the bag of the next world
// entry. The machine's answer and the bag's carry its level in the
// extension's frames.
TEST_F(TradeDemo, APlusTwentyBladeCarriedOntoTheMachineAndBackStaysPlusTwenty) {
    fs::path shots;
    const std::string script =
        "wait:1,falar:10:238,wait:0.5,click:320:197,wait:0.5,open:inventory,wait:0.3,mousebag:3,botao:1,wait:0.2,"
        "cursor:285:120,wait:0.2,botao:1,wait:0.5,cursor:290:125,wait:0.5,shot:na-maquina,botao:1,wait:0.2,"
        "cursor:600:210,wait:0.2,botao:1,wait:0.5,nivel:18:20,pkt:C105F10201,wait:3,waitplayer:Jandiro:5,nivel:18:20";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("lamina-na-maquina", script, shots, result,
                          kEveryFrame + " --demo-ext 8000 --demo-maquina 238 --demo-equip 44:3:20"));
    // The machine's slot 0 and bag slot 18 (12 hex), each with item 3 at level 20 (14 00).
    EXPECT_EQ(timesTraced(shots, "c20022f92404010000000300000014"), 1u) << "onto the machine";
    EXPECT_EQ(timesTraced(shots, "c2001ff91312000300000014"), 1u) << "back into the bag";
    // The tooltip over the blade on the machine, its title in the set's gold.
    const TradeShot machine = shotNamed(shots, "na-maquina");
    ASSERT_GT(machine.width, 0) << result.out;
    const auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 90; };
    EXPECT_GT(pixelsIn(machine, 220, 30, 360, 50, gold), 40) << "the blade's name on the machine";
}

// A server of the later edition (a hand-made capabilities frame announcing
// feature level 20) gives the chaos machine its "Receitas" button; the
// guide it opens left of the window lists the recipes (orange title) and
// shows the lines of the one under the pointer.
TEST_F(TradeDemo, TheLaterEditionsRecipeGuideOpensBesideTheChaosMachine) {
    fs::path shots;
    const std::string script =
        "wait:1,srv:C116F8000080000001000000010B1400000000000000,srv:C1003003000000000000,wait:0.5,"
        "click:320:197,wait:1,cursor:411:316,wait:0.5,shot:fechado,click:411:316,wait:0.5,cursor:150:178,"
        "wait:0.5,shot:guia";
    const test::ProgramRun result = run("receitas", script, shots);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const TradeShot closed = shotNamed(shots, "fechado");
    const TradeShot guide = shotNamed(shots, "guia");
    ASSERT_GT(closed.width, 0) << result.out;
    ASSERT_GT(guide.width, 0) << result.out;
    const auto orange = [](int r, int g, int b) { return r > 150 && g > 80 && g < 220 && b < 100 && r > g + 30; };
    const auto light = [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; };
    EXPECT_LT(pixelsIn(closed, 64, 44, 256, 60, orange), 20) << "the guide is closed";
    EXPECT_GT(pixelsIn(guide, 64, 44, 256, 60, orange), 120) << "the guide's title";
    EXPECT_LT(pixelsIn(closed, 66, 280, 254, 340, light), 50);
    EXPECT_GT(pixelsIn(guide, 66, 280, 254, 340, light), 200) << "the hovered recipe's lines";
    // The widest summary, the raise's (third entry), fits inside the guide:
    // none of its grey text spills onto the machine's window beside it.
    const auto grey = [](int r, int g, int b) { return std::abs(r - g) < 14 && std::abs(g - b) < 14 && r > 100; };
    EXPECT_GT(pixelsIn(guide, 70, 128, 250, 142, grey), 100) << "the raise's summary";
    EXPECT_EQ(pixelsIn(guide, 257, 128, 330, 142, grey), 0) << "the summary should stay inside the guide";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The same guide with tables that hold no recipes file: the machine still
// knows its three built-in steps, and the guide lists them under the fixed
// entries (the steps' names and notes, the hovered one's materials) where
// it had only its hint to hover a recipe.
TEST_F(TradeDemo, WithoutARecipesFileTheGuideListsTheBuiltInSteps) {
    const test::TempDir tables;
    std::error_code ec;
    fs::copy(root->path() / "tabelas", tables.path(), fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(fs::remove(tables.path() / "chaos_recipes_y14.txt"));
    fs::path shots;
    const std::string script =
        "wait:1,srv:C116F8000080000001000000010B1400000000000000,srv:C1003003000000000000,wait:0.5,"
        "click:320:197,wait:1,cursor:411:316,wait:0.5,click:411:316,wait:0.5,cursor:150:178,wait:0.5,shot:guia";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("receitas-sem-arquivo", script, shots, result,
                          "--despejo --tables '" + tables.path().string() + "'"));
    EXPECT_EQ(result.out.find("chaos_recipes_y14.txt"), std::string::npos) << "the sample file was not read";
    EXPECT_EQ(result.err.find("chaos_recipes_y14.txt"), std::string::npos) << "a missing file is no error";
    // Glyphs in the guide below its fixed entries, from (64, 165).
    int glyphs = 0;
    for (const std::string& line : test::frameLines(shots, "guia")) {
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "quad font %d %d", &x, &y) == 2 && x >= 64 && x <= 256 && y >= 165 && y <= 300)
            ++glyphs;
    }
    EXPECT_GT(glyphs, 100) << "the built-in steps listed";
}

// The later edition's feature level came with that server's grant: a new
// game server's greeting (a hand-made hello; the demo then logs in and
// picks the character again) that grants nothing takes it back, and the
// chaos machine opened in that world has no "Receitas" button.
TEST_F(TradeDemo, ANewGameServerWithoutAGrantHasNoRecipeGuide) {
    fs::path shots;
    const std::string machine = "srv:C1003003000000000000,wait:0.5,click:320:197,wait:1";
    const std::string script = "wait:1,srv:C116F8000080000001000000010B1400000000000000," + machine +
                               ",shot:concedido,srv:C10CF1000100033130343432,wait:3," + machine + ",shot:outro";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("receitas-outro-servidor", script, shots, result));
    const TradeShot granted = shotNamed(shots, "concedido");
    const TradeShot other = shotNamed(shots, "outro");
    ASSERT_GT(granted.width, 0) << result.out;
    ASSERT_GT(other.width, 0) << result.out;
    // The button's label, light grey on the window's dark face.
    const auto light = [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; };
    EXPECT_GT(pixelsIn(granted, 386, 307, 437, 325, light), 40) << "the later edition's button";
    EXPECT_LT(pixelsIn(other, 386, 307, 437, 325, light), 5) << "no button on a server that granted nothing";
    EXPECT_EQ(test::countOf(test::readFile(shots / "rastro.json"), "P c10ef303"), 2u)
        << "the character picked again on the new server";
}

// The split server's NPC (a hand-made window frame): OK does nothing before
// the agreement box is ticked, the box turns green and lights OK, and
// Cancelar ends the talk with the close request.
TEST_F(TradeDemo, TheAgreementWindowTicksItsBoxAndCancelsTheTalk) {
    fs::path shots;
    const std::string script =
        "wait:1,srv:C1003005000000000000,wait:0.5,cursor:545:332,wait:0.3,click:545:332,wait:0.3,cursor:300:200,wait:0.3,shot:acordo,"
        "cursor:483:248,wait:0.3,click:483:248,wait:0.3,cursor:300:200,wait:0.3,shot:marcado,cursor:545:362,wait:0.3,click:545:362,"
        "wait:0.5,shot:fechado";
    const test::ProgramRun result = run("acordo", script, shots);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const TradeShot open = shotNamed(shots, "acordo");
    const TradeShot ticked = shotNamed(shots, "marcado");
    const TradeShot closed = shotNamed(shots, "fechado");
    ASSERT_GT(open.width, 0) << result.out;
    ASSERT_GT(ticked.width, 0) << result.out;
    ASSERT_GT(closed.width, 0) << result.out;
    const auto terms = [](int r, int g, int b) { return r > 235 && g > 205 && b > 185; };
    // The OK button's panel: dimmed to half until the box is ticked.
    const auto lit = [](int r, int g, int b) { return r + g + b > 60; };
    EXPECT_GT(pixelsIn(open, 455, 45, 635, 200, terms), 200) << "the terms show";
    EXPECT_LT(pixelsIn(open, 476, 241, 490, 255, greenButton), 20) << "the box is not ticked";
    EXPECT_GT(pixelsIn(ticked, 476, 241, 490, 255, greenButton), 100) << "the box is ticked";
    EXPECT_LT(pixelsIn(open, 488, 322, 602, 342, lit), 500) << "OK is grey";
    EXPECT_GT(pixelsIn(ticked, 488, 322, 602, 342, lit), 1800) << "OK lights once agreed";
    EXPECT_LT(pixelsIn(closed, 455, 45, 635, 200, terms), 20) << "the window is gone";
    EXPECT_EQ(timesTraced(shots, "P c10331"), 1u) << result.out;
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The own personal shop, opened from the inventory's button: the bag's
// sword carried into the shop takes a price, the name strip a name, and
// "Abrir" asks in the shop's message box; its OK sends the open request
// with the name, and the server's answer (hand-made) turns the status bar
// from "Em preparação" (dark red) to "Ainda aberta" (green), seen with the
// pointer away from the goods (a hovered item shows its tooltip over it);
// the shop's title balloon then shows over the hero.
// The own shop's window opened from the bag's button, the axe carried onto
// its first cell and priced at 90,000,000.
const std::string kAxePricedInTheShop =
    "wait:1,open:inventory,wait:0.3,click:538:407,wait:0.3,mousebag:33,botao:1,wait:0.2,cursor:285:120,"
    "wait:0.2,botao:1,wait:0.3,digita:90000000,aperta:enter,wait:0.3,";
// Then named, and "Abrir" pressed.
const std::string kNamedAndOpened =
    "click:300:75,wait:0.3,digita:Banca da Bruna,aperta:enter,wait:0.3,click:318:408,wait:0.3,";

TEST_F(TradeDemo, TheOwnShopTakesAPriceAndANameAndOpensAfterItsQuestion) {
    fs::path shots;
    const std::string script = kAxePricedInTheShop + kNamedAndOpened +
                               "shot:pergunta,click:281:162,wait:0.5,srv:C1003F0201,cursor:600:300,wait:0.5,"
                               "shot:aberta,tecla:inventario,wait:0.5,shot:balao";
    const test::ProgramRun result = run("loja-propria", script, shots, kEveryFrame);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const TradeShot asked = shotNamed(shots, "pergunta");
    const TradeShot open = shotNamed(shots, "aberta");
    ASSERT_GT(asked.width, 0) << result.out;
    ASSERT_GT(open.width, 0) << result.out;
    const auto darkRed = [](int r, int g, int b) { return r > 90 && g < 40 && b < 40; };
    const auto green = [](int r, int g, int b) { return g > r + 50 && g > b + 50; };
    EXPECT_GT(pixelsIn(asked, 282, 49, 428, 58, darkRed), 500) << "the shop is being prepared";
    EXPECT_GT(pixelsIn(open, 282, 49, 428, 58, green), 500) << "the shop is open";
    // The open request (C1 28 3F 02) with the typed name, once.
    EXPECT_EQ(timesTraced(shots, "E c1283f0242616e6361206461204272756e61"), 1u) << result.out;
    // With the windows closed the hero (in the screen's middle) shows the
    // shop's balloon over its head: "[Loja]" in orange over the title in
    // white.
    const TradeShot balloon = shotNamed(shots, "balao");
    ASSERT_GT(balloon.width, 0) << result.out;
    const auto orange = [](int r, int g, int b) { return r > 180 && g > 90 && g < 200 && b < 80; };
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(pixelsIn(balloon, 276, 84, 320, 98, orange), 40) << "the balloon's shop word";
    EXPECT_GT(pixelsIn(balloon, 276, 97, 364, 111, white), 35) << "the balloon's title";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The same shop, but the server refuses the axe's price (C1 06 3F 01 00
// 14: the request named bag slot 20, where the axe lay): the axe in the
// shop has no price, so "Abrir" asks nothing and sends no open request.
TEST_F(TradeDemo, TheOwnShopWithARefusedPriceDoesNotOpen) {
    fs::path shots;
    const std::string script =
        kAxePricedInTheShop + "srv:C1063F010014,wait:0.3," + kNamedAndOpened + "cursor:600:300,wait:0.3,shot:recusada";
    const test::ProgramRun result = run("loja-preco-recusado", script, shots, kEveryFrame);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const TradeShot refused = shotNamed(shots, "recusada");
    ASSERT_GT(refused.width, 0) << result.out;
    // The question's box would stand over the world at (214, 100) with its
    // OK at (255, 162); none is there.
    const auto boxOk = [](int r, int g, int b) { return g > 80 && g > r + 25 && g > b + 25; };
    EXPECT_LT(pixelsIn(refused, 256, 155, 306, 170, boxOk), 30) << "no question";
    EXPECT_EQ(timesTraced(shots, "E c1283f02"), 0u) << "no open request";
    EXPECT_EQ(timesTraced(shots, "E c1043f03"), 0u);
}

// The own shop named but not yet open, another player's shop viewed (C1 37
// 3F 05: "Loja do Vizinho", hand-made) and left with Escape: the own
// shop's strip still holds "Banca da Bruna", so "Abrir" and the box's OK
// send the open request with it.
TEST_F(TradeDemo, TheOwnShopsNameOutlivesAViewOfAnotherShop) {
    fs::path shots;
    const std::string viewed = "srv:C1373F050001" + std::string(24, '0') + "4C6F6A6120646F2056697A696E686F" +
                         std::string(44, '0') + ",";
    const std::string script = kAxePricedInTheShop + "click:300:75,wait:0.3,digita:Banca da Bruna,aperta:enter,wait:0.3," +
                               viewed +
                               "wait:0.5,aperta:esc,wait:0.3,aperta:esc,wait:0.3,open:inventory,wait:0.3,click:538:407,"
                               "wait:0.5,click:318:408,wait:0.3,click:281:162,wait:0.5";
    const test::ProgramRun result = run("loja-depois-de-ver-outra", script, shots, kEveryFrame);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(timesTraced(shots, "E c1283f0242616e6361206461204272756e61"), 1u) << result.out;
}

// The question asked, then Escape: the own shop's window closes and its
// question with it (the frame as text holds neither the box nor its
// buttons), and a press where its OK stood (281, 162) sends no open
// request.
TEST_F(TradeDemo, TheOwnShopsQuestionGoesWithItsWindow) {
    fs::path shots;
    const std::string script = kAxePricedInTheShop + kNamedAndOpened +
                               "shot:pergunta,aperta:esc,wait:0.3,shot:esc,click:281:162,wait:0.5";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("loja-pergunta-esc", script, shots, result, kEveryFrame + " --despejo"));
    const std::string asked = test::runShotText(shots, "pergunta");
    const std::string escaped = test::runShotText(shots, "esc");
    ASSERT_NE(asked.find("quad ptex:Interface/ok"), std::string::npos) << "the question was asked";
    ASSERT_NE(asked.find("Message_box1.jpg"), std::string::npos);
    ASSERT_FALSE(escaped.empty()) << result.out;
    EXPECT_EQ(escaped.find("Message_box1.jpg"), std::string::npos) << "the box outlived its window";
    EXPECT_EQ(escaped.find("quad ptex:Interface/ok"), std::string::npos);
    EXPECT_EQ(escaped.find("quad ptex:Interface/cancel"), std::string::npos);
    EXPECT_EQ(timesTraced(shots, "E c1283f02"), 0u) << "the open request went out";
}

// The own shop's price question (the axe carried onto the first cell) and
// its name question (the name strip) go with the window, whether the bag's
// shop button closes it or the server refuses the open (C1 05 3F 02 00):
// the frame as text holds no box, and the price typed with Enter
// afterwards neither prices the axe (3F 01) nor moves it (24) out of bag
// slot 20.
TEST_F(TradeDemo, TheOwnShopsPriceAndNameQuestionsGoWithItsWindow) {
    const std::string opened = "wait:1,open:inventory,wait:0.3,click:538:407,wait:0.3,";
    const std::string carried = "mousebag:33,botao:1,wait:0.2,cursor:285:120,wait:0.2,botao:1,";
    const struct {
        const char* name;
        std::string asked;
        const char* closed;
    } runs[] = {
        {"loja-preco-botao", carried, "click:538:407"},
        {"loja-preco-recusa", carried, "srv:C1053F0200"},
        {"loja-nome-botao", "click:300:75,", "click:538:407"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        fs::path shots;
        test::ProgramRun result;
        ASSERT_TRUE(runPasses(r.name,
                              opened + r.asked + "wait:0.3,shot:pergunta," + r.closed +
                                  ",wait:0.5,shot:fechada,digita:90000000,aperta:enter,wait:0.5",
                              shots, result, kEveryFrame + " --despejo"));
        const std::string asked = test::runShotText(shots, "pergunta");
        const std::string closed = test::runShotText(shots, "fechada");
        ASSERT_NE(asked.find("Message_box1.jpg"), std::string::npos) << "the question was asked" << result.out;
        ASSERT_FALSE(closed.empty()) << result.out;
        EXPECT_EQ(closed.find("Message_box1.jpg"), std::string::npos) << "the question outlived its window";
        EXPECT_EQ(timesTraced(shots, "E c1093f01"), 0u) << "a price went out";
        EXPECT_EQ(timesTraced(shots, "E c10c24"), 0u) << "the axe moved";
    }
}

// The same opening on a wide screen (1280 x 720: scale 1.5, the right-hand
// windows slid by 320 pixels, the centred message box by 160): the box's OK
// is pressed where it is drawn, and the open request goes out. A "click"
// or "cursor" point is stretched from 640 x 480 to the window (x twice, y
// one and a half times); each names the pixel of what it presses: the
// inventory's shop button (1126, 610), the bag's axe (1046, 375), the
// shop's first cell (748, 180), its name strip (770, 112), "Abrir" (796,
// 612) and the box's OK (580, 243).
TEST_F(TradeDemo, OnAWideScreenTheOwnShopsQuestionTakesItsOk) {
    fs::path shots;
    const std::string script =
        "wait:1,open:inventory,wait:0.3,click:563:407,wait:0.3,cursor:523:250,botao:1,wait:0.2,cursor:374:120,"
        "wait:0.2,botao:1,wait:0.3,digita:90000000,aperta:enter,wait:0.3,click:385:75,wait:0.3,"
        "digita:Banca da Bruna,aperta:enter,wait:0.3,click:398:408,wait:0.3,shot:pergunta,click:290:162,"
        "wait:0.5,shot:respondida";
    const test::ProgramRun result = run("loja-propria-larga", script, shots, kEveryFrame + " --size 1280x720");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const TradeShot asked = shotNamed(shots, "pergunta");
    const TradeShot answered = shotNamed(shots, "respondida");
    ASSERT_EQ(asked.width, 1280) << result.out;
    ASSERT_EQ(answered.width, 1280) << result.out;
    // The open request (C1 28 3F 02) with the typed name, once.
    EXPECT_EQ(timesTraced(shots, "E c1283f0242616e6361206461204272756e61"), 1u) << result.out;
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// Accept, withdraw and accept again: the third press on the trade's OK
// (369, 402) asks the warning box first.
const std::string kTradeWithParceira = "wait:1,srv:C10037015061726365697261000000000A00FFFFFFFF,wait:0.5,";
const std::string kThirdOkAsks = "click:369:402,wait:0.3,click:369:402,wait:0.3,click:369:402,wait:0.3,";

// The warning box asks about one trade's OK: once the partner cancels the
// trade (C1 3D 00) the box is gone, and a press where its OK stood accepts
// nothing; only the first press's acceptance went out.
TEST_F(TradeDemo, TheTradesWarningBoxGoesWithItsTrade) {
    fs::path shots;
    const std::string script = kTradeWithParceira + kThirdOkAsks +
                               "shot:aviso,srv:C1003D00,wait:0.5,shot:cancelada,click:268:200,wait:0.5";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("aviso-troca", script, shots, result));
    const TradeShot asked = shotNamed(shots, "aviso");
    const TradeShot ended = shotNamed(shots, "cancelada");
    ASSERT_GT(asked.width, 0) << result.out;
    ASSERT_GT(ended.width, 0) << result.out;
    const auto okGreen = [](int r, int g, int b) { return g > 85 && g > r + 25 && g > b + 25; };
    EXPECT_GT(pixelsIn(asked, 236, 191, 302, 209, okGreen), 600) << "the warning box";
    EXPECT_LT(pixelsIn(ended, 236, 191, 302, 209, okGreen), 50) << "the box outlived its trade";
    EXPECT_EQ(timesTraced(shots, "E c1043c01"), 1u) << result.out;
    EXPECT_EQ(timesTraced(shots, "E c1043c00"), 1u) << result.out;
}

// A first trade with Parceira, who shows a +9 sword and takes it back; the
// hero presses OK and the trade is done (C1 3D 01). A second trade with
// Outra, who shows a +7 sword: no mark, no "Aviso!" beside it, and the OK
// goes out at once. Outra's own swap (a +9 shown and taken back, a +5 put
// in) is still marked.
TEST_F(TradeDemo, AFinishedTradesMemoryDoesNotReachTheNextPartner) {
    fs::path shots;
    const std::string script =
        kTradeWithParceira +
        "srv:C100390000482000000,wait:0.3,srv:C1003800,wait:0.3,click:369:402,wait:0.3,srv:C1003D01,wait:0.5,"
        "srv:C10037014F75747261000000000000000A00FFFFFFFF,wait:0.3,srv:C100390000382000000,wait:0.5,shot:outra,"
        "click:369:402,wait:0.5,srv:C100390100482000000,srv:C1003801,srv:C100390100282000000,wait:0.5,shot:marcada";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("memoria-troca", script, shots, result));
    const TradeShot other = shotNamed(shots, "outra");
    const TradeShot marked = shotNamed(shots, "marcada");
    ASSERT_GT(other.width, 0) << result.out;
    ASSERT_GT(marked.width, 0) << result.out;
    // The red box behind "Aviso!" beside a marked cell of the partner's
    // grid (its first row from 275, 70).
    const auto warnRed = [](int r, int g, int b) { return r > 150 && g < 40 && b < 40; };
    EXPECT_LT(pixelsIn(other, 296, 76, 372, 96, warnRed), 10) << "Parceira's sword marks Outra's";
    EXPECT_GT(pixelsIn(marked, 296, 76, 372, 96, warnRed), 100) << "Outra's own swap";
    EXPECT_EQ(timesTraced(shots, "E c1043c01"), 2u) << "both acceptances, the second without a question";
}

// The smith's wares fill slots 0 to 4 and 6 of the shop's grid (from 275,
// 50, cells of 20); presses on the cells of slots 8, 10 and 40 and on the
// grid's last cell buy nothing: no request, the zen as it was. (The demo
// server refuses a request for an unlisted cell on its own; its test shows it.)
TEST_F(TradeDemo, APressOnAnEmptyShopCellBuysNothing) {
    fs::path shots;
    const std::string script =
        "wait:1,falar,wait:1,open:inventory,wait:0.5,valor:zen:0,click:285:80,wait:1,click:325:80,wait:1,"
        "click:285:160,wait:1,click:425:340,wait:1,valor:zen:0,click:285:60,wait:1,valor:zen:0";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("loja-vazia", script, shots, result, kEveryFrame));
    const std::vector<long long> zen = zenSeen(result.out);
    ASSERT_EQ(zen.size(), 3u) << result.out;
    EXPECT_EQ(zen[1], zen[0]) << "an empty cell sold something";
    EXPECT_EQ(zen[1] - zen[2], 30) << "the ware of the first cell, the loaf";
    EXPECT_EQ(timesTraced(shots, "E c10432"), 1u) << result.out;
    EXPECT_EQ(timesTraced(shots, "E c1043228"), 0u) << "slot 40 was asked for";
}

// The own shop's open refused by the server (C1 3F 02 00): its window, which
// showed "Em preparação" in dark red, goes.
TEST_F(TradeDemo, TheOwnShopsWindowGoesWithItsRefusedOpen) {
    fs::path shots;
    const std::string script = kAxePricedInTheShop + kNamedAndOpened +
                               "click:281:162,wait:0.5,cursor:600:300,wait:0.3,shot:aberta,srv:C1003F0200,wait:0.5,"
                               "shot:recusada";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("loja-recusada", script, shots, result, kEveryFrame));
    const TradeShot asked = shotNamed(shots, "aberta");
    const TradeShot refused = shotNamed(shots, "recusada");
    ASSERT_GT(asked.width, 0) << result.out;
    ASSERT_GT(refused.width, 0) << result.out;
    const auto darkRed = [](int r, int g, int b) { return r > 90 && g < 40 && b < 40; };
    EXPECT_GT(pixelsIn(asked, 282, 49, 428, 58, darkRed), 500) << "the shop being prepared";
    EXPECT_LT(pixelsIn(refused, 282, 49, 428, 58, darkRed), 50) << "the window stayed after its refused open";
    EXPECT_EQ(timesTraced(shots, "E c1283f02"), 1u) << result.out;
}

// A server of the later edition (feature level 20), the chaos machine opened
// by its NPC with 10,000,000 zen carried: the bag's two red flasks carried
// into the box, then (a hand-made extension list of the box) a star dust of
// level 1 with option 1 and a protection jewel beside them. The sample
// recipe "Elixir Cintilante" (two flasks and the dust) is still matched:
// its note shows with the jewel's, and the mix button's question sends the
// recipe's mix (kind 64).
TEST_F(TradeDemo, TheProtectionJewelBesideARecipesMaterialsKeepsTheRecipe) {
    test::Bytes box = test::Bytes().u8(0xC2).u8(0).u8(0).u8(0xF9).u8(0x24).u8(4).u16(2);
    Item dust;
    dust.index = 3000;
    dust.level = 1;
    dust.option = 1;
    dust.durability = 1;
    test::putExtendedItem(box.u16(2), dust);
    Item jewel;
    jewel.index = 4791;
    jewel.durability = 1;
    test::putExtendedItem(box.u16(3), jewel);
    const std::vector<uint8_t>& bytes = box.data();
    std::string script = "wait:1,srv:C116F8000080000001000000010B1400000000000000,srv:C10022FE00989680,"
                         "falar:10:238,wait:0.5,click:320:197,wait:0.5,open:inventory,wait:0.3";
    for (const int x : {285, 305})
        script += ",mousebag:448,botao:1,wait:0.2,cursor:" + std::to_string(x) + ":120,wait:0.2,botao:1,wait:0.5";
    script += ",cursor:100:100,wait:0.3,shot:frascos,srv:" + test::hexOf(std::string(bytes.begin(), bytes.end())) +
              ",wait:0.5,shot:receita,click:357:316,wait:0.5,click:268:200,wait:0.5";
    fs::path shots;
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("receita-protecao", script, shots, result,
                          kEveryFrame + " --demo-maquina 238 --demo-equip 44:448,45:448"));
    const TradeShot flasks = shotNamed(shots, "frascos");
    const TradeShot recipe = shotNamed(shots, "receita");
    ASSERT_GT(flasks.width, 0) << result.out;
    ASSERT_GT(recipe.width, 0) << result.out;
    // The recipe's note (light text from 280, 240) and the jewel's (green,
    // on its row under the buttons, from y 338).
    const auto light = [](int r, int g, int b) { return r > 150 && g > 170 && b > 190; };
    // (The jewel's note is thin strokes on a dark box: green over red and blue.)
    const auto green = [](int r, int g, int b) { return g > 120 && g > r + 30 && g > b + 30; };
    EXPECT_LT(pixelsIn(flasks, 280, 240, 440, 254, light), 5) << "no recipe before the dust";
    EXPECT_GT(pixelsIn(recipe, 280, 240, 440, 254, light), 30) << "the recipe's note beside the jewel";
    EXPECT_LT(pixelsIn(flasks, 262, 338, 448, 352, green), 10) << "no note before the jewel";
    EXPECT_GT(pixelsIn(recipe, 262, 338, 448, 352, green), 100) << "the jewel's note";
    EXPECT_EQ(timesTraced(shots, "E c1048640"), 1u) << "the recipe's mix after its question";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// A server of the later edition, the chaos machine with a +9 sword, a chaos,
// a bless and a soul jewel carried into its box (the raise to +10) and a
// protection jewel beside them. In the frame as text: the raise's warning
// "de o item desaparecer" (red) keeps its row, the jewel's note (green)
// stands on a row of its own, no two of the window's note boxes share a
// row, and the note lies inside the window (x 260 to 450). Before, the note
// was drawn over the warning's row and ran past the window's right edge.
TEST_F(TradeDemo, TheProtectionJewelsNoteBesideARaiseHasItsOwnRowInsideTheWindow) {
    std::string script = "wait:1,srv:C116F8000080000001000000010B1400000000000000,srv:C10022FE00989680,"
                         "falar:10:238,wait:0.5,click:320:197,wait:0.5,open:inventory,wait:0.3";
    const std::pair<int, int> drops[] = {{3, 285}, {399, 325}, {461, 345}, {462, 365}, {4791, 385}};
    for (const auto& [index, x] : drops)
        script += ",mousebag:" + std::to_string(index) + ",botao:1,wait:0.2,cursor:" + std::to_string(x) +
                  ":125,wait:0.2,botao:1,wait:0.5";
    script += ",cursor:600:450,wait:0.3,shot:caixa";
    fs::path shots;
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("protecao-elevar", script, shots, result,
                          kEveryFrame + " --despejo --demo-maquina 238 --demo-equip 50:3:9,60:399,61:461,62:462,63:4791"));
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> notes;
    size_t red = 0, green = 0;
    for (const std::string& line : test::dumpLines(shots, "caixa", "quad ")) {
        char kind[16] = {};
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (std::sscanf(line.c_str(), "quad %15s %f %f %f %f", kind, &x0, &y0, &x1, &y1) != 5) continue;
        const std::string colour = line.substr(line.rfind(' ') + 1);
        if (std::string(kind) == "white" && colour == "80282828" && x0 >= 255 && x0 < 450) notes.push_back({x0, y0, x1, y1});
        if (std::string(kind) != "font") continue;
        if (colour == "FF1432FF") ++red;
        if (colour != "FF80FF80") continue;
        ++green;
        EXPECT_GE(x0, 260.0f) << line;
        EXPECT_LE(x1, 450.0f) << line;
    }
    EXPECT_GT(red, 40u) << "the raise's warnings" << result.out;
    EXPECT_GT(green, 25u) << "the jewel's note";
    ASSERT_GE(notes.size(), 6u);
    for (size_t i = 0; i < notes.size(); ++i) {
        for (size_t j = i + 1; j < notes.size(); ++j) {
            const bool rows = notes[i].y0 < notes[j].y1 && notes[j].y0 < notes[i].y1;
            EXPECT_FALSE(rows) << "two notes on the row at y " << notes[i].y0 << " and " << notes[j].y0;
        }
    }
}

// The vault, locked (hand-made frames: its window, a red flask in its
// first cell, the lock state C1 83 01), its PIN accepted on this visit
// (C1 83 0C); the server closes it (C1 03 82) and opens it again: a right
// press on the flask asks for the PIN on the keypad (its red cancel button
// beside its OK) and takes nothing out.
TEST_F(TradeDemo, TheVaultAsksForThePinAgainAfterTheServerClosedIt) {
    fs::path shots;
    const std::string list = "srv:C2000031020100C300288000,";
    const std::string script = "wait:1,janela:2,wait:0.5," + list +
                               "srv:C1008301,srv:C100830C,wait:0.3,srv:C10382,wait:0.5,janela:2,wait:0.5," + list +
                               "wait:0.5,mouse:300:300,wait:0.3,shot:cofre,mouse:285:60,wait:0.3,botao:3,wait:0.5,"
                               "shot:teclado";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("cofre-fechado-pelo-servidor", script, shots, result, kEveryFrame));
    const TradeShot vault = shotNamed(shots, "cofre");
    const TradeShot keypad = shotNamed(shots, "teclado");
    ASSERT_GT(vault.width, 0) << result.out;
    ASSERT_GT(keypad.width, 0) << result.out;
    const auto cancelRed = [](int r, int g, int b) { return r > 100 && g < 70 && b < 60; };
    EXPECT_LT(pixelsIn(vault, 345, 240, 411, 256, cancelRed), 20) << "no keypad before the press";
    EXPECT_GT(pixelsIn(keypad, 345, 240, 411, 256, cancelRed), 300) << "the keypad's cancel button";
    EXPECT_EQ(timesTraced(shots, "E c10c2402"), 0u) << "a move out of the vault without its PIN";
}

// Ten blessing jewels in the bag (hand-made item frames), the jewel mixer
// opened (C1 30 09), combine, the blessing jewel and the bundle of ten, the
// question's OK: the one request goes out (the demo server has no answer
// for it) and the mixer waits ("Por favor, aguarde"). An answer whose code
// the mixer has no words for (C1 BC 00 09) ends the wait: the combine page
// is back, its "Fechar" button with it.
TEST_F(TradeDemo, AJewelMixAnswerWithoutWordsEndsTheMixersWait) {
    std::string script = "wait:2,";
    for (const char* slot : {"3C", "3D", "3E", "3F", "40", "41", "42", "43", "44", "45"})
        script += std::string("srv:C10922") + slot + "CD00018000,";
    script += "srv:C1003009,wait:0.5,click:320:200,wait:0.3,click:250:190,wait:0.3,click:300:240,wait:0.5,"
              "click:269:310,wait:0.5,shot:aguarde,srv:C105BC0009,wait:0.5,shot:depois";
    fs::path shots;
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("joias-resposta", script, shots, result));
    const TradeShot waiting = shotNamed(shots, "aguarde");
    const TradeShot after = shotNamed(shots, "depois");
    ASSERT_GT(waiting.width, 0) << result.out;
    ASSERT_GT(after.width, 0) << result.out;
    EXPECT_EQ(timesTraced(shots, "P c106bc000000"), 1u) << "the combine request for ten blessing jewels";
    // "Fechar" in pale blue.
    const auto label = [](int r, int g, int b) { return b > 150 && g > 140 && r > 110; };
    EXPECT_LT(pixelsIn(waiting, 285, 370, 355, 386, label), 5) << "the mixer waits";
    EXPECT_GT(pixelsIn(after, 285, 370, 355, 386, label), 30) << "the combine page's Fechar";
}

// The order in which two frames' hex (lower case) first appear in the
// trace: true when the first comes before the second.
bool tracedBefore(const fs::path& shots, const std::string& first, const std::string& second) {
    const std::string traced = test::readFile(shots / "rastro.json");
    const size_t a = traced.find(first), b = traced.find(second);
    return a != std::string::npos && b != std::string::npos && a < b;
}

// Where a shot's frame as text ("--despejo") draws glyphs in the window
// columns right of x 260, above the tip line at the bottom; their colour is
// left out (the shop's red advice pulses).
std::vector<std::string> rightColumnGlyphs(const fs::path& shots, const std::string& shot) {
    std::vector<std::string> glyphs;
    for (const std::string& line : test::dumpLines(shots, shot, "quad font ")) {
        int x = 0, y = 0, right = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "quad font %d %d %d %d", &x, &y, &right, &bottom) != 4) continue;
        if (x >= 260 && y < 415) glyphs.push_back(std::to_string(x) + " " + std::to_string(y) + " " +
                                                  std::to_string(right) + " " + std::to_string(bottom));
    }
    return glyphs;
}

// Two dear blades released over the smith's shop one after the other (bag
// slots 40 and 59, hand-made frames): two questions stand, and each OK
// sells the blade its question asked about, the first one first.
TEST_F(TradeDemo, EachDearItemsQuestionSellsTheItemItAskedAbout) {
    fs::path shots;
    const std::string script =
        "wait:1,falar,wait:1,open:inventory,wait:0.5,srv:C10922280338140000,srv:C109223B0338140000,wait:0.5,"
        "click:555:270,wait:0.3,click:330:300,wait:0.5,click:615:310,wait:0.3,click:330:300,wait:0.5,"
        "cursor:100:100,wait:0.3,shot:duas,click:268:200,wait:1,cursor:100:100,wait:0.3,shot:primeira,"
        "click:268:200,wait:1,item:40:-1,item:59:-1,cursor:100:100,wait:0.3,shot:fim";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("duas-vendas", script, shots, result, kEveryFrame));
    EXPECT_EQ(timesTraced(shots, "E c1043328"), 1u) << "the blade of slot 40";
    EXPECT_EQ(timesTraced(shots, "E c104333b"), 1u) << "the blade of slot 59";
    EXPECT_TRUE(tracedBefore(shots, "E c1043328", "E c104333b")) << "the first question sells the first blade";
}

// Two dear blades released over the smith's shop (as above), and before
// either question is answered the hero talks to the chaos machine (class
// 238): the shop goes, and both sale boxes with it. The machine's program
// box takes the first program, three bless jewels (bag slots 44 to 46) go
// onto the machine, and the mix button brings up the mix's own question,
// whose OK sends the bundle's mix (kind 15) once; no box is left after it,
// and neither blade is sold.
TEST_F(TradeDemo, SaleQuestionsLeftAtTheShopLeaveTheMachinesMixToItsOwnQuestion) {
    fs::path shots;
    std::string script =
        "wait:1,falar:10:251,wait:1,open:inventory,wait:0.5,srv:C10922280338140000,srv:C109223B0338140000,"
        "wait:0.5,click:555:270,wait:0.3,click:330:300,wait:0.5,click:615:310,wait:0.3,click:330:300,wait:0.5,"
        "cursor:100:100,wait:0.3,shot:duas,falar:10:238,wait:1.5,click:320:197,wait:0.5,cursor:100:100,wait:0.3,"
        "shot:maquina";
    for (const int x : {285, 305, 325})
        script += ",mousebag:461,botao:1,wait:0.2,cursor:" + std::to_string(x) + ":120,wait:0.2,botao:1,wait:0.5";
    script += ",click:357:316,wait:0.5,cursor:100:100,wait:0.3,shot:pergunta,click:268:200,wait:1,cursor:100:100,"
              "wait:0.3,shot:misturando";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("vendas-e-maquina", script, shots, result,
                          kEveryFrame + " --demo-maquina 238 --demo-equip 44:461,45:461,46:461"));
    const auto okGreen = [](int r, int g, int b) { return g > 85 && g > r + 25 && g > b + 25; };
    const TradeShot asked = shotNamed(shots, "duas");
    const TradeShot machine = shotNamed(shots, "maquina");
    const TradeShot mixAsked = shotNamed(shots, "pergunta");
    const TradeShot mixing = shotNamed(shots, "misturando");
    ASSERT_GT(asked.width, 0) << result.out;
    ASSERT_GT(machine.width, 0) << result.out;
    ASSERT_GT(mixAsked.width, 0) << result.out;
    ASSERT_GT(mixing.width, 0) << result.out;
    EXPECT_GT(pixelsIn(asked, 236, 191, 302, 209, okGreen), 600) << "the sale questions stand at the shop";
    EXPECT_EQ(timesTraced(shots, "E c105300047"), 1u) << "the talk to the machine's NPC";
    EXPECT_LT(pixelsIn(machine, 236, 191, 302, 209, okGreen), 50) << "a sale box outlived its shop";
    EXPECT_GT(pixelsIn(machine, 336, 301, 378, 331, purpleButton), 800) << "the machine, its program chosen";
    EXPECT_GT(pixelsIn(mixAsked, 236, 191, 302, 209, okGreen), 600) << "the mix asks first";
    EXPECT_LT(pixelsIn(mixing, 236, 191, 302, 209, okGreen), 50) << "a box is left after the mix's OK";
    // The jewels onto the machine, then the mix, once.
    EXPECT_TRUE(tracedBefore(shots, "E c10c24002ecd00ff80000302", "E c104860f")) << result.out;
    EXPECT_EQ(timesTraced(shots, "E c104860f"), 1u);
    EXPECT_EQ(timesTraced(shots, "E c10433"), 0u) << "no blade sold";
}

// Two stat fruits asked about before either answer (Energia in bag slot 42,
// Vitalidade in 48): the first OK drinks the Energia fruit the first box
// named, the second the Vitalidade one.
TEST_F(TradeDemo, EachFruitsQuestionDrinksTheFruitItNamed) {
    fs::path shots;
    const std::string script =
        "wait:1,srv:C109222AAF00018000,srv:C1092230AF08018000,open:inventory,wait:0.5,cursor:595:270,wait:0.2,"
        "botao:3,wait:0.5,cursor:555:290,wait:0.2,botao:3,wait:0.5,cursor:100:100,wait:0.3,shot:energia,"
        "click:268:200,wait:1,cursor:100:100,wait:0.3,shot:vitalidade,click:268:200,wait:1,shot:fim";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("dois-sucos", script, shots, result, kEveryFrame));
    EXPECT_EQ(timesTraced(shots, "E c105262a00"), 1u) << "the Energia fruit of slot 42";
    EXPECT_EQ(timesTraced(shots, "E c105263000"), 1u) << "the Vitalidade fruit of slot 48";
    EXPECT_TRUE(tracedBefore(shots, "E c105262a00", "E c105263000"));
}

// The bag's own repair hammer (level 50 and more) repairs the worn axe with
// the flag of the hero's own repair (1); a trade that comes over the bag
// takes the hammer away: R beside the trade turns nothing on, and a click on
// the axe sends no repair (the NPC's flag 0 above all).
TEST_F(TradeDemo, TheBagsOwnRepairsEndWhenATradeComesOverTheBag) {
    fs::path shots;
    const std::string script =
        "wait:1,open:inventory,wait:0.3,click:510:406,wait:0.3,click:485:245,wait:0.5," + kTradeWithParceira +
        "tecla:r,wait:0.3,click:485:245,wait:0.3,cursor:300:300,wait:0.3,shot:troca,click:485:245,wait:0.3";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("martelo-troca", script, shots, result, kEveryFrame));
    EXPECT_EQ(timesTraced(shots, "E c105341401"), 1u) << "the hero's own repair before the trade";
    EXPECT_EQ(timesTraced(shots, "E c105341400"), 0u) << "no NPC repair where no NPC repairs";
}

// Looking at another player's shop ("Loja do Vendedor", a hand-made view
// answer), then talking to the smith (or any window the server opens): the
// look ends whole. The hero's own shop window, opened afterwards, is drawn
// glyph for glyph as by a hero who never looked (its name strip asks for a
// name), not with the other shop's title.
TEST_F(TradeDemo, ATalkWhileLookingAtAShopLeavesTheOwnShopItsOwnName) {
    const std::string look =
        "wait:1,srv:C1003F050001000056656E6465646F7200004C6F6A6120646F2056656E6465646F72"
        "0000000000000000000000000000000000000000014C0000200000000000E8030000,wait:0.5,";
    const std::string ownShop = "tecla:inventario,wait:0.3,tecla:lojapessoal,wait:0.5,cursor:100:100,wait:0.3,shot:minha";
    fs::path byTalk, unseen;
    test::ProgramRun talked, fresh;
    ASSERT_TRUE(runPasses("loja-e-conversa", look + "falar,wait:1.5,tecla:esc,wait:0.5," + ownShop, byTalk, talked,
                          kEveryFrame + " --despejo"));
    ASSERT_TRUE(runPasses("loja-sem-olhar", "wait:1," + ownShop, unseen, fresh, kEveryFrame + " --despejo"));
    const std::vector<std::string> own = rightColumnGlyphs(unseen, "minha");
    ASSERT_FALSE(own.empty()) << fresh.out;
    EXPECT_EQ(rightColumnGlyphs(byTalk, "minha"), own) << "the own shop's window after the talk";
}

// The axe priced below its value asks first; before the answer a dear blade
// is dropped on the shop's last column, which the question's box leaves
// uncovered: no second entry starts, and the OK prices and moves the axe
// (bag slot 20) it asked about, not the blade (slot 40).
TEST_F(TradeDemo, ThePriceQuestionPricesTheItemItAskedAbout) {
    fs::path shots;
    const std::string script =
        "wait:1,srv:C10922280338140000,open:inventory,wait:0.3,click:538:407,wait:0.3,mousebag:33,botao:1,"
        "wait:0.2,cursor:285:120,wait:0.2,botao:1,wait:0.3,digita:10,aperta:enter,wait:0.3,shot:pergunta,"
        "mousebag:3,botao:1,wait:0.2,cursor:431:115,wait:0.2,botao:1,wait:0.3,shot:segunda,click:281:200,"
        "wait:0.5,cursor:600:300,wait:0.3,shot:sim";
    const test::ProgramRun result = run("preco-pergunta", script, shots, kEveryFrame);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(timesTraced(shots, "E c1093f01140a000000"), 1u) << "the axe at 10 zen" << result.out;
    EXPECT_EQ(timesTraced(shots, "E c1093f0128"), 0u) << "no price for the blade";
    EXPECT_EQ(timesTraced(shots, "E c10c240014"), 1u) << "the axe moved into the shop";
    EXPECT_EQ(timesTraced(shots, "E c10c240028"), 0u) << "the blade stays in the bag";
}

// A partner on an extension server shows a +20 sword (its extended list, F9
// 24), takes it out and puts in a +16: the window marks the swap with its
// red "Aviso!" and OK asks the warning instead of accepting.
TEST_F(TradeDemo, TheSwapGuardSeesTheExtendedItemsTheWindowShows) {
    fs::path shots;
    const std::string script =
        kTradeWithParceira +
        "srv:C1003900007820000000,srv:C20000F9240201000000000000001400000000000000000000000000000020000000,"
        "wait:0.3,srv:C1003800,wait:0.3,srv:C1003900007820000000,"
        "srv:C20000F9240201000000000000001000000000000000000000000000000020000000,wait:0.5,cursor:600:300,"
        "wait:0.3,shot:trocada,click:369:402,wait:0.5,cursor:600:300,wait:0.3,shot:depoisok";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("troca-estendida", script, shots, result, "--demo-ext 8000 " + kEveryFrame));
    const TradeShot swapped = shotNamed(shots, "trocada");
    const TradeShot asked = shotNamed(shots, "depoisok");
    ASSERT_GT(swapped.width, 0) << result.out;
    ASSERT_GT(asked.width, 0) << result.out;
    const auto warnRed = [](int r, int g, int b) { return r > 150 && g < 40 && b < 40; };
    EXPECT_GT(pixelsIn(swapped, 296, 76, 372, 96, warnRed), 100) << "the +16 marked";
    const auto okGreen = [](int r, int g, int b) { return g > 85 && g > r + 25 && g > b + 25; };
    EXPECT_GT(pixelsIn(asked, 236, 191, 302, 209, okGreen), 600) << "the warning box";
    EXPECT_EQ(timesTraced(shots, "E c1043c01"), 0u) << "no acceptance without the warning";
}

// Leaving a trade with Escape or the inventory key is a cancel like the
// button's: Parceira's +9 sword is remembered, and when she comes back with
// a +7 the window marks it.
TEST_F(TradeDemo, LeavingATradeByKeyRemembersWhatThePartnerShowed) {
    for (const std::string key : {"esc", "inventario"}) {
        SCOPED_TRACE(key);
        fs::path shots;
        const std::string script = kTradeWithParceira + "srv:C100390000482000000,wait:0.3,tecla:" + key +
                                   ",wait:0.3,srv:C1003D00,wait:0.5," + kTradeWithParceira +
                                   "srv:C100390000382000000,wait:0.5,cursor:600:300,wait:0.3,shot:segunda";
        test::ProgramRun result;
        ASSERT_TRUE(runPasses("troca-saida-" + key, script, shots, result));
        const TradeShot again = shotNamed(shots, "segunda");
        ASSERT_GT(again.width, 0) << result.out;
        const auto warnRed = [](int r, int g, int b) { return r > 150 && g < 40 && b < 40; };
        EXPECT_GT(pixelsIn(again, 296, 76, 372, 96, warnRed), 100) << "the +7 marked";
    }
}

// The first zen offered changes the offer as much as an item: the accept
// button turns red and a press on it sends nothing.
TEST_F(TradeDemo, TheFirstZenOfferedHoldsTheAcceptButtonBack) {
    fs::path shots;
    const std::string script = kTradeWithParceira +
                               "click:298:402,wait:0.3,digita:100,aperta:enter,wait:0.3,cursor:100:100,wait:0.2,"
                               "shot:travado,click:369:402,wait:0.5";
    test::ProgramRun result;
    ASSERT_TRUE(runPasses("zen-travado", script, shots, result, kEveryFrame));
    EXPECT_EQ(timesTraced(shots, "P c1083a0064000000"), 1u) << "the zen offered";
    const TradeShot held = shotNamed(shots, "travado");
    ASSERT_GT(held.width, 0) << result.out;
    const auto tinted = [](int r, int g, int b) { return r > 40 && g < 10 && b < 10; };
    EXPECT_GT(pixelsIn(held, 358, 391, 380, 413, tinted), 150) << "the accept button red";
    EXPECT_EQ(timesTraced(shots, "E c1043c01"), 0u) << "no acceptance while held";
}

// The glyphs drawn in the column of the shop being looked at (x 260 to 450,
// above the auto-hunt label at y 374), their colour left out.
std::vector<std::string> shopColumnGlyphs(const fs::path& shots, const std::string& shot) {
    std::vector<std::string> glyphs = rightColumnGlyphs(shots, shot);
    std::erase_if(glyphs, [](const std::string& g) {
        int x = 0, y = 0;
        return std::sscanf(g.c_str(), "%d %d", &x, &y) != 2 || x >= 450 || y >= 360;
    });
    return glyphs;
}

// The demo's second player (id 0x004D) shows his shop "Loja do Vizinho"
// (hand-made view answer, a dagger in slot 0x4C), then the shop goes three
// ways: he closes it (3F 03), he leaves the view (14), the hero is warped
// within the map (1C, flag 1) or comes back to life on it (F3 04: tile
// 0x40 0x40, map 0, life 100). The window goes at once, the look's close
// goes out, and a click where the dagger stood with a yes where the
// question's OK stood buys nothing.
TEST_F(TradeDemo, AShopLookEndsWithTheShopOrItsSeller) {
    const std::string look =
        "wait:1,srv:C1433F050001004D000000000000000000004C6F6A6120646F2056697A696E686F"
        "000000000000000000000000000000000000000000014C0100FF00000000E8030000,wait:0.5,shot:aberta,";
    const struct {
        const char* name;
        const char* frame;
    } ends[] = {
        {"loja-fechada-pelo-vendedor", "C1073F0301004D"},
        {"loja-vendedor-saiu", "C1051401004D"},
        {"loja-salto-no-mapa", "C1081C0100404003"},
        {"loja-renascer-no-mapa", "C118F3044040000364003200140000000000000000000000"},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        fs::path shots;
        test::ProgramRun result;
        ASSERT_TRUE(runPasses(end.name,
                              look + "srv:" + end.frame +
                                  ",wait:0.5,shot:fechada,click:284:130,wait:0.5,click:268:200,wait:0.5",
                              shots, result, kEveryFrame + " --despejo"));
        ASSERT_FALSE(shopColumnGlyphs(shots, "aberta").empty()) << result.out;
        EXPECT_TRUE(shopColumnGlyphs(shots, "fechada").empty()) << "the shop's window after its end";
        EXPECT_EQ(timesTraced(shots, "E c1103f07004d4a616e6469726f"), 1u) << "the close of the look";
        EXPECT_EQ(timesTraced(shots, "E c1113f06"), 0u) << "no purchase from the closed shop";
    }
}

}  // namespace
}  // namespace ovira
