// The action script runner on a game in the world: how a script text becomes
// steps, the results and their JSON line, the shared failures, and the host
// and demo verbs whose hooks a test can stand in for.
#include "demo/auto_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "data/text.h"
#include "demo/demo_server.h"
#include "game/game.h"
#include "support/game_rig.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace ovira::client {
namespace {

using Args = std::vector<std::string>;

TEST(AutoScriptParse, StepsVerbsAndArguments) {
    struct Case {
        const char* script;
        std::vector<std::string> texts;
        std::vector<std::string> verbs;
        std::vector<Args> args;
    } cases[] = {
        {"wait:1,shot:inv", {"wait:1", "shot:inv"}, {"wait", "shot"}, {{"1"}, {"inv"}}},
        // Empty pieces add no step; nothing is trimmed.
        {",,golpe,,", {"golpe"}, {"golpe"}, {{}}},
        {"wait, golpe", {"wait", " golpe"}, {"wait", " golpe"}, {{}, {}}},
        // chat, cmd and send keep every colon after the first.
        {"chat:a:b::c", {"chat:a:b::c"}, {"chat"}, {{"a:b::c"}}},
        {"chat", {"chat"}, {"chat"}, {{""}}},
        {"send:", {"send:"}, {"send"}, {{""}}},
        // Every other verb cuts at each colon; empty arguments count.
        {"pref:Chave:v:w", {"pref:Chave:v:w"}, {"pref"}, {{"Chave", "v", "w"}}},
        {"walk::3", {"walk::3"}, {"walk"}, {{"", "3"}}},
        {"walk:", {"walk:"}, {"walk"}, {{""}}},
    };
    test::GameRig rig;
    for (const Case& c : cases) {
        const AutoScript script(rig.game, c.script);
        ASSERT_EQ(script.steps().size(), c.texts.size()) << c.script;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(script.steps()[i].text, c.texts[i]) << c.script;
            EXPECT_EQ(script.steps()[i].verb, c.verbs[i]) << c.script;
            EXPECT_EQ(script.steps()[i].args, c.args[i]) << c.script;
        }
    }
    EXPECT_EQ(splitFields("", ',', 0), Args{""});
    EXPECT_EQ(splitFields("a:b:c", ':', 2), (Args{"a", "b:c"}));
    EXPECT_EQ(splitFields("a,", ',', 0), (Args{"a", ""}));
}

