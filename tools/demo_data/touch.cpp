// The touch controls' pictures of the sample set: the joystick's knob and
// the icons of the touch buttons, each a light glyph with a dark rim on a
// clear ground, drawn from circles, rings, strokes and boxes.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content.h"

namespace ovira::demo_data {

namespace {

constexpr int kIconSide = 64;
constexpr float kRim = 2.5f;  // the dark outline around a glyph, in pixels

// Distance from a point to a shape (negative inside), in pixels of a
// 64-pixel picture.
using Shape = std::function<float(float x, float y)>;

Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape ring(float cx, float cy, float r, float width) {
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}

// A stroke from (ax, ay) to (bx, by) with round ends.
Shape stroke(float ax, float ay, float bx, float by, float width) {
    return [=](float x, float y) {
        const float dx = bx - ax, dy = by - ay;
        const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
        return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - width / 2;
    };
}

// An upright box with rounded corners.
Shape box(float x0, float y0, float x1, float y1, float round = 0) {
    return [=](float x, float y) {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const float qx = std::fabs(x - cx) - ((x1 - x0) / 2 - round);
        const float qy = std::fabs(y - cy) - ((y1 - y0) / 2 - round);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
    };
}

// The triangle (a, b, c) given clockwise on the screen.
Shape triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return [=](float x, float y) {
        const auto side = [&](float px, float py, float qx, float qy) {
            const float ex = qx - px, ey = qy - py;
            return ((x - px) * ey - (y - py) * ex) / std::max(std::hypot(ex, ey), 1e-6f);
        };
        return std::max({side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)});
    };
}

Shape joined(std::vector<Shape> parts) {
    return [parts = std::move(parts)](float x, float y) {
        float d = 1e9f;
        for (const Shape& part : parts) d = std::min(d, part(x, y));
        return d;
    };
}

// The first shape with the second cut out of it.
Shape cut(Shape shape, Shape hole) {
    return [=](float x, float y) { return std::max(shape(x, y), -hole(x, y)); };
}

// The glyph in its colour, its rim dark, sampled four by four a pixel.
std::vector<uint8_t> glyph(const Shape& shape, Rgba colour) {
    std::vector<uint8_t> rgba;
    rgba.reserve(kIconSide * kIconSide * 4);
    for (int y = 0; y < kIconSide; ++y) {
        for (int x = 0; x < kIconSide; ++x) {
            int inside = 0, rim = 0;
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    const float d = shape(static_cast<float>(x) + (i + 0.5f) / 4, static_cast<float>(y) + (j + 0.5f) / 4);
                    if (d < 0) {
                        ++inside;
                    } else if (d < kRim) {
                        ++rim;
                    }
                }
            }
            const int covered = inside + rim;
            const float light = covered ? static_cast<float>(inside) / static_cast<float>(covered) : 0;
            for (int c = 0; c < 3; ++c) {
                rgba.push_back(static_cast<uint8_t>(std::lround(colour[static_cast<size_t>(c)] * light + 20 * (1 - light))));
            }
            rgba.push_back(static_cast<uint8_t>(covered * 255 / 16));
        }
    }
    return rgba;
}

