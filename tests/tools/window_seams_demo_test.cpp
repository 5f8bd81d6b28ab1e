// Where two windows or rules meet, as a player meets it in runs on the
// demo's sample content, headless at 640x480 in the classic look (the
// right-hand windows at the places of the 640x480 design), with hand-made
// server frames where the demo server has no answer: a siege notice that
// takes the guild rank popup's place is shown as itself; a semicolon in a
// sent macro plays its gesture; the settings panel opened from the game
// menu closes back to the world and holds the world's keys while open; the command window tells no refusal over
// a monster; a right press takes nothing out of a locked vault before its
// PIN; the quest view's event tabs are chosen by a press; an extension
// juice names its statistic before it is drunk; a class-3 hero is shown
// the third quest once the server says it is done; an item of the later
// edition that is not the classic one shows its own model.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_text.h"
#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

using test::RunShot;

class WindowSeamsOnSampleSet : public test::SampleSetSuite {
protected:
    struct Played {
        test::ProgramRun run;
        fs::path folder;

        RunShot shot(const std::string& name) const {
            RunShot s = test::runShot(folder, name);
            EXPECT_EQ(s.width, 640) << name << "\n" << run.out;
            return s;
        }
        std::string trace() const { return test::readFile(folder / "rastro.json"); }
    };
    static Played play(const std::string& name, const std::string& script, const std::string& extra = "") {
        Played p{runOnSampleSet(name, "--interface classica --size 640x480 --duration 60 --demo-monsters 0 " + extra,
                                script),
                 runFolder(name)};
        EXPECT_EQ(p.run.exitCode, 0) << p.run.out << p.run.err;
        return p;
    }
};

bool menuWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool popupText(int r, int g, int b) { return r > 180 && g > 180 && b > 170; }

// The hero leads a guild of three (hand-made frames: the hero's guild
// record as its master, the guild's record, the member list); the rank
// button opens the appointment popup for the member picked. The castle's
// answer that its list could not be read (C1 05 B2 1F 00) closes that popup
// to show its notice: the notice's line is what the box shows, without the
// two rank choices, and a press where the rank popup's OK stood sends no
// rank.
TEST_F(WindowSeamsOnSampleSet, ASiegeNoticeTakesTheRankPopupsPlaceAsItself) {
    const std::string members = "4d657374726100000000" "00" "80" "80"    // Mestra, the master
                                "427261636f0000000000" "01" "81" "40"    // Braco, an assistant
                                "436172646f0000000000" "02" "82" "00";   // Cardo
    const std::string script =
        "srv:C2:00:00:65:01:29000000:80:00:00:EU:000000,"
        "srv:C1:00:66:00:29000000:00:0000000000000000:436f72756a617300:" + std::string(64, '4') + ","
        "open:guild,"
        "srv:C2:00:00:52:01:03:00:00:b0040000:00:0000000000000000:000000:" + members + ","
        "wait:1,click:520:142,wait:0.3,click:493:359,wait:0.5,shot:posto,"
        "srv:C105B21F00,wait:0.5,shot:aviso,click:294:181,wait:0.5";
    const Played p = play("posto-e-aviso", script);
    const RunShot rank = p.shot("posto");
    const RunShot notice = p.shot("aviso");
    // The rank popup asks "Deseja ser nomeado?" on its row at y 148; the
    // notice's box is shorter, its line stands at y 112.
    EXPECT_GT(test::pixelsIn(rank, 240, 145, 400, 160, popupText), 40) << "the rank popup's question";
    EXPECT_LT(test::pixelsIn(notice, 240, 145, 400, 160, popupText), 5) << "no rank question under the notice";
    EXPECT_GT(test::pixelsIn(notice, 240, 108, 400, 124, popupText), 40) << "the notice's own line";
    EXPECT_EQ(p.trace().find("c10fe101"), std::string::npos) << "no rank went out";
}

// A macro stored from the chat ("/1 tudo certo; ^^") and sent with Alt and 1
// held: its semicolon plays the sweat gesture (its action code 139, 0x8B,
// goes to the server in C1 05 18), ahead of the smile its "^^" names.
TEST_F(WindowSeamsOnSampleSet, ASemicolonInASentMacroPlaysItsGesture) {
    const std::string script =
        "wait:1,aperta:enter,digita:/1 tudo certo; ^^,aperta:enter,wait:0.5,segura:tecla:alt,segura:tecla:1,wait:0.3,"
        "solta:tecla:1,solta:tecla:alt,wait:1";
    const Played p = play("macro-ponto-e-virgula", script);
    const std::string traced = p.trace();
    const size_t action = traced.find("c10518");
    ASSERT_NE(action, std::string::npos) << "the macro's gesture told the server";
    EXPECT_EQ(traced.substr(action + 8, 2), "8b") << traced.substr(action, 12);
    EXPECT_EQ(traced.find("c10518", action + 1), std::string::npos) << "one gesture";
}