TEST(AutoScriptParse, BagSlotCursor) {
    struct Case {
        int slot, width, height;
        bool ok;
        int x, y;
    } cases[] = {
        {12, 1, 1, true, 475, 210}, {19, 1, 1, true, 615, 210}, {20, 2, 3, true, 485, 250},
        {75, 1, 1, true, 615, 350}, {11, 1, 1, false, 0, 0},    {76, 1, 1, false, 0, 0},
        {12, 0, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        EXPECT_EQ(bagSlotCursor(c.slot, c.width, c.height, x, y), c.ok) << c.slot;
        if (!c.ok) continue;
        EXPECT_EQ(x, c.x) << c.slot;
        EXPECT_EQ(y, c.y) << c.slot;
    }
}

struct WorldRig {
    test::GameRig rig;
    std::vector<std::string> log;

    WorldRig() { EXPECT_TRUE(rig.enterFlatWorld(130, 130)); }

    AutoScript script(const std::string& text) {
        AutoScript s(rig.game, text);
        s.logHook = [this](const std::string& line) { log.push_back(line); };
        return s;
    }
    // Frames of dt until the script ends or the frame limit runs out.
    static int run(AutoScript& s, double dt, int maxFrames) {
        int frames = 0;
        while (!s.finished() && frames < maxFrames) {
            s.tick(dt);
            ++frames;
        }
        return frames;
    }
};

TEST(AutoScriptRun, UnknownStepFailsAtOnceAndTheNextStepFollows) {
    WorldRig w;
    AutoScript s = w.script("Wait:1,wait:0");
    EXPECT_TRUE(s.tick(0.04));
    ASSERT_EQ(s.results().size(), 1u);
    EXPECT_FALSE(s.results()[0].ok);
    EXPECT_EQ(s.results()[0].note, "unknown step");
    EXPECT_FALSE(s.tick(0.04));
    ASSERT_EQ(s.results().size(), 2u);
    EXPECT_TRUE(s.results()[1].ok);
    EXPECT_FALSE(s.allOk());
    EXPECT_EQ(w.log, (std::vector<std::string>{
                         "begin Wait:1",
                         "step Wait:1 -> FAILED (unknown step) t=" + formatString("%.1f", w.rig.game.stepClock),
                         "begin wait:0",
                         "step wait:0 -> ok () t=" + formatString("%.1f", w.rig.game.stepClock)}));
}

TEST(AutoScriptRun, NoSelfActorAfterTenSecondsOfStepTime) {
    WorldRig w;
    // The session's hero id names no actor.
    w.rig.session.world.heroId = 0x7FFE;
    AutoScript s = w.script("golpe");
    EXPECT_EQ(WorldRig::run(s, 0.5, 20), 20);
    EXPECT_TRUE(s.results().empty());
    s.tick(0.5);
    ASSERT_EQ(s.results().size(), 1u);
    EXPECT_EQ(s.results()[0].note, "no self actor");
    EXPECT_FALSE(s.results()[0].ok);
}

// A gate taken on the walk's last tile holds the hero, walk task and all,
// until its warp arrives: standing on the target there ends the walk ok;
// standing there with no gate taken, the walk is still under way.
TEST(AutoScriptRun, AWalkEndsOnItsTargetWhereATakenGateHoldsTheHero) {
    for (const bool gateTaken : {true, false}) {
        WorldRig w;
        AutoScript s = w.script("walkto:131:130");
        s.tick(0.04);  // the walk is asked for
        Actor* hero = w.rig.game.heroActor();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(w.rig.game.mapLife.task.kind, kTaskNone);
        hero->tileX = 131;
        hero->tileY = 130;
        w.rig.game.worldLife.gateState.used = gateTaken;
        s.tick(0.04);
        ASSERT_EQ(s.results().size(), gateTaken ? 1u : 0u) << gateTaken;
        if (!gateTaken) continue;
        EXPECT_TRUE(s.results()[0].ok) << s.results()[0].note;
        // the note gives the tile reached, then the one asked for, x first
        EXPECT_NE(s.results()[0].note.find(" to 131,130 (wanted 131,130); server says "), std::string::npos)
            << s.results()[0].note;
    }
}

TEST(AutoScriptRun, NothingRunsOutsideTheWorld) {
    test::GameRig rig;
    AutoScript s(rig.game, "wait:0");
    EXPECT_TRUE(s.tick(1.0));
    EXPECT_TRUE(s.results().empty());
    EXPECT_EQ(s.resultJson(), "[]");
    EXPECT_TRUE(s.allOk());
}

// The results hold one entry per step that ended: a step the run ends in
// the middle of adds none, so the array never says "false" of a step that
// did not fail (the shell fails such a run itself).
TEST(AutoScriptRun, AStepTheRunEndsInIsNotListed) {
    WorldRig w;
    AutoScript s = w.script("wait:0,wait:60,wait:0");
    WorldRig::run(s, 0.5, 4);
    ASSERT_EQ(s.results().size(), 1u);
    EXPECT_FALSE(s.finished());
    const std::string json = s.resultJson();
    EXPECT_EQ(json.rfind("[{\"step\":\"wait:0\",\"ok\":true,", 0), 0u) << json;
    EXPECT_EQ(json.find("wait:60"), std::string::npos) << json;
    EXPECT_EQ(json.find("},{"), std::string::npos) << json;
    EXPECT_TRUE(s.allOk());
}

// The RESULT line is read back by a JSON parser of another make: quotes,
// backslashes, line feeds, tabs, other control bytes, UTF-8 and a stray byte
// in the step text and the note all survive.
TEST(AutoScriptRun, ResultJsonReadsBackWithPython) {
    WorldRig w;
    const std::string odd = "q\"b\\n\nt\tc\x01r\rz\x7F\xC3\xA7\xFF";
    AutoScript s = w.script("tecla:" + odd + ",pref:a");
    WorldRig::run(s, 0.04, 5);
    ASSERT_EQ(s.results().size(), 2u);
    const std::string json = s.resultJson();
    EXPECT_EQ(json.find('\t'), std::string::npos);
    EXPECT_EQ(json.find('\x01'), std::string::npos);

    test::TempDir dir;
    const auto path = dir.write("result.json", json);
    const std::string command =
        "python3 -c \"import json,sys; r=json.load(open(sys.argv[1],encoding='utf-8'));"
        " print('|'.join(x['step'].encode('utf-8','surrogateescape').hex() + ',' + str(x['ok']) + ',' +"
        " x['note'].encode('utf-8').hex() for x in r))\" '" +
        path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << json;
    const auto hex = [](const std::string& text) {
        std::string h;
        for (unsigned char c : text) h += formatString("%02x", c);
        return h;
    };
    // The stray 0xFF comes back as U+00FF, the rest byte for byte.
    const auto asRead = [](std::string text) {
        for (size_t at; (at = text.find('\xFF')) != std::string::npos;) text.replace(at, 1, "\xC3\xBF");
        return text;
    };
    const std::string note = s.results()[0].note;
    ASSERT_EQ(note.rfind("tecla desconhecida: '" + odd + "'", 0), 0u) << note;
    EXPECT_EQ(out, hex(asRead("tecla:" + odd)) + ",False," + hex(asRead(note)) + "|" + hex("pref:a") + ",False," +
                       hex("pref precisa da janela de configura\xC3\xA7\xC3\xB5" "es (host) e de CHAVE:VALOR") + "\n")
        << json;
}

TEST(AutoScriptVerbs, HostVerbsCallTheirHooksOrFail) {
    WorldRig w;
    std::vector<std::string> calls;
    AutoScript s = w.script(
        "shot,shot:inv,mouse:5:6,mouse:5,click:7:8,cursor:1,cursor:3:4,tecla:Inventario,tecla:inventario,"
        "pref:Som:1,open,camera,camera:1200,alt,golpe,hover,wait:0.1");
    s.shotHook = [&](const std::string& n) { calls.push_back("shot " + n); };
    s.pointerHook = [&](int x, int y) { calls.push_back(formatString("pointer %d %d", x, y)); };
    s.clickHook = [&](int x, int y) { calls.push_back(formatString("click %d %d", x, y)); };
    s.cursorHook = [&](int x, int y) { calls.push_back(formatString("cursor %d %d", x, y)); };
    s.keyHook = [&](UiKey k) { calls.push_back(formatString("key %d", static_cast<int>(k))); };
    s.prefHook = [&](const std::string& k, const std::string& v) {
        calls.push_back("pref " + k + " " + v);
        return false;
    };
    s.openHook = [&](const std::string& n) { calls.push_back("open " + n); };
    s.hoverHook = [&](uint32_t id) { calls.push_back(formatString("hover %u", id)); };
    const bool labels = w.rig.game.groundLabelsShown();
    WorldRig::run(s, 0.04, 40);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(calls, (std::vector<std::string>{"shot shot", "shot inv", "pointer 5 6", "click 7 8", "cursor 3 4",
                                               "key 2", "pref Som 1", "open none", "hover 0"}));
    struct Expect {
        bool ok;
        std::string note;
    } expected[] = {
        {true, ""},
        {true, ""},
        {true, ""},
        {true, ""},
        {true, ""},
        {false, "cursor precisa do host e de X:Y"},
        {true, ""},
        {false, ""},  // the note names the key that was not found
        {true, "inventario"},
        {false, "Som=1"},
        {true, ""},
        {false, "camera:DIST[:YAW:PITCH:FOV[:Z]]"},
        {true, "dist 1200"},
        {true, labels ? "ground labels off" : "ground labels on"},
        {true, "golpe"},
        {true, "cursor released"},
        {true, ""},
    };
    ASSERT_EQ(s.results().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(s.results()[i].ok, expected[i].ok) << s.results()[i].step;
        if (i != 7) EXPECT_EQ(s.results()[i].note, expected[i].note) << s.results()[i].step;
    }
    EXPECT_EQ(s.results()[7].note.rfind("tecla desconhecida: 'Inventario'", 0), 0u) << s.results()[7].note;
    EXPECT_FLOAT_EQ(w.rig.game.camera.distance, 1200.0f);
    EXPECT_GE(s.results().back().end - s.results().back().begin, 0.0);
}

TEST(AutoScriptVerbs, DemoVerbsWithoutTheDemoServerFail) {
    WorldRig w;
    AutoScript s = w.script("mskill:3:1,srv:C10300,outro:1:1:5:9,estado:heroi:2,buff:heroi:1,magia:outro:3,"
                            "janela:3,tecla:esc");
    WorldRig::run(s, 0.04, 20);
    const char* notes[] = {
        "mskill needs the demo server (--demo) and CLASS:UNIT",
        "srv needs the demo server (--demo) and a C1 / C2 frame",
        "outro precisa da demo (--demo) e de DX:DY:ARMA:NIVEL",
        "estado needs the demo server (--demo) and heroi|chefe:HEX",
        "buff precisa do demo (--demo) e de heroi|outro:HEX",
        "magia precisa do demo (--demo) e de heroi|outro:SKILL",
        "janela precisa do demo (--demo) e do tipo N",
        "tecla precisa da Ui (host)",
    };
    ASSERT_EQ(s.results().size(), std::size(notes));
    for (size_t i = 0; i < std::size(notes); ++i) {
        EXPECT_FALSE(s.results()[i].ok);
        EXPECT_EQ(s.results()[i].note.rfind(notes[i], 0), 0u) << s.results()[i].note;
    }
}

TEST(AutoScriptVerbs, SrvFillsIdsAndLengths) {
    WorldRig w;
    std::vector<std::vector<uint8_t>> frames;
    // The last two join frames with '+': both go out in the step, or none
    // when one is no C1 / C2 frame.
    AutoScript s = w.script("srv:C1:00:1A:EU:AL,srv:C2:00:00,srv:C200:0014:01:EU,srv:C3000000,srv:C1,"
                            "srv:C1:00:30+C2:0000:14:EU,srv:C10031+C3");
    s.frameHook = [&](const std::vector<uint8_t>& f) { frames.push_back(f); };
    WorldRig::run(s, 0.04, 20);
    const Actor* hero = w.rig.game.heroActor();
    ASSERT_NE(hero, nullptr);
    const auto hi = static_cast<uint8_t>(hero->id >> 8), lo = static_cast<uint8_t>(hero->id);
    ASSERT_EQ(frames.size(), 5u);
    // No monster in view: AL is 0000.
    EXPECT_EQ(frames[0], (std::vector<uint8_t>{0xC1, 7, 0x1A, hi, lo, 0, 0}));
    EXPECT_EQ(frames[1], (std::vector<uint8_t>{0xC2, 0, 0}));
    EXPECT_EQ(frames[2], (std::vector<uint8_t>{0xC2, 0, 7, 0x14, 0x01, hi, lo}));
    EXPECT_EQ(s.results()[0].note, "C1001A" + formatString("%04X", hero->id) + "0000");
    EXPECT_FALSE(s.results()[3].ok);
    EXPECT_FALSE(s.results()[4].ok);
    EXPECT_EQ(frames[3], (std::vector<uint8_t>{0xC1, 3, 0x30}));
    EXPECT_EQ(frames[4], (std::vector<uint8_t>{0xC2, 0, 6, 0x14, hi, lo}));
    EXPECT_TRUE(s.results()[5].ok);
    EXPECT_FALSE(s.results()[6].ok);
}

// Frames joined by "+" go out in the one step (one pump reads them as one
// batch), each with its own length; one bad frame sends none of them.
TEST(AutoScriptVerbs, SrvJoinedFramesGoOutTogetherOrNotAtAll) {
    WorldRig w;
    std::vector<std::pair<size_t, std::vector<uint8_t>>> frames;
    AutoScript s = w.script("srv:C1:00:14:01+C100:12:EU,srv:C10001+C3,srv:C10001+");
    s.frameHook = [&](const std::vector<uint8_t>& f) { frames.emplace_back(s.results().size(), f); };
    WorldRig::run(s, 0.04, 20);
    const Actor* hero = w.rig.game.heroActor();
    ASSERT_NE(hero, nullptr);
    const auto hi = static_cast<uint8_t>(hero->id >> 8), lo = static_cast<uint8_t>(hero->id);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].second, (std::vector<uint8_t>{0xC1, 4, 0x14, 0x01}));
    EXPECT_EQ(frames[1].second, (std::vector<uint8_t>{0xC1, 5, 0x12, hi, lo}));
    EXPECT_EQ(frames[0].first, frames[1].first);
    ASSERT_EQ(s.results().size(), 3u);
    EXPECT_TRUE(s.results()[0].ok);
    EXPECT_FALSE(s.results()[1].ok);
    EXPECT_FALSE(s.results()[2].ok);
}

