// The key names of the scripted runs: one table, and each script takes only
// its own names from it.
#include "demo/script_keys.h"

#include <gtest/gtest.h>

#include "input/step_input.h"
#include "ui/ui.h"

namespace {

using ovira::client::KeyScript;
using ovira::client::scriptKey;
using ovira::client::UiKey;

TEST(ScriptKeys, EachScriptTakesItsOwnNames) {
    struct Case {
        KeyScript script;
        const char* name;
        bool known;
        UiKey key;
    };
    const Case cases[] = {
        {KeyScript::Action, "inventario", true, UiKey::I},
        {KeyScript::Action, "minimapa", true, UiKey::Tab},
        {KeyScript::Action, "amigos", true, UiKey::F},
        {KeyScript::Action, "enter", true, UiKey::Enter},
        {KeyScript::Action, "tab", false, UiKey{}},     // the screen script's name for the same key
        {KeyScript::Action, "apagar", false, UiKey{}},  // no action name sends Backspace
        {KeyScript::Screen, "tab", true, UiKey::Tab},
        {KeyScript::Screen, "apagar", true, UiKey::Backspace},
        {KeyScript::Screen, "esc", true, UiKey::Escape},
        {KeyScript::Screen, "baixo", true, UiKey::Down},
        {KeyScript::Screen, "inventario", false, UiKey{}},
        {KeyScript::Screen, "Enter", false, UiKey{}},  // exact case only
        {KeyScript::Action, "", false, UiKey{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiKey key = UiKey::A;
        EXPECT_EQ(scriptKey(c.script, c.name, key), c.known);
        EXPECT_EQ(key, c.known ? c.key : UiKey::A);  // untouched when unknown
    }
}

TEST(ScriptKeys, NamesInTableOrder) {
    EXPECT_EQ(ovira::client::scriptKeyNames(KeyScript::Screen), "esc enter cima baixo tab apagar");
    EXPECT_EQ(ovira::client::scriptKeyNames(KeyScript::Action),
              "personagem inventario move party minimapa chat esc enter ajuda b r quest lojapessoal guilda f2 f3 "
              "f4 pgup pgdn cima baixo comandos amigos mestre");
}

// The names the action script's key steps put on the input queue: the named
// keys, F1..F6, and one lower-case letter or digit; anything else is refused
// and leaves the code as it was.
TEST(ScriptKeys, QueueKeyCodesByName) {
    using namespace ovira::client;
    const struct {
        const char* name;
        bool known;
        int code;
    } cases[] = {
        {"enter", true, kKeyEnter}, {"esc", true, kKeyEscape},     {"apagar", true, kKeyBackspace},
        {"tab", true, kKeyTab},     {"pgup", true, kKeyPageUp},    {"pgdn", true, kKeyPageDown},
        {"cima", true, kKeyUp},     {"baixo", true, kKeyDown},     {"f1", true, kKeyF1},
        {"f6", true, kKeyF1 + 5},   {"f0", false, -7},             {"f7", false, -7},
        {"a", true, 'a'},           {"z", true, 'z'},              {"0", true, '0'},
        {"9", true, '9'},           {"`", false, -7},              {"{", false, -7},
        {"/", false, -7},           {":", false, -7},              {"A", false, -7},
        {"", false, -7},            {"ab", false, -7},             {"Enter", false, -7},
        {"f", true, 'f'},           {"f10", false, -7},            {"alt", true, kKeyAltLeft},
        {"Alt", false, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int code = -7;
        EXPECT_EQ(queueKeyCode(c.name, code), c.known);
        EXPECT_EQ(code, c.code);
    }
}

}  // namespace
