// The classic bar's pictures and the NPC shop's buttons: dark wood framed in
// bronze, with the glass sockets the life and mana orbs fill, shoulders
// above the bar's ends, and buttons that show what they do (a coin going
// into the bag to buy, one coming out to sell, a hammer to repair).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content.h"

namespace ovira::demo_data {

namespace {

constexpr Rgba kBarWood = {46, 37, 30, 255};
constexpr Rgba kBarRim = {178, 136, 72, 255};
constexpr Rgba kBarGlass = {14, 11, 13, 255};

struct Canvas {
    int width, height;
    std::vector<uint8_t> rgba;

    Canvas(int w, int h, Rgba fill) : width(w), height(h) {
        rgba.reserve(static_cast<size_t>(w * h * 4));
        for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), fill.begin(), fill.end());
    }
    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
    void put(int x, int y, Rgba c) {
        if (x >= 0 && y >= 0 && x < width && y < height) std::copy(c.begin(), c.end(), at(x, y));
    }
    // Pictures whose rows the program reads from the bottom (TGA) are drawn
    // upside down, to be seen upright.
    void flip() {
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width; ++x) std::swap_ranges(at(x, y), at(x, y) + 4, at(x, height - 1 - y));
    }
};

Rgba shaded(Rgba c, float f) {
    Rgba out = c;
    for (int i = 0; i < 3; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(c[static_cast<size_t>(i)] * f, 0.0f, 255.0f));
    return out;
}

// Wood with a fine vertical grain and a bronze rim along the top and the
// bottom.
void woodBar(Canvas& c, uint32_t seed) {
    Noise noise(seed);
    std::vector<float> grain(static_cast<size_t>(c.width));
    for (float& g : grain) g = 0.9f + static_cast<float>(noise.next() % 21) / 100.0f;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int edge = std::min(y, c.height - 1 - y);
            c.put(x, y, edge < 3 ? shaded(kBarRim, edge == 1 ? 1.15f : 0.8f) : shaded(kBarWood, grain[static_cast<size_t>(x)]));
        }
    }
}

// Normalised distance from the middle of the ellipse that fills the
// rectangle (x0, y0, w, h): 1 on its edge.
float ellipseDistance(float x, float y, float x0, float y0, float w, float h) {
    const float dx = (x + 0.5f - (x0 + w / 2)) / (w / 2), dy = (y + 0.5f - (y0 + h / 2)) / (h / 2);
    return std::sqrt(dx * dx + dy * dy);
}

// An empty glass socket ringed in bronze over the rectangle.
void socket(Canvas& c, float x0, float w) {
    for (int y = 0; y < c.height; ++y) {
        for (int x = static_cast<int>(x0) - 2; x < static_cast<int>(x0 + w) + 2; ++x) {
            const float r = ellipseDistance(static_cast<float>(x), static_cast<float>(y), x0, 0, w, static_cast<float>(c.height));
            if (r < 0.9f) c.put(x, y, shaded(kBarGlass, 1.0f + 1.5f * std::max(0.0f, 0.5f - r)));
            else if (r < 1.0f) c.put(x, y, shaded(kBarRim, 1.1f - (r - 0.9f) * 3));
        }
    }
}

// A recessed box in the wood, for the potion counts and the gauges.
void recess(Canvas& c, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const bool edge = x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1;
            c.put(x, y, edge ? shaded(kBarRim, 0.7f) : shaded(kBarWood, 0.55f));
        }
    }
}

// The orb's liquid: a ball of the colour, lit from the upper left, on the
// socket's rim and the bar's wood outside it (the picture is a JPEG: no
// transparency, so its corners match the bar behind it).
Canvas orbPicture(Rgba liquid) {
    constexpr int kSide = 64;
    Canvas c(kSide, kSide, kBarWood);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float r = ellipseDistance(static_cast<float>(x), static_cast<float>(y), 0, 0, kSide, kSide);
            if (r >= 1.0f) continue;
            if (r >= 0.9f) {
                c.put(x, y, shaded(kBarRim, 1.1f - (r - 0.9f) * 3));
                continue;
            }
            const float hx = (static_cast<float>(x) - 22) / 12, hy = (static_cast<float>(y) - 20) / 10;
            const float highlight = std::max(0.0f, 1 - (hx * hx + hy * hy));
            Rgba p = shaded(liquid, 0.55f + 0.55f * (1 - r * r));
            for (size_t i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::min(255.0f, p[i] + 150 * highlight * highlight));
            c.put(x, y, p);
        }
    }
    return c;
}

void picture(Output& out, const std::string& path, const Canvas& c) {
    out.data(wrappedPath(path), wrappedPicture(path, c.width, c.height, c.rgba));
}