TEST(AutoScriptVerbs, OtherPlayerStepBuildsTheShowcasePlayer) {
    WorldRig w;
    std::vector<std::vector<uint8_t>> frames;
    AutoScript s = w.script("outro:2:-1:1/3:14:exc:s30:a7:d2,outro:0:0:5:13,outro:0:0:5:9:s31,outro:0:0:255:9");
    s.frameHook = [&](const std::vector<uint8_t>& f) { frames.push_back(f); };
    WorldRig::run(s, 0.04, 20);
    ASSERT_EQ(s.results().size(), 4u);
    EXPECT_TRUE(s.results()[0].ok);
    EXPECT_EQ(s.results()[0].note, "1/3 +14 (c\xC3\xB3" "digo 7) exc em 132,129");
    EXPECT_TRUE(s.results()[1].ok);
    EXPECT_EQ(s.results()[2].note, "outro: sI com I em 0..30, aW com W em 0..7");
    EXPECT_EQ(s.results()[3].note.rfind("outro: ARMA fora de 0..254 (o charset do 42.17 tem um byte)", 0), 0u);
    ASSERT_EQ(frames.size(), 3u);
    const std::vector<uint8_t>& ext = frames[0];
    ASSERT_EQ(ext.size(), 33u);
    const int n0 = ext[5] | ext[6] << 8;
    EXPECT_EQ((std::vector<uint8_t>(ext.begin(), ext.begin() + 5)), (std::vector<uint8_t>{0xC2, 0, 33, 0xF9, 0x42}));
    EXPECT_EQ(ext[9], 14);    // value 0: the level
    EXPECT_EQ(ext[13], 14);   // value 2: the level again, a set being given
    EXPECT_EQ(ext[23], 0);    // value 7: no extra level
    const std::vector<uint8_t>& view = frames[1];
    ASSERT_EQ(view.size(), 45u);
    const uint8_t head[] = {0xC2, 0, 45, 0x12, 1, static_cast<uint8_t>((n0 >> 8) | 0x80), static_cast<uint8_t>(n0),
                            132, 129};
    EXPECT_EQ((std::vector<uint8_t>(view.begin(), view.begin() + 9)), (std::vector<uint8_t>(head, head + 9)));
    // Level code 7 spread over the set pieces: 7 x 0x49241 = 0x1FFFC7.
    const uint8_t look[] = {0x20, 35, 0xFF, 0xEE, 0xEE, 0xEF, 0x1F, 0xFF, 0xC7, 0xFD, 0xFE, 0, 0};
    EXPECT_EQ((std::vector<uint8_t>(view.begin() + 9, view.begin() + 22)), (std::vector<uint8_t>(look, look + 13)));
    EXPECT_EQ(std::string(view.begin() + 29, view.begin() + 39),
              std::string(formatString("Vitrine%d", n0 & 0xFF) + std::string(10, '\0')).substr(0, 10));
    EXPECT_EQ(view[41], 2 << 4);
    // The second showcase: no extension frame for +13, the next number, and
    // plain appearance bytes.
    const std::vector<uint8_t>& second = frames[2];
    EXPECT_EQ(second[5] << 8 | second[6], ((n0 + 1) >> 8 | 0x80) << 8 | ((n0 + 1) & 0xFF));
    const uint8_t plain[] = {0x20, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 7, 0xF8, 0, 0, 0};
    EXPECT_EQ((std::vector<uint8_t>(second.begin() + 9, second.begin() + 22)), (std::vector<uint8_t>(plain, plain + 13)));
    EXPECT_EQ(second[41], 5 << 4);
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

// The waiting verbs that nothing answers fail after their own limits, with
// their notes; a mask of 0 never matches.
TEST(AutoScriptItemVerbs, WaitsFailAfterTheirLimits) {
    struct Case {
        const char* step;
        double limit;
        const char* note;
    } cases[] = {
        {"waitstate:0:2", 2.0, "hero states 0x0 (wanted any of 0x0) after 2 s"},
        {"espera:foo:2", 2.0, "sem foo em 2 s"},
        {"espera:duelo:1", 1.0, "sem duelo em 1 s"},
        {"aceitar:77:1", 1.0, "nenhuma caixa 0x77 em 1 s"},
        {"recusar:78:1", 1.0, "nenhuma caixa 0x78 em 1 s"},
        {"waitplayer:Ninguem:1", 1.0, "jogador Ninguem fora da vista"},
        {"waitfx:1", 1.0, "no Y14 monster skill effect in 1 s (ignored 0)"},
        {"partyaccept:1", 1.0, "no party request"},
        {"pk:Ninguem", 15.0, "jogador Ninguem fora da vista"},
        {"vender:14", 5.0, "nenhum NPC de loja por perto"},
        {"alvo:Ninguem:2", 2.0, "jogador Ninguem fora da vista"},
        {"chat:oi", 4.0, "no echo of the chat line within 4 s"},
    };
    for (const Case& c : cases) {
        WorldRig w;
        AutoScript s = w.script(c.step);
        // Just at the limit the step still waits.
        const int frames = static_cast<int>(c.limit / 0.25);
        EXPECT_EQ(WorldRig::run(s, 0.25, frames), frames) << c.step;
        EXPECT_TRUE(s.results().empty()) << c.step;
        s.tick(0.25);
        ASSERT_EQ(s.results().size(), 1u) << c.step;
        EXPECT_FALSE(s.results()[0].ok) << c.step;
        EXPECT_EQ(s.results()[0].note, c.note) << c.step;
    }
}

// Without a skill in its slot the cast waits 5 s of step time; with one, a
// target that never shows or a hero that never gets free hold it 15 s;
// then it fails with its note.
TEST(AutoScriptItemVerbs, SkillonWaitsForItsSkillItsTargetAndItsCast) {
    struct Case {
        bool skill;
        bool targetInView;
        int frames;  // of 0.25 s still waiting
        const char* note;
    } cases[] = {
        {false, false, 20, "nenhuma skill no slot 0"},
        {true, false, 60, "jogador Alvo fora da vista"},
        {true, true, 60, "skill do slot 0 n\xC3\xA3o saiu em Alvo (\xC3\xBAltimo SkillUse -1)"},
    };
    for (const Case& c : cases) {
        WorldRig w;
        w.rig.session.world.skills.clear();
        if (c.skill) w.rig.session.world.skills.push_back({0, 1, 1});
        if (c.targetInView) {
            const Actor* hero = w.rig.game.heroActor();
            ASSERT_NE(hero, nullptr);
            Actor target = test::actorOnTile(0x321, kActorPlayer, hero->tileX + 1, hero->tileY);
            target.name = "Alvo";
            test::putInView(w.rig.game, target);
            // A hero busy with a walk never casts.
            w.rig.game.mapLife.task.kind = kTaskWalk;
        }
        AutoScript s = w.script("skillon:0:Alvo");
        EXPECT_EQ(WorldRig::run(s, 0.25, c.frames), c.frames) << c.note;
        EXPECT_TRUE(s.results().empty()) << c.note;
        s.tick(0.25);
        ASSERT_EQ(s.results().size(), 1u) << c.note;
        EXPECT_FALSE(s.results()[0].ok);
        EXPECT_EQ(s.results()[0].note, c.note);
    }
}

// "skill" with no slot takes the first slot whose skill is a real one,
// 1 to 119: an empty slot and the numbers past the list are passed over.
TEST(AutoScriptItemVerbs, SkillWithoutASlotTakesTheFirstListedSkill) {
    struct Case {
        std::vector<SkillEntry> skills;
        int slot;
    } cases[] = {
        {{{3, 1, 1}, {5, 7, 1}}, 3},
        {{{2, 0, 1}, {6, 4, 1}}, 6},
        {{{2, 120, 1}, {5, 119, 1}}, 5},
    };
    for (const Case& c : cases) {
        WorldRig w;
        w.rig.session.world.skills = c.skills;
        w.rig.game.worldLife.selectedSkillSlot = -1;
        AutoScript s = w.script("skill");
        s.tick(0.04);
        EXPECT_EQ(w.rig.game.worldLife.selectedSkillSlot, c.slot) << c.slot;
    }
}

// "mousebag" points at the middle of the item's cells: an item one cell
// wide keeps its height, one without a size counts as one cell.
TEST(AutoScriptItemVerbs, MousebagPointsAtTheItemsCells) {
    WorldRig w;
    const int tall = 20;
    const int height = 3;
    test::defineClassicItem(w.rig.game, tall, [](data::ItemDef& d) {
        d.Width = 1;
        d.Height = 3;
    });
    Item item;
    item.index = tall;
    w.rig.session.world.inventory[20] = item;
    int x = 0, y = 0;
    ASSERT_TRUE(bagSlotCursor(20, 1, height, x, y));
    AutoScript s = w.script("mousebag:" + std::to_string(tall));
    s.tick(0.04);
    ASSERT_EQ(s.results().size(), 1u);
    EXPECT_EQ(s.results()[0].note, formatString("item %d in bag slot 20 (1x%d): cursor %d,%d", tall, height, x, y));
}

// "espera:WHAT" ends at once when the world already shows what it waits
// for, and keeps waiting while it shows something else.
TEST(AutoScriptItemVerbs, AwaitStepSeesEachThingItWaitsFor) {
    struct Case {
        const char* what;
        std::function<void(Game&)> show;
        bool reached;
    } cases[] = {
        {"duelo", [](Game& g) { g.session.world.duelChallenge = DuelChallenge{}; }, true},
        {"duelo", [](Game& g) { g.session.world.duelActive = 1; }, false},
        {"emduelo", [](Game& g) { g.session.world.duelActive = 1; }, true},
        {"troca", [](Game& g) { g.session.world.windowKind = kWindowTrade; }, true},
        {"troca", [](Game& g) { g.session.world.duelChallenge = DuelChallenge{}; }, false},
        {"ticker", [](Game& g) { g.tickers.lower.display = "aviso"; }, true},
        {"ticker", [](Game& g) { g.session.world.duelChallenge = DuelChallenge{}; }, false},
        {"semticker", [](Game&) {}, true},
        {"semticker", [](Game& g) { g.tickers.upper.display = "aviso"; }, false},
        {"aviso", [](Game& g) { g.worldLife.noticeBoard.slots[0].text = "aviso"; }, true},
        {"semaviso", [](Game& g) { g.worldLife.noticeBoard.slots[0].text = "aviso"; }, false},
    };
    for (const Case& c : cases) {
        WorldRig w;
        c.show(w.rig.game);
        AutoScript s = w.script(std::string("espera:") + c.what + ":5");
        s.tick(0.5);
        ASSERT_EQ(s.results().size(), c.reached ? 1u : 0u) << c.what;
        if (c.reached) {
            EXPECT_TRUE(s.results()[0].ok) << c.what;
            EXPECT_EQ(s.results()[0].note, std::string(c.what) + " depois de 0.5 s");
        }
    }
}

// "minhaloja": once the item is offered at a price it has 6 s of step time
// to reach the shop's first cell, and the shop then 6 s more to open.
TEST(AutoScriptItemVerbs, MyShopStepWaitsForTheItemThenForTheShop) {
    for (const bool itemArrives : {false, true}) {
        WorldRig w;
        Item sword;
        sword.index = 14;
        w.rig.session.world.inventory[20] = sword;
        AutoScript s = w.script("minhaloja:14:1000000");
        s.tick(0.25);
        ASSERT_TRUE(s.results().empty()) << (s.results().empty() ? "" : s.results()[0].note);
        // The server's move, as it would come: the second frame then opens
        // the shop and starts the count again.
        if (itemArrives) {
            w.rig.session.world.inventory.erase(20);
            w.rig.session.world.inventory[76] = sword;
        }
        const int frames = itemArrives ? 1 + 24 : 24;
        EXPECT_EQ(WorldRig::run(s, 0.25, frames), frames) << itemArrives;
        EXPECT_TRUE(s.results().empty()) << itemArrives;
        s.tick(0.25);
        ASSERT_EQ(s.results().size(), 1u) << itemArrives;
        EXPECT_FALSE(s.results()[0].ok);
        EXPECT_EQ(s.results()[0].note,
                  itemArrives ? "a loja n\xC3\xA3o abriu" : "o item n\xC3\xA3o chegou \xC3\xA0 loja");
    }
}

// "minhaloja" at a price the game asks about (below the item's value):
// the step fails at once with the asked answer's value in its note.
TEST(AutoScriptItemVerbs, MyShopFailsOnAPriceTheGameAsksAbout) {
    WorldRig w;
    Item sword;
    sword.index = 14;
    w.rig.session.world.inventory[20] = sword;
    AutoScript s = w.script("minhaloja:14:-5");
    s.tick(0.25);
    ASSERT_EQ(s.results().size(), 1u);
    EXPECT_FALSE(s.results()[0].ok);
    EXPECT_EQ(s.results()[0].note, "pre\xC3\xA7o recusado (1): abaixo do valor do item");
}

// "falar" ends ok only on an NPC window: a quest NPC, whose talk opens the
// quest dialogue and no window, fails the step once its time is out.
TEST(AutoScriptItemVerbs, TalkToAQuestNpcOpensNoWindowAndFails) {
    WorldRig w;
    const Actor* hero = w.rig.game.heroActor();
    ASSERT_NE(hero, nullptr);
    Actor npc = test::actorOnTile(70, kActorNpc, hero->tileX - 2, hero->tileY + 2);
    test::putInView(w.rig.game, npc);
    AutoScript s = w.script("falar:2");
    s.tick(0.25);
    // The quest NPC's answer: its dialogue, quest 0 of the start byte.
    w.rig.serverSends({0xC1, 0x05, 0xA1, 0x00, 0xFF});
    w.rig.steps(2);
    ASSERT_EQ(w.rig.game.worldLife.dialog.kind, 1);
    EXPECT_EQ(WorldRig::run(s, 0.25, 7), 7);
    EXPECT_TRUE(s.results().empty());
    s.tick(0.25);
    ASSERT_EQ(s.results().size(), 1u);
    EXPECT_FALSE(s.results()[0].ok);
    EXPECT_EQ(s.results()[0].note, "o NPC n\xC3\xA3o abriu janela");
}

TEST(AutoScriptItemVerbs, WaitstateSeesAHeroStateBit) {
    WorldRig w;
    AutoScript s = w.script("waitstate:0x30");
    s.tick(0.5);
    EXPECT_TRUE(s.results().empty());
    Actor* hero = w.rig.game.heroActor();
    ASSERT_NE(hero, nullptr);
    hero->stateBits = 0x20;
    s.tick(0.5);
    ASSERT_EQ(s.results().size(), 1u);
    EXPECT_TRUE(s.results()[0].ok);
    EXPECT_EQ(s.results()[0].note, "hero states 0x20 after 1.0 s");
}

// The chat's lowest line is compared with the step's argument: a match
// passes, another text (the line above it) fails naming what is there.
TEST(AutoScriptItemVerbs, ChatLineComparesTheLowestRowWithTheFirstArgument) {
    for (const bool matches : {true, false}) {
        WorldRig w;
        const TextMeasure perByte = [](const std::string& t) { return 6.0f * float(t.size()); };
        w.rig.game.chatLog.add(w.rig.game.chatView, "", "linha de cima", 0, perByte);
        w.rig.game.chatLog.add(w.rig.game.chatView, "", "linha de baixo", 0, perByte);
        AutoScript s = w.script(matches ? "chatlinha:linha de baixo" : "chatlinha:linha de cima");
        WorldRig::run(s, 0.25, 40);
        ASSERT_EQ(s.results().size(), 1u) << matches;
        EXPECT_EQ(s.results()[0].ok, matches);
        EXPECT_EQ(s.results()[0].note, matches ? "linha mais baixa 'linha de baixo', 0 para tr\xC3\xA1s"
                                               : "a linha mais baixa do chat \xC3\xA9 'linha de baixo'");
    }
}

// Only C1 frames go out; the length byte is filled and a player's id (and
// name) follows the marker.
TEST(AutoScriptItemVerbs, PktSendsC1FramesOnly) {
    WorldRig w;
    AutoScript s = w.script("pkt:C1000E0001,pkt:C2000E00,pkt:C1,pkt:C1000E@Ninguem");
    s.tick(0.04);
    s.tick(0.04);
    s.tick(0.04);
    ASSERT_EQ(s.results().size(), 3u);
    EXPECT_TRUE(s.results()[0].ok);
    EXPECT_EQ(s.results()[0].note, "enviado C1000E0001 (5 bytes)");
    EXPECT_EQ(s.results()[1].note, "quadro inv\xC3\xA1lido (esperado C1 ...)");
    EXPECT_FALSE(s.results()[2].ok);
    w.rig.steps(2);
    const std::vector<std::vector<uint8_t>> sent = w.rig.framesWithHead(0x0E);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), (std::vector<uint8_t>{0xC1, 5, 0x0E, 0x00, 0x01}));
    // Without the player in view the marked frame waits, then fails.
    EXPECT_EQ(WorldRig::run(s, 1.0, 15), 15);
    s.tick(1.0);
    ASSERT_EQ(s.results().size(), 4u);
    EXPECT_EQ(s.results()[3].note, "jogador Ninguem fora da vista");
}

