// The action script's verbs that reach the game as a player's hands do,
// through the input queue: typed text, a pressed key, the wheel and a
// button pressed where the pointer is, with the pointer kept on a named
// player; and the checks of what the chat shows: the echo of a line the
// hero said, and the text of the chat box's lowest row.
#include <string>
#include <string_view>

#include "data/text.h"
#include "demo/auto_script.h"
#include "demo/auto_script_args.h"
#include "demo/script_keys.h"
#include "game/game.h"
#include "input/step_input.h"

namespace ovira::client {

namespace {

constexpr double kEchoWaitSeconds = 4.0;
// A scripted click lands two drawn frames after its step: the row check
// waits a little for it.
constexpr double kRowWaitSeconds = 2.0;
constexpr double kPlayerWaitSeconds = 15.0;

}  // namespace

void AutoScript::verbType(const Step& step, const Actor&) {
    if (!typeHook) {
        finish(false, "digita precisa da fila de entrada (host)");
        return;
    }
    const std::string text = step.args.empty() ? std::string() : step.args[0];
    typeHook(text);
    finish(true, secretStep_ ? "***" : text);
}

void AutoScript::verbPress(const Step& step, const Actor&) {
    const std::string name = step.args.empty() ? std::string() : step.args[0];
    // "ctrl+q" presses q with Ctrl held, as the potion keys are bound.
    constexpr std::string_view kCtrl = "ctrl+";
    const bool withCtrl = name.starts_with(kCtrl);
    int key = 0;
    if (!queueKeyCode(withCtrl ? std::string_view(name).substr(kCtrl.size()) : std::string_view(name), key)) {
        finish(false, "tecla desconhecida: '" + name + "'");
        return;
    }
    if (!queueKeyHook) {
        finish(false, "aperta precisa da fila de entrada (host)");
        return;
    }
    if (withCtrl) queueKeyHook(kKeyCtrlLeft, true);
    queueKeyHook(key, true);
    queueKeyHook(key, false);
    if (withCtrl) queueKeyHook(kKeyCtrlLeft, false);
    finish(true, name);
}

void AutoScript::verbWheel(const Step& step, const Actor&) {
    if (!wheelHook) {
        finish(false, "roda precisa da fila de entrada (host)");
        return;
    }
    const int delta = argInt(step.args, 0, 1);
    wheelHook(delta);
    finish(true, formatString("%d", delta));
}

void AutoScript::verbButton(const Step& step, const Actor&) {
    const int button = argInt(step.args, 0, 1);
    if (!buttonHook || button < 1 || button > 3) {
        finish(false, "botao precisa da fila de entrada (host) e de 1, 2 ou 3");
        return;
    }
    buttonHook(button, true);
    buttonHook(button, false);
    finish(true, formatString("%d", button));
}

// "segura" puts a button down and leaves it held, "solta" lets it go: what
// the pointer does between them (a "mouse" step) is a drag. With "tecla"
// and a key's name they hold and let go a key, over as many game steps
// as the script waits between them (Alt and a digit held send a macro).
void AutoScript::verbHoldButton(const Step& step, const Actor&) {
    if (!step.args.empty() && step.args[0] == "tecla") {
        const std::string name = step.args.size() > 1 ? step.args[1] : std::string();
        int key = 0;
        if (!queueKeyCode(name, key)) {
            finish(false, "tecla desconhecida: '" + name + "'");
        } else if (!queueKeyHook) {
            finish(false, step.verb + " precisa da fila de entrada (host)");
        } else {
            queueKeyHook(key, step.verb == "segura");
            finish(true, name);
        }
        return;
    }
    const int button = argInt(step.args, 0, 1);
    if (!buttonHook || button < 1 || button > 3) {
        finish(false, step.verb + " precisa da fila de entrada (host) e de 1, 2 ou 3");
        return;
    }
    buttonHook(button, step.verb == "segura");
    finish(true, formatString("%d", button));
}

void AutoScript::verbTarget(const Step& step, const Actor&) {
    const std::string name = step.args.empty() ? std::string() : step.args[0];
    if (const Actor* player = playerNamed(name)) {
        if (hoverHook) hoverHook(player->id);
        finish(true, formatString("%s (%u) em %d,%d", name.c_str(), static_cast<unsigned>(player->id), player->tileX,
                                  player->tileY));
    } else if (elapsed_ > argReal(step.args, 1, kPlayerWaitSeconds)) {
        finish(false, "jogador " + name + " fora da vista");
    }
}

void AutoScript::verbEcho(const Step& step, const Actor& hero) {
    const std::string text = step.args.empty() ? std::string() : step.args[0];
    const std::string own = hero.name.empty() ? game_.selectedCharacter() : hero.name;
    for (const ServerMessage& record : game_.session.world.chatRecords) {
        if (record.kind == ServerMessage::Chat && record.name == own && record.text == text) {
            finish(true, formatString("eco depois de %.1f s", elapsed_));
            return;
        }
    }
    if (elapsed_ > kEchoWaitSeconds) finish(false, "sem eco de '" + text + "' em 4 s");
}

void AutoScript::verbChatLine(const Step& step, const Actor&) {
    const std::string wanted = step.args.empty() ? std::string() : step.args[0];
    const ChatLog& log = game_.chatLog;
    const std::vector<ChatRow> rows = log.rows(game_.chatView);
    const std::string lowest = rows.empty() ? std::string() : log.entries[static_cast<size_t>(rows.front().entry)].text;
    if (lowest == wanted) {
        finish(true, formatString("linha mais baixa '%s', %d para tr\xC3\xA1s", lowest.c_str(), log.scroll));
    } else if (elapsed_ > kRowWaitSeconds) {
        finish(false, "a linha mais baixa do chat \xC3\xA9 '" + lowest + "'");
    }
}

}  // namespace ovira::client
