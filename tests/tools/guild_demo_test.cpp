// A guild founded on the demo's sample content: the guild window's "Criar"
// opens the creation window, whose first button answers the guild master;
// the name is typed, a colour taken from the palette and the mark painted by
// dragging the held left button over its cells; the last look shows the
// mark, and its "Avançar" sends the name and the painted cells; once the
// server has made the guild, the guild window shows its name and mark, and
// the hero, now a member, wears the mark on its back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class GuildOnSampleSet : public test::SampleSetSuite {};

using test::countOf;

bool red(int r, int g, int b) { return r > 150 && g < 60 && b < 60; }

// The name page's mark cells lie 15 apart from (501, 101), 13 wide; the last
// look draws the mark 6 a cell from (522, 95).
TEST_F(GuildOnSampleSet, TheMarkPaintedWithTheHeldButtonIsShownAndSent) {
    // The camera stands close behind the hero for the whole run; a first
    // look at the hero's back is taken once the guild window is open (the
    // map's title then stands aside, left of the hero's back). The pointer
    // crosses the top row with no button held; then, with the red of the
    // palette (its fifth entry) and the left button held, it runs along the
    // third row and down the last column, and lets go.
    std::string script =
        "camera:450:-90:20:30:110,wait:1,tecla:guilda,wait:0.5,shot:antes,click:597:359,wait:0.3,click:545:100,"
        "wait:0.3,digita:Corujas,wait:0.2,"
        "click:555:270,wait:0.2,mouse:508:108,wait:0.1,mouse:613:108,wait:0.1,mouse:508:137,wait:0.1,segura:1";
    for (int x = 523; x <= 613; x += 15) script += ",wait:0.1,mouse:" + std::to_string(x) + ":137";
    for (int y = 152; y <= 212; y += 15) script += ",wait:0.1,mouse:613:" + std::to_string(y);
    // The server's side, hand-made: the guild is made (C1 04 56 01), the hero
    // stands in guild 41 as its master, and the guild's record carries the
    // mark it was sent; the guild window's first tab then shows it.
    const std::string mark = "0000000000000000" "44444444" "00000004" "00000004" "00000004" "00000004" "00000004";
    // The pointer then rests on the bar, where the hero does not turn to it.
    script += ",wait:0.1,solta:1,wait:0.1,mouse:320:460,wait:0.2,shot:pintado,click:571:368,wait:0.3,shot:confirmar,"
              "click:571:368,wait:0.5,srv:C1045601,srv:C2000065012900000080""0000EU000000,"
              "srv:C100660029000000000000000000000000436f72756a617300" + mark +
              ",wait:0.3,tecla:guilda,wait:0.5,click:492:84,wait:0.3,shot:fundada,mouse:320:460,tecla:guilda,wait:0.5,"
              "shot:costas";
    // Every frame is built: the interface follows the scripted pointer, and
    // the held button paints, only in the frames it builds.
    const test::ProgramRun run = runOnSampleSet(
        "guilda-fundada", "--montar-sempre --interface classica --size 640x480 --duration 120 --demo-monsters 0", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path shots = runFolder("guilda-fundada");
    const std::string traced = test::readFile(shots / "rastro.json");

    // The creation's request: C1 2C 55, a zero, "Corujas" padded to 8, then
    // the mark two cells a byte: two empty rows, the third all red (4), and
    // the last cell of each row below it.
    EXPECT_EQ(countOf(traced, "c12c5500436f72756a617300" + mark), 1u) << "the guild and its painted mark";
    EXPECT_NE(traced.find("P c1045401"), std::string::npos) << "the guild master heard yes";

    const test::RunShot painted = test::runShot(shots, "pintado");
    const test::RunShot confirm = test::runShot(shots, "confirmar");
    ASSERT_EQ(painted.width, 640) << run.out;
    ASSERT_EQ(confirm.width, 640) << run.out;
    // Painted where the held button went, nowhere else.
    EXPECT_GT(test::pixelsIn(painted, 500, 130, 620, 145, red), 1000) << "the third row";
    EXPECT_GT(test::pixelsIn(painted, 605, 145, 620, 220, red), 600) << "the last column";
    EXPECT_LT(test::pixelsIn(painted, 500, 100, 620, 128, red), 20) << "crossed with no button held";
    EXPECT_LT(test::pixelsIn(painted, 500, 145, 604, 220, red), 20);
    // The last look shows the same mark small.
    EXPECT_GT(test::pixelsIn(confirm, 521, 106, 571, 114, red), 200) << "the mark's row";
    EXPECT_GT(test::pixelsIn(confirm, 563, 114, 571, 143, red), 150) << "the mark's column";
    EXPECT_LT(test::pixelsIn(confirm, 521, 94, 571, 106, red), 10);
    const test::RunShot founded = test::runShot(shots, "fundada");
    ASSERT_EQ(founded.width, 640) << run.out;
    // The founded guild's window: its name, and the mark the server keeps.
    EXPECT_GT(test::pixelsIn(founded, 521, 118, 571, 126, red), 200) << "the founded guild's mark";
    EXPECT_GT(test::pixelsIn(founded, 563, 126, 571, 155, red), 150);
    EXPECT_LT(test::pixelsIn(founded, 521, 106, 571, 118, red), 10);

    // The hero's back, the window closed and the pointer back on the bar
    // (over the world the hero would turn to face it): the hero stands in
    // the middle of the view, head at rows 115 to 170, shoulders at 175, feet
    // behind the chat box near the bar (row 432, where the red life orb
    // lies). A member wears the guild's mark high on the back, over the cape
    // between the shoulder blades; before the guild was made nothing red
    // showed there.
    const test::RunShot before = test::runShot(shots, "antes");
    const test::RunShot back = test::runShot(shots, "costas");
    ASSERT_EQ(before.width, 640) << run.out;
    ASSERT_EQ(back.width, 640) << run.out;
    EXPECT_LT(test::pixelsIn(before, 0, 0, 640, 430, red), 10) << "no mark before the guild";
    const int onBack = test::pixelsIn(back, 290, 190, 350, 250, red);
    EXPECT_GT(onBack, 80) << "the mark on the hero's back";
    EXPECT_LT(onBack, 600) << "a mark a hand wide, not a sheet";
    EXPECT_LT(test::pixelsIn(back, 0, 0, 640, 430, red) - onBack, 10) << "the mark nowhere else, not at the feet";
    EXPECT_EQ(run.out.find("missing:"), std::string::npos) << run.out;
}

// The hero masters guild 41 ("Corujas") and opens the guild window; its
// member list (C2 52) holds thirty names, more than the box's rows.
std::string guildOfThirtyOpened() {
    std::string members;
    for (int i = 0; i < 30; ++i) {
        members += test::hexOf(test::padded("Membro" + std::to_string(i), 10)) + test::hexOf(std::string(1, static_cast<char>(i))) +
                   "8000";
    }
    return "wait:1,srv:C2000065012900000080""0000EU000000,"
           "srv:C100660029000000000000000000000000436f72756a617300" + std::string(64, '0') +
           ",wait:0.3,tecla:guilda,wait:0.3,srv:C2000052011E0000B004000000" + std::string(16, '0') + "000000" + members;
}

// The quads of a shot's dump inside x0..x1 x y0..y1, those of one texture
// key when one is named.
std::string quadsIn(const fs::path& shots, const std::string& shot, int x0, int y0, int x1, int y1,
                    const std::string& only = "") {
    std::string kept;
    std::istringstream lines(test::runShotText(shots, shot));
    for (std::string line; std::getline(lines, line);) {
        char key[128] = {};
        int x = 0, y = 0, right = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "quad %127s %d %d %d %d", key, &x, &y, &right, &bottom) != 5) continue;
        if ((only.empty() || only == key) && x >= x0 && right <= x1 && y >= y0 && bottom <= y1) kept += line + "\n";
    }
    return kept;
}