TEST(AutoScriptItemVerbs, ItemVerbsWithoutTheItemFailAtOnce) {
    struct Case {
        const char* step;
        const char* note;
    } cases[] = {
        {"drop:9999", "no item 9999 to drop"},
        {"use:9999", "no item 9999 in the bag"},
        {"equip:9999:8", "no item 9999 in the bag"},
        {"pkt:C1000E0", "enviado C1000E0 (3 bytes)"},
    };
    for (const Case& c : cases) {
        WorldRig w;
        AutoScript s = w.script(c.step);
        s.tick(0.04);
        ASSERT_EQ(s.results().size(), 1u) << c.step;
        EXPECT_EQ(s.results()[0].note, c.note) << c.step;
    }
}

// The bag is slots 12 to 75: an item in the personal shop's first cell
// (76) is neither used, dropped nor worn, and no request goes out for it;
// the same item in the bag's last slot is.
TEST(AutoScriptItemVerbs, ItemVerbsTakeTheBagAndNotTheShopCells) {
    struct Case {
        const char* step;
        int head;  // of the request the step sends
        const char* note;
    } cases[] = {
        {"drop:33", 0x23, "no item 33 to drop"},
        {"use:33", 0x26, "no item 33 in the bag"},
        {"equip:33:1", 0x24, "no item 33 in the bag"},
    };
    for (const Case& c : cases) {
        for (const uint8_t slot : {uint8_t{75}, uint8_t{76}}) {
            SCOPED_TRACE(std::string(c.step) + " slot " + std::to_string(slot));
            WorldRig w;
            std::vector<uint8_t> pickup{0xC1, 0x09, 0x22, slot};
            client::appendItem(pickup, 33, 0, 20, 0);
            w.rig.serverSends(pickup);
            w.rig.steps(1);
            ASSERT_EQ(w.rig.session.world.inventory.count(slot), 1u);
            AutoScript s = w.script(c.step);
            s.tick(0.04);
            w.rig.steps(2);
            const bool inBag = slot == 75;
            EXPECT_EQ(w.rig.receivedCount(c.head, -1) > 0, inBag);
            if (inBag) continue;
            ASSERT_EQ(s.results().size(), 1u);
            EXPECT_FALSE(s.results()[0].ok);
            EXPECT_EQ(s.results()[0].note, c.note);
        }
    }
}

