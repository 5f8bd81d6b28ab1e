// Small things of the interface as a player meets them in runs on the
// demo's sample content, headless at 640x480 unless said (the windows of
// the right-hand side with the classic bar, which leaves them at the
// places of the 640x480 design): the guild's
// answer to a join request closes the box showing; a storm keep's kills box
// shows a -1 with its sign; the siege guard's list opens again at its first
// guild; the chat box grows from the top row of its handle; a controller's
// hints leave the system lines readable; the window mode's switch shows its
// state; the pet window's tab labels read both names apart; the quest
// window's label reads the tab's own word; the storm keep's name shows whole
// on a 1366x768 bar; no line crosses the shop's and the bag's grids where
// their window's two back pictures join; the settings panel's "Restaurar"
// reads dark on a light face; its antialiasing offers only the card's own;
// a veteran opened over a shop takes its tabs and its close; the agreement's
// label and the teleport list's note about the server's level wrap inside
// their windows; a preset chosen beside the command line's values is saved
// whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

using test::failedSteps;
using test::hexOf;
using test::le32;
using test::padded;
using test::pixelsIn;
using test::RunShot;
using test::srvStep;
using test::srvWideStep;

class WindowDetailsOnSampleSet : public test::SampleSetSuite {
protected:
    static RunShot shot(const std::string& run, const std::string& name) {
        return test::runShot(runFolder(run), name);
    }
    // A run that must end well and the one shot it takes, of that width.
    static RunShot shotOfRun(const std::string& name, const std::string& options, const std::string& script,
                             const std::string& shotName, int width) {
        const test::ProgramRun run = runOnSampleSet(name, options, script);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        const RunShot taken = shot(name, shotName);
        EXPECT_EQ(taken.width, width) << run.out;
        return taken;
    }
};

// The dark face of a notice box: most of its upper half.
bool boxFace(int r, int g, int b) { return r < 60 && g < 60 && b < 60; }

// The guild's answer (head 51, result 1: joined) comes while the notice of
// a fruit without points (head 2C) shows: the box closes with it.
TEST_F(WindowDetailsOnSampleSet, TheGuildsAnswerToAJoinRequestClosesTheBoxShowing) {
    const test::ProgramRun run = runOnSampleSet(
        "guilda-resposta", "--size 640x480 --duration 120 --demo-monsters 0",
        "wait:1,shot:antes," + srvStep(std::string("\x2C\x40", 2)) + ",wait:0.5,shot:caixa," +
            srvStep(std::string("\x51\x01", 2)) + ",wait:0.5,shot:depois");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    const auto face = [](const RunShot& s) { return pixelsIn(s, 216, 62, 424, 122, boxFace); };
    const RunShot before = shot("guilda-resposta", "antes"), box = shot("guilda-resposta", "caixa"),
                  after = shot("guilda-resposta", "depois");
    ASSERT_EQ(after.width, 640);
    EXPECT_LT(face(before), 1000);
    EXPECT_GT(face(box), 6000) << "the fruit's notice should show";
    EXPECT_LT(face(after), 1000) << "the guild's answer should close it";
}

// From the leftmost to the rightmost pixel of [x0, x1) x [y0, y1) that
// passes the test; 0 when none does.
int inkSpan(const RunShot& s, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& ink) {
    int left = s.width, right = -1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!s.is(x, y, ink)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return right < 0 ? 0 : right - left;
}

// The light green lines of the kills box and the span of one line.
bool killsText(int r, int g, int b) { return g > 200 && r > 150 && b > 150 && g > r + 20; }
int lineWidth(const RunShot& s, int top) { return inkSpan(s, 120, top, 520, top + 14, killsText); }

// On a storm keep map the round's kills box (head 93, kind 254) counts -1
// monsters: "Monstros abatidos: -1" is about as wide as "Jogadores
// abatidos: 5" below it, where ten digits of 4294967295 would be some sixty
// pixels more.
TEST_F(WindowDetailsOnSampleSet, TheStormKeepsKillsBoxShowsANegativeCountWithItsSign) {
    const std::string result = std::string("\x93\x01\xFE", 3) + padded("Eu", 10) + std::string(2, '\0') +
                               le32(0xFFFFFFFFu) + le32(7) + le32(5);
    const RunShot kills = shotOfRun("abates", "--size 640x480 --duration 120 --demo-map 18 --demo-monsters 0",
                                    "wait:1," + srvStep(result) + ",wait:0.5,shot:abates", "abates", 640);
    ASSERT_EQ(kills.width, 640);
    const int monsters = lineWidth(kills, 146), players = lineWidth(kills, 166);
    EXPECT_GT(players, 60);
    EXPECT_LT(std::abs(monsters - players), 20) << monsters << " against " << players;
}

