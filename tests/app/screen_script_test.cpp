// The screen script on its own: parsing, one step per tick, the waits,
// the keys and fields, the failures and what the log shows of typed text.
#include "app/screen_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"
#include "ui/ui.h"

namespace ovira::client {
namespace {

using Args = std::vector<std::string>;

struct ScreenRig {
    test::GameRig rig;
    Font font;
    Ui ui{rig.game, font};
    std::vector<std::string> log;
    std::vector<std::string> shots;

    ScreenScript script(const std::string& text) {
        ScreenScript s(ui, rig.game, text);
        s.logHook = [this](const std::string& line) { log.push_back(line); };
        s.shotHook = [this](const std::string& name) { shots.push_back(name); };
        return s;
    }
};

TEST(ScreenScriptParse, StepsVerbsAndArguments) {
    struct Case {
        const char* script;
        std::vector<std::string> verbs;
        std::vector<Args> args;
    } cases[] = {
        {"espera:2,foto:login,fim", {"espera", "foto", "fim"}, {{"2"}, {"login"}, {}}},
        // Typed text keeps its colons; other verbs cut at each one.
        {"texto:a:b,tecla:a:b", {"texto", "tecla"}, {{"a:b"}, {"a", "b"}}},
        {",,,", {}, {}},
        {"espera:1, foto", {"espera", " foto"}, {{"1"}, {}}},
        {"clique::7", {"clique"}, {{"", "7"}}},
    };
    ScreenRig r;
    for (const Case& c : cases) {
        const ScreenScript s = r.script(c.script);
        ASSERT_EQ(s.steps().size(), c.verbs.size()) << c.script;
        for (size_t i = 0; i < c.verbs.size(); ++i) {
            EXPECT_EQ(s.steps()[i].verb, c.verbs[i]) << c.script;
            EXPECT_EQ(s.steps()[i].args, c.args[i]) << c.script;
        }
    }
}

TEST(ScreenScriptRun, AWaitThenAShotThenTheEnd) {
    ScreenRig r;
    ScreenScript s = r.script("espera:2,foto:login,fim,foto:depois");
    EXPECT_TRUE(s.tick(10.0));
    EXPECT_TRUE(s.tick(11.9));
    EXPECT_TRUE(r.shots.empty());
    EXPECT_TRUE(s.tick(12.0));  // the wait completes
    EXPECT_TRUE(r.shots.empty());
    EXPECT_TRUE(s.tick(12.1));
    EXPECT_EQ(r.shots, Args{"login"});
    EXPECT_FALSE(s.tick(12.2));  // "fim" ends the script
    EXPECT_FALSE(s.failed());
    EXPECT_FALSE(s.tick(12.3));
    EXPECT_EQ(r.shots, Args{"login"});
    EXPECT_EQ(r.log, (Args{"tela: espera:2", "tela: foto:login", "tela: fim"}));
}

TEST(ScreenScriptRun, FailuresEndTheScriptWithTheirReasons) {
    struct Case {
        const char* script;
        int ticks;  // ticks 0.3 s apart before the last one
        std::string failure;
    } cases[] = {
        {"tecla:a:b", 0, "tecla:a:b: tecla desconhecida"},
        {"espera:1, foto", 5, " foto: passo desconhecido"},
        {"ate:mundo:0.5", 2, "ate:mundo:0.5: n\xC3\xA3o chegou em 0 s (aviso: nada feito)"},
        {"ate:lugar-nenhum:1", 4, "ate:lugar-nenhum:1: n\xC3\xA3o chegou em 1 s (aviso: nada feito)"},
        {"srv:C105F30201", 0, "srv:C105F30201: sem o servidor de demonstra\xC3\xA7\xC3\xA3o"},
    };
    for (const Case& c : cases) {
        ScreenRig r;
        r.ui.entry.status = "nada feito";
        ScreenScript s = r.script(c.script);
        double now = 0;
        for (int i = 0; i < c.ticks; ++i, now += 0.3) EXPECT_TRUE(s.tick(now)) << c.script << " " << i;
        EXPECT_FALSE(s.tick(now)) << c.script;
        EXPECT_TRUE(s.failed()) << c.script;
        EXPECT_EQ(s.failure(), c.failure);
        EXPECT_EQ(r.log.back(), "tela: FALHOU " + c.failure);
    }
}

// "srv" hands the server's frames to the client, several joined by "+",
// with their lengths set from their sizes; a frame that is not C1 or C2
// hands none of them and fails the script.
TEST(ScreenScriptRun, ServerFramesReachTheClient) {
    ScreenRig r;
    std::vector<std::vector<uint8_t>> sent;
    ScreenScript s = r.script("srv:C1:00:F3:02:01+C100F30200,srv:C105F302+AA0102");
    s.frameHook = [&](const std::vector<uint8_t>& frame) { sent.push_back(frame); };
    EXPECT_TRUE(s.tick(0));
    EXPECT_EQ(sent, (std::vector<std::vector<uint8_t>>{{0xC1, 0x05, 0xF3, 0x02, 0x01}, {0xC1, 0x05, 0xF3, 0x02, 0x00}}));
    EXPECT_FALSE(s.tick(0.04));
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.failure(), "srv:C105F302+AA0102: quadro inv\xC3\xA1lido");
    EXPECT_EQ(sent.size(), 2u);
}

TEST(ScreenScriptRun, StepsWithoutHooksComplete) {
    ScreenRig r;
    ScreenScript s(r.ui, r.rig.game, "clique:10:20,servidor:0,foto,grupo:3,teclado:1,campo:1");
    double now = 0;
    while (s.tick(now)) now += 0.04;
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(r.ui.preGame.selectedGroup, 3);
    EXPECT_TRUE(r.ui.entry.keyboardShift);
    // The account-entry screens are off: the field is the classic box's.
    EXPECT_EQ(r.ui.preGame.loginFocus, 1);
    ScreenScript named = r.script("foto");
    named.tick(0);
    EXPECT_EQ(r.shots, Args{"tela"});
}

// Typed text is logged, except what goes into a field drawn masked, and
// "campo" focuses the field of the form in front as a click does: on the
// account-entry login form, on the classic login box (the screens off, at
// the game server's greeting), on the registration form (its two password
// fields) and in the deletion box's code field. The text lands where the
// log says it went.
TEST(ScreenScriptRun, APasswordIsNeverLogged) {
    enum Form { EntryLogin, ClassicBox, Registration, DeletionBox };
    struct Case {
        const char* what;
        Form form;
        const char* script;
        Args log;
    } cases[] = {
        {"entry login", EntryLogin, "campo:0,texto:heroi,campo:1,texto:segredo,tecla:nada",
         {"tela: campo:0", "tela: texto:heroi", "tela: campo:1", "tela: texto:***", "tela: tecla:nada",
          "tela: FALHOU tecla:nada: tecla desconhecida"}},
        {"classic box", ClassicBox, "campo:0,texto:heroi,campo:1,texto:segredo",
         {"tela: campo:0", "tela: texto:heroi", "tela: campo:1", "tela: texto:***"}},
        {"registration", Registration, "campo:0,texto:heroi,campo:2,texto:segredo,campo:3,texto:segredo",
         {"tela: campo:0", "tela: texto:heroi", "tela: campo:2", "tela: texto:***", "tela: campo:3",
          "tela: texto:***"}},
        {"deletion box", DeletionBox, "texto:segredo", {"tela: texto:***"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenRig r;
        Ui& ui = r.ui;
        switch (c.form) {
            case EntryLogin:
            case Registration:
                ui.preGame.accountScreensOn = true;
                ui.entry.mode = c.form == Registration ? 1 : 0;
                r.rig.session.state = ConnState::Idle;
                break;
            case ClassicBox: r.rig.session.state = ConnState::GsHello; break;
            case DeletionBox:
                r.rig.session.state = ConnState::CharList;
                ui.showMessageCode(113);
                break;
        }
        ScreenScript s = r.script(c.script);
        double now = 0;
        while (s.tick(now)) now += 0.04;
        EXPECT_EQ(s.failed(), c.form == EntryLogin) << s.failure();
        EXPECT_EQ(r.log, c.log);
        for (const std::string& line : r.log) EXPECT_EQ(line.find("segredo"), std::string::npos) << line;
        switch (c.form) {
            case EntryLogin:
            case ClassicBox:
                EXPECT_EQ(ui.preGame.loginAccount, "heroi");
                EXPECT_EQ(ui.preGame.loginPassword, "segredo");
                break;
            case Registration:
                EXPECT_EQ(ui.entry.user, "heroi");
                EXPECT_EQ(ui.entry.password, "segredo");
                EXPECT_EQ(ui.entry.repeated, "segredo");
                break;
            case DeletionBox: EXPECT_EQ(ui.preGame.messageInput, "segredo"); break;
        }
    }
}

}  // namespace
}  // namespace ovira::client
