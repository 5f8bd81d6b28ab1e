// Social boxes played on the demo's sample content headless, with
// hand-made server frames for the other players' lines, shops and
// challenges: a right press on a chat name after a pause whispers to the
// row under the pointer; a trade refused by a player's shop closes the
// command window; the duel box's challenger name carries the font's shadow;
// a follow ends when the followed player leaves the view.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

using test::padded;
using test::srvStep;
using test::traceHex;

class SocialBoxesOnSampleSet : public test::SampleSetSuite {
protected:
    // One run at 640 x 480 in the classic look.
    static test::ProgramRun run(const std::string& name, const std::string& script, const std::string& extra = "") {
        return runOnSampleSet(name, "--interface classica --size 640x480 --duration 60 " + extra, script);
    }
    static std::string traceOf(const std::string& name) { return test::readFile(runFolder(name) / "rastro.json"); }
};

// Another player's chat line (head 00: the speaker's name in ten bytes,
// then the text).
std::string chatLine(const std::string& speaker, const std::string& text) {
    return srvStep(std::string(1, '\0') + padded(speaker, 10) + text);
}


// The floating chat box (F4 twice) gets two lines, then a silence period,
// then two more: the pause leaves an empty row between Ana's line and Zed's,
// so Ana's name stands one row higher than her place counted from the
// newest (every frame is drawn, so the pointer's hover over the name is
// seen). A right press on her name fills the whisper field with her name,
// and the line typed goes to her (head 02: the name in ten bytes, then the
// text), not to Olavo, whose line that count would reach.
TEST_F(SocialBoxesOnSampleSet, ARightPressAfterAPauseWhispersToTheNameUnderThePointer) {
    const std::string script = "wait:1,tecla:f4,tecla:f4,wait:0.3," + chatLine("Olavo", "antes") + "," +
                               chatLine("Ana", "oi") + ",wait:7," + chatLine("Zed", "ola") + "," +
                               chatLine("Bia", "tudo bem") + ",aperta:enter,wait:0.3,shot:pausa,mouse:4:32"
                               ",wait:0.3,botao:3,wait:0.3,shot:nome,digita:ei,aperta:enter,wait:0.5";
    const test::ProgramRun result = run("sussurro-pausa", script, "--montar-sempre");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string traced = traceOf("sussurro-pausa");
    EXPECT_NE(traced.find("c14902" + traceHex(padded("Ana", 10) + "ei")), std::string::npos)
        << "the whisper should go to the name under the pointer; the trace:\n" << traced;
    EXPECT_EQ(traced.find("c14902" + traceHex(padded("Olavo", 10))), std::string::npos)
        << "not to the line counted from the newest";
}