// The registered guilds' list (C2 B4): count, then name (8 bytes), marks (4,
// high byte first) and two spare bytes each.
std::string guildList(int count) {
    std::string body = std::string("\xB4\x01\x00\x00\x00", 5) + static_cast<char>(count) + std::string(3, '\0');
    for (int i = 0; i < count; ++i) {
        body += padded("Guilda" + std::to_string(10 + i), 8) + std::string(3, '\0') + static_cast<char>(i) +
                std::string(2, '\0');
    }
    return body;
}

// A castle standing frame (B2 00) in phase 3, with the owner guild.
std::string standing() {
    std::string body(44, '\0');
    body[0] = '\xB2';
    body[2] = 1;
    body[3] = 3;
    body[4] = '\x07';
    body[5] = '\xEA';
    const std::string owner = "Corvos";
    for (size_t i = 0; i < owner.size(); ++i) body[22 + i] = owner[i];
    return body;
}

// The list's names in the guard's window, light on dark, in its rows.
bool listLetters(int r, int g, int b) { return r > 170 && g > 170 && b > 160; }

// The guard's list paged to its second page (Page Down), closed and opened
// again: the server now lists three guilds, and they show from the first
// row, where the second page would have shown none.
TEST_F(WindowDetailsOnSampleSet, TheSiegeGuardsListOpensAgainAtItsFirstGuild) {
    const std::string script = "wait:1,open:iface-classica," + srvStep(standing()) + ",wait:0.3,click:600:98,wait:0.2," +
                               srvWideStep(guildList(14)) + ",wait:0.3,tecla:pgdn,wait:0.2,shot:pagina2," +
                               "click:485:405,wait:0.3," + srvStep(standing()) + ",wait:0.3,click:600:98,wait:0.2," +
                               srvWideStep(guildList(3)) + ",wait:0.3,shot:reaberta";
    const test::ProgramRun run =
        runOnSampleSet("guarda-lista", "--size 640x480 --duration 120 --demo-monsters 0", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    const RunShot paged = shot("guarda-lista", "pagina2"), reopened = shot("guarda-lista", "reaberta");
    ASSERT_EQ(reopened.width, 640);
    // Rows at 125, 141 and 157 (16 apart), names from 470.
    EXPECT_GT(pixelsIn(paged, 470, 123, 600, 139, listLetters), 40) << "the second page's first row";
    for (const int row : {125, 141, 157}) {
        EXPECT_GT(pixelsIn(reopened, 470, row - 2, 600, row + 14, listLetters), 40) << "row at " << row;
    }
}

// The side frame of the chat box, a flat tan.
bool chatFrame(int r, int g, int b) { return r == 176 && g == 132 && b == 71; }

// The chat box's handle stands 4 units above the box's top (318 with the
// gothic bar): pressed on its top row (315) and dragged 100 units up, the
// box grows, its side frame now reaching well above where the box began.
TEST_F(WindowDetailsOnSampleSet, TheChatBoxGrowsFromTheTopRowOfItsHandle) {
    const test::ProgramRun run = runOnSampleSet(
        "chat-alca", "--size 640x480 --duration 120 --demo-monsters 0 --montar-sempre",
        "wait:1,shot:antes,mouse:437:315,wait:0.2,segura:1,wait:0.2,mouse:437:215,wait:0.3,solta:1,wait:0.3,"
        "mouse:100:100,wait:0.3,shot:depois");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const RunShot before = shot("chat-alca", "antes"), after = shot("chat-alca", "depois");
    ASSERT_EQ(after.width, 640);
    // Rows 250..310 of the box's left frame (3 pixels wide from 187).
    EXPECT_EQ(pixelsIn(before, 186, 250, 190, 310, chatFrame), 0);
    EXPECT_GT(pixelsIn(after, 186, 250, 190, 310, chatFrame), 120);
}

// The light blue letters of an information line of the overlay log.
bool infoLetters(int r, int g, int b) { return b > 170 && b > r + 80 && g > r + 20; }

// A controller plugged in shows its eight hints in a bar at the top (two
// rows, about 66 pixels high at 640x480): the line "Controle conectado." of
// the overlay log stands under the bar, readable, not beneath it.
TEST_F(WindowDetailsOnSampleSet, TheControllersHintsLeaveItsConnectedLineReadable) {
    const test::ProgramRun run =
        runOnSampleSet("controle-dicas", "--size 640x480 --duration 120 --demo-monsters 0 --montar-sempre",
                       "wait:1,pad:conectar,wait:0.5,shot:dicas");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("controle: conectado"), std::string::npos) << run.out;
    const RunShot hints = shot("controle-dicas", "dicas");
    ASSERT_EQ(hints.width, 640);
    EXPECT_GT(pixelsIn(hints, 0, 66, 110, 90, infoLetters), 30) << "the line under the bar";
}

