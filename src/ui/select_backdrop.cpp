// The night sky behind the character select scene: two halves of a painted
// backdrop, a moon that breathes a little, a cloud bank and six clouds, some
// of them bobbing slowly.
#include <cmath>

#include "ui/ui.h"

namespace ovira::client {

namespace {

struct Cloud {
    float x, y, width, height;
    float amplitude;  // design units
    float frequency;  // per millisecond of game time
};

constexpr Cloud kClouds[] = {
    {285, 155, 128, 61, 0, 0},          {200, 135, 256, 122, 0, 0},
    {200, 190, 256, 122, 5, 0.0001f},   {140, 220, 256, 122, 10, 0.0002f},
    {80, 250, 256, 122, -7, 0.0001f},   {280, 220, 256, 122, 0, 0},
};

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kCloudBankColour = 0xC8FFFFFFu;
constexpr uint32_t kCloudColour = 0x6EFFFFFFu;

}  // namespace

void Ui::drawSelectBackdrop(gfx::DrawList& list, int width, int height) {
    screenWidth = width;
    screenHeight = height;
    list.clear();
    drawMenuBackdrop(list, 480.0f);
}

void Ui::drawMenuBackdrop(gfx::DrawList& list, float designHeight) {
    const gfx::UiLayout l = layout();
    // At the select screen the backdrop fills the whole window width.
    const float b = atCharacterSelect() ? static_cast<float>(screenWidth) / 640.0f : l.scaleX;
    const float v = l.scaleY;
    const double t = game.stepClock;
    const auto picture = [&](const char* key, float x, float y, float w, float h, uint32_t colour, bool additive) {
        list.quad(key, x, y, w, h, colour, 0, 0, 1, 1);
        if (additive) list.last().additive = 1;
    };

    list.rect(0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight), 0xFF000000u);
    picture("tex:Logo/back1.jpg", 0, 0, 320 * b, designHeight * v, kWhite, false);
    picture("tex:Logo/back2.jpg", 320 * b, 0, 320 * b, designHeight * v, kWhite, false);
    const float moonHeight = 35.0f + static_cast<float>(std::sin(t));
    picture("tex:Logo/bkmoon.jpg", 300 * b, 90 * v, 45 * b, moonHeight * v, kWhite, true);
    picture("tex:Logo/bkcloud.jpg", 220 * b, 50 * v, 206 * b, 42 * v, kCloudBankColour, true);
    for (const Cloud& c : kClouds) {
        const float y = c.y + c.amplitude * static_cast<float>(std::sin(c.frequency * 1000.0 * t));
        picture("tex:Logo/cloud.jpg", c.x * b, y * v, c.width * b, c.height * v, kCloudColour, true);
    }
}

}  // namespace ovira::client
