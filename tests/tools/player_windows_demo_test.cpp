// The windows that act on other players and on the hero's pets, in demo
// runs on the sample set with the classic look (one with the gothic): the
// command window's name at the pointer and the player its command goes to,
// the party column's rows that aim a party skill, the pet requests of the
// character window and of a pet's box. Every frame is built, so that the
// interface follows the scripted pointer.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

class PlayerWindowsOnSampleSet : public test::SampleSetSuite {
protected:
    static test::ProgramRun run(const std::string& name, const std::string& script, const std::string& extra = "") {
        return runOnSampleSet(name, "--interface classica --montar-sempre --size 640x480 --duration 60 " + extra,
                              script);
    }
    static std::string traceOf(const std::string& name) { return test::readFile(runFolder(name) / "rastro.json"); }
};

bool white(int r, int g, int b) { return r > 180 && g > 180 && b > 180; }
// The name's red for a player the command cannot reach (0xFF3333FF).
bool red(int r, int g, int b) { return r > 180 && g < 110 && b < 110; }
// The gold of the target's name under the window's title (0xFF67BFDF).
bool gold(int r, int g, int b) { return r > 180 && g > 150 && g < 220 && b < 140; }

// A showcase player ("Vitrine0", id 0x300) one tile beside the hero. With
// the command window open and no command chosen, the pointer on him
// carries his name in white: he is within reach. The party row chosen, a
// right press on him invites him (C1 05 40 03 00); a right press on the
// ground away from him is the world's: no second invitation, and the
// chosen skill (41, on key 1) is cast (1E 29). Over the ground the pointer
// names nobody, nor does the window's title line.
TEST_F(PlayerWindowsOnSampleSet, TheCommandGoesToThePlayerUnderThePointer) {
    const std::string script =
        "wait:1,atalho:0:1,aperta:1,outro:1:0:0:0,wait:0.5,tecla:comandos,alvo:Vitrine0,wait:0.5,shot:perto,"
        "click:545:147,wait:0.3,alvo:Vitrine0,wait:0.3,botao:3,wait:0.5,mouse:80:300,wait:0.3,botao:3,wait:1,"
        "shot:chao";
    const test::ProgramRun result = run("comando-alvo", script, "--demo-skills 41");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    const std::string traced = traceOf("comando-alvo");
    EXPECT_EQ(test::countOf(traced, "c105400300"), 1u) << "one invitation, for the press on the player";
    EXPECT_NE(traced.find("c10c1e29"), std::string::npos) << "the press on the ground casts the skill";

    const test::RunShot near = test::runShot(runFolder("comando-alvo"), "perto");
    const test::RunShot ground = test::runShot(runFolder("comando-alvo"), "chao");
    ASSERT_EQ(near.width, 640) << result.out;
    ASSERT_EQ(ground.width, 640) << result.out;
    // Beside the pointer on the player (about 360, 200), in the mark's box.
    EXPECT_GT(test::pixelsIn(near, 395, 210, 460, 230, white), 8) << "his name in white";
    EXPECT_EQ(test::pixelsIn(near, 395, 210, 460, 230, red), 0) << "no red: he is within reach";
    EXPECT_GT(test::pixelsIn(near, 500, 42, 590, 58, gold), 10) << "his name under the window's title";
    // Over the ground (80, 300) nobody is named.
    EXPECT_EQ(test::pixelsIn(ground, 85, 300, 215, 340, white), 0) << "no name at the pointer";
    EXPECT_EQ(test::pixelsIn(ground, 85, 300, 215, 340, red), 0) << "no name at the pointer";
    EXPECT_EQ(test::pixelsIn(ground, 500, 42, 590, 58, gold), 0) << "no name under the title";
}