// The fill of a switch's box in the settings window.
bool switchFill(int r, int g, int b) { return r > 140 && g > 100 && b < 80 && r > g + 30; }

// The video tab: "Modo" reads "Janela" with its box filled, as a switch
// that is on; set to full screen it reads "Tela cheia" with its box empty.
// "Sincronia vertical", off, stays empty throughout.
TEST_F(WindowDetailsOnSampleSet, TheWindowModesSwitchShowsItsState) {
    const test::ProgramRun run = runOnSampleSet(
        "modo-janela", "--size 640x480 --duration 120 --demo-monsters 0",
        "wait:1,open:configuracoes,open:aba-video,wait:0.3,shot:janela,pref:WindowMode:0,wait:0.3,shot:cheia");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    const RunShot window = shot("modo-janela", "janela"), full = shot("modo-janela", "cheia");
    ASSERT_EQ(full.width, 640);
    // The boxes of "Modo" (row at 180) and "Sincronia vertical" (232).
    EXPECT_GT(pixelsIn(window, 430, 172, 452, 190, switchFill), 20);
    EXPECT_EQ(pixelsIn(full, 430, 172, 452, 190, switchFill), 0);
    EXPECT_EQ(pixelsIn(window, 430, 224, 452, 242, switchFill), 0);
}

// A player whose preferences hold the "Alta" preset starts once with
// "--no-grass --texturas baixa" and steps "Predefinição" (its ">" at 577,
// 154) through "Personalizada" to "Baixa". Grass and textures already
// showed Baixa's values, yet the preset is saved with all its keys: the
// next plain start reads low textures, and its graphics tab shows grass off
// (the "Grama" box, row at 206, empty; "Sombras", row at 232, empty too).
TEST_F(WindowDetailsOnSampleSet, APresetChosenBesideCommandLineValuesIsSavedWhole) {
    const fs::path folder = runFolder("predefinicao");
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    const fs::path ini = folder / "ovira.ini";
    std::ofstream(ini) << "Qualidade=2\nGrama=1\nSombras=1\nTexturas=2\nBrilhoQualidade=2\nBrilhoOutros=1\n";
    // Not headless: only a run with a window saves what the panel changes.
    const auto savingRun = [&](const std::string& shots, const std::string& options, const std::string& script) {
        return test::runSampleBinary("--demo --sem-atualizar --client-data '" + (root->path() / "Data").string() +
                                         "' --tables '" + (root->path() / "tabelas").string() + "' --shots '" +
                                         (folder / shots).string() + "' --size 640x480 --config '" + ini.string() +
                                         "' --duration 60 --demo-monsters 0 " + options + " --auto '" + script + "'",
                                     "OVIRA_DT_FIXO=0.1");
    };
    const std::string graphics = "wait:1,open:configuracoes,open:aba-graficos,wait:0.3";
    const test::ProgramRun first = savingRun("primeira", "--no-grass --texturas baixa",
                                             graphics + ",click:577:154,wait:0.3,shot:personalizada,click:577:154,"
                                                        "wait:0.3,shot:baixa");
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_EQ(failedSteps(first.out), "") << first.out;
    EXPECT_NE(first.out.find("configuracoes: 640x480 janela, texturas baixa"), std::string::npos) << first.out;
    const test::ProgramRun next = savingRun("segunda", "", graphics + ",shot:depois");
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_EQ(failedSteps(next.out), "") << next.out;
    EXPECT_NE(next.out.find("configuracoes: 640x480 janela, texturas baixa"), std::string::npos) << next.out;
    const RunShot after = test::runShot(folder / "segunda", "depois");
    ASSERT_EQ(after.width, 640) << next.out;
    EXPECT_EQ(pixelsIn(after, 430, 198, 452, 214, switchFill), 0) << "grass is off under Baixa";
    EXPECT_EQ(pixelsIn(after, 430, 224, 452, 240, switchFill), 0) << "shadows are off under Baixa";
}

