// The character creation panel on the sample set, pressed where a player
// presses it: the class arrows stop at the last class the server creates;
// the screen's side pieces join with no line across them. The list's
// figure wears what the world's wears: the gear's glow, the armour's cape,
// the bright mesh of a staff that takes its light from its bearer, and the
// gear the hero changed in the world.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "frame_text.h"
#include "sample_set.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class SelectScreenOnSampleSet : public test::SampleSetSuite {
protected:
    // The demo's account on its connect server, stopping at the character
    // list, driven by the screen script alone (which ends the run; its
    // "ate" step's own limit stops one that never reaches the list), with
    // shots, trace and run log in the folder of that name.
    static test::ProgramRun runScreens(const std::string& name, const std::string& extra, const std::string& screens,
                                       const std::string& environment) {
        const fs::path shots = runFolder(name);
        std::error_code ec;
        fs::remove_all(shots, ec);
        fs::create_directories(shots, ec);
        const std::string args = "--demo --sem-atualizar --headless --client-data '" +
                                 (root->path() / "Data").string() + "' --tables '" +
                                 (root->path() / "tabelas").string() + "' --shots '" + shots.string() + "' --trace '" +
                                 (shots / "rastro.json").string() + "' --log '" + (shots / "diario.jsonl").string() +
                                 "' --size 640x480 --account demo --password demo --pick-char " + extra + " --tela '" +
                                 screens + "'";
        return test::runSampleBinary(args, environment);
    }
};

// The demo's character list allows classes below 5. From the panel's
// first class (Cavaleiro, 1) four presses on the next arrow reach Lorde (4)
// with three clicks and then the error sound; the panel names Lorde under
// the covered arrow, and OK sends the creation request with class code
// 0x40 (4 x 16).
TEST_F(SelectScreenOnSampleSet, TheClassArrowStopsAtTheLastClassTheServerCreates) {
    const fs::path shots = runFolder("classes");
    const std::string next = "clique:368:278,espera:0.3,";
    const std::string screens = "ate:personagens,espera:1,clique:320:150,espera:1.5," + next + next + next + next +
                                "foto:classe,texto:Novato,clique:352:300,espera:0.5,fim";
    const test::ProgramRun run = runScreens("classes", "", screens, "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;

    // C1 0F F3 01, the name in 10 bytes, the class code.
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_NE(traced.find("c10ff3014e6f7661746f0000000040"), std::string::npos) << "Lorde's code";
    EXPECT_EQ(traced.find("c10ff3014e6f7661746f0000000050"), std::string::npos) << "no class above the limit";

    // The open panel's sounds (a click and the slide), then the arrows.
    std::vector<std::string> heard = test::loggedFiles(shots / "diario.jsonl", "som");
    ASSERT_GE(heard.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 3, heard.begin() + 7),
              (std::vector<std::string>{"Sound/iButtonClick.wav", "Sound/iButtonClick.wav", "Sound/iButtonClick.wav",
                                        "Sound/iButtonError.wav"}));

    const test::RunShot shot = test::runShot(shots, "classe");
    ASSERT_EQ(shot.width, 640) << run.out;
    const auto dark = [](int r, int g, int b) { return r + g + b < 30; };
    EXPECT_GT(test::pixelsIn(shot, 360, 269, 377, 287, dark), 250) << "the next arrow covered";
    // "Lorde" centred on x 320 reaches beyond a lone "?" on both sides.
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    EXPECT_GT(test::pixelsIn(shot, 300, 274, 314, 290, light), 5) << "the class name's left";
    EXPECT_GT(test::pixelsIn(shot, 326, 274, 340, 290, light), 5) << "the class name's right";
    // The side pieces, one above the other, meet at y 259 with no frame line
    // across them.
    const auto bronze = [](int r, int g, int b) { return r > 120 && g > 90 && r - b > 60; };
    EXPECT_EQ(test::pixelsIn(shot, 10, 250, 96, 268, bronze), 0) << "the left pieces' joint";
    EXPECT_EQ(test::pixelsIn(shot, 545, 250, 631, 268, bronze), 0) << "the right pieces' joint";
}

