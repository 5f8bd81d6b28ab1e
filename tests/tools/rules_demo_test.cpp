// Game rules seen in a run on the demo's sample content, headless: the
// guard stands under the name the sample's NPC name table gives him; three
// party invitations that arrive together (hand-made server frames) are
// shown one after another and each answered for its own inviter; the
// jewel mixer's question keeps its jewel count, and its dissolving question
// names a bundle by its jewels; items on the ground show their names on the
// first map and not in the arena, a castle event map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "sample_set.h"
#include "support/program_run.h"
#include "ui/widgets/font.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class RulesDemo : public test::SampleSetSuite {};

// The slate box of a name over a figure (half see-through, so only its
// tint is sure), and its light green letters.
bool nameBox(int r, int g, int b) { return r < 75 && g - r >= 7 && g - r <= 13 && b - r >= 11 && b - r <= 19; }
bool nameLetters(int r, int g, int b) { return g > 150 && b > 140 && r + 50 < g; }

// The longest run of name-box pixels on one row of the upper left quarter,
// where the guard stands (three tiles up and left of the hero the camera
// follows).
int widestNameBox(const test::RunShot& s) {
    int widest = 0;
    for (int y = 0; y < s.height / 2; ++y) {
        int run = 0;
        for (int x = 0; x < s.width / 2; ++x) {
            run = s.is(x, y, nameBox) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

// The frames the client sent, as the trace writes them, in order.
std::vector<std::string> sentWithHead(const fs::path& trace, const std::string& head) {
    const std::string traced = test::readFile(trace);
    std::vector<std::string> found;
    const std::string mark = "\"E c1";
    for (size_t at = traced.find(mark); at != std::string::npos; at = traced.find(mark, at + 1)) {
        const size_t end = traced.find('"', at + 1);
        const std::string frame = traced.substr(at + 3, end - at - 3);
        if (frame.size() >= 6 && frame.substr(4, 2) == head) found.push_back(frame);
    }
    return found;
}

// The amber letters of an item box's lines (not its frame's paler gold).
bool boxLetters(int r, int g, int b) { return r > 150 && g > 100 && b < 40 && r > g + 30; }

// The rows of letters inside the item box (x 216..424, from y 225 to its
// buttons at 300), grouped into lines, each with the span of its letters.
struct TextLine {
    int top, bottom, left, right;
};
std::vector<TextLine> itemBoxLines(const test::RunShot& s) {
    std::vector<TextLine> lines;
    for (int y = 225; y < 298; ++y) {
        int left = s.width, right = -1;
        for (int x = 216; x < 424; ++x) {
            if (!s.is(x, y, boxLetters)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (right < 0) continue;
        if (lines.empty() || y - lines.back().bottom > 2) {
            lines.push_back({y, y, left, right});
        } else {
            lines.back().bottom = y;
            lines.back().left = std::min(lines.back().left, left);
            lines.back().right = std::max(lines.back().right, right);
        }
    }
    return lines;
}

TEST_F(RulesDemo, TheGuardIsNamedByTheTableInvitationsAreAnsweredInTurnAndTheJewelQuestionIsWhole) {
    // Three players invite the hero at once (ids A1, A2, A3); the first box
    // is accepted, the second refused, the third accepted, each with a
    // press of its button (the box's OK at 234..304, Cancel at 334..404,
    // both at 98..119). Then ten blessing jewels land in the bag (head 22,
    // slots 60 to 69), the jewel mixer opens (head 30) and a press on
    // combine, on the blessing jewel and on the bundle of ten asks the
    // question.
    std::string jewels;
    for (const char* slot : {"3C", "3D", "3E", "3F", "40", "41", "42", "43", "44", "45"})
        jewels += std::string("srv:C10922") + slot + "CD00018000,";
    const std::string script =
        "wait:3,shot:guarda,srv:C1054001A1,srv:C1054001A2,srv:C1054001A3,wait:0.3,shot:convite,"
        "click:269:108,wait:0.3,shot:segundo,click:369:108,wait:0.3,click:269:108,wait:0.3,shot:fim," +
        jewels + "srv:C1003009,wait:0.5,click:320:200,wait:0.3,click:250:190,wait:0.3,click:300:240,wait:0.5,"
        "shot:pergunta";
    fs::path shots;
    const test::ProgramRun result = runScript("regras", script, shots);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;

    // "Guarda Otavio" (13 letters) stands in a box about 70 pixels wide;
    // the class number the monster table would give ("#253") fills half.
    const test::RunShot guard = test::runShot(shots, "guarda");
    ASSERT_GT(guard.width, 0) << result.out;
    EXPECT_GT(widestNameBox(guard), 60) << "the guard's name from the NPC name table";
    EXPECT_GT(test::pixelsIn(guard, 0, 0, guard.width / 2, guard.height / 2, nameLetters), 110);

    // One box at a time: shown after the frames, still shown after the first
    // answer (the second waits behind it), gone after the third.
    const auto boxShown = [](const test::RunShot& s) {
        int changed = 0;
        for (int y = 62; y < 122; ++y)
            for (int x = 216; x < 424; ++x)
                changed += s.is(x, y, [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; });
        return changed > 3000;
    };
    const test::RunShot first = test::runShot(shots, "convite"), second = test::runShot(shots, "segundo"),
                        last = test::runShot(shots, "fim");
    ASSERT_GT(last.width, 0);
    EXPECT_TRUE(boxShown(first));
    EXPECT_TRUE(boxShown(second));
    EXPECT_FALSE(boxShown(last));
    EXPECT_FALSE(boxShown(guard));

    // The answers left in turn, each naming its own inviter.
    EXPECT_EQ(sentWithHead(shots / "rastro.json", "41"),
              (std::vector<std::string>{"c106410101a1", "c106410001a2", "c106410101a3"}));

    // "Tem certeza que deseja combinar Joia " over "da Bênção de 10?" and
    // the cost: the first line the longest, the count's line short.
    const std::vector<TextLine> lines = itemBoxLines(test::runShot(shots, "pergunta"));
    ASSERT_EQ(lines.size(), 3u) << "two lines of question and the cost";
    const int firstWidth = lines[0].right - lines[0].left, countWidth = lines[1].right - lines[1].left;
    EXPECT_GT(firstWidth, 150);
    EXPECT_LT(countWidth * 3, firstWidth * 2) << "the count's line holds what the first line leaves";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The letters of an overlay log's line (top left) whose glyphs' tops lie
// between two heights, as the frame's text gives them.
int logLineLetters(const std::string& frame, int top, int bottom) {
    int n = 0;
    std::istringstream lines(frame);
    for (std::string line; std::getline(lines, line);) {
        int x = 0, y = 0, right = 0, low = 0;
        if (std::sscanf(line.c_str(), "quad font %d %d %d %d", &x, &y, &right, &low) != 4) continue;
        n += y >= top && y < bottom && x < 320 ? 1 : 0;
    }
    return n;
}

// How many frames the client sent with a head, plain ("P") or enciphered
// ("E"), as the trace writes them.
int sentCount(const fs::path& trace, const std::string& head) {
    const std::string traced = test::readFile(trace);
    int n = 0;
    for (size_t at = traced.find(" c1"); at != std::string::npos; at = traced.find(" c1", at + 1)) {
        const bool sent = at >= 2 && traced[at - 2] == '"' && (traced[at - 1] == 'E' || traced[at - 1] == 'P');
        n += sent && traced.compare(at + 5, 2, head) == 0 ? 1 : 0;
    }
    return n;
}

// Three endings that leave what belongs to someone else alone. A guild
// master's answer to the hero's request to join ("Você entrou na guilda",
// head 51) comes while a party invitation (head 40 from A1) is shown: the
// invitation stays until the hero answers it. The jewel mixer opens (head
// 30, kind 9) and the hero talks to the merchant: the merchant's window
// takes over and the mixer's dialog ends with its interaction, so a press
// where its "Fechar" stood no longer closes the merchant's shop. Then a
// mix of ten blessing jewels succeeds (head BC, result 0): the chat line
// ends with the word the result page shows, "Combinar joias: encerrada"
// (23 letters), not the quest window's "Você pode entrar %d vezes".
TEST_F(RulesDemo, AnEndingLeavesWhatBelongsToSomeoneElse) {
    std::string jewels;
    for (const char* slot : {"3C", "3D", "3E", "3F", "40", "41", "42", "43", "44", "45"})
        jewels += std::string("srv:C10922") + slot + "CD00018000,";
    const std::string script =
        "wait:3,srv:C1054001A1,wait:0.3,srv:C1045101,wait:0.3,shot:entrou,click:269:108,wait:0.3,"
        "srv:C1003009,wait:0.5,shot:misturador,falar,wait:1.5,shot:loja,click:320:336,wait:0.5,shot:depois,"
        "tecla:esc,wait:0.5," +
        jewels +
        "srv:C1003009,wait:0.5,click:320:200,wait:0.3,click:250:190,wait:0.3,click:300:240,wait:0.5,"
        "click:269:310,wait:0.5,srv:C105BC0000,wait:0.5,shot:resultado";
    fs::path shots;
    const test::ProgramRun run =
        runScript("final-alheio", script, shots, "--interface classica --demo-monsters 0 --despejo");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;

    // The invitation outlived the guild's answer and was answered by the
    // hero's own press, once.
    EXPECT_EQ(sentWithHead(shots / "rastro.json", "41"), (std::vector<std::string>{"c106410101a1"}));
    // The press where the mixer's "Fechar" stood closed nothing: the close
    // (head 31) left once, with the Escape that ended the merchant's shop.
    EXPECT_EQ(sentCount(shots / "rastro.json", "31"), 1);
    const std::string shop = test::runShotText(shots, "loja"), after = test::runShotText(shots, "depois");
    ASSERT_FALSE(shop.empty()) << run.out;
    const auto itemIcons = [](const std::string& frame) {
        int n = 0;
        std::istringstream lines(frame);
        for (std::string line; std::getline(lines, line);) n += line.starts_with("quad item:") ? 1 : 0;
        return n;
    };
    EXPECT_GT(itemIcons(shop), 0) << "the merchant's goods";
    EXPECT_EQ(itemIcons(after), itemIcons(shop)) << "the merchant's shop still open";
    // The log's second line, under "Você entrou na guilda".
    EXPECT_EQ(logLineLetters(test::runShotText(shots, "resultado"), 20, 40), 23);
}

// The orange letters of a +3 item's label.
bool orangeLetters(int r, int g, int b) { return r > 170 && r - g > 60 && g > 70 && b < 100; }

// The blue box of an information line of the overlay log (top left).
bool infoLineBox(int r, int g, int b) { return b > 150 && g > 90 && b - r > 60; }

TEST_F(RulesDemo, TheServersExtensionsStillHoldAfterChoosingTheCharacterAgain) {
    // The demo server grants the 64-bit kill experience on the hello. The
    // hero goes back to the character list (the logout request, kind 1) and
    // the run picks the character again on the same connection; a kill
    // experience frame (hand-made, 1234 points) then still shows its line
    // "Você recebeu 1234 de Experiência" in the overlay log at the top left.
    const std::string script = "wait:2,pkt:C104F10201,wait:1,shot:antes,"
                               "srv:C20000F953FFFFFFFFD2040000000000000000000000,wait:0.5,shot:depois";
    fs::path shots;
    const test::ProgramRun run = runScript("extensoes_de_novo", script, shots, "--demo-ext 4000");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The way back went through the character list: the logout request
    // once, the character chosen twice.
    const std::string traced = test::readFile(shots / "rastro.json");
    auto count = [&traced](const std::string& text) {
        int n = 0;
        for (size_t at = traced.find(text); at != std::string::npos; at = traced.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\"E c105f10201\""), 1) << traced;
    EXPECT_EQ(count("\"P c10ef303"), 2) << traced;
    const test::RunShot before = test::runShot(shots, "antes"), after = test::runShot(shots, "depois");
    ASSERT_GT(after.width, 0) << run.out;
    ASSERT_EQ(before.width, after.width);
    int fresh = 0;
    for (int y = 0; y < after.height / 6; ++y)
        for (int x = 0; x < after.width / 2; ++x) fresh += after.is(x, y, infoLineBox) && !before.is(x, y, infoLineBox);
    EXPECT_GE(fresh, 150) << "the experience line's box";
}

// A point put on strength with the character window's button stays spent
// and counted when the hero leaves for the character list and comes back:
// strength 281 beside 11 points, not the world's first 280.
TEST_F(RulesDemo, AStatisticPointStaysOnItsStatisticAfterChoosingTheCharacterAgain) {
    const std::string script = "aperta:c,wait:0.5,mouse:592:114,wait:0.2,botao:1,valor:forca:281,valor:pontos:11,"
                               "pkt:C104F10201,wait:1.5,valor:forca:281,valor:pontos:11";
    fs::path shots;
    const test::ProgramRun run = runScript("pontos_de_novo", script, shots, "--montar-sempre");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_EQ(test::countOf(traced, "\"P c105f30600"), 1u) << "the point on strength";
    EXPECT_EQ(test::countOf(traced, "\"P c10ef303"), 2u) << "the character chosen twice";
}

TEST_F(RulesDemo, ItemNamesShowOnTheFirstMapAndStayHiddenInTheArena) {
    // Two +3 blades fall beside the hero (head 20, one tile either side),
    // Alt shows the names; then the same in the arena (map 19).
    const std::string dropNearFirst = "srv:C1002002800183860018140000800281860018140000";
    const std::string dropNearArena = "srv:C1002002800381800018140000800480800018140000";
    const std::string script = "wait:3," + dropNearFirst + ",wait:0.3,alt,wait:0.3,shot:nomes,warp:19:128:128," +
                               dropNearArena + ",wait:0.5,shot:arena";
    fs::path shots;
    const test::ProgramRun result = runScript("nomes-arena", script, shots);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("ground labels on"), std::string::npos) << result.out;
    const test::RunShot first = test::runShot(shots, "nomes"), arena = test::runShot(shots, "arena");
    ASSERT_GT(arena.width, 0) << result.out;
    // Around the hero, in the middle of the window.
    EXPECT_GT(test::pixelsIn(first, 200, 100, 440, 220, orangeLetters), 60) << "the two labels on the first map";
    EXPECT_EQ(test::pixelsIn(arena, 200, 100, 440, 220, orangeLetters), 0) << "no label in the arena";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// A bundle of thirty soul jewels (item 415 at level 2, head 22 into bag
// slot 60) in the jewel mixer's dissolving page (its second mode at 320,
// 270; the soul jewel at 355, 172; the list's first row at 300, 246, which
// reads "Joia da Alma, 30"; "Dissolver" at 274, 371): the question names
// the bundle as the row did, "Joia da Alma 30?" on its second line, not by
// the bundle's item level ("Joia da Alma 2?").
TEST_F(RulesDemo, TheDissolveQuestionNamesTheBundleByItsJewels) {
    const std::string script =
        "wait:2,srv:C109223C9F10018000,srv:C1003009,wait:0.5,click:320:270,wait:0.3,click:355:172,wait:0.3,"
        "click:300:246,wait:0.3,click:274:371,wait:0.5,shot:pergunta";
    fs::path shots;
    const test::ProgramRun run = runScript("dissolver", script, shots);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const std::vector<TextLine> lines = itemBoxLines(test::runShot(shots, "pergunta"));
    ASSERT_EQ(lines.size(), 3u) << "two lines of question and the cost";
    const int second = lines[1].right - lines[1].left;
    // The two readings measured with the program's font at its 640x480
    // scale; the letters' ink stands a pixel or two inside the advance.
    client::Font font;
    ASSERT_TRUE(font.load("", client::Font::startupSizes()));
    font.setScale(client::fontScaleFor(640, 480));
    const float jewels = font.textWidth("Joia da Alma 30?", 12.0f), level = font.textWidth("Joia da Alma 2?", 12.0f);
    ASSERT_GT(jewels - level, 4.0f);
    EXPECT_LT(std::abs(static_cast<float>(second) - jewels), std::abs(static_cast<float>(second) - level))
        << second << " pixels against " << jewels << " and " << level;
}

}  // namespace
}  // namespace ovira