// The graphics tab with 4x antialiasing: its ">" (at 577, 258) offers the
// next count the card has (the start's line names its most, "(max N)"):
// 8x on a card of 8 or more, else round to "Desligado". Before, it offered
// 8x whatever the card, which then drew 4x behind the panel's back.
TEST_F(WindowDetailsOnSampleSet, TheAntialiasingRowOffersOnlyTheCardsSamples) {
    const test::ProgramRun run =
        runOnSampleSet("antisserrilhado", "--size 640x480 --duration 120 --demo-monsters 0 --antiserrilhado 4",
                       "wait:1,open:configuracoes,open:aba-graficos,wait:0.3,click:577:258,wait:0.3");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    std::smatch most;
    ASSERT_TRUE(std::regex_search(run.out, most, std::regex("antiserrilhado=\\d+ \\(max (\\d+)\\)"))) << run.out;
    const std::string next = std::stoi(most[1].str()) >= 8 ? "8" : "0";
    EXPECT_NE(run.out.find("configuracoes: Antiserrilhado=" + next + "\n"), std::string::npos) << run.out;
}

// The white letters of the pet window's tab labels.
bool tabLetters(int r, int g, int b) { return r + g + b > 450; }

// The pet window's tabs overlap at 320..324: "Zari Reduv" ends before it
// and "Mascote" begins after it, each with letters of its own.
TEST_F(WindowDetailsOnSampleSet, ThePetWindowsTabLabelsReadBothNamesApart) {
    const RunShot pet = shotOfRun("pet-abas", "--size 640x480 --duration 120 --demo-monsters 0",
                                  "wait:1,open:iface-classica,open:char,open:pet,wait:0.5,shot:pet", "pet", 640);
    ASSERT_EQ(pet.width, 640);
    EXPECT_GT(pixelsIn(pet, 276, 64, 320, 80, tabLetters), 40);
    EXPECT_GT(pixelsIn(pet, 324, 64, 369, 80, tabLetters), 40);
    EXPECT_EQ(pixelsIn(pet, 320, 64, 324, 80, tabLetters), 0) << "the labels meet over the overlap";
}

// The quest window's label (centred on 545 at the top) reads the word the
// text table gives the first tab, "Missão": its letters, light on the
// label's dark box, span what the same word spans on the tab below
// (highlighted, at 236), where the word written in the code, "Quest", did
// not.
TEST_F(WindowDetailsOnSampleSet, TheQuestWindowsLabelReadsTheTabsWord) {
    const RunShot quest = shotOfRun("missao-titulo", "--size 640x480 --duration 120 --demo-monsters 0",
                                    "wait:1,open:iface-classica,open:quest,wait:0.3,shot:missao", "missao", 640);
    ASSERT_EQ(quest.width, 640);
    const int label = inkSpan(quest, 520, 12, 570, 22, [](int r, int g, int b) { return r + g + b > 300; });
    const int tab = inkSpan(quest, 468, 236, 516, 246, [](int r, int, int b) { return r > 150 && r - b > 60; });
    EXPECT_GT(tab, 20);
    EXPECT_NEAR(label, tab, 1);
}

// The bar's light map title over the wing's dark face.
bool titleLetters(int r, int g, int b) { return r + g + b > 300; }

