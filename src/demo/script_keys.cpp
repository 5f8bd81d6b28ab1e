/*
 * Turns the key names written in demo scripts into keys, through two separate vocabularies. One
 * table yields UiKey values and marks which of the two scripts takes each name; the lookup and the
 * name listing filter it alike, so the list matches what the lookup accepts. The other vocabulary
 * yields integer key codes and ignores those marks.
 */
#include "demo/script_keys.h"

#include "input/step_input.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

struct KeyName {
    const char* name;
    UiKey key;
    bool action;  // the action script takes it
    bool screen;  // the screen script takes it
};

// One key may have a name per script: Tab is "minimapa" to the action script and "tab" to the
// screen script.
constexpr KeyName kKeyNames[] = {
    {"personagem", UiKey::C, true, false},          {"inventario", UiKey::I, true, false},
    {"move", UiKey::M, true, false},                {"party", UiKey::P, true, false},
    {"minimapa", UiKey::Tab, true, false},          {"chat", UiKey::OpenChat, true, false},
    {"esc", UiKey::Escape, true, true},             {"enter", UiKey::Enter, true, true},
    {"ajuda", UiKey::F1, true, false},              {"b", UiKey::B, true, false},
    {"r", UiKey::R, true, false},                   {"quest", UiKey::T, true, false},
    {"lojapessoal", UiKey::S, true, false},         {"guilda", UiKey::G, true, false},
    {"f2", UiKey::F2, true, false},                 {"f3", UiKey::F3, true, false},
    {"f4", UiKey::F4, true, false},                 {"pgup", UiKey::PageUp, true, false},
    {"pgdn", UiKey::PageDown, true, false},         {"cima", UiKey::Up, true, true},
    {"baixo", UiKey::Down, true, true},             {"comandos", UiKey::D, true, false},
    {"amigos", UiKey::F, true, false},              {"tab", UiKey::Tab, false, true},
    {"apagar", UiKey::Backspace, false, true},
    {"mestre", UiKey::A, true, false},
};

bool takes(KeyScript script, const KeyName& k) { return script == KeyScript::Action ? k.action : k.screen; }

}  // namespace

// Matching is exact and case-sensitive; on false, key keeps the caller's value.
bool scriptKey(KeyScript script, std::string_view name, UiKey& key) {
    for (const KeyName& k : kKeyNames) {
        if (takes(script, k) && name == k.name) {
            key = k.key;
            return true;
        }
    }
    return false;
}

// Names come in table order, separated by single spaces with none at the end.
std::string scriptKeyNames(KeyScript script) {
    std::string names;
    for (const KeyName& k : kKeyNames) {
        if (!takes(script, k)) continue;
        if (!names.empty()) names += ' ';
        names += k.name;
    }
    return names;
}

// Leaves code untouched when it returns false.
bool queueKeyCode(std::string_view name, int& code) {
    struct QueueKey {
        const char* name;
        int code;
    };
    constexpr QueueKey kQueueKeys[] = {
        {"enter", kKeyEnter}, {"esc", kKeyEscape},  {"apagar", kKeyBackspace}, {"tab", kKeyTab},
        {"pgup", kKeyPageUp}, {"pgdn", kKeyPageDown}, {"cima", kKeyUp},        {"baixo", kKeyDown},
        {"alt", kKeyAltLeft},
    };
    for (const QueueKey& k : kQueueKeys) {
        if (name == k.name) {
            code = k.code;
            return true;
        }
    }
    // Accepts f1 to f6 and relies on their codes being consecutive: "f3" gives kKeyF1 + 2, while
    // "f7" is refused.
    if (name.size() == 2 && name[0] == 'f' && name[1] >= '1' && name[1] <= '6') {
        code = kKeyF1 + (name[1] - '1');
        return true;
    }
    // A lone lowercase letter or digit is its own character code, so "f" alone lands here.
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
        code = name[0];
        return true;
    }
    return false;
}

}  // namespace ovira::client
