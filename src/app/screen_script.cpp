/*
 * Runs a comma-separated script of screen steps against the Ui and the game's session. The
 * constructor cuts the text into steps; each tick then handles the current one, which completes,
 * fails the whole script or stays for the next tick. Waiting steps measure from the time of their
 * own first tick, so every call must use the same clock. Photos, clicks, server frames and log
 * lines leave through hooks.
 */
#include "app/screen_script.h"

#include <algorithm>
#include <cstdlib>

#include "demo/auto_script.h"
#include "demo/script_keys.h"
#include "game/game.h"
#include "net/session_config.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// Seconds an "ate" step waits when the script names no limit.
constexpr double kDefaultScreenWait = 20.0;

// A missing argument reads as empty text, which atol and atof turn into 0: "espera" without a time
// completes on its first tick. The static string keeps the returned reference valid.
const std::string& argAt(const ScreenScript::Step& step, size_t i) {
    static const std::string kEmpty;
    return i < step.args.size() ? step.args[i] : kEmpty;
}

}  // namespace

ScreenScript::ScreenScript(Ui& ui, Game& game, const std::string& script) : ui_(ui), game_(game) {
    for (std::string& field : splitFields(script, ',', 0)) {
        if (field.empty()) continue;
        Step step;
        step.text = field;
        // Cuts off the verb only: "ate:mundo:30" becomes "ate" with "mundo" and "30", while
        // "texto:a:b" keeps the single argument "a:b".
        std::vector<std::string> head = splitFields(field, ':', 2);
        step.verb = head[0];
        if (head.size() > 1) {
            // Typed text keeps its colons.
            if (step.verb == "texto") {
                step.args.push_back(head[1]);
            } else {
                step.args = splitFields(head[1], ':', 0);
            }
        }
        steps_.push_back(std::move(step));
    }
}

std::string ScreenScript::shownText(const Step& step) const {
    if (step.verb == "texto" && ui_.typedTextIsSecret()) return "texto:***";
    return step.text;
}

// An unknown name is never shown, so an "ate" step with a mistyped screen waits out its limit and
// fails.
bool ScreenScript::screenShown(const std::string& screen) const {
    const ConnState state = game_.session.state;
    const AccountEntry& entry = ui_.entry;
    if (screen == "entrar") return ui_.entryScreenActive() && entry.mode == 0 && !entry.busy;
    if (screen == "cadastro") return ui_.entryScreenActive() && entry.mode == 1 && !entry.busy;
    if (screen == "servidores") {
        // With the account screens on, the list state alone is not enough: the entry must also
        // have reached mode 2.
        return state == ConnState::CsList && (!ui_.preGame.accountScreensOn || entry.mode == 2);
    }
    if (screen == "personagens") return state == ConnState::CharList;
    if (screen == "mundo") return state == ConnState::InWorld;
    if (screen == "aviso") return !entry.busy && !entry.status.empty();
    return false;
}

void ScreenScript::complete() {
    ++current_;
    // -1 marks a step not yet begun, so the next tick stamps a start of its own.
    stepStart_ = -1;
}

void ScreenScript::fail(const std::string& reason) {
    failed_ = true;
    // Built before current_ moves to the end, while it still points at the failed step.
    failure_ = shownText(steps_[current_]) + ": " + reason;
    if (logHook) logHook("tela: FALHOU " + failure_);
    current_ = steps_.size();
}

// Handles at most one step per call and returns whether steps remain.
bool ScreenScript::tick(double now) {
    if (finished()) return false;
    const Step& step = steps_[current_];
    // Runs once per step, however many ticks it waits, so each step is logged a single time and
    // before it acts.
    if (stepStart_ == -1) {
        stepStart_ = now;
        if (logHook) logHook("tela: " + shownText(step));
    }
    const std::string& verb = step.verb;
    const std::string& arg = argAt(step, 0);
    if (verb == "espera") {
        // "espera:2" first ticked at 10.0 completes on the first tick at 12.0 or later.
        if (now - stepStart_ >= std::atof(arg.c_str())) complete();
    } else if (verb == "foto") {
        if (shotHook) shotHook(arg.empty() ? std::string("tela") : arg);
        complete();
    } else if (verb == "texto") {
        ui_.textInput(arg);
        complete();
    } else if (verb == "tecla") {
        UiKey key{};
        if (!scriptKey(KeyScript::Screen, arg, key)) {
            fail("tecla desconhecida");
        } else {
            ui_.keyPress(key);
            complete();
        }
    } else if (verb == "campo") {
        // As a click on the field focuses it, on the form in front.
        ui_.focusEntryField(static_cast<int>(std::atol(arg.c_str())));
        complete();
    } else if (verb == "clique") {
        if (clickHook) {
            clickHook(static_cast<int>(std::atol(arg.c_str())), static_cast<int>(std::atol(argAt(step, 1).c_str())));
        }
        complete();
    } else if (verb == "ate") {
        const std::string& limitText = argAt(step, 1);
        const double limit = limitText.empty() ? kDefaultScreenWait : std::atof(limitText.c_str());
        // Checked before the limit, so a screen that appears on the tick where time runs out still
        // counts.
        if (screenShown(arg)) {
            complete();
        } else if (now - stepStart_ > limit) {
            // The message cuts the limit to whole seconds: 2.5 reads as "2 s".
            fail("n\xC3\xA3o chegou em " + std::to_string(static_cast<long>(limit)) + " s (aviso: " +
                 ui_.entry.status + ")");
        }
    } else if (verb == "grupo") {
        ui_.preGame.selectedGroup = static_cast<int>(std::atol(arg.c_str()));
        complete();
    } else if (verb == "servidor") {
        // Without its hook this step still completes, as "foto" and "clique" do; "srv" fails
        // instead.
        if (ui_.serverChosenHook) ui_.serverChosenHook(static_cast<int>(std::atol(arg.c_str())));
        complete();
    } else if (verb == "teclado") {
        ui_.entry.keyboardShift = std::atol(arg.c_str()) != 0;
        complete();
    } else if (verb == "srv") {
        std::string hex;
        // The constructor split the bytes at their colons; joining them turns "srv:c1:04" back
        // into "c104".
        for (const std::string& a : step.args) hex += a;
        std::vector<std::vector<uint8_t>> frames;
        if (!frameHook || !scriptServerFrames(hex, frames)) {
            fail(frameHook ? "quadro inv\xC3\xA1lido" : "sem o servidor de demonstra\xC3\xA7\xC3\xA3o");
        } else {
            for (const std::vector<uint8_t>& frame : frames) frameHook(frame);
            complete();
        }
    } else if (verb == "fim") {
        // Skips the steps that are left without marking the run as failed.
        current_ = steps_.size();
    } else {
        fail("passo desconhecido");
    }
    return !finished();
}

}  // namespace ovira::client
