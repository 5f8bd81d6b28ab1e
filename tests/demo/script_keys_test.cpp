// The key names of the scripted runs: one table, and each script takes only
// its own names from it.
#include "demo/script_keys.h"

#include <gtest/gtest.h>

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

}  // namespace
