/*
 * Pins the numbers and names that tie controller buttons to actions: a button index gives a
 * settings key, an action code gives a name, and a bindings array holds one code per button. The
 * default array is then compared with what a fresh Settings reports, and values written through
 * Settings are read back as bindings.
 */
#include "input/controller_buttons.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "config/setting_options.h"

namespace {

using namespace ovira::client;

TEST(ControllerButtons, NamesKeysAndWrapping) {
    EXPECT_EQ(controllerBindingKey(0), "ControleA");
    EXPECT_EQ(controllerBindingKey(8), "ControleSelect");
    EXPECT_EQ(controllerBindingKey(15), "ControleDireita");
    EXPECT_EQ(controllerBindingKey(16), "ControleA");  // only the low four bits count
    EXPECT_EQ(controllerBindingKey(-1), "ControleDireita");
    // Action codes wrap past 26, so 27 reads as 0 and -1 as 26.
    EXPECT_STREQ(controllerActionKey(0), "nenhuma");
    EXPECT_STREQ(controllerActionKey(11), "skill10");
    EXPECT_STREQ(controllerActionKey(26), "nomeschao");
    EXPECT_STREQ(controllerActionKey(27), "nenhuma");
    EXPECT_STREQ(controllerActionKey(-1), "nomeschao");
    EXPECT_STREQ(controllerActionLabel(11), "Skill 0");
    // The literal is split after \xA7 because the letter a would otherwise be read as another hex
    // digit of the escape.
    EXPECT_STREQ(controllerActionLabel(22), "Ca\xC3\xA7" "a autom\xC3\xA1tica");
}

TEST(ControllerButtons, DefaultsInButtonOrder) {
    ControllerBindings bindings{};
    defaultControllerBindings(bindings);
    const ControllerBindings expected = {1, 4, 2, 3, 17, 5, 25, 6, 19, 18, 22, 16, 12, 14, 15, 13};
    EXPECT_EQ(bindings, expected);
}

// Each button's key in the settings table offers the action key names as
// its choices, in action order, and the button's default binding.
TEST(ControllerButtons, AgreesWithTheSettingsTable) {
    ControllerBindings defaults{};
    defaultControllerBindings(defaults);
    const Settings settings(0);
    for (int b = 0; b < kControllerButtonCount; ++b) {
        SCOPED_TRACE(b);
        const SettingOption* option = findSettingOption(controllerBindingKey(b));
        // Both checks must stop the test: option is dereferenced next, and the loop indexes
        // choiceNames up to the action count.
        ASSERT_NE(option, nullptr);
        ASSERT_EQ(option->choiceNames.size(), size_t{kControllerActionCount});
        for (int a = 0; a < kControllerActionCount; ++a) EXPECT_EQ(option->choiceNames[a], controllerActionKey(a));
        EXPECT_EQ(settings.get(option->key), defaults[b]);
    }
}

TEST(ControllerButtons, LoadTakesValidStoredActions) {
    Settings settings(0);
    ASSERT_TRUE(settings.set("ControleB", 26));
    ASSERT_TRUE(settings.set("ControleCima", 0));
    const ControllerBindings bindings = loadControllerBindings(settings);
    EXPECT_EQ(bindings[1], 26);
    EXPECT_EQ(bindings[12], 0);
    // ControleA was not set, so it keeps its default.
    EXPECT_EQ(bindings[0], 1);
}

}  // namespace