// Escape opens the game menu and "Opções" the settings panel; leaving the
// panel by Escape, or by its "Fechar", goes back to the world: the next
// shot shows no menu.
TEST_F(WindowSeamsOnSampleSet, LeavingTheSettingsPanelGoesBackToTheWorld) {
    for (const std::string way : {"aperta:esc", "click:547:408"}) {
        const std::string name = way == "aperta:esc" ? "painel-esc" : "painel-fechar";
        const Played p = play(name, "wait:1,aperta:esc,wait:0.5,shot:menu,click:320:160,wait:0.5,shot:painel," +
                                        way + ",wait:0.5,shot:depois");
        const RunShot menu = p.shot("menu");
        const RunShot after = p.shot("depois");
        // The menu's first two buttons, "Sair do jogo" and "Escolher
        // servidor", white on dark from (260, 60).
        EXPECT_GT(test::pixelsIn(menu, 262, 60, 378, 112, menuWhite), 40) << name << ": the menu opened";
        EXPECT_LT(test::pixelsIn(after, 262, 60, 378, 112, menuWhite), 10) << name << ": no menu over the world";
    }
}

// With the settings panel open over the world, the world's keys are the
// panel's: Q drinks no potion, F1 brings no help box, Tab no minimap, and
// Enter opens no chat line that would take "ola"; after its Fechar the
// world is as it was. The same keys then do their work in the world.
TEST_F(WindowSeamsOnSampleSet, TheSettingsPanelHoldsTheWorldsKeys) {
    const std::string keys = "aperta:q,wait:0.5,aperta:f1,wait:0.2,aperta:tab,wait:0.2,aperta:enter,wait:0.2,"
                             "digita:ola,wait:0.3,";
    const Played p = play("painel-teclas",
                          "wait:1,aperta:esc,wait:0.3,click:320:160,wait:0.5,shot:painel," + keys +
                              "shot:teclas,click:550:407,wait:0.5,shot:fechado," + keys + "shot:mundo",
                          "--despejo");
    // What each key brings up, by its lines in the frame's draw list.
    const struct {
        const char* what;
        const char* line;
    } marks[] = {
        {"help box", "quad white 4 5 198 259 "},
        {"minimap", "quad map "},
        {"chat line", "quad ptex:Interface/dialogue1.jpg "},
    };
    const auto shows = [&](const std::string& shot, const char* line) {
        const std::vector<std::string> lines = test::frameLines(p.folder, shot);
        EXPECT_FALSE(lines.empty()) << shot;
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(line); });
    };
    for (const auto& mark : marks) {
        EXPECT_FALSE(shows("teclas", mark.line)) << mark.what << " behind the panel";
        EXPECT_FALSE(shows("fechado", mark.line)) << mark.what << " once the panel closed";
        EXPECT_TRUE(shows("mundo", mark.line)) << mark.what << " from the key in the world";
    }
    // The potion's use (C1 05 26) goes out only from the world's Q.
    const std::string traced = p.trace();
    const size_t use = traced.find("c10526");
    ASSERT_NE(use, std::string::npos) << "the world's Q drank";
    EXPECT_EQ(traced.find("c10526", use + 1), std::string::npos) << "one potion only";
}

// The command window with the guild join chosen (row 5) and the pointer on
// a beetle of the sample set: the beetle is no player, so the window tells
// no refusal under its title (the black "not a guild master" line at y 68)
// and marks no target.
TEST_F(WindowSeamsOnSampleSet, TheCommandWindowTellsNoRefusalOverAMonster) {
    const Played p = play("comando-monstro", "wait:1,open:commands,wait:0.3,click:545:203,wait:0.3,hover:3,wait:0.5,"
                                              "shot:besouro,hover:0,mouse:100:300,wait:0.3,shot:livre",
                          "--demo-monsters 6");
    const RunShot beetle = p.shot("besouro");
    const RunShot free = p.shot("livre");
    const auto black = [](int r, int g, int b) { return r < 6 && g < 6 && b < 6; };
    EXPECT_LE(test::pixelsIn(beetle, 460, 64, 630, 84, black), test::pixelsIn(free, 460, 64, 630, 84, black) + 5)
        << "no hint over the beetle";
}

// The vault, locked, holds a red flask in its first cell (hand-made frames:
// the list C2 31 and the lock state C1 83 01). A right press on the flask
// takes it out as carrying it to the bag does: the PIN keypad opens (its
// buttons under the digits) and no move leaves before the PIN.
TEST_F(WindowSeamsOnSampleSet, ARightPressOnALockedVaultsItemAsksForThePin) {
    const Played p = play("cofre-clique-direito",
                          "wait:1,janela:2,wait:0.5,srv:C20000310201" "00C300288000,srv:C1008301,wait:0.5,"
                          "mouse:300:300,wait:0.3,shot:cofre,mouse:285:60,wait:0.3,botao:3,wait:0.5,shot:teclado",
                          "--montar-sempre");
    const RunShot vault = p.shot("cofre");
    const RunShot keypad = p.shot("teclado");
    // The keypad's red cancel button beside its OK, from (343, 238).
    const auto cancelRed = [](int r, int g, int b) { return r > 100 && g < 70 && b < 60; };
    EXPECT_LT(test::pixelsIn(vault, 345, 240, 411, 256, cancelRed), 20) << "no keypad before the press";
    EXPECT_GT(test::pixelsIn(keypad, 345, 240, 411, 256, cancelRed), 300) << "the keypad's cancel button";
    EXPECT_EQ(p.trace().find("c10c2402"), std::string::npos) << "no move out of the vault";
}