// At 1366x768 "Torre da Tormenta (130, 134)" is too wide for the title's
// box but not for the wing's free width: it is drawn whole, reaching left
// of the box, where a name cut to fit the box never goes.
TEST_F(WindowDetailsOnSampleSet, TheStormKeepsNameShowsWholeOnAWideBar) {
    const RunShot bar = shotOfRun("torre-titulo", "--size 1366x768 --duration 120 --demo-map 18 --demo-monsters 0",
                                  "wait:1,shot:titulo", "titulo", 1366);
    ASSERT_EQ(bar.width, 1366);
    // The title's row: 453..467 units, 725..747 pixels; its box begins at
    // 14 units (22 pixels), the wing's frame ends at 3 pixels.
    EXPECT_GT(pixelsIn(bar, 22, 725, 141, 748, titleLetters), 150);
    EXPECT_GT(pixelsIn(bar, 8, 725, 21, 748, titleLetters), 8) << "the title should reach left of its box";
}

// The right-hand windows' back is two pictures, its upper 256 units and the
// 177 below: at 1280x720 in the gothic look (shrunk by a tenth) they meet at
// y 345, across the shop's grid and the bag's. No line marks the joint: the
// rows around it in the grids keep the grids' dark face, with no brown of a
// frame in them.
TEST_F(WindowDetailsOnSampleSet, NoLineCrossesTheShopAndBagGridsWhereTheBackJoins) {
    const RunShot open = shotOfRun("grade-costura", "--size 1280x720 --interface gotica --duration 60 --demo-monsters 0",
                                   "wait:1,falar:Ferreira Ilda,wait:1,shot:loja", "loja", 1280);
    ASSERT_EQ(open.width, 1280);
    const auto frameBrown = [](int r, int g, int b) { return r > 45 && r - b > 12 && g - b > 5; };
    // The shop's grid (790..1000) and the bag's right part, clear of items.
    EXPECT_EQ(pixelsIn(open, 790, 330, 1000, 362, frameBrown), 0);
    EXPECT_EQ(pixelsIn(open, 1130, 330, 1255, 362, frameBrown), 0);
    // The side frames run on through the joint.
    EXPECT_EQ(pixelsIn(open, 1020, 330, 1022, 362, frameBrown), 64);
}

// The settings panel's "Restaurar" (the controller buttons' defaults) is a
// chosen-style button whose text is dark: its face is a light wood, so the
// word reads (at 1280x720 the button spans 378..610 x 486..512).
TEST_F(WindowDetailsOnSampleSet, TheRestoreButtonsDarkWordStandsOnALightFace) {
    const RunShot panel = shotOfRun("restaurar", "--size 1280x720 --duration 60 --demo-monsters 0",
                                    "wait:1,open:configuracoes,open:aba-botoes,wait:0.3,shot:botoes", "botoes", 1280);
    ASSERT_EQ(panel.width, 1280);
    const auto light = [](int r, int g, int b) { return r + g + b > 360; };
    const auto dark = [](int r, int g, int b) { return r + g + b < 120; };
    EXPECT_GT(pixelsIn(panel, 378, 486, 610, 512, light), 3000) << "the face";
    EXPECT_GT(pixelsIn(panel, 378, 486, 610, 512, dark), 300) << "the word on it";
}

// The glyphs of one colour (as "--despejo" writes it, AARRGGBB) in the
// frame written beside a shot: x0, y0, x1, y1 in pixels.
struct Glyph {
    int x0, y0, x1, y1;
};
std::vector<Glyph> glyphsOf(const std::string& frame, const std::string& colour) {
    std::vector<Glyph> found;
    std::istringstream lines(frame);
    for (std::string line; std::getline(lines, line);) {
        Glyph g{};
        char drawn[9] = {};
        if (std::sscanf(line.c_str(), "quad font %d %d %d %d %8s", &g.x0, &g.y0, &g.x1, &g.y1, drawn) != 5) continue;
        if (colour == drawn) found.push_back(g);
    }
    return found;
}