// A name with an accented capital ("Águia") passes the name check and goes
// out as typed, UTF-8, like "José": the legacy pair ranges once refused C3 81
// and so every capital with an accent.
TEST_F(SelectScreenOnSampleSet, ANameWithAnAccentedCapitalIsCreated) {
    const fs::path shots = runFolder("nome-acento");
    const test::ProgramRun run = runScreens(
        "nome-acento", "",
        "ate:personagens,espera:1,clique:320:150,espera:1.5,texto:\xC3\x81guia,clique:352:300,espera:0.5,fim",
        "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;
    // C1 0F F3 01, "Águia" in 10 bytes, Cavaleiro's code.
    EXPECT_NE(test::readFile(shots / "rastro.json").find("c10ff301c381677569610000000010"), std::string::npos);
}

// A server whose list allows only the first class ("--demo-classes 1"): the
// panel opens on Mago (0), not on Cavaleiro, with both arrows covered, and
// OK asks for class 0.
TEST_F(SelectScreenOnSampleSet, ThePanelOpensOnAClassTheServerCreates) {
    const fs::path shots = runFolder("classe-unica");
    const test::ProgramRun run = runScreens(
        "classe-unica", "--demo-classes 1",
        "ate:personagens,espera:1,clique:320:150,espera:1.5,foto:classe,texto:Novato,clique:352:300,espera:0.5,fim",
        "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;

    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_NE(traced.find("c10ff3014e6f7661746f0000000000"), std::string::npos) << "Mago's code";
    EXPECT_EQ(traced.find("c10ff3014e6f7661746f0000000010"), std::string::npos) << "no Cavaleiro";

    const test::RunShot shot = test::runShot(shots, "classe");
    ASSERT_EQ(shot.width, 640) << run.out;
    const auto dark = [](int r, int g, int b) { return r + g + b < 30; };
    EXPECT_GT(test::pixelsIn(shot, 263, 269, 280, 287, dark), 250) << "the previous arrow covered";
    EXPECT_GT(test::pixelsIn(shot, 360, 269, 377, 287, dark), 250) << "the next arrow covered";
}

// The hero's +13 jerkin and trousers glow gold on the character list at the
// run's glow quality from the very first list, as they do after a visit to
// the world (the menu's "Escolher personagem" leads back): the same pieces
// drawn at glow quality 0 stay their plain green. Before, the first list
// drew the gear plain until a world frame had set the quality.
TEST_F(SelectScreenOnSampleSet, TheFirstCharacterListShowsTheGearGlowingAsAfterTheWorld) {
    // The figure is chosen before each shot, so both show it lit alike.
    const std::string screens =
        "ate:personagens,espera:1,clique:280:320,espera:0.5,foto:primeira,clique:280:320,clique:280:320,"
        "ate:mundo,espera:1,tecla:esc,espera:0.5,clique:320:130,ate:personagens,espera:1,clique:280:320,"
        "espera:0.5,foto:segunda,fim";
    const std::string gear = "--demo-equip 3:256:13,4:288:13 --brilho-armas original --pick-char --size 640x480 ";
    std::future<test::ProgramRun> glowing = std::async(std::launch::async, [&] {
        return runOnSampleSet("brilho-na-lista", gear + "--tela '" + screens + "'", "");
    });
    const test::ProgramRun plain =
        runOnSampleSet("brilho-na-lista-0", gear + "--glow-quality 0 --tela '" + screens + "'", "");
    const test::ProgramRun run = glowing.get();
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_EQ(plain.exitCode, 0) << plain.out << plain.err;
    const auto gold = [](int r, int g, int b) { return r > 170 && g > 120 && b < 90 && r - b > 100; };
    for (const char* shot : {"primeira", "segunda"}) {
        const test::RunShot lit = test::runShot(runFolder("brilho-na-lista"), shot);
        const test::RunShot dull = test::runShot(runFolder("brilho-na-lista-0"), shot);
        ASSERT_EQ(lit.width, 640) << shot << run.out;
        ASSERT_EQ(dull.width, 640) << shot << plain.out;
        // The figure stands left of the middle.
        const int glow = test::pixelsIn(lit, 240, 250, 320, 400, gold);
        const int none = test::pixelsIn(dull, 240, 250, 320, 400, gold);
        EXPECT_GT(glow, 2 * none + 150) << shot << ": the +13 pieces glow gold";
    }
}

// Touch play on the character list: Escape opens the game menu, "Opções"
// (its third row) the settings panel, and the "Toque" tab shows "Caça
// automática e controles" with its reason where the button would be; a
// press there opens no hunt panel, which stands over the world only.
// Before, the press opened the panel, which was
// never drawn there and was closed again the next frame.
TEST_F(SelectScreenOnSampleSet, TheTouchHuntPanelRowOnTheCharacterListOpensNothing) {
    const std::string screens = "ate:personagens,espera:1,tecla:esc,espera:0.3,clique:320:130,espera:0.3,"
                                "clique:274:122,espera:0.3,foto:toque,clique:500:193,espera:0.5,foto:depois,fim";
    const test::ProgramRun run =
        runScreens("toque-caca-personagens", "--toque --despejo", screens, "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;
    EXPECT_EQ(test::countOf(run.out, "caca: painel aberto"), 0u) << run.out;
    EXPECT_EQ(test::countOf(run.out, "toque: pain\xC3\xA9is fechados fora do mundo"), 0u) << run.out;
    // The reason's letters, in the colour of the panel's notes, which no
    // other row of the tab uses.
    size_t noteGlyphs = 0;
    std::istringstream frame(test::runShotText(runFolder("toque-caca-personagens"), "toque"));
    for (std::string line; std::getline(frame, line);) {
        if (line.starts_with("quad font ") && line.ends_with(" FF7D8C96")) ++noteGlyphs;
    }
    EXPECT_GT(noteGlyphs, 10u) << "the row says why";
}

// The hero's canvas jacket carries the cloth table's slate cape, and the
// list's figure wears it as the world's does: against the same hero in the
// raw-hide jerkin (the same cut, no cloth row), the canvas run's shot has
// the cape's slate behind the figure where the other shows the starry sky.
// Before, the list's figure took only the class's own pieces and stood
// there without its cape.
TEST_F(SelectScreenOnSampleSet, TheListsFigureWearsTheArmoursCape) {
    const std::string screens = "ate:personagens,espera:1,clique:280:320,espera:0.5,foto:lista,fim";
    std::future<test::ProgramRun> leather = std::async(std::launch::async, [&] {
        return runScreens("capa-lista-couro", "--demo-equip 3:257", screens, "OVIRA_DT_FIXO=0.1");
    });
    const test::ProgramRun canvas = runScreens("capa-lista", "", screens, "OVIRA_DT_FIXO=0.1");
    const test::ProgramRun plain = leather.get();
    ASSERT_EQ(canvas.exitCode, 0) << canvas.out << canvas.err;
    ASSERT_EQ(plain.exitCode, 0) << plain.out << plain.err;
    const test::RunShot caped = test::runShot(runFolder("capa-lista"), "lista");
    const test::RunShot bare = test::runShot(runFolder("capa-lista-couro"), "lista");
    ASSERT_EQ(caped.width, 640) << canvas.out;
    ASSERT_EQ(bare.width, 640) << plain.out;
    // The figure stands left of the middle; its body is gold or brown, never
    // slate, so only the cape is slate in one shot and not in the other.
    EXPECT_GT(test::changedPixelsIn(caped, bare, 220, 240, 340, 400, test::capeSlate), 50) << "the cape on the list";
}

// The list's figure wears what the hero wore when he left the world. The
// first list shows him in the canvas jacket with its slate cape; in the
// world he picks the raw-hide jerkin off the ground, drops the jacket and
// wears the jerkin, then goes back to the list, where the figure wears the
// jerkin and no cape. Before, the list's row came from the run's start
// gear: the second list showed the jacket again.
TEST_F(SelectScreenOnSampleSet, TheListAfterTheWorldWearsWhatTheHeroWearsNow) {
    const std::string screens =
        "ate:personagens,espera:1,clique:280:320,espera:0.5,foto:lista1,tecla:enter,ate:mundo,ate:personagens,"
        "espera:1,clique:280:320,espera:0.5,foto:lista2,fim";
    const std::string world = "wait:2,loot,drop:256:5,equip:257:3,wait:1,item:3:257,pkt:C104F10201,wait:8";
    const test::ProgramRun run = runScreens("lista-troca", "--duration 40 --demo-chao 0:257 --auto '" + world + "'",
                                            screens, "OVIRA_DT_FIXO=0.1");
    // The screen script ends the run while the world's script, paused
    // outside the world, still waits: its verdict is the screens'.
    ASSERT_NE((run.out + run.err).find("tela: roteiro ok"), std::string::npos) << run.out << run.err;
    EXPECT_EQ((run.out + run.err).find("-> FAILED"), std::string::npos) << run.out;
    // The rows' looks: class 1, the blade and the buckler, then the helm's
    // and the armour's indexes, 0 and 0 (the jacket), then 0 and 1 (the jerkin).
    const std::string trace = test::readFile(runFolder("lista-troca") / "rastro.json");
    EXPECT_NE(trace.find("c124f300"), std::string::npos) << "no list was traced";
    EXPECT_NE(trace.find("2003c000000f"), std::string::npos) << "the first list wears the jacket";
    EXPECT_NE(trace.find("2003c001000f"), std::string::npos) << "the second list wears the jerkin";
    const test::RunShot first = test::runShot(runFolder("lista-troca"), "lista1");
    const test::RunShot second = test::runShot(runFolder("lista-troca"), "lista2");
    ASSERT_EQ(first.width, 640) << run.out;
    ASSERT_EQ(second.width, 640) << run.out;
    EXPECT_GT(test::changedPixelsIn(first, second, 220, 240, 340, 400, test::capeSlate), 50)
        << "the cape should be gone with the jacket";
}

// The staff of model 672 in the hero's hand shows its pink globe on the
// character list at half light, as its icon and its model on the ground
// show it (in the world the globe flickers around that light). Before, the
// list gave the globe no light at all: drawn additively, it was not there.
TEST_F(SelectScreenOnSampleSet, TheStaffsGlobeShinesOnTheListAsItsIconShows) {
    const std::string screens = "ate:personagens,espera:1,clique:280:320,espera:0.5,foto:lista,fim";
    const test::ProgramRun run = runScreens("globo-lista", "--demo-equip 0:167", screens, "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot shot = test::runShot(runFolder("globo-lista"), "lista");
    ASSERT_EQ(shot.width, 640) << run.out;
    // Half the globe's pink added to the night: red well above green, some
    // blue. The gold figure, its blue glow and the sky are none of these.
    const auto pink = [](int r, int g, int b) { return r >= 100 && r > 2 * g && b >= 40; };
    EXPECT_GT(test::pixelsIn(shot, 200, 160, 360, 400, pink), 30) << "the globe by the figure";
}

// The hero in a full set of +9 (helm, armour, trousers, gloves and boots of
// one kind) shines on the character list as in the world: the glows on
// both arms brighten the figure beside the same set at +8, which has no
// shine. Before, the list drew the full set as dull as the +8 one.
TEST_F(SelectScreenOnSampleSet, AFullSetOfNineShinesOnTheCharacterList) {
    const std::string screens = "ate:personagens,espera:1,clique:280:320,espera:0.5,foto:lista,fim";
    const auto gear = [](int level) {
        std::string list;
        for (const int code : {224, 256, 288, 320, 352}) {
            list += (list.empty() ? "" : ",") + std::to_string(code / 32 - 5) + ":" + std::to_string(code) + ":" +
                    std::to_string(level);
        }
        return "--demo-equip " + list + " --pick-char --size 640x480 ";
    };
    std::future<test::ProgramRun> shining = std::async(std::launch::async, [&] {
        return runOnSampleSet("conjunto-9", gear(9) + "--tela '" + screens + "'", "");
    });
    const test::ProgramRun dull = runOnSampleSet("conjunto-8", gear(8) + "--tela '" + screens + "'", "");
    const test::ProgramRun run = shining.get();
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_EQ(dull.exitCode, 0) << dull.out << dull.err;
    const test::RunShot lit = test::runShot(runFolder("conjunto-9"), "lista");
    const test::RunShot plain = test::runShot(runFolder("conjunto-8"), "lista");
    ASSERT_EQ(lit.width, 640) << run.out;
    ASSERT_EQ(plain.width, 640) << dull.out;
    // The figure stands left of the middle.
    const int changed = test::changedPixelsIn(lit, plain, 200, 220, 360, 420);
    EXPECT_GT(changed, 200) << "the shine on the arms";
}

// The select bar's pieces of a shot's frame as text: each sprite's line
// ("quad KEY x0 y0 x1 y1 u0 v0 u1 v1 COLOUR"), its top and its colour.
struct BarPiece {
    bool drawn = false;
    int top = 0;
    std::string colour;
};
BarPiece barPiece(const fs::path& folder, const std::string& shot, const std::string& file) {
    const std::vector<std::string> lines = test::dumpLines(folder, shot, "quad ptex:Logo/" + file + " ");
    BarPiece piece;
    if (lines.size() != 1) return piece;
    std::istringstream in(lines[0]);
    std::string word, key, x0, last;
    in >> word >> key >> x0 >> piece.top;
    while (in >> word) last = word;
    piece.drawn = true;
    piece.colour = last;
    return piece;
}

// A figure pressed while the create bar slides in on arrival: the bar goes
// on to its rest (top at 34) as it does without the press. Before, the
// press stopped it where it was, cut by the top of the screen.
TEST_F(SelectScreenOnSampleSet, AFigurePressedEarlyLeavesTheCreateBarAtItsRest) {
    const fs::path shots = runFolder("barra-cedo");
    const test::ProgramRun run = runScreens("barra-cedo", "--despejo",
                                            "ate:personagens,clique:280:320,espera:1.5,foto:cedo,fim",
                                            "OVIRA_DT_FIXO=0.04");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const BarPiece bar = barPiece(shots, "cedo", "New_Character201.tga");
    ASSERT_TRUE(bar.drawn) << run.out;
    EXPECT_EQ(bar.top, 34) << "the bar at rest";
    EXPECT_EQ(barPiece(shots, "cedo", "Ok01.tga").colour, "FFFFFFFF") << "the figure selected";
}

// The server's answers play where the demo has none: the list holds four
// characters (slot 0 replaced by one that may be deleted), the player makes
// a fifth whose answer comes while the panel slides out, which hides the
// create bar; then deletes the first. The bar comes back, white, with its
// sound; Delete and OK grey out with the deleted character's selection.
TEST_F(SelectScreenOnSampleSet, ADeletionAfterTheFifthCharacterBringsTheBarBackAndEndsTheSelection) {
    const fs::path shots = runFolder("quinto-e-apagado");
    const auto created = [](int slot, const std::string& name) {
        return "srv:C113F30101" + test::hexOf(test::padded(name, 10)) + test::hexOf(std::string(1, char(slot))) +
               "000020,";
    };
    const std::string screens = "ate:personagens,espera:0.5," + created(0, "Alfa") + created(1, "Bravo") +
                                created(2, "Carvalho") + created(3, "Duna") +
                                "espera:1,clique:320:150,espera:1,texto:Quinta,clique:352:300," + created(4, "Quinta") +
                                "espera:1.5,foto:cinco,clique:280:320,espera:1,clique:150:155,espera:0.3,"
                                "texto:1234567,clique:340:108,espera:0.3,srv:C105F30201,espera:1.5,foto:apagado,fim";
    const test::ProgramRun run =
        runScreens("quinto-e-apagado", "--despejo", screens, "OVIRA_DT_FIXO=0.04 OVIRA_LOG_SONS=1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;

    // Asked for and deleted: the fifth character's name, the first's.
    EXPECT_TRUE(test::traceSent(shots / "rastro.json", "F301" + test::hexOf("Quinta"))) << "the creation request";
    EXPECT_TRUE(test::traceSent(shots / "rastro.json", "F302" + test::hexOf("Alfa"))) << "the deletion request";

    const BarPiece hidden = barPiece(shots, "cinco", "New_Character201.tga");
    ASSERT_TRUE(hidden.drawn) << run.out;
    EXPECT_LT(hidden.top, -300) << "five characters: the bar hidden";
    const BarPiece bar = barPiece(shots, "apagado", "New_Character201.tga");
    EXPECT_EQ(bar.top, 34) << "four characters: the bar back at its rest";
    EXPECT_EQ(bar.colour, "FFFFFFFF");
    EXPECT_EQ(barPiece(shots, "apagado", "Delete01.tga").colour, "FF808080") << "no selection left";
    EXPECT_EQ(barPiece(shots, "apagado", "Ok01.tga").colour, "FF808080") << "no selection left";

    // The bar's slide sound is the last sound: after the deletion's click.
    const std::vector<std::string> heard = test::loggedFiles(shots / "diario.jsonl", "som");
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.back(), "Sound/iButtonMove.wav");
}

}  // namespace
}  // namespace ovira