// The quest view (key T) with three entries left to the second event (C1
// 05 9F 02 03): a press on its third tab shows that event's page, whose last
// line counts the entries ("Você pode entrar 3 vezes" at y 305) where the
// first tab states the quest.
TEST_F(WindowSeamsOnSampleSet, TheQuestViewsEventTabShowsItsEntriesWhenPressed) {
    const Played p = play("missao-abas", "wait:1,srv:C1059F0203,open:quest,wait:0.3,shot:missao,click:596:244,"
                                         "wait:0.3,shot:evento");
    const RunShot quest = p.shot("missao");
    const RunShot event = p.shot("evento");
    const auto highlight = [](int r, int g, int b) { return r > 170 && g > 140 && b < 140 && r > b + 60; };
    // The event page's heading in the highlight colour at y 80, over the
    // quest tab's pale dialogue; its last line counts the entries.
    EXPECT_LT(test::pixelsIn(quest, 460, 76, 630, 94, highlight), 20) << "the quest tab";
    EXPECT_GT(test::pixelsIn(event, 460, 76, 630, 94, highlight), 60) << "the event page's heading";
    EXPECT_GT(test::changedPixelsIn(quest, event, 460, 298, 630, 316), 60) << "the entries left, not the quest's state";
}

// The still juice of the sample set is built on the fruit of statistics;
// at level 2 it gives agility. A right press on it in the bag asks first,
// and the question names the statistic: "( Agilidade )", not the empty
// "(  )".
TEST_F(WindowSeamsOnSampleSet, AnExtensionJuiceNamesItsStatisticBeforeItIsDrunk) {
    const Played p = play("suco-extensao", "wait:1,open:inventory,wait:0.5,mouse:475:210,wait:0.3,botao:3,wait:0.5,"
                                           "mouse:100:300,wait:0.3,shot:pergunta",
                          "--demo-equip '12:3004:2' --montar-sempre");
    const RunShot ask = p.shot("pergunta");
    // The box's second line, gold, centred under the question at y 152.
    const auto gold = [](int r, int g, int b) { return r > 170 && g > 130 && b < 110; };
    EXPECT_GT(test::pixelsIn(ask, 290, 149, 410, 164, gold), 35) << "the statistic named";
}

// The bridge's quest master (the sample's NPC 236) is answered yes; then
// the server says the third quest is done, the first still in progress (C1
// 05 A1 00 81): to a hero of class 3 the talk shows the third quest, which
// asks for the orb of the tides the bag lacks (its row in red at y 240); to
// a knight, the current quest, whose two potions the bag holds (its row in
// the asked-for gold).
TEST_F(WindowSeamsOnSampleSet, AClassThreeHeroIsShownTheThirdQuestOnceItIsDone) {
    const auto red = [](int r, int g, int b) { return r > 200 && g < 80 && b < 80; };
    const auto gold = [](int r, int g, int b) { return r > 180 && g > 150 && b > 70 && b < 140; };
    for (const int cls : {3, 1}) {
        const std::string name = "terceira-missao-" + std::to_string(cls);
        const Played p = play(name, "wait:1,hover:236,wait:0.3,botao:1,wait:1,click:550:256,wait:1,srv:C105A10081,wait:0.5,shot:conversa",
                              "--montar-sempre --demo-quest 236 --demo-hero " + std::to_string(cls));
        const RunShot talk = p.shot("conversa");
        const int missing = test::pixelsIn(talk, 505, 236, 640, 256, red);
        const int asked = test::pixelsIn(talk, 505, 236, 640, 256, gold);
        if (cls == 3) {
            EXPECT_GT(missing, 40) << "the orb asked for, missing";
            EXPECT_LT(asked, 10);
        } else {
            EXPECT_GT(asked, 40) << "the potions asked for, in the bag";
            EXPECT_LT(missing, 10);
        }
    }
}

// The later edition's item 0/6 is its own blade, not the classic one (its
// row is marked a conflict): in the bag (slot 12, one cell wide and three
// tall from 465, 200) it shows the row's model, the eclipse blade with its
// violet edge.
TEST_F(WindowSeamsOnSampleSet, ALaterEditionItemOfItsOwnShowsItsRowsModel) {
    const Played p = play("item-conflito", "wait:1,open:inventory,wait:0.5,mouse:100:300,wait:0.3,shot:bolsa",
                          "--demo-equip '12:6'");
    const RunShot bag = p.shot("bolsa");
    const auto violet = [](int r, int g, int b) { return r > 55 && b > 65 && g < r - 15 && b >= r; };
    EXPECT_GT(test::pixelsIn(bag, 465, 200, 485, 260, violet), 12) << "the eclipse blade's edge";
}

}  // namespace
}  // namespace ovira