// The gothic look shrinks the command window's group towards the right:
// the pointer on Vitrine0 just above the chat box (about 320, 295) lies on
// the world, though its point in the window's own frame falls on the chat
// box's rectangle. The mark and his name are drawn at the pointer, and the
// right press invites him.
TEST_F(PlayerWindowsOnSampleSet, TheGothicCommandWindowMarksThePlayerAboveTheChatBox) {
    const std::string script =
        "wait:1,outro:2:-2:0:0,wait:0.5,tecla:comandos,click:554:132,wait:6,alvo:Vitrine0,wait:0.5,shot:marca,"
        "botao:3,wait:0.5";
    const test::ProgramRun result =
        runOnSampleSet("comando-gotica", "--interface gotica --montar-sempre --size 640x480 --duration 60 "
                                         "--demo-monsters 0 --despejo",
                       script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    EXPECT_EQ(test::countOf(traceOf("comando-gotica"), "c105400300"), 1u) << "the invitation";
    const std::string frame = test::runShotText(runFolder("comando-gotica"), "marca");
    ASSERT_FALSE(frame.empty()) << result.out;
    EXPECT_EQ(test::countOf(frame, "Interface/CursorID_Wnd"), 1u) << "the mark at the pointer";
}

// The party of the hero and Vitrine0 (head 42), the elf hero (class 2)
// with her party heal (26) on key 1. Closed, the party window leaves its
// column of member boxes beside the right edge, and a right press on
// Vitrine0's box (the second, 24..43) heals him (19 1A 03 00). Open, the
// window hides the column; a right press on the strip beside the window
// where the box would stand is the world's, and the heal goes to the hero
// herself (19 1A 19 03), never to Vitrine0.
TEST_F(PlayerWindowsOnSampleSet, TheHiddenPartyColumnAimsNoPartySkill) {
    std::string party = std::string("\x42\x01\x02", 3);
    for (const auto& [name, x] : {std::pair<std::string, int>{"DemoKnight", 130}, {"Vitrine0", 131}}) {
        party += test::padded(name, 10) + std::string("\x00\x00", 2) + static_cast<char>(x) + static_cast<char>(134) +
                 std::string(2, '\0') + std::string("\x64\x00\x00\x00\x64\x00\x00\x00", 8);
    }
    const std::string start = "wait:1,atalho:0:1,aperta:1,outro:1:0:0:0,wait:0.5," + test::srvStep(party) + ",wait:0.5,";
    struct Case {
        const char* name;
        const char* steps;
        const char* cast;    // the heal that goes out
        const char* absent;  // the one that must not
    };
    const Case cases[] = {
        {"coluna", "mouse:620:30,wait:0.5,botao:3,wait:1", "c106191a0300", "c106191a1903"},
        {"coluna-escondida", "tecla:party,wait:0.5,mouse:430:30,wait:0.5,botao:3,wait:1", "c106191a1903",
         "c106191a0300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProgramRun result = run(c.name, start + c.steps, "--demo-hero 2 --demo-skills 26 --demo-monsters 0");
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
        const std::string traced = traceOf(c.name);
        EXPECT_NE(traced.find(c.cast), std::string::npos) << traced;
        EXPECT_EQ(traced.find(c.absent), std::string::npos) << traced;
    }
}

// The game asks for the worn horse (C1 06 A9 01 00 08) as the world is
// entered, and the character window asks once more, however often it
// opens; the pet window asks for the raven and the horse, and its close
// lets the character window ask for the horse again.
TEST_F(PlayerWindowsOnSampleSet, TheHorseIsAskedForOnceUntilThePetWindowCloses) {
    const std::string toggle = "tecla:personagem,wait:0.3,tecla:personagem,wait:0.3,";
    const std::string script = "wait:1," + toggle + toggle + toggle +
                               "tecla:personagem,wait:0.3,click:545:405,wait:0.3,click:545:405,wait:0.5";
    const test::ProgramRun result = run("cavalo-uma-vez", script, "--demo-equip 8:420:0");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    const std::string traced = traceOf("cavalo-uma-vez");
    const size_t raven = traced.find("c106a9000001");
    ASSERT_NE(raven, std::string::npos) << "the pet window asks for the raven";
    EXPECT_EQ(test::countOf(traced.substr(0, raven), "c106a9010008"), 2u) << "the entry's and the character window's one request";
    EXPECT_EQ(test::countOf(traced.substr(raven), "c106a9010008"), 2u) << "the pet window's, then again after it";
}

// A return to the character list (the logout request, kind 1) and the
// character picked again: the entry and the character window ask for the
// horse again, as on the first entry. Before, the request stayed made for the whole
// run, and the new world's horse was never asked for.
TEST_F(PlayerWindowsOnSampleSet, TheHorseIsAskedForAgainAfterAReturnToTheCharacterList) {
    const std::string script = "wait:1,tecla:personagem,wait:0.5,tecla:personagem,wait:0.3,pkt:C104F10201,wait:2,"
                               "tecla:personagem,wait:0.5";
    const test::ProgramRun result = run("cavalo-de-novo", script, "--demo-equip 8:420:0");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    const std::string traced = traceOf("cavalo-de-novo");
    const size_t back = traced.find("\"E c105f10201\"");
    ASSERT_NE(back, std::string::npos) << "the way back to the character list";
    EXPECT_EQ(test::countOf(traced.substr(0, back), "c106a9010008"), 2u) << "the first world's requests";
    EXPECT_EQ(test::countOf(traced.substr(back), "c106a9010008"), 2u) << "the next world's";
}

// A horse in the first bag cell under the pointer: its box asks for its
// record (C1 06 A9 01 00 0C) and shows nothing until the answer (a
// hand-made A9, level 5) comes; after a return to the character list the
// same horse in the same cell is asked for again. Before, the box showed
// the record on hand at once (the other horse's, or the emptied one), and
// the new world's horse was never asked for.
TEST_F(PlayerWindowsOnSampleSet, AHorsesBoxWaitsForItsRecordInEachWorld) {
    const std::string hover = "tecla:inventario,wait:0.5,mouse:300:300,wait:0.3,shot:antes,mouse:475:210,wait:0.8,";
    const std::string script = "wait:1," + hover + "shot:esperando,srv:C100A901000C050064000000,wait:0.5,"
                               "shot:resposta,mouse:300:300,pkt:C104F10201,wait:2," + hover + "shot:de-novo";
    const test::ProgramRun result = run("cavalo-na-bolsa", script, "--demo-equip 12:420:0");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    const std::string traced = traceOf("cavalo-na-bolsa");
    EXPECT_EQ(test::countOf(traced, "c106a901000c"), 2u) << "once in each world";

    const test::RunShot away = test::runShot(runFolder("cavalo-na-bolsa"), "antes");
    const test::RunShot waiting = test::runShot(runFolder("cavalo-na-bolsa"), "esperando");
    const test::RunShot answered = test::runShot(runFolder("cavalo-na-bolsa"), "resposta");
    ASSERT_EQ(away.width, 640) << result.out;
    ASSERT_EQ(answered.width, 640);
    // The box stands over the bag's upper half, above the hovered cell,
    // where the inventory alone does not change.
    EXPECT_LT(test::changedPixelsIn(away, waiting, 460, 70, 560, 195), 100) << "a box before the answer";
    EXPECT_GT(test::changedPixelsIn(waiting, answered, 460, 70, 560, 195), 2000) << "the box with the answer";
}

// The riding pet's name and its life gauge stand together at the right of
// the screen, on a wide window as on a 4:3 one. Before, the gauge kept
// inside 640 units while the name stood in the widened space: on 1280x720
// the bar lay some 300 pixels left of its name, under nothing.
TEST_F(PlayerWindowsOnSampleSet, ThePetsGaugeStandsUnderItsNameOnAnyWindow) {
    const auto gauge = [](int r, int g, int b) { return g > 150 && r < 100 && b < 150; };
    for (const char* size : {"1280x720", "1024x768"}) {
        SCOPED_TRACE(size);
        const std::string name = std::string("corcel-") + size;
        const test::ProgramRun result = runOnSampleSet(
            name, std::string("--size ") + size + " --duration 60 --demo-monsters 0 --demo-equip 8:418", "wait:1.5,shot:pet");
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const test::RunShot shot = test::runShot(runFolder(name), "pet");
        ASSERT_GT(shot.width, 0);
        const int band = shot.height / 12;  // the gauge's rows, under the top edge
        const int right = test::pixelsIn(shot, shot.width - 140, 0, shot.width, band, gauge);
        EXPECT_GT(right, 40) << "the gauge beside the right edge, under its name";
        EXPECT_EQ(test::pixelsIn(shot, 0, 0, shot.width - 140, band, gauge), 0) << "no gauge away from its name";
    }
}

}  // namespace
}  // namespace ovira
