// The touch layout: the "toque.txt" text and its errors, the two built-in
// layouts at their places, the mirror, and the file read at start with the
// built-in layout as the fallback.
#include "input/touch_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "input/touch_controls.h"
#include "support/temp_dir.h"

namespace ovira::client {
namespace {

TEST(TouchLayoutFile, ReadsJoystickAndButtons) {
    TouchLayout layout;
    std::string error;
    // The text mixes the spellings a hand-edited file may hold: a CRLF ending, a capital in the
    // type word, the accented and plain "botao", several blanks or a tab before the label, and a #
    // comment after a label. Buttons are stored in file order, so the indexes below follow the
    // text.
    ASSERT_TRUE(parseTouchLayout("# my layout\r\n"
                                 "joystick 0.1 0.7 80\n"
                                 "botao skill1 1 0.955 0.25 25 1\n"
                                 "Botao a USAR3 0.5 0.5 30\n"
                                 "menu m chat 0.1 0.1 20  Chat  \n"
                                 "combate at ataque 0.8 0.7 44 Bater # forte\n"
                                 "\n"
                                 "bot\xC3\xA3o esp espa\xC3\xA7o 0.2 0.2 20\tPular\n",
                                 layout, &error))
        << error;
    EXPECT_FLOAT_EQ(layout.joystickX, 0.1f);
    EXPECT_FLOAT_EQ(layout.joystickY, 0.7f);
    EXPECT_FLOAT_EQ(layout.joystickRadius, 80);
    EXPECT_TRUE(layout.joystickEnabled);
    ASSERT_EQ(layout.buttons.size(), 5u);
    // The line holds "1" twice: the third word is the key and is stored as its character code, 49,
    // while the last word is the label.
    const TouchButton& first = layout.buttons[0];
    EXPECT_EQ(first.id, "skill1");
    EXPECT_EQ(first.kind, kTouchKey);
    EXPECT_EQ(first.key, 49);
    EXPECT_FLOAT_EQ(first.x, 0.955f);
    EXPECT_FLOAT_EQ(first.y, 0.25f);
    EXPECT_FLOAT_EQ(first.radius, 25);
    EXPECT_EQ(first.label, "1");
    // The type word sets the marks: "botao" sets none, "menu" sets menu and "combate" sets combat.
    EXPECT_FALSE(first.menu || first.combat || first.safeOnly);
    // Type and key are lower-cased; the label defaults to the id.
    EXPECT_EQ(layout.buttons[1].kind, kTouchSkill);
    // "USAR3" fills two fields at once: the kind becomes kTouchSkill and the digit becomes the
    // key, as the character '3' and not the number 3.
    EXPECT_EQ(layout.buttons[1].key, '3');
    EXPECT_EQ(layout.buttons[1].label, "a");
    // The label keeps its trailing blanks.
    EXPECT_TRUE(layout.buttons[2].menu);
    EXPECT_EQ(layout.buttons[2].kind, kTouchChat);
    // The two blanks before the label are dropped, and the two after it stay.
    EXPECT_EQ(layout.buttons[2].label, "Chat  ");
    EXPECT_TRUE(layout.buttons[3].combat);
    EXPECT_EQ(layout.buttons[3].kind, kTouchAttack);
    // The comment is cut at the #, so the blank that stood before it is left as the label's last
    // character.
    EXPECT_EQ(layout.buttons[3].label, "Bater ");
    // The accented spelling gives the same code as the space character, and the tab after the
    // radius separates the label just as a blank does.
    EXPECT_EQ(layout.buttons[4].key, 32);
    EXPECT_EQ(layout.buttons[4].label, "Pular");

    // The same layout object is parsed into again: a successful read replaces the five earlier
    // buttons and does not add to them. The text also has no newline at its end, and its last line
    // still counts.
    ASSERT_TRUE(parseTouchLayout("joystick 0.1 0.7 80", layout, &error));
    EXPECT_TRUE(layout.buttons.empty());

    // A file an editor saved with the UTF-8 mark before its first line.
    ASSERT_TRUE(parseTouchLayout("\xEF\xBB\xBFjoystick 0.2 0.6 70\n", layout, &error)) << error;
    // The three mark bytes must be skipped before the first word is read. Left in, they would be
    // part of that word, which would then no longer match "joystick".
    EXPECT_FLOAT_EQ(layout.joystickX, 0.2f);
}

TEST(TouchLayoutFile, TheFirstErrorStopsAndLeavesTheLayout) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"joystick 0.1 0.7 80\n# two\nbotao x zz 0.5 0.5 20\n", "toque.txt linha 3: tecla desconhecida zz"},
        {"joystick 0.1 0.7 80\nbotao x usar 0.5 0.5 20\n", "toque.txt linha 2: tecla desconhecida usar"},
        {"joystick 0.1 0.7 80\nbotao x USAR12 0.5 0.5 20\n", "toque.txt linha 2: tecla desconhecida USAR12"},
        {"joystick 0.1 0.7\n", "toque.txt linha 1: joystick X Y RAIO"},
        {"joystick a b c\n", "toque.txt linha 1: joystick X Y RAIO"},
        {"joystick 0.1 0.7 80\nCombate x q 0.5 0.5\n", "toque.txt linha 2: combate ID TECLA X Y RAIO [ROTULO]"},
        {"joystick 0.1 0.7 80\nbotao x q 0.5 # 0.5 20\n", "toque.txt linha 2: botao ID TECLA X Y RAIO [ROTULO]"},
        {"\n\njanela x\n", "toque.txt linha 3: tipo desconhecido janela"},
        {"botao x q 0.5 0.5 20\n", "toque.txt: sem a linha joystick"},
        {"", "toque.txt: sem a linha joystick"},
    };
    for (const Case& c : cases) {
        // Starting from a filled layout makes a failed parse that cleared it, or stored the
        // joystick before reaching the bad line, show up in the comparison with the copy.
        TouchLayout layout = defaultTouchLayout();
        const TouchLayout before = layout;
        std::string error;
        EXPECT_FALSE(parseTouchLayout(c.text, layout, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(layout, before) << c.text;
    }
}

TEST(TouchLayoutFile, KeyTextsAndActionNames) {
    struct Case {
        const char* text;
        int code;
    };
    // Zero means no such key. Letters give their lower-case code, the named keys other than space
    // lie above the character range, and F1 to F3 run from 260 to 262, with F4 already refused.
    const Case cases[] = {
        {"a", 'a'}, {"Z", 'z'}, {"7", '7'}, {"enter", 256}, {"TAB", 259}, {"esc", 257}, {"espaco", 32},
        {"espa\xC3\xA7o", 32}, {"f1", 260}, {"F3", 262}, {"f4", 0}, {"ab", 0}, {"", 0}, {"!", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(touchKeyCode(c.text), c.code) << c.text;
    // 99 is a start value unlike the expected kind, so the check below proves that the call wrote
    // its result.
    uint8_t kind = 99;
    EXPECT_TRUE(touchActionKind("nomes", kind));
    EXPECT_EQ(kind, kTouchGroundNames);
    // The lookup itself is case-sensitive; the parser lower-cases the word first. The "usar" names
    // with a digit are not in this lookup either, although the parser accepts them, because they
    // also carry a key.
    EXPECT_FALSE(touchActionKind("Nomes", kind));
    EXPECT_FALSE(touchActionKind("usar1", kind));
}

TEST(TouchLayoutBuiltIn, ColumnLayout) {
    const TouchLayout layout = defaultTouchLayout();
    EXPECT_FLOAT_EQ(layout.joystickX, 0.11f);
    EXPECT_FLOAT_EQ(layout.joystickY, 0.66f);
    EXPECT_FLOAT_EQ(layout.joystickRadius, 70);
    // Ten skill buttons, thirteen other buttons that are always in the layout's main part, and ten
    // in the menu row. The fixed indexes further down rest on these group sizes.
    ASSERT_EQ(layout.buttons.size(), 10u + 13u + 10u);
    const char* firstIds[] = {"skill1", "skill6", "skill2", "skill7", "skill3",
                              "skill8", "skill4", "skill9", "skill5", "skill0"};
    // The skills are stored row by row across two columns, so each slot is followed by the one
    // five places on: 1 and 6, then 2 and 7. Index 9 is therefore the fifth row of the left
    // column, at y = 0.25 + 4 x 0.13 = 0.77.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(layout.buttons[i].id, firstIds[i]);
    EXPECT_EQ(layout.buttons[9].key, '0');
    EXPECT_FLOAT_EQ(layout.buttons[9].x, 0.885f);
    EXPECT_NEAR(layout.buttons[9].y, 0.77f, 1e-6);
    const TouchButton& context = layout.buttons[17];
    EXPECT_EQ(context.id, "contexto");
    EXPECT_EQ(context.kind, kTouchContext);
    // The built-in label is empty on purpose: the controls ask their contextLabel callback, and
    // hide the button while that gives an empty text.
    EXPECT_EQ(context.label, "");
    EXPECT_FLOAT_EQ(context.radius, 30);
    const TouchButton& last = layout.buttons.back();
    EXPECT_EQ(last.id, "teleporteMenu");
    EXPECT_EQ(last.kind, kTouchTeleport);
    EXPECT_TRUE(last.menu);
    EXPECT_NEAR(last.x, 0.11f + 0.07f * 9, 1e-6);
    // The menu row starts at index 10 + 13 = 23, so 25 is its third button.
    EXPECT_EQ(layout.buttons[25].key, 259);  // mapa: Tab
}

// One line a button: id, kind, key, place and radius (three decimals),
// label and the menu, combat and safe-only marks; the joystick first.
std::string describe(const TouchLayout& layout) {
    // One buffer serves every line and is copied into the result before the next use. snprintf
    // cuts a line that does not fit, which would also lose its newline, so a much longer id or
    // label needs a larger buffer.
    char line[160];
    std::snprintf(line, sizeof line, "joystick %.3f %.3f %.0f\n", layout.joystickX, layout.joystickY,
                  layout.joystickRadius);
    std::string out = line;
    for (const TouchButton& b : layout.buttons) {
        // The radius is printed without decimals, so a change that rounds to the same whole number
        // goes unseen here. The kind and the three bools reach %d as int through the usual
        // promotion of variadic arguments.
        std::snprintf(line, sizeof line, "%s %d %d %.3f %.3f %.0f [%s] %d%d%d\n", b.id.c_str(), b.kind, b.key, b.x,
                      b.y, b.radius, b.label.c_str(), b.menu, b.combat, b.safeOnly);
        out += line;
    }
    return out;
}

// Every button of the built-in layouts, each field, in drawing order: the
// column layout, and the arc layout on a wide and on a tall screen.
TEST(TouchLayoutBuiltIn, EveryButtonOfTheBuiltInLayouts) {
    // The comparison covers the order of the buttons as well as their fields. The literal is split
    // before "es" because a hex escape takes in every hex digit that follows it, and the "e" would
    // be read as part of the byte.
    EXPECT_EQ(describe(defaultTouchLayout()),
              "joystick 0.110 0.660 70\n"
              "skill1 0 49 0.955 0.250 25 [1] 000\n"
              "skill6 0 54 0.885 0.250 25 [6] 000\n"
              "skill2 0 50 0.955 0.380 25 [2] 000\n"
              "skill7 0 55 0.885 0.380 25 [7] 000\n"
              "skill3 0 51 0.955 0.510 25 [3] 000\n"
              "skill8 0 56 0.885 0.510 25 [8] 000\n"
              "skill4 0 52 0.955 0.640 25 [4] 000\n"
              "skill9 0 57 0.885 0.640 25 [9] 000\n"
              "skill5 0 53 0.955 0.770 25 [5] 000\n"
              "skill0 0 48 0.885 0.770 25 [0] 000\n"
              "auto 2 0 0.815 0.250 25 [Auto] 000\n"
              "pocaoQ 0 113 0.815 0.380 25 [Q] 000\n"
              "pocaoW 0 119 0.815 0.510 25 [W] 000\n"
              "pocaoE 0 101 0.815 0.640 25 [E] 000\n"
              "pocaoR 0 114 0.815 0.770 25 [R] 000\n"
              "alvo 3 0 0.745 0.640 25 [Alvo] 000\n"
              "teleporte 10 0 0.745 0.380 25 [Teleporte] 000\n"
              "contexto 4 0 0.745 0.780 30 [] 000\n"
              "nomes 14 0 0.745 0.250 25 [Nomes] 000\n"
              "menu 5 0 0.040 0.100 25 [Menu] 000\n"
              "chat 1 0 0.040 0.235 24 [Chat] 000\n"
              "modo 11 0 0.040 0.370 24 [Monstros] 000\n"
              "recolher 12 0 0.115 0.235 20 [Ocultar] 000\n"
              "personagem 0 99 0.110 0.100 24 [C] 100\n"
              "inventario 0 118 0.180 0.100 24 [V] 100\n"
              "mapa 0 259 0.250 0.100 24 [Mapa] 100\n"
              "missoes 0 116 0.320 0.100 24 [T] 100\n"
              "grupo 0 112 0.390 0.100 24 [P] 100\n"
              "guilda 0 103 0.460 0.100 24 [G] 100\n"
              "amigos 0 102 0.530 0.100 24 [F] 100\n"
              "opcoes 0 257 0.600 0.100 24 [Op\xC3\xA7\xC3\xB5" "es] 100\n"
              "ajustes 6 0 0.670 0.100 24 [Ajustes] 100\n"
              "teleporteMenu 10 0 0.740 0.100 24 [Teleporte] 100\n");
    // Horizontal distances in the cluster are fractions of the height, turned into fractions of
    // the width by 9/16. Slot 1 is at x = 0.879 - 0.232 x 9/16 = 0.749 and y = 0.74 + 0.062 =
    // 0.802. The menu holds nine buttons a row here, so "chat" starts the second row.
    EXPECT_EQ(describe(attackTouchLayout(16.0f / 9.0f)),
              "joystick 0.110 0.660 70\n"
              "menu 5 0 0.040 0.100 25 [Menu] 000\n"
              "ataque 7 0 0.879 0.740 44 [Atacar] 010\n"
              "usar1 8 49 0.749 0.802 27 [1] 010\n"
              "usar2 8 50 0.751 0.663 27 [2] 010\n"
              "usar3 8 51 0.797 0.550 27 [3] 010\n"
              "usar4 8 52 0.870 0.501 27 [4] 010\n"
              "usar5 8 53 0.947 0.532 27 [5] 010\n"
              "auto 2 0 0.767 0.240 25 [Auto] 010\n"
              "alvo 3 0 0.677 0.240 25 [Alvo] 010\n"
              "teleporte 10 0 0.767 0.240 25 [Teleporte] 001\n"
              "pocaoQ 0 113 0.564 0.400 25 [Q] 000\n"
              "pocaoW 0 119 0.654 0.400 25 [W] 000\n"
              "nomes 14 0 0.767 0.400 25 [Nomes] 000\n"
              "contexto 4 0 0.626 0.600 34 [] 000\n"
              "personagem 0 99 0.110 0.100 24 [Personagem] 100\n"
              "inventario 0 118 0.180 0.100 24 [Invent\xC3\xA1rio] 100\n"
              "mapa 0 259 0.250 0.100 24 [Mapa] 100\n"
              "missoes 0 116 0.320 0.100 24 [Miss\xC3\xB5" "es] 100\n"
              "grupo 0 112 0.390 0.100 24 [Grupo] 100\n"
              "guilda 0 103 0.460 0.100 24 [Guilda] 100\n"
              "amigos 0 102 0.530 0.100 24 [Amigos] 100\n"
              "opcoes 0 257 0.600 0.100 24 [Op\xC3\xA7\xC3\xB5" "es] 100\n"
              "ajustes 6 0 0.670 0.100 24 [Ajustes] 100\n"
              "chat 1 0 0.110 0.250 24 [Chat] 100\n"
              "teleporteMenu 10 0 0.180 0.250 24 [Teleporte] 100\n"
              "seletor 9 0 0.250 0.250 24 [Skills] 100\n"
              "pocaoE 0 101 0.320 0.250 24 [E] 100\n"
              "modo 11 0 0.390 0.250 24 [Monstros] 100\n"
              "recolher 12 0 0.460 0.250 24 [Ocultar] 100\n"
              "mestre 0 97 0.530 0.250 24 [Master] 100\n");
    // With the width as the short side, the cluster's x distances count in full and its y
    // distances shrink by 9/20: slot 1 is at x = 0.785 - 0.232 = 0.553 and y = 0.74 + 0.062 x 0.45
    // = 0.768. The menu's x places grow by 20/9, from 0.11 to 0.244, and its row step shrinks from
    // 0.15 to 0.0675.
    EXPECT_EQ(describe(attackTouchLayout(9.0f / 20.0f)),
              "joystick 0.110 0.660 70\n"
              "menu 5 0 0.089 0.100 25 [Menu] 000\n"
              "ataque 7 0 0.785 0.740 44 [Atacar] 010\n"
              "usar1 8 49 0.553 0.768 27 [1] 010\n"
              "usar2 8 50 0.558 0.705 27 [2] 010\n"
              "usar3 8 51 0.639 0.654 27 [3] 010\n"
              "usar4 8 52 0.769 0.632 27 [4] 010\n"
              "usar5 8 53 0.905 0.646 27 [5] 010\n"
              "auto 2 0 0.585 0.350 25 [Auto] 010\n"
              "alvo 3 0 0.425 0.350 25 [Alvo] 010\n"
              "teleporte 10 0 0.585 0.350 25 [Teleporte] 001\n"
              "pocaoQ 0 113 0.225 0.470 25 [Q] 000\n"
              "pocaoW 0 119 0.385 0.470 25 [W] 000\n"
              "nomes 14 0 0.585 0.470 25 [Nomes] 000\n"
              "contexto 4 0 0.385 0.560 34 [] 000\n"
              "personagem 0 99 0.244 0.100 24 [Personagem] 100\n"
              "inventario 0 118 0.400 0.100 24 [Invent\xC3\xA1rio] 100\n"
              "mapa 0 259 0.556 0.100 24 [Mapa] 100\n"
              "missoes 0 116 0.711 0.100 24 [Miss\xC3\xB5" "es] 100\n"
              "grupo 0 112 0.867 0.100 24 [Grupo] 100\n"
              "guilda 0 103 0.244 0.168 24 [Guilda] 100\n"
              "amigos 0 102 0.400 0.168 24 [Amigos] 100\n"
              "opcoes 0 257 0.556 0.168 24 [Op\xC3\xA7\xC3\xB5" "es] 100\n"
              "ajustes 6 0 0.711 0.168 24 [Ajustes] 100\n"
              "chat 1 0 0.867 0.168 24 [Chat] 100\n"
              "teleporteMenu 10 0 0.244 0.235 24 [Teleporte] 100\n"
              "seletor 9 0 0.400 0.235 24 [Skills] 100\n"
              "pocaoE 0 101 0.556 0.235 24 [E] 100\n"
              "modo 11 0 0.711 0.235 24 [Monstros] 100\n"
              "recolher 12 0 0.867 0.235 24 [Ocultar] 100\n"
              "mestre 0 97 0.244 0.303 24 [Master] 100\n");
}

TEST(TouchLayoutBuiltIn, ArcLayoutAroundTheAttackButton) {
    const TouchLayout layout = attackTouchLayout(16.0f / 9.0f);
    // The menu and attack buttons come first, then the five skill slots, seven buttons around the
    // cluster and sixteen in the menu. Code that picks buttons by index depends on this order.
    ASSERT_EQ(layout.buttons.size(), 2u + 5u + 7u + 16u);
    // The attack button's distance from the right edge is 0.215 of the height. Multiplying by 9/16
    // gives it as a fraction of the width, so the centre is at about 0.879.
    const float a = 1 - 0.215f * 9.0f / 16.0f;
    const TouchButton& attack = layout.buttons[1];
    EXPECT_EQ(attack.kind, kTouchAttack);
    EXPECT_NEAR(attack.x, a, 1e-6);
    EXPECT_TRUE(attack.combat);
    // Slot 1 at 195 degrees (lower left), slot 5 at 60 degrees (upper right).
    EXPECT_NEAR(layout.buttons[2].x, a + 0.24f * std::cos(195.0 * M_PI / 180) * 9 / 16, 1e-5);
    // The sine is subtracted because y grows downwards on the screen: at 195 degrees it is
    // negative, which puts slot 1 below the attack button.
    EXPECT_NEAR(layout.buttons[2].y, 0.74f - 0.24f * std::sin(195.0 * M_PI / 180), 1e-5);
    // The factor 0.5 is the cosine of 60 degrees. The five slots spread evenly from 195 down to 60
    // degrees, 33.75 degrees apart.
    EXPECT_NEAR(layout.buttons[6].x, a + 0.24f * 0.5f * 9 / 16, 1e-5);
    EXPECT_EQ(layout.buttons[6].key, '5');
    // "auto" and "teleporte" share one place, one for combat and one for safety.
    EXPECT_EQ(layout.buttons[7].x, layout.buttons[9].x);
    // The hiding rules make sharing a place work: a combat button hides while combat is not
    // possible and a safe-only one while it is. Dropping either mark would let the two overlap on
    // screen.
    EXPECT_TRUE(layout.buttons[7].combat);
    EXPECT_TRUE(layout.buttons[9].safeOnly);
    const TouchButton& master = layout.buttons.back();
    EXPECT_EQ(master.label, "Master");
    // The last of sixteen menu buttons has index 15; nine fill the first row, which leaves it at
    // column 6 of the second.
    EXPECT_NEAR(master.x, 0.11f + 0.07f * 6, 1e-6);
    EXPECT_NEAR(master.y, 0.25f, 1e-6);
}

// Placed on phones held either way, and on a tall phone of another shape,
// no two buttons touch and none touches the joystick or leaves the screen,
// also with the menu row open; "auto" and "teleporte" are never shown
// together.
TEST(TouchLayoutBuiltIn, TheArcLayoutsButtonsKeepApartOnWideAndTallScreens) {
    struct Case {
        int width, height;
    };
    // The sizes give short sides of 720, 1080 and 1440 pixels, so both the scale and the shape
    // change from case to case.
    const Case cases[] = {{2400, 1080}, {1280, 720}, {1920, 1080}, {1080, 2400}, {720, 1280}, {1440, 3200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TouchPlacement placement;
        placement.width = c.width;
        placement.height = c.height;
        placement.scale = touchScaleFor(c.width, c.height, 1.0f);
        TouchControls controls;
        const TouchLayout layout =
            attackTouchLayout(static_cast<float>(c.width) / static_cast<float>(c.height));
        controls.setLayout(layout, placement);
        // The joystick goes into the same list as the buttons, so the pair check below covers it
        // without a loop of its own. Menu buttons are taken from the layout whether or not the row
        // is open.
        std::vector<std::pair<std::string, TouchCircle>> circles{{"joystick", controls.joystickPlacement()}};
        for (size_t i = 0; i < layout.buttons.size(); ++i) {
            // Only the exact id is skipped; "teleporteMenu" has its own place and stays in the
            // check.
            if (layout.buttons[i].id == "teleporte") continue;  // shares the place of "auto"
            circles.emplace_back(layout.buttons[i].id, controls.buttonRect(static_cast<int>(i)));
        }
        for (size_t i = 0; i < circles.size(); ++i) {
            const TouchCircle& a = circles[i].second;
            // Half a pixel of slack absorbs float rounding for a circle that lies right on an
            // edge.
            EXPECT_GE(a.x - a.radius, -0.5f) << circles[i].first;
            EXPECT_LE(a.x + a.radius, c.width + 0.5f) << circles[i].first;
            EXPECT_GE(a.y - a.radius, -0.5f) << circles[i].first;
            EXPECT_LE(a.y + a.radius, c.height + 0.5f) << circles[i].first;
            for (size_t k = i + 1; k < circles.size(); ++k) {
                const TouchCircle& b = circles[k].second;
                // Two circles are apart when their centres are at least the sum of the radii from
                // each other. On 1080x2400 neighbours in a menu row are 0.1556 x 1080 = 168 pixels
                // apart, and two radii of 24 dp at scale 2.63 take about 126.
                EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), a.radius + b.radius)
                    << circles[i].first << " and " << circles[k].first;
            }
        }
    }
}

// On a tall screen the cluster keeps its size: the attack button stands
// 0.215 of the width from the right edge and the arc is round in pixels.
TEST(TouchLayoutBuiltIn, ATallScreensArcIsRound) {
    const float aspect = 1080.0f / 2400.0f;
    const TouchLayout layout = attackTouchLayout(aspect);
    // The width is the short side here, so 0.215 needs no conversion by the aspect.
    const float a = 1 - 0.215f;
    EXPECT_NEAR(layout.buttons[1].x, a, 1e-6);
    EXPECT_NEAR(layout.buttons[1].y, 0.74f, 1e-6);
    for (int i = 0; i < 5; ++i) {
        const TouchButton& slot = layout.buttons[static_cast<size_t>(2 + i)];
        // Each offset is turned into pixels with its own side of the screen before the distance is
        // taken; in fractions alone the arc would look flattened. Each slot must then lie 0.24 x
        // 1080 = 259.2 pixels from the attack button.
        const double dx = (slot.x - a) * 1080, dy = (slot.y - 0.74f) * 2400;
        EXPECT_NEAR(std::hypot(dx, dy), 0.24 * 1080, 0.5) << i;
    }
    // The menu rows hold five buttons each, 0.07 x 20/9 of the width apart.
    EXPECT_NEAR(layout.buttons[15].x - layout.buttons[14].x, 0.07f * 20 / 9, 1e-5);
    // Index 14 is the first menu button, so 19 is the sixth: it returns to the first column, one
    // row further down.
    EXPECT_NEAR(layout.buttons[19].x, layout.buttons[14].x, 1e-6);
    EXPECT_GT(layout.buttons[19].y, layout.buttons[18].y);
}

TEST(TouchLayoutBuiltIn, MirrorTwiceGivesTheLayoutBack) {
    const TouchLayout original = attackTouchLayout(2.0f);
    TouchLayout mirrored = original;
    mirrored.mirror();
    // Mirroring replaces x by 1 - x for the joystick and the buttons alike: 0.11 becomes 0.89 and
    // the menu button's 0.04 becomes 0.96.
    EXPECT_NEAR(mirrored.joystickX, 0.89f, 1e-6);
    EXPECT_NEAR(mirrored.buttons[0].x, 0.96f, 1e-6);
    mirrored.mirror();
    for (size_t i = 0; i < original.buttons.size(); ++i) {
        // A tolerance is needed because subtracting from 1 twice in float need not give back the
        // very same bits.
        EXPECT_NEAR(mirrored.buttons[i].x, original.buttons[i].x, 1e-6);
    }
}

TEST(TouchLayoutFile, TheFileDecidesWhenItExists) {
    test::TempDir dir;
    const std::string path = (dir.path() / "toque.txt").string();
    // No file: the built-in choice, without a word.
    TouchLayoutChoice choice = loadTouchLayoutFile(path);
    EXPECT_FALSE(choice.fixed);
    EXPECT_TRUE(choice.warning.empty());
    // The second argument picks the built-in layout when no file decides, 1 for the arc and 0 for
    // the columns; the third is the screen's aspect, and the last asks for the mirror.
    EXPECT_EQ(chooseTouchLayout(choice, 1, 2.0f, false), attackTouchLayout(2.0f));
    EXPECT_EQ(chooseTouchLayout(choice, 0, 2.0f, false), defaultTouchLayout());
    // A good file wins over the hunt settings' choice.
    dir.write("toque.txt", "joystick 0.2 0.6 60\nbotao q q 0.8 0.5 30 Q\n");
    choice = loadTouchLayoutFile(path);
    EXPECT_TRUE(choice.fixed);
    EXPECT_TRUE(choice.warning.empty());
    // The arc layout is asked for, yet the single button shows that the file's layout was taken.
    // The mirror still applies to it: 0.8 becomes 0.2.
    TouchLayout placed = chooseTouchLayout(choice, 1, 2.0f, true);
    ASSERT_EQ(placed.buttons.size(), 1u);
    EXPECT_NEAR(placed.buttons[0].x, 0.2f, 1e-6);  // mirrored for left hands
    // A bad one decides nothing: the built-in choice stays, and the
    // warning says why.
    dir.write("toque.txt", "joystick 0.2 0.6 60\nbotao q zz 0.8 0.5 30\n");
    choice = loadTouchLayoutFile(path);
    EXPECT_FALSE(choice.fixed);
    // The warning is the parser's own message, with the line and the word that stopped it.
    EXPECT_EQ(choice.warning, "toque.txt linha 2: tecla desconhecida zz");
    EXPECT_EQ(chooseTouchLayout(choice, 1, 2.0f, false), attackTouchLayout(2.0f));
    EXPECT_EQ(chooseTouchLayout(choice, 0, 2.0f, false), defaultTouchLayout());
}

}  // namespace
}  // namespace ovira::client