// In the docked box a "@@" line (upper row) lies over a whisper (lower
// row, head 02): the whisper's text stands on its orange background, the
// "@@" line's text on none, as normal chat does, whatever line lies under
// it.
TEST_F(SocialBoxesOnSampleSet, ADoubleAtLineShowsNoBackgroundOfTheWhisperUnderIt) {
    const std::string whisper = srvStep(std::string(1, '\x02') + padded("Bia", 10) + "psiu psiu psiu psiu psiu psiu");
    const std::string script =
        "wait:1," + chatLine("Ana", "@@chamado geral para todos") + "," + whisper + ",wait:0.5,shot:cores";
    const test::ProgramRun result = run("arroba-dupla", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot shot = test::runShot(runFolder("arroba-dupla"), "cores");
    ASSERT_EQ(shot.width, 640) << result.out;
    // The whisper's background (255,200,50 at 150) over the box's dark one
    // reads about 128,107,29; the "@@" name's yellow (200,200,0) has red and
    // green alike and no blue, the texts are light.
    const auto orange = [](int r, int g, int b) { return r > 90 && g > 60 && b >= 15 && b < 60 && r - g >= 12; };
    // Rows of 13 from the box's bottom at 420: the newest at 404..417, the
    // one above it at 391..404; the texts start right of the names.
    EXPECT_GT(test::pixelsIn(shot, 240, 406, 330, 416, orange), 300) << "the whisper's own background";
    EXPECT_LT(test::pixelsIn(shot, 240, 393, 330, 403, orange), 20) << "the \"@@\" text borrowed the whisper's";
}

// Another player ("Vitrine0", id 0x300) sells in his personal shop (head
// 3F 00: one title, his id, the title): the command window's trade picked
// on him is refused. The window closes with the refusal, as it does when
// the trade is asked, and no trade request (head 36) goes out.
TEST_F(SocialBoxesOnSampleSet, ARefusedTradeClosesTheCommandWindow) {
    const std::string shop = srvStep(std::string("\x3F\x00\x00\x01\x03\x00", 6) + padded("Bancada", 36));
    const std::string script = "wait:1,outro:1:1:0:0,waitplayer:Vitrine0," + shop +
                               ",wait:0.5,tecla:comandos,wait:0.3,click:545:91,wait:0.5,alvo:Vitrine0,wait:0.5,"
                               "shot:comandos,botao:3,wait:0.5,shot:recusada";
    const test::ProgramRun result = run("troca-recusada", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot open = test::runShot(runFolder("troca-recusada"), "comandos");
    const test::RunShot closed = test::runShot(runFolder("troca-recusada"), "recusada");
    ASSERT_EQ(open.width, 640) << result.out;
    ASSERT_EQ(closed.width, 640) << result.out;
    // The window's title "Janela de comandos" stands at the top right while
    // it is open; the ground shows there after the refusal.
    const auto light = [](int r, int g, int b) { return r + g + b > 560; };
    EXPECT_GT(test::pixelsIn(open, 485, 10, 630, 25, light), 60) << "the command window, open";
    EXPECT_LT(test::pixelsIn(closed, 485, 10, 630, 25, light), 5) << "the refused trade should close the window";
    // The refusal's red line at the top left.
    const auto red = [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; };
    EXPECT_GT(test::pixelsIn(closed, 0, 0, 135, 12, red), 40) << "the refusal line";
    const std::string traced = traceOf("troca-recusada");
    EXPECT_FALSE(std::regex_search(traced, std::regex("[EP] c1[0-9a-f]{2}36")))
        << "no trade request to a player selling in his shop";
}

// Another player's duel challenge (head AC: his id, his name): the box
// draws "[Vitrine0]" in gold over its black copy one unit right and down,
// and both copies carry the font's shadow, so black stands two units right
// and down of the gold glyphs' lower right edges.
TEST_F(SocialBoxesOnSampleSet, TheDuelBoxDrawsTheChallengersNameWithTheFontsShadow) {
    const std::string challenge = srvStep(std::string("\xAC\x03\x00", 3) + padded("Vitrine0", 10));
    const std::string script =
        "wait:1,outro:1:1:0:0,waitplayer:Vitrine0," + challenge + ",espera:duelo:5,wait:0.3,shot:duelo";
    const test::ProgramRun result = run("duelo-sombra", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot shot = test::runShot(runFolder("duelo-sombra"), "duelo");
    ASSERT_EQ(shot.width, 640) << result.out;
    // The name's lower half (rows 150 to 157) lies over the box's red ring.
    // Of the pixels two units right and down of a gold pixel, past the
    // black copy's reach (the pixel one unit right and down is not gold)
    // and not gold themselves, the shadows make nearly all dark; without
    // the font's shadow the ring's red shows there.
    const auto gold = [](const uint8_t* p) { return p[0] > 150 && p[1] > 120 && p[2] < 100; };
    int beyondCopy = 0, dark = 0;
    for (int y = 150; y < 158; ++y) {
        for (int x = 282; x < 362; ++x) {
            if (!gold(shot.at(x - 2, y - 2)) || gold(shot.at(x - 1, y - 1)) || gold(shot.at(x, y))) continue;
            ++beyondCopy;
            const uint8_t* p = shot.at(x, y);
            dark += p[0] + p[1] + p[2] < 120 ? 1 : 0;
        }
    }
    ASSERT_GT(beyondCopy, 20) << "the challenger's gold name over the ring";
    EXPECT_GT(dark * 10, beyondCopy * 8) << dark << " of " << beyondCopy << " dark: the name's shadow";
}

// A party member two tiles off (Vitrine0, id 0x300) is followed through the
// command window ("Seguir", then a right press on him): a click on the
// ground walks to him. He leaves the view (14), and the server shows a
// stranger under his id far off (12: "Estranho" on 126,130): a click on the
// ground walks where it points, not to the stranger.
TEST_F(SocialBoxesOnSampleSet, AFollowEndsWhenTheFollowedPlayerLeavesTheView) {
    std::string party = std::string("\x42\x00\x02", 3);
    for (const char* name : {"DemoKnight", "Vitrine0"})
        party += padded(name, 10) + std::string("\x00\x00\x82\x86\x00\x00", 6) + test::le32(500) + test::le32(1000);
    const std::string look("\x20\x00\xFF\xFF\xFF\xFF\x00\x00\x00\xF8\x00\x00\x00", 13);
    std::string stranger = std::string("\x12\x01\x83\x00\x7E\x82", 6) + look + std::string(7, '\0') +
                           padded("Estranho", 10) + std::string("\x7E\x82\x50", 3);
    stranger.resize(42, '\0');
    const std::string script = "wait:1,outro:2:0:0:0,waitplayer:Vitrine0," + srvStep(party) +
                               ",wait:0.3,tecla:comandos,wait:0.3,click:545:310,wait:0.3,alvo:Vitrine0,wait:0.3,"
                               "botao:3,wait:0.5,tecla:comandos,wait:0.3,mouse:100:120,wait:0.2,botao:1,wait:2,"
                               "shot:seguindo,srv:C10614010300,wait:0.5," +
                               test::srvWideStep(stranger) + ",wait:0.5,mouse:560:120,wait:0.2,botao:1,wait:3,shot:depois";
    // The command window's rows stand where the default look puts them.
    const test::ProgramRun result = runOnSampleSet(
        "seguir-estranho", "--size 640x480 --duration 60 --demo-monsters 0 --montar-sempre --despejo", script);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("seguir-estranho");
    const std::pair<int, int> following = test::heroPlaceInShot(shots, "seguindo");
    const std::pair<int, int> after = test::heroPlaceInShot(shots, "depois");
    ASSERT_GE(following.first, 0) << result.out;
    // The hero starts on 130,134; Vitrine0 stands on 132,134.
    EXPECT_LE(std::abs(following.first / 100 - 132), 1) << "walking after Vitrine0";
    EXPECT_LE(std::abs(following.second / 100 - 134), 1);
    EXPECT_GT(after.second / 100, 136) << "the click's way, down the screen's right";
    EXPECT_GT(std::abs(after.first / 100 - 126) + std::abs(after.second / 100 - 130), 6) << "not to the stranger";
}

// Two guild offers, then two relation requests, each pair in one pump: the
// second of each finds the first one's box open and is refused at once;
// the "Sim" on the box then goes to the player who asked in it (Vitrine0,
// id 0x0300), about what he asked (the alliance), never to the refused
// stranger (0x22BB) nor about his hostility.
TEST_F(SocialBoxesOnSampleSet, AGuildBoxsYesGoesToThePlayerWhoAskedInIt) {
    const std::string script =
        "wait:1,outro:1:1:0:0,waitplayer:Vitrine0,srv:C105500300,srv:C1055022BB,wait:0.3,shot:oferta,"
        "click:285:150,wait:1,srv:C107E501010300,srv:C107E5020122BB,wait:0.3,shot:alianca,click:285:150,wait:0.5";
    const test::ProgramRun result = run("guilda-resposta", script, "--montar-sempre");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string traced = traceOf("guilda-resposta");
    std::vector<std::string> answers;
    const std::regex answer("\"[EP] (c1[0-9a-f]{2}(51|e6)[0-9a-f]*)\"");
    for (auto it = std::sregex_iterator(traced.begin(), traced.end(), answer); it != std::sregex_iterator(); ++it)
        answers.push_back((*it)[1]);
    EXPECT_EQ(answers, (std::vector<std::string>{"c106510022bb", "c10651010300", "c108e602010022bb",
                                                 "c108e60101010300"}))
        << traced;
    // Each box stood open, with its lines, when its "Sim" was pressed.
    const auto light = [](int r, int g, int b) { return r + g + b > 560; };
    for (const char* shot : {"oferta", "alianca"}) {
        const test::RunShot box = test::runShot(runFolder("guilda-resposta"), shot);
        ASSERT_EQ(box.width, 640) << result.out;
        EXPECT_GT(test::pixelsIn(box, 215, 95, 425, 140, light), 60) << shot;
    }
}

// The duel panel's score row (y 44 to 60 under the two names) as "--despejo"
// writes a shot's frame: one glyph line per digit drawn.
std::string duelScoreRow(const fs::path& shots, const std::string& shot) {
    std::istringstream text(test::runShotText(shots, shot));
    std::string row;
    for (std::string line; std::getline(text, line);) {
        if (!line.starts_with("quad font ")) continue;
        int left = 0, top = 0;
        std::istringstream(line.substr(10)) >> left >> top;
        if (top >= 44 && top <= 60 && left >= 200 && left <= 440) row += line + "\n";
    }
    return row;
}

// A duel with Vitrine0 (AA, accepted) scored 2 to 3 (AD), ended (AB), and a
// second one started (AA): its panel opens at nothing each, as the first
// one did, not at the last duel's "2 vs 3". Then Vitrine0 challenges the
// hero (AC) and cancels (AB naming him): the box goes, and a press where
// its accept button stood sends no acceptance (AC from the client).
TEST_F(SocialBoxesOnSampleSet, ASecondDuelStartsAtNothingAndACancelledChallengeEnds) {
    const std::string name = padded("Vitrine0", 10);
    const std::string started = srvStep(std::string("\xAA\x01\x03\x00", 4) + name);
    const std::string ended = srvStep(std::string("\xAB\x03\x00", 3) + name);
    const std::string score = srvStep(std::string("\xAD\x03\x00\x00\x01\x03\x02", 7));
    const std::string challenge = srvStep(std::string("\xAC\x03\x00", 3) + name);
    const std::string script = "wait:1,outro:1:1:0:0,waitplayer:Vitrine0," + started + ",wait:0.3,shot:inicio," +
                               score + ",wait:0.3,shot:primeiro," + ended + "," + started + ",wait:0.3,shot:segundo," +
                               ended + "," + challenge + ",espera:duelo:5,wait:0.3,shot:desafio," + ended +
                               ",wait:0.3,shot:cancelado,click:270:260,wait:0.3";
    const test::ProgramRun result = run("duelo-segundo", script, "--montar-sempre --despejo");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path shots = runFolder("duelo-segundo");
    const std::string fresh = duelScoreRow(shots, "inicio");
    ASSERT_FALSE(fresh.empty()) << "the first duel's panel";
    EXPECT_NE(duelScoreRow(shots, "primeiro"), fresh) << "scored";
    EXPECT_EQ(duelScoreRow(shots, "segundo"), fresh) << "the second duel's panel opens as the first one did";

    // The box's green accept button, at (237, 250), 70 x 21.
    const test::RunShot asked = test::runShot(shots, "desafio"), cancelled = test::runShot(shots, "cancelado");
    ASSERT_EQ(asked.width, 640) << result.out;
    ASSERT_EQ(cancelled.width, 640);
    EXPECT_GT(test::pixelsIn(asked, 240, 252, 304, 268, test::okGreen), 400) << "the challenge's box";
    EXPECT_LT(test::pixelsIn(cancelled, 240, 252, 304, 268, test::okGreen), 20) << "the box gone with the challenge";
    EXPECT_FALSE(std::regex_search(traceOf("duelo-segundo"), std::regex("\"[EP] c110ac")))
        << "no answer to a cancelled challenge";
}

}  // namespace
}  // namespace ovira