// The veteran's window (head 30, byte 12) comes while the shop's goods
// stand (the demo's shop, talked to first): the goods are the shop's, not
// the veteran's exchange, so its second tab takes the press (raised: 2
// units higher) and its close button sends the close request (C1 03 31) and
// takes the window away, with no "retire os itens" refusal.
TEST_F(WindowDetailsOnSampleSet, AVeteranOpenedOverAShopTakesItsTabsAndItsClose) {
    const test::ProgramRun run = runOnSampleSet(
        "veterano-sobre-loja", "--size 640x480 --duration 60 --demo-monsters 0 --interface classica --despejo",
        "wait:1,falar:10,wait:0.5,srv:C104300C00,wait:0.5,click:525:57,wait:0.4,shot:aba,click:487:407,wait:0.5,"
        "shot:fechado");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(failedSteps(run.out), "") << run.out;
    const fs::path folder = runFolder("veterano-sobre-loja");
    const std::string tab = test::runShotText(folder, "aba"), closed = test::runShotText(folder, "fechado");
    ASSERT_FALSE(tab.empty());
    EXPECT_NE(tab.find("quad ptex:Interface/win_button.tga 505 48 545 66 "), std::string::npos)
        << "the second tab raised";
    EXPECT_NE(tab.find("quad ptex:Interface/win_button.tga 465 50 505 66 "), std::string::npos)
        << "the first tab down";
    EXPECT_EQ(closed.find("quad ptex:Interface/win_button.tga "), std::string::npos) << "the window closed";
    EXPECT_NE(test::readFile(folder / "rastro.json").find(" c10331\""), std::string::npos) << "its close request";
}

// The agreement window of the split server's NPC (head 30, byte 5): its
// label "Concordo com o acordo acima" is wider than the room right of its
// box; it wraps there into two lines, none of them past the terms' right
// end (630 units; the screen ends at 640), in either look.
TEST_F(WindowDetailsOnSampleSet, TheAgreementsLabelWrapsInsideItsPanel) {
    for (const char* look : {"classica", "gotica"}) {
        SCOPED_TRACE(look);
        const std::string name = std::string("acordo-") + look;
        const test::ProgramRun run =
            runOnSampleSet(name, std::string("--size 640x480 --duration 60 --demo-monsters 0 --despejo --interface ") + look,
                           "wait:1,srv:C104300500,wait:0.5,shot:acordo");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const std::vector<Glyph> label = glyphsOf(test::runShotText(runFolder(name), "acordo"), "FF67BFDF");
        ASSERT_FALSE(label.empty());
        // No descenders: a line's glyphs end on its row (round letters a
        // pixel lower), the lines more than 5 pixels apart.
        std::set<int> bottoms;
        for (const Glyph& g : label) {
            EXPECT_LE(g.x1, 631) << g.x0;
            bottoms.insert(g.y1);
        }
        int lines = 1;
        for (auto it = std::next(bottoms.begin()); it != bottoms.end(); ++it) lines += *it - *std::prev(it) > 5 ? 1 : 0;
        EXPECT_EQ(lines, 2);
    }
}

// The warp list with a server whose level cap (capability tag 4, answer F8)
// is 50: the sample list's destination of level 250 is above it, and the
// note under the rows says so. The window is one column (190 units): the
// note wraps inside it, every glyph between its edges, on rows of its own
// between the last destination and "Fechar".
TEST_F(WindowDetailsOnSampleSet, TheTeleportListsServerLevelNoteWrapsInsideTheWindow) {
    const test::ProgramRun run = runOnSampleSet(
        "teleporte-nota", "--size 640x480 --duration 60 --demo-monsters 0 --interface classica --despejo",
        "wait:1,srv:C116F80000000000010000000104320000000000000000,aperta:enter,digita:/move,aperta:enter,wait:1,"
        "shot:lista");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string frame = test::runShotText(runFolder("teleporte-nota"), "lista");
    std::vector<Glyph> note = glyphsOf(frame, "FFFFB27F");
    std::erase_if(note, [](const Glyph& g) { return g.y0 < 38; });  // the column heads
    ASSERT_FALSE(note.empty()) << run.out;
    int top = note.front().y0, lowest = 0;
    for (const Glyph& g : note) top = std::min(top, g.y0);
    std::set<int> rows;  // 14 pixels apart
    for (const Glyph& g : note) {
        EXPECT_GE(g.x0, 1);
        EXPECT_LE(g.x1, 191);
        rows.insert((g.y0 - top + 7) / 14);
        lowest = std::max(lowest, g.y0);
    }
    EXPECT_GE(rows.size(), 2u) << "the note in more than one line";
    // "Fechar", the window's lowest white text, stays under the note.
    int closeTop = 0;
    for (const Glyph& g : glyphsOf(frame, "FFFFFFFF")) {
        if (g.x1 <= 191 && g.y0 < 200) closeTop = std::max(closeTop, g.y0);
    }
    EXPECT_GT(closeTop, lowest + 7);
}

}  // namespace
}  // namespace ovira