// The member box's quads (465..624 x 109..346): rows, names, selection and
// scroll bar.
std::string memberBoxQuads(const fs::path& shots, const std::string& shot) {
    return quadsIn(shots, shot, 465, 109, 624, 346);
}

// The guild window of a guild of thirty members, opened, its list scrolled
// with the wheel and a member picked, then closed and opened again before
// any new list came: it shows the list as its first opening did, from the
// first member with that member picked.
TEST_F(GuildOnSampleSet, TheWindowOpenedAgainShowsItsListAsAtItsFirstOpening) {
    const std::string script =
        guildOfThirtyOpened() +
        ",wait:0.3,mouse:320:460,wait:0.2,shot:primeira,mouse:540:300,wait:0.1,roda:-1,wait:0.2,click:540:150,"
        "wait:0.2,mouse:320:460,wait:0.2,shot:rolada,tecla:guilda,wait:0.3,tecla:guilda,wait:0.3,shot:reaberta";
    const test::ProgramRun run = runOnSampleSet(
        "guilda-reaberta", "--montar-sempre --interface classica --size 640x480 --duration 60 --demo-monsters 0 --despejo", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const fs::path shots = runFolder("guilda-reaberta");
    const auto memberBox = [&shots](const std::string& shot) { return memberBoxQuads(shots, shot); };
    const std::string first = memberBox("primeira");
    ASSERT_FALSE(first.empty()) << run.out;
    EXPECT_NE(memberBox("rolada"), first) << "the wheel and the pick changed the box";
    EXPECT_EQ(memberBox("reaberta"), first);
}

// The member box's down arrow held 0.3 s of game time, at 10 frames a
// second and at 250: a click's hold, so both runs show the list one row
// further on, alike.
TEST_F(GuildOnSampleSet, AnArrowHeldAsLongMovesTheListAlikeAtEveryFrameRate) {
    const std::string script = guildOfThirtyOpened() +
                               ",wait:0.3,mouse:320:460,wait:0.2,shot:antes,mouse:616:338,wait:0.1,segura:1,wait:0.3,"
                               "solta:1,wait:0.1,mouse:320:460,wait:0.2,shot:depois";
    const char* const options = "--montar-sempre --interface classica --size 640x480 --duration 30 --demo-monsters 0 --despejo";
    auto slow = std::async(std::launch::async,
                           [&] { return runOnSampleSet("guilda-seta-lenta", options, script, "OVIRA_DT_FIXO=0.1"); });
    auto fast = std::async(std::launch::async,
                           [&] { return runOnSampleSet("guilda-seta-rapida", options, script, "OVIRA_DT_FIXO=0.004"); });
    const test::ProgramRun slowRun = slow.get(), fastRun = fast.get();
    ASSERT_EQ(slowRun.exitCode, 0) << slowRun.out << slowRun.err;
    ASSERT_EQ(fastRun.exitCode, 0) << fastRun.out << fastRun.err;
    const fs::path slowShots = runFolder("guilda-seta-lenta"), fastShots = runFolder("guilda-seta-rapida");
    const std::string before = memberBoxQuads(slowShots, "antes");
    const std::string after = memberBoxQuads(slowShots, "depois");
    ASSERT_FALSE(before.empty()) << slowRun.out;
    EXPECT_EQ(memberBoxQuads(fastShots, "antes"), before);
    EXPECT_NE(after, before) << "the click moved the list";
    EXPECT_EQ(memberBoxQuads(fastShots, "depois"), after) << "the same rows at 250 frames a second as at 10";
}

// A guild master in an alliance looks at the alliance tab, removes a member
// from the members tab and comes back: the tab asks for the alliance again
// (the member list that followed the removal emptied it), and its rows show
// once more. Before, the list was asked for once a window opening, and the
// tab stayed empty until the window was opened again. The window closed and
// opened again, the tab pressed before the opening's member list comes asks
// for the alliance too, and its rows show once both lists have come.
TEST_F(GuildOnSampleSet, TheAllianceTabShowsItsRowsAgainAfterAMemberIsRemoved) {
    std::string members;
    for (int i = 0; i < 3; ++i)
        members += test::hexOf(test::padded("Membro" + std::to_string(i), 10)) + "0" + std::to_string(i) +
                   (i == 0 ? "8080" : "8000");
    const std::string memberList = "srv:C20000520103" + std::string(36, '0') + members;
    std::string alliance = "srv:C20000E902010000";
    for (const char* name : {"Aguias", "Corujas"})
        alliance += "05" + std::string(64, '4') + test::hexOf(test::padded(name, 8));
    // The hero masters guild 41, "Corujas", in the alliance "Aguias" (its
    // record, C1 66); the alliance's list (C2 E9) names both guilds. The
    // removal's result (C1 53 05) asks for the member list, which comes.
    const std::string script =
        "wait:1,srv:C20000650129000000800000EU000000,"
        "srv:C10066002900000000" + test::hexOf(test::padded("Aguias", 8)) + test::hexOf(test::padded("Corujas", 8)) +
        std::string(64, '0') + ",wait:0.3,tecla:guilda,wait:0.3," + memberList + ",wait:0.3,click:594:82,wait:0.3," +
        alliance + ",wait:0.3,mouse:300:300,wait:0.2,shot:alianca,click:490:82,wait:0.3,srv:C1045305," + memberList +
        ",wait:0.3,click:594:82,wait:0.3," + alliance + ",wait:0.3,mouse:300:300,wait:0.2,shot:de-novo,"
        "tecla:guilda,wait:0.3,tecla:guilda,wait:0.3,click:594:82,wait:0.3," + memberList + ",wait:0.3," + alliance +
        ",wait:0.3,mouse:300:300,wait:0.2,shot:reaberta";
    const test::ProgramRun run = runOnSampleSet(
        "alianca-de-novo", "--draw-always --interface classica --size 640x480 --duration 60 --demo-monsters 0 --despejo",
        script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const fs::path shots = runFolder("alianca-de-novo");
    const std::string traced = test::readFile(shots / "rastro.json");
    // The member lists (the opening's, the removal's, the second opening's)
    // and the alliance lists each asked for after them, in the order sent.
    std::vector<std::string> asked;
    for (size_t at = traced.find("\"P c103"); at != std::string::npos; at = traced.find("\"P c103", at + 1)) {
        const std::string frame = traced.substr(at, 10);
        if (frame == "\"P c10352\"" || frame == "\"P c103e9\"") asked.push_back(frame.substr(7, 2));
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"52", "e9", "52", "e9", "52", "e9"}));
    // The alliance box's rows (465..612 x 108..190): the two guilds' names
    // and member counts, drawn again as they were before the removal.
    const auto rows = [&shots](const std::string& shot) { return quadsIn(shots, shot, 465, 108, 612, 190, "font"); };
    const std::string first = rows("alianca");
    EXPECT_EQ(countOf(first, "\n"), 6u + 7u + 2u) << "both names and their counts of 5";
    EXPECT_EQ(rows("de-novo"), first);
    EXPECT_EQ(rows("reaberta"), first);
}

