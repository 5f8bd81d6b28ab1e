// The widget kit as the player sees it: a frame, a text button and a list
// box built by the interface, drawn by the real renderer under the offscreen
// driver, written as a PNG and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/imagem_stb.h"
#include "support/ui_rig.h"
#include "support/ui_screen.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace {

using ovira::client::Ui;
using ovira::gfx::DrawList;
using ovira::test::UiFont;
using ovira::test::UiRig;
using ovira::test::UiScreen;

constexpr uint32_t kBackground = 0xFF808080u;  // mid grey
constexpr uint32_t kFrameColour = 0xFF603010u;  // dark blue
constexpr uint32_t kButtonColour = 0xFF404040u;
constexpr uint32_t kTitleColour = 0xFF00FFFFu;  // yellow

struct Rgb {
    int r, g, b;
};

Rgb rgbAt(const ovira::data::RgbaImage& image, int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

bool near(Rgb a, uint32_t word, int tolerance = 3) {
    return std::abs(a.r - int(word & 0xFF)) <= tolerance && std::abs(a.g - int((word >> 8) & 0xFF)) <= tolerance &&
           std::abs(a.b - int((word >> 16) & 0xFF)) <= tolerance;
}

TEST(UiPixels, FrameTextButtonAndListBoxOnScreen) {
    UiScreen screen(640, 480);
    ASSERT_TRUE(screen.ok()) << screen.error();
    for (const char* key : {"tex:Interface/Item_Back01.jpg", "tex:Interface/Item_Back02.jpg"})
        screen.solidTexture(key, kFrameColour);
    screen.solidTexture("tex:Interface/text_button.jpg", kButtonColour);
    screen.solidTexture("ptex:Interface/win_scrollbar.jpg", 0xFFFFFFFFu);

    UiRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    ovira::lbox::Box box;
    box.x = 300;
    box.bottom = 400;
    box.width = 150;
    box.height = 130;
    box.visible = 10;
    box.reset(30);
    rig.testWindow([&](Ui& u, DrawList& list) {
        u.frame640(list, 20, "Janela", kTitleColour, 0, 10);
        u.textButton(list, 300, 100, 120, 24, "Entrar", [] {}, true);
        u.listBox(list, box, 0);
    });
    rig.frame(0, 0);
    ASSERT_TRUE(screen.draw(rig.list, rig.font, kBackground));

    // Through a PNG file and back, as a player's screenshot would be read.
    ovira::test::TempDir dir;
    const std::vector<uint8_t> png = screen.png();
    const auto path = dir.write("interface.png", png);
    const std::string bytes = ovira::test::readFile(path);
    ovira::data::RgbaImage image;
    ASSERT_TRUE(ovira::data::decodeStbImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);

    // The frame covers x 20..209 and y 0..432, with the background around it.
    EXPECT_TRUE(near(rgbAt(image, 20, 200), kFrameColour));
    EXPECT_TRUE(near(rgbAt(image, 209, 300), kFrameColour));
    EXPECT_TRUE(near(rgbAt(image, 100, 432), kFrameColour));
    EXPECT_TRUE(near(rgbAt(image, 19, 200), kBackground));
    EXPECT_TRUE(near(rgbAt(image, 210, 300), kBackground));
    EXPECT_TRUE(near(rgbAt(image, 100, 433), kBackground));

    // The title is written in yellow around the frame's centre line (x 115).
    int titlePixels = 0;
    for (int y = 8; y < 28; ++y)
        for (int x = 80; x < 150; ++x) {
            const Rgb p = rgbAt(image, x, y);
            if (p.r > 180 && p.g > 180 && p.b < 100) ++titlePixels;
        }
    EXPECT_GT(titlePixels, 20);

    // The button: its picture tinted by the idle colour, the label brighter.
    const uint32_t idleButton = 0xFF373737u;  // 0x40 x 0xDC / 255
    EXPECT_TRUE(near(rgbAt(image, 302, 102), idleButton));
    int labelPixels = 0;
    for (int y = 100; y < 124; ++y)
        for (int x = 300; x < 420; ++x)
            if (rgbAt(image, x, y).r > 150) ++labelPixels;
    EXPECT_GT(labelPixels, 20);
    EXPECT_TRUE(near(rgbAt(image, 299, 110), kBackground));

    // The list box darkens the grey by 40 %; its thumb is white.
    EXPECT_TRUE(near(rgbAt(image, 350, 300), 0xFF4D4D4Du));
    EXPECT_TRUE(near(rgbAt(image, 444, 285), 0xFFFFFFFFu));  // the thumb, near the top
    EXPECT_TRUE(near(rgbAt(image, 299, 300), 0xFF4D4D4Du));  // its border column
    EXPECT_TRUE(near(rgbAt(image, 297, 300), kBackground));
}

// The screens before the world as the player sees them: the account login
// form, then the server list under the account line.
TEST(UiPixels, LoginFormThenServerListWithTheAccountLine) {
    UiScreen screen(640, 480);
    ASSERT_TRUE(screen.ok()) << screen.error();
    screen.solidTexture("tex:Logo/0Account_new.tga", kFrameColour);
    screen.solidTexture("tex:Logo/0Box.jpg", 0xFFFFFFFFu);
    screen.solidTexture("tex:Interface/level01.jpg", 0xFFFFFFFFu);

    UiRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    rig.ui.preGame.accountScreensOn = true;
    rig.ui.preGame.loginBoxY = 258;  // where the slide rests
    rig.ui.preGame.loginAccount = "heroi77";
    rig.ui.preGame.loginPassword = "s3nh4";
    rig.frame(0, 0);
    ASSERT_TRUE(screen.draw(rig.list, rig.font, kBackground));
    ovira::test::TempDir dir;
    const auto readBack = [&](const std::string& name) {
        const auto path = dir.write(name, screen.png());
        const std::string bytes = ovira::test::readFile(path);
        ovira::data::RgbaImage image;
        EXPECT_TRUE(ovira::data::decodeStbImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
        return image;
    };
    const ovira::data::RgbaImage login = readBack("login.png");
    ASSERT_EQ(login.width, 640u);
    // The box covers x 195..444 from y 258 to 474, clear of the bottom.
    EXPECT_TRUE(near(rgbAt(login, 196, 300), kFrameColour));
    EXPECT_TRUE(near(rgbAt(login, 444, 470), kFrameColour));
    EXPECT_TRUE(near(rgbAt(login, 194, 300), kBackground));
    EXPECT_TRUE(near(rgbAt(login, 300, 257), kBackground));
    EXPECT_TRUE(near(rgbAt(login, 300, 476), kBackground));
    // Field texts: the account in clear, the password as five stars; both
    // light, on the rows at 306 and 328.
    const auto lightPixels = [](const ovira::data::RgbaImage& image, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (rgbAt(image, x, y).r > 150 && rgbAt(image, x, y).g > 150) ++n;
        return n;
    };
    EXPECT_GT(lightPixels(login, 299, 306, 415, 322), 20);
    EXPECT_GT(lightPixels(login, 299, 328, 415, 344), 4);  // small stars
    EXPECT_GT(lightPixels(login, 227, 306, 290, 322), 20);  // "Usuário"

    // Accepted: the server list with the account line under it.
    rig.ui.entry.mode = 2;
    rig.atState(ovira::ConnState::CsList);
    rig.session.serverList = {{87, 10}};
    rig.ui.preGame.selectedGroup = 4;
    rig.frame(0, 0);
    ASSERT_TRUE(screen.draw(rig.list, rig.font, kBackground));
    const ovira::data::RgbaImage list = readBack("servidores.png");
    // The selected group's button (295, 220) is white; the row (365, 218)
    // grey at 0.8; the "Trocar conta" button grey at 0.8 below the line.
    EXPECT_TRUE(near(rgbAt(list, 296, 221), 0xFFFFFFFFu));
    EXPECT_TRUE(near(rgbAt(list, 366, 219), 0xFFCCCCCCu));
    EXPECT_TRUE(near(rgbAt(list, 286, 441), 0xFFCCCCCCu));
    EXPECT_TRUE(near(rgbAt(list, 200, 300), kBackground));  // no login box
    EXPECT_GT(lightPixels(list, 250, 418, 390, 438), 20);    // "Conta: heroi77"
}

}  // namespace