// The joystick's knob: a lit dome in the knob's own colour, a darker
// ridged rim to grip, and a soft highlight up and left.
std::vector<uint8_t> knob(Rgba colour) {
    std::vector<uint8_t> rgba;
    const float c = kIconSide / 2.0f, r = c - 1.5f;
    for (int y = 0; y < kIconSide; ++y) {
        for (int x = 0; x < kIconSide; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d = std::hypot(dx, dy) / r;
            float light = 1.0f - 0.35f * d * d;
            if (d > 0.78f) {
                const float angle = std::atan2(dy, dx);
                light = 0.62f + 0.1f * std::cos(angle * 18);
            }
            const float spot = std::max(0.0f, 1 - std::hypot(dx + 0.3f * r, dy + 0.3f * r) / (0.35f * r));
            for (int i = 0; i < 3; ++i) {
                const float v = colour[static_cast<size_t>(i)] * light + 90 * spot * spot;
                rgba.push_back(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
            }
            rgba.push_back(static_cast<uint8_t>(d < 1 ? 255 : d < 1.03f ? 128 : 0));
        }
    }
    return rgba;
}

struct Icon {
    const char* name;
    Rgba colour;
    std::function<Shape()> shape;
};

const std::vector<Icon>& icons() {
    static const std::vector<Icon> kIcons = {
        // The hunt: a circling arrow.
        {"auto", {240, 230, 210, 255},
         [] {
             return joined({cut(ring(32, 32, 19, 7), box(30, 4, 64, 32)), triangle(40, 6, 40, 26, 54, 16)});
         }},
        // The ground's names: a label with two lines of writing.
        {"nomes", {240, 230, 210, 255},
         [] {
             return cut(box(8, 16, 56, 48, 5), joined({box(15, 24, 49, 28), box(15, 35, 40, 39)}));
         }},
        // The attack: two crossed blades with their guards.
        {"batalha", {250, 150, 110, 255},
         [] {
             return joined({stroke(14, 14, 50, 50, 6), stroke(50, 14, 14, 50, 6), stroke(12, 40, 24, 52, 5),
                            stroke(40, 52, 52, 40, 5)});
         }},
        // The menu: three bars.
        {"menu", {240, 230, 210, 255},
         [] { return joined({box(12, 14, 52, 21, 3), box(12, 29, 52, 36, 3), box(12, 44, 52, 51, 3)}); }},
        // Picking up: an arrow down into a tray.
        {"pegar", {240, 210, 120, 255},
         [] {
             return joined({box(28, 8, 36, 30), triangle(18, 28, 46, 28, 32, 42), box(12, 46, 52, 52, 2),
                            box(12, 38, 18, 52, 2), box(46, 38, 52, 52, 2)});
         }},
        // Talking: a speech bubble with its tail.
        {"falar", {150, 230, 150, 255},
         [] {
             return cut(joined({box(8, 10, 56, 42, 9), triangle(16, 38, 30, 38, 14, 54)}),
                        joined({circle(22, 26, 3), circle(32, 26, 3), circle(42, 26, 3)}));
         }},
        // The options: a toothed wheel.
        {"opcoes", {200, 200, 220, 255},
         [] {
             std::vector<Shape> teeth{circle(32, 32, 16)};
             for (int i = 0; i < 8; ++i) {
                 const float a = static_cast<float>(i) * 3.14159265f / 4;
                 teeth.push_back(stroke(32, 32, 32 + 22 * std::cos(a), 32 + 22 * std::sin(a), 8));
             }
             return cut(joined(std::move(teeth)), circle(32, 32, 7));
         }},
        // The skill list: three marks and three lines.
        {"lista", {200, 220, 240, 255},
         [] {
             return joined({circle(15, 17, 4), box(24, 14, 54, 20, 2), circle(15, 32, 4), box(24, 29, 54, 35, 2),
                            circle(15, 47, 4), box(24, 44, 54, 50, 2)});
         }},
        // The character: a head over shoulders.
        {"personagem", {230, 200, 160, 255},
         [] { return joined({circle(32, 20, 11), cut(circle(32, 58, 22), box(0, 58, 64, 64))}); }},
        // The bag: a rounded sack with its handle.
        {"bolsa", {200, 160, 110, 255},
         [] { return joined({box(12, 24, 52, 56, 8), cut(ring(32, 22, 10, 5), box(0, 22, 64, 64))}); }},
        // The map: three folded panels.
        {"mapa", {170, 210, 160, 255},
         [] {
             return joined({triangle(8, 14, 24, 10, 24, 50), box(8, 14, 24, 54),
                            box(26, 10, 40, 50), box(42, 14, 56, 54)});
         }},
        // The party: two heads and their shoulders.
        {"party", {160, 190, 240, 255},
         [] {
             const Shape body = cut(joined({circle(22, 56, 14), circle(44, 56, 14)}), box(0, 56, 64, 64));
             return joined({circle(22, 24, 8), circle(44, 24, 8), body});
         }},
    };
    return kIcons;
}

}  // namespace

void writeTouchPictures(Output& out) {
    const auto picture = [&out](const std::string& path, const std::vector<uint8_t>& rgba) {
        out.table(path, wrappedPicture(path, kIconSide, kIconSide, rgba));
    };
    // The knob keeps the magenta of the sample set's joystick.
    picture("hud/toque/manopla.png", knob({200, 60, 200, 255}));
    for (const Icon& icon : icons()) {
        picture("hud/toque/icone_" + std::string(icon.name) + ".png", glyph(icon.shape(), icon.colour));
    }
}

}  // namespace ovira::demo_data
