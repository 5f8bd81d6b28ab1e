// Where the gothic bottom bar puts its pieces for a window size: one factor
// s for both axes (height / 480, or width / 640 on a window narrower than
// 4:3, where the bar then sits on the bottom edge) and the screen width e in
// those units; every rectangle is in units of s (multiply all four numbers
// by s for pixels).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ovira::client {

struct GothicRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool holds(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    GothicRect scaled(float s) const { return {x * s, y * s, w * s, h * s}; }
};

// The bar's buttons, in drawing order: "mapa", "personagem", "bolsa",
// "opcoes", "party", "lista".
inline constexpr std::array<const char*, 6> kGothicButtons = {"mapa", "personagem", "bolsa",
                                                              "opcoes", "party", "lista"};

// What a button's hover label reads: the game's text of the window it opens
// where the classic bar names the same window, else our own words (text id
// -1).
struct GothicButtonLabel {
    int textId = -1;
    const char* fallback = "";
};
inline constexpr std::array<GothicButtonLabel, 6> kGothicButtonLabels = {{
    {-1, "Mapa(Tab)"},
    {362, "Status do personagem(C)"},
    {363, "Invent\xC3\xA1rio(I,V)"},
    {-1, "Op\xC3\xA7\xC3\xB5" "es"},
    {361, "Party(P)"},
    {939, "Comandos(D)"},
}};

struct GothicLayout {
    float s = 1, e = 640;
    int numberSlots = 3;  // 0..10
    float shift = 0;      // centres potions, logo, active slot and number slots
    GothicRect strip, leftOrb, rightOrb, agGauge, experience, medallion, logo, mapTitle, leftWing, rightWing;
    // The wing's free width under the small buttons, from its frame to the
    // orb: the room of a map title too wide for its box.
    GothicRect mapTitleWide;
    std::array<GothicRect, 3> potions;
    GothicRect activeSlot;
    std::vector<GothicRect> numbers;
    std::array<GothicRect, 6> buttons;
    // The messenger's icons (new letter, unread room) and their press: the
    // right wing's free band over "party" and "lista".
    GothicRect messenger;
};

GothicLayout gothicLayout(int width, int height);

// The nine pieces of a picture over a rectangle (pixels): corners cw x ch,
// texture cut at us and vs; row by row.
struct SlicePiece {
    float x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
std::vector<SlicePiece> nineSlice(const GothicRect& r, float cw, float ch, const std::array<float, 4>& us,
                                  const std::array<float, 4>& vs);

// The pixel size of a fitted text for a nominal size at factor s: from
// max(9, round(z s 0.62)) down by one while above 9 and the text does not
// fit (the fits test decides).
inline constexpr int kGothicSmallestText = 9;
template <typename Fits>
int fittedTextSize(float nominal, float s, Fits fits) {
    int size = static_cast<int>(nominal * s * 0.62f + 0.5f);
    if (size < kGothicSmallestText) size = kGothicSmallestText;
    while (size > kGothicSmallestText && !fits(size)) --size;
    return size;
}

}  // namespace ovira::client