// The master of guild 41 asks about Bia, its battle master: the position
// button's rank popup and the rank removal's question. Each time the server
// sends the member list again before the answer: with Bia still in it (on
// another row), the answer asks the server about her; with Bia gone (her
// row now Caio's), it asks about nobody.
TEST_F(GuildOnSampleSet, AnAnswerAboutAMemberWhoLeftAsksNothing) {
    struct Member {
        const char* name;
        int status;
    };
    const auto listStep = [](const std::vector<Member>& members) {
        std::string rows;
        for (size_t i = 0; i < members.size(); ++i) {
            rows += test::padded(members[i].name, 10) + static_cast<char>(i + 1) + '\x80' +
                    static_cast<char>(members[i].status);
        }
        return test::srvWideStep(std::string("\x52\x01", 2) + static_cast<char>(members.size()) +
                                 std::string(18, '\0') + rows);
    };
    const std::vector<Member> first = {{"Mestre", 0x80}, {"Ana", 0}, {"Bia", 0x20}, {"Caio", 0}};
    struct Case {
        const char* name;
        std::vector<Member> after;
        size_t asked;
    };
    const Case cases[] = {
        {"guilda-bia-ficou", {{"Mestre", 0x80}, {"Bia", 0x20}, {"Ana", 0}, {"Caio", 0}}, 2u},
        {"guilda-bia-saiu", {{"Mestre", 0x80}, {"Ana", 0}, {"Caio", 0}}, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bia's row (the third), the position button, the popup's OK; the
        // removal button, the question's "Sim".
        const std::string script =
            "wait:1,srv:C2000065012900000080""0000EU000000,"
            "srv:C100660029000000000000000000000000436f72756a617300" + std::string(64, '0') +
            ",wait:0.3,tecla:guilda,wait:0.3," + listStep(first) + ",wait:0.3,click:540:144,wait:0.2,click:493:359,"
            "wait:0.3,shot:posicao," + listStep(c.after) + ",wait:0.3,click:294:181,wait:0.3,shot:ok," +
            listStep(first) + ",wait:0.3,click:540:144,wait:0.2,click:545:359,wait:0.3,shot:pergunta," +
            listStep(c.after) + ",wait:0.3,click:285:142,wait:0.3,shot:sim";
        const test::ProgramRun run = runOnSampleSet(
            c.name, "--interface classica --size 640x480 --duration 60 --demo-monsters 0 --despejo", script);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(test::failedSteps(run.out), "") << run.out;
        const std::string traced = test::readFile(runFolder(c.name) / "rastro.json");
        // C1 0F E1: the assignment (kind 2, a change of Bia's rank) and
        // the removal (kind 3), each naming its member.
        EXPECT_EQ(countOf(traced, "c10fe1"), c.asked) << "rank requests";
        EXPECT_EQ(countOf(traced, "c10fe10240" + test::traceHex(test::padded("Bia", 10))) +
                      countOf(traced, "c10fe10300" + test::traceHex(test::padded("Bia", 10))),
                  c.asked)
            << "each about Bia";
    }
}

// A war that begins before the enemy guild is described: the war (62)
// names "Inimigo", then the guilds in view (65) give the hero guild 888 and
// the other player (id 0x300) guild 777, and only then the two guilds'
// records (66) name them. The enemy in view is attackable: the hero's
// strikes land on him. Before, his guild's name came after the war had
// looked for it, and he stayed out of reach for the whole war.
TEST_F(GuildOnSampleSet, AnEnemyWhoseGuildIsNamedAfterTheWarBeganCanBeStruck) {
    const auto record = [](const std::string& numberHex, const std::string& name) {
        return "srv:C1006600" + numberHex + "00" + std::string(16, '0') + test::hexOf(test::padded(name, 8)) +
               std::string(64, '0');
    };
    const std::string script = "wait:1,outro:1:0:0:0,waitplayer:Vitrine0," +
                               test::srvStep("\x62" + test::padded("Inimigo", 8) + std::string(2, '\0')) +
                               ",srv:C2000065027803000000" "0203EU000000" "0903000000" "02038300000000,wait:0.3," +
                               record("09030000", "Inimigo") + "," + record("78030000", "Aliados") +
                               ",wait:0.5,hitp:Vitrine0:3";
    const test::ProgramRun run =
        runOnSampleSet("guerra-depois", "--interface classica --size 640x480 --duration 60 --demo-monsters 0", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("golpes"), std::string::npos) << run.out;
}

// The demo hero (level 100 on the character list; the world entry leaves
// the world's own level at 0 until a level-up) masters guild 41 with three
// members. The guild tab's count line reads his limit, a tenth of his
// level: "Membros: 3/10", twelve letters (before, "3/0": eleven).
TEST_F(GuildOnSampleSet, TheMastersMemberLimitFollowsTheHerosLevel) {
    std::string members;
    for (int i = 0; i < 3; ++i)
        members += test::hexOf(test::padded("Membro" + std::to_string(i), 10)) + "0" + std::to_string(i) +
                   (i == 0 ? "8080" : "8000");
    const std::string script =
        "wait:1,srv:C2000065012900000080""0000EU000000,"
        "srv:C100660029000000000000000000000000436f72756a617300" + std::string(64, '0') +
        ",wait:0.3,tecla:guilda,wait:0.3,srv:C20000520103" + std::string(36, '0') + members +
        ",wait:0.3,mouse:300:300,wait:0.2,click:490:82,wait:0.3,mouse:300:300,wait:0.2,shot:info";
    const test::ProgramRun run = runOnSampleSet(
        "guilda-limite", "--montar-sempre --interface classica --size 640x480 --duration 60 --demo-monsters 0 --despejo",
        script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    // The letters of the third line of the guild's information box.
    int letters = 0;
    std::istringstream lines(test::runShotText(runFolder("guilda-limite"), "info"));
    for (std::string line; std::getline(lines, line);) {
        int x = 0, y = 0, right = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "quad font %d %d %d %d", &x, &y, &right, &bottom) != 4) continue;
        letters += x >= 478 && right <= 615 && y >= 200 && y < 216 ? 1 : 0;
    }
    EXPECT_EQ(letters, 12) << "Membros: 3/10";
}