// Menu01_new (the left end and the start of the middle) and Menu03_new
// (the end of the middle and the right end): 256 x 64 pictures the bar
// shows 200 + 56 units wide, one unit a column.
void writeBarEnds(Output& out) {
    Canvas left(256, 64, kBarWood);
    woodBar(left, 101);
    recess(left, 6, 4, 52, 22);  // under the command button
    recess(left, 14, 38, 40, 20);  // the coordinates
    socket(left, 97, 53);
    for (int slot = 0; slot < 3; ++slot) recess(left, 213 + 31 * slot, 10, 27, 40);
    picture(out, "Interface/Menu01_new.jpg", left);

    Canvas right(256, 64, kBarWood);
    woodBar(right, 103);
    socket(right, 105, 53);
    recess(right, 166, 6, 18, 52);  // the AG gauge
    recess(right, 197, 4, 54, 22);  // the messenger
    recess(right, 197, 36, 54, 24);  // the guild
    picture(out, "Interface/Menu03_new.jpg", right);

    Canvas middle(128, 64, kBarWood);
    woodBar(middle, 102);
    picture(out, "Interface/Menu02.jpg", middle);

    picture(out, "Interface/Menu_Red.jpg", orbPicture({206, 30, 36, 255}));
    picture(out, "Interface/Menu_Blue.jpg", orbPicture({38, 72, 214, 255}));

    // The shoulder over each end of the bar: wood rising in a curve toward
    // the screen's edge, rimmed in bronze, clear above the curve. The right
    // end shows it mirrored.
    Canvas shoulder(128, 64, {0, 0, 0, 0});
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float t = static_cast<float>(x) / 127.0f;
            const float top = 6 + 52 * t * t;  // high at the edge, low inward
            const float fy = static_cast<float>(y);
            if (fy < top) continue;
            shoulder.put(x, y, fy < top + 3 || x < 3 ? kBarRim : shaded(kBarWood, 0.95f + 0.1f * static_cast<float>((x / 6) % 2)));
        }
    }
    shoulder.flip();
    picture(out, "Interface/Menu04.tga", shoulder);
}

// ---- The shop's buttons: 32 x 32 pictures of which the window shows the
// top-left 24 x 24 ----

enum class Glyph { kBuy, kSell, kRepair };

Canvas button(Glyph glyph, Rgba face, bool lit) {
    constexpr int kShown = 24;
    Canvas c(32, 32, shaded(face, 0.6f));
    const Rgba ink = lit ? Rgba{255, 246, 214, 255} : Rgba{236, 224, 190, 255};
    const Rgba gold = lit ? Rgba{255, 214, 80, 255} : Rgba{226, 184, 60, 255};
    for (int y = 0; y < kShown; ++y) {
        for (int x = 0; x < kShown; ++x) {
            const int edge = std::min(std::min(x, kShown - 1 - x), std::min(y, kShown - 1 - y));
            c.put(x, y, edge == 0 ? shaded(face, 1.6f) : shaded(face, (lit ? 1.25f : 1.0f) - 0.012f * static_cast<float>(y)));
        }
    }
    const auto disc = [&](float cx, float cy, float r, Rgba colour) {
        for (int y = 0; y < kShown; ++y)
            for (int x = 0; x < kShown; ++x)
                if (std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) <= r) c.put(x, y, colour);
    };
    const auto rect = [&](int x0, int y0, int w, int h, Rgba colour) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) c.put(x, y, colour);
    };
    switch (glyph) {
    case Glyph::kBuy:
    case Glyph::kSell: {
        // A coin, and an arrow: down into the bag to buy, up out of it to
        // sell.
        disc(8, 12, 5.5f, shaded(gold, 0.7f));
        disc(8, 12, 4.0f, gold);
        rect(17, 5, 2, 14, ink);
        const bool down = glyph == Glyph::kBuy;
        for (int i = 0; i < 4; ++i) rect(14 + i, down ? 15 + i : 5 + 3 - i, 8 - 2 * i, 1, ink);
        break;
    }
    case Glyph::kRepair:
        // A hammer: its head across the top, the handle slanting down.
        rect(5, 4, 12, 5, ink);
        for (int i = 0; i < 12; ++i) rect(10 + i / 2, 9 + i, 3, 1, shaded(ink, 0.8f));
        break;
    }
    return c;
}

void writeShopButtons(Output& out) {
    const struct {
        const char* path;
        Glyph glyph;
        Rgba face;
        bool lit;
    } buttons[] = {
        {"Interface/buy_01.jpg", Glyph::kBuy, {56, 96, 62, 255}, false},
        {"Interface/buy_02.jpg", Glyph::kBuy, {80, 140, 88, 255}, true},
        {"Interface/sell_01.jpg", Glyph::kSell, {112, 84, 48, 255}, false},
        {"Interface/sell_02.jpg", Glyph::kSell, {160, 122, 66, 255}, true},
        {"Interface/repair_01.jpg", Glyph::kRepair, {82, 82, 96, 255}, false},
        {"Interface/repair_02.jpg", Glyph::kRepair, {124, 124, 142, 255}, true},
    };
    for (const auto& b : buttons) picture(out, b.path, button(b.glyph, b.face, b.lit));
}

}  // namespace

void writeBarPictures(Output& out) {
    writeBarEnds(out);
    writeShopButtons(out);
}

}  // namespace ovira::demo_data