// "pet:N" takes the raven's four commands only: another number fails at
// once, with no skill cast in its place.
TEST(AutoScriptItemVerbs, PetTakesOnlyTheRavensFourCommands) {
    struct Case {
        int n;
        bool refused;
    } cases[] = {{-1, true}, {0, false}, {3, false}, {4, true}, {-120, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        WorldRig w;
        const int64_t requests = w.rig.game.statistics.skillRequests;
        AutoScript s = w.script("pet:" + std::to_string(c.n));
        s.tick(0.04);
        ASSERT_EQ(s.results().size(), c.refused ? 1u : 0u);
        EXPECT_EQ(w.rig.game.statistics.skillRequests, requests) << "no skill cast";
        if (!c.refused) continue;
        EXPECT_FALSE(s.results()[0].ok);
        EXPECT_EQ(s.results()[0].note, formatString("comando %d do corvo fora de 0..3", c.n));
    }
}

// "partyaccept" answers the party request through the interface's box
// when the shell gave the way, as "aceitar" does: one answer, from the box.
TEST(AutoScriptItemVerbs, PartyacceptAnswersThroughTheInterfacesBox) {
    WorldRig w;
    w.rig.serverSends({0xC1, 0x05, 0x40, 0x80, 0x09});  // a party request from player 9
    w.rig.steps(1);
    ASSERT_EQ(w.rig.game.worldLife.invitation.kind, 0x77);
    std::vector<std::string> answers;
    AutoScript s = w.script("partyaccept:1");
    s.answerHook = [&](int kind, bool accept) { answers.push_back(formatString("%02X %d", kind, accept)); };
    s.tick(0.04);
    w.rig.steps(2);
    EXPECT_EQ(answers, std::vector<std::string>{"77 1"});
    EXPECT_EQ(w.rig.receivedCount(0x41, -1), 0) << "no answer behind the box";
}

// A potion stack is used up one at a time: the server's lower count is the
// use, as an emptied slot is; a count that stays is a failure after 5 s.
TEST(AutoScriptItemVerbs, UseSucceedsWhenTheStacksCountDrops) {
    for (const bool answered : {true, false}) {
        WorldRig w;
        std::vector<uint8_t> pickup{0xC1, 0x09, 0x22, 20};
        client::appendItem(pickup, 448, 0, 3, 0);
        w.rig.serverSends(pickup);
        w.rig.steps(1);
        ASSERT_EQ(w.rig.session.world.inventory.at(20).durability, 3);
        AutoScript s = w.script("use:448");
        s.tick(0.04);
        ASSERT_TRUE(s.results().empty());
        if (answered) {
            w.rig.serverSends({0xC1, 0x06, 0x2A, 20, 2, 0x01});
            w.rig.steps(1);
            ASSERT_EQ(w.rig.session.world.inventory.at(20).durability, 2);
        }
        WorldRig::run(s, 0.1, 80);
        ASSERT_EQ(s.results().size(), 1u) << answered;
        EXPECT_EQ(s.results()[0].ok, answered);
        EXPECT_EQ(s.results()[0].note, answered ? "item 448 of slot 20 used" : "item 448 still in slot 20 after 5 s");
    }
}

// The equip step asks for the move, then waits for the item in the
// equipment slot; its note names the bag slot the item left.
TEST(AutoScriptItemVerbs, EquipSucceedsWhenTheServerPutsTheItemInItsSlot) {
    for (const bool answered : {true, false}) {
        WorldRig w;
        std::vector<uint8_t> pickup{0xC1, 0x09, 0x22, 21};
        client::appendItem(pickup, 33, 0, 20, 0);
        w.rig.serverSends(pickup);
        w.rig.steps(1);
        ASSERT_EQ(w.rig.session.world.inventory.count(21), 1u);
        AutoScript s = w.script("equip:33:1");
        s.tick(0.04);
        ASSERT_TRUE(s.results().empty());
        if (answered) {
            std::vector<uint8_t> moved{0xC1, 0x00, 0x24, 0x00, 1};
            client::appendItem(moved, 33, 0, 20, 0);
            moved[1] = static_cast<uint8_t>(moved.size());
            w.rig.serverSends(moved);
            w.rig.steps(1);
            ASSERT_EQ(w.rig.session.world.inventory.count(1), 1u);
        }
        WorldRig::run(s, 0.1, 80);
        ASSERT_EQ(s.results().size(), 1u) << answered;
        EXPECT_EQ(s.results()[0].ok, answered);
        EXPECT_EQ(s.results()[0].note,
                  answered ? "item 33: bag 21 -> equipment 1" : "item 33 not in equipment slot 1 after 6 s");
    }
}

TEST(AutoScriptItemVerbs, NpcWindowNames) {
    const char* names[] = {"none",  "shop",     "vault",      "trade",   "chaos",        "abismo",
                           "split", "cidadela", "pettrainer", "veteran", "personalshop", "none"};
    for (int kind = 0; kind < 12; ++kind) EXPECT_STREQ(npcWindowName(kind), names[kind]) << kind;
    EXPECT_STREQ(npcWindowName(-1), "none");
}

}  // namespace
}  // namespace ovira::client