// The master of guild 41 gets an alliance request from Vitrine0 (id 0x300,
// the player the "outro" step makes): the box "Você aceita?" with Sim and
// Não. Escape answers it as Não does: the refusal C1 08 E6 01 01 00 03 00
// goes out once, and no yes.
TEST_F(GuildOnSampleSet, EscapeOnAnAllianceRequestRefusesIt) {
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {{"alianca-esc", "tecla:esc"}, {"alianca-nao", "click:355:149"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script =
            "wait:1,outro:1:1:0:0,waitplayer:Vitrine0,srv:C2000065012900000080""0000EU000000,"
            "srv:C100660029000000000000000000000000436f72756a617300" + std::string(64, '0') +
            ",wait:0.3,srv:C107E50101" "0300,wait:0.5,shot:pedido," + c.answer + ",wait:0.5,shot:depois";
        const test::ProgramRun run = runOnSampleSet(
            c.name, "--interface classica --size 640x480 --duration 60 --demo-monsters 0 --despejo", script);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(test::failedSteps(run.out), "") << run.out;
        const auto box = [&](const char* shot) {
            return test::runShotText(runFolder(c.name), shot).find("quad tex:Interface/Message_box2.jpg 214 ") !=
                   std::string::npos;
        };
        EXPECT_TRUE(box("pedido")) << "the request's box";
        EXPECT_FALSE(box("depois")) << "the box after the answer";
        const std::string traced = test::readFile(runFolder(c.name) / "rastro.json");
        EXPECT_EQ(countOf(traced, "c108e60101000300"), 1u) << "the refusal";
        EXPECT_EQ(countOf(traced, "c108e6"), 1u) << "one answer";
    }
}

// Guild names with accented letters, capital or small, typed on the name
// page with a mark painted: each passes the check page and goes out as
// typed in the creation request (C1 2C 55). Before, "Águia" and "Élan" were
// refused with "O nome tem caracteres não aceitos." while "Ação" passed.
TEST_F(GuildOnSampleSet, AccentedGuildNamesPassAlike) {
    struct Case {
        const char* run;
        std::string name;
    };
    const Case cases[] = {{"guilda-aguia", "\xC3\x81guia"}, {"guilda-acao", "A\xC3\xA7\xC3\xA3o"},
                          {"guilda-elan", "\xC3\x89lan"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        const std::string script =
            "wait:1,tecla:guilda,wait:0.5,click:597:359,wait:0.5,click:545:100,wait:0.3,digita:" + c.name +
            ",wait:0.2,click:555:270,wait:0.2,mouse:508:108,segura:1,solta:1,wait:0.2,mouse:300:300,wait:0.2,"
            "click:571:368,wait:0.5,shot:pagina3,click:571:368,wait:0.5";
        const test::ProgramRun run = runOnSampleSet(
            c.run, "--montar-sempre --interface classica --size 640x480 --duration 60 --demo-monsters 0", script);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const std::string traced = test::readFile(runFolder(c.run) / "rastro.json");
        EXPECT_NE(traced.find("c12c5500" + test::traceHex(test::padded(c.name, 8))), std::string::npos)
            << traced.substr(0, 3000);
    }
}

}  // namespace
}  // namespace ovira
