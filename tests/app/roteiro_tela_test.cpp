// The screen script on its own: parsing, one step per tick, the waits,
// the keys and fields, the failures and what the log shows of typed text.
#include "app/roteiro_tela.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"
#include "ui/ui.h"

namespace ovira::client {
namespace {

using Args = std::vector<std::string>;

// Members are built in declaration order, and the Ui takes the game and the font, so both must
// stay above it.
struct ScreenRig {
    test::GameRig rig;
    Font font;
    Ui ui{rig.game, font};
    std::vector<std::string> log;
    std::vector<std::string> shots;

    // The hooks capture the rig's address, not the script's, so they still work after the script
    // is returned by value. The rig must outlive the script and stay where it is.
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
    // One rig serves all the cases because the scripts are only parsed here, never ticked.
    ScreenRig r;
    for (const Case& c : cases) {
        const ScreenScript s = r.script(c.script);
        // Stops the test on a wrong count, before the loop could index past the parsed steps.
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
    // The wait counts from the first tick that reaches it, not from zero: started at 10.0, its two
    // seconds end at 12.0, so 11.9 is still too early.
    EXPECT_TRUE(s.tick(10.0));
    EXPECT_TRUE(s.tick(11.9));
    EXPECT_TRUE(r.shots.empty());
    EXPECT_TRUE(s.tick(12.0));  // the wait completes
    // The tick that ends a wait doesn't also run the next step; the shot comes one tick later.
    EXPECT_TRUE(r.shots.empty());
    EXPECT_TRUE(s.tick(12.1));
    EXPECT_EQ(r.shots, Args{"login"});
    EXPECT_FALSE(s.tick(12.2));  // "fim" ends the script
    EXPECT_FALSE(s.failed());
    // Ticking a finished script is harmless: it returns false again, and "foto:depois" is never
    // reached.
    EXPECT_FALSE(s.tick(12.3));
    EXPECT_EQ(r.shots, Args{"login"});
    // The wait took three ticks but is logged once.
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
    };
    for (const Case& c : cases) {
        ScreenRig r;
        // This status is the text that the timeout failures quote after "aviso:".
        r.ui.entry.status = "nada feito";
        ScreenScript s = r.script(c.script);
        double now = 0;
        // For "espera:1, foto" the ticks at 0, 0.3, 0.6, 0.9 and 1.2 succeed, the last of them
        // ending the wait, and the one at 1.5 meets the unknown step. For "ate:mundo:0.5" the
        // ticks at 0 and 0.3 succeed and the one at 0.6 is past the limit.
        for (int i = 0; i < c.ticks; ++i, now += 0.3) EXPECT_TRUE(s.tick(now)) << c.script << " " << i;
        EXPECT_FALSE(s.tick(now)) << c.script;
        EXPECT_TRUE(s.failed()) << c.script;
        EXPECT_EQ(s.failure(), c.failure);
        EXPECT_EQ(r.log.back(), "tela: FALHOU " + c.failure);
    }
}

TEST(ScreenScriptRun, StepsWithoutHooksComplete) {
    ScreenRig r;
    // Built directly rather than through the rig's helper, which would set both hooks.
    ScreenScript s(r.ui, r.rig.game, "clique:10:20,servidor:0,foto,grupo:3,teclado:1,campo:1");
    double now = 0;
    while (s.tick(now)) now += 0.04;
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(r.ui.preGame.selectedGroup, 3);
    EXPECT_TRUE(r.ui.entry.keyboardShift);
    EXPECT_EQ(r.ui.entry.focus, 1);
    EXPECT_TRUE(r.ui.entry.wantsText);
    // With a hook set, a shot that has no name of its own is passed on as "tela".
    ScreenScript named = r.script("foto");
    named.tick(0);
    EXPECT_EQ(r.shots, Args{"tela"});
}

// Typed text is logged, except what goes into a password field.
TEST(ScreenScriptRun, APasswordIsNeverLogged) {
    ScreenRig r;
    r.ui.preGame.accountScreensOn = true;
    r.rig.session.state = ConnState::Idle;
    // Field 0 takes the account name and field 1 the password. The unknown key at the end makes
    // the script fail after the password was typed, so the failure line is checked too.
    ScreenScript s = r.script("campo:0,texto:heroi,campo:1,texto:segredo,tecla:nada");
    double now = 0;
    while (s.tick(now)) now += 0.04;
    for (const std::string& line : r.log) EXPECT_EQ(line.find("segredo"), std::string::npos) << line;
    // The account name appears in clear while the password becomes "***", which shows that masking
    // depends on the focused field and not on the verb.
    EXPECT_EQ(r.log, (Args{"tela: campo:0", "tela: texto:heroi", "tela: campo:1", "tela: texto:***",
                           "tela: tecla:nada", "tela: FALHOU tecla:nada: tecla desconhecida"}));
}

}  // namespace
}  // namespace ovira::client
