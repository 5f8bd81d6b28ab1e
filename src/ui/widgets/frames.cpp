// The widget kit's frames, panels and buttons.
#include "ui/widgets/frames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Touch buttons glow orange (RGB 0xFF, 0xC8, 0x5A as a colour word's low bytes).
constexpr uint32_t kTouchGlow = 0x5AC8FFu;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Gives an alpha byte with empty colour bits, ready to be joined with a colour by a bitwise or.
// 0.5 is 127.5, which rounds to 128 and gives 0x80000000.
uint32_t roundedAlpha(float a) { return static_cast<uint32_t>(std::lround(clamp01(a) * 255.0f)) << 24; }

// A square of half-side `half` centred on (cx, cy), the whole picture.
void centredSquare(gfx::DrawList& list, std::string_view key, float cx, float cy, float half, uint32_t colour) {
    list.quad(key, cx - half, cy - half, 2.0f * half, 2.0f * half, colour, 0.0f, 0.0f, 1.0f, 1.0f);
}

// The message panel's picture: columns 56, 240 and 56 pixels wide, rows 26,
// 69 and 18 high (352 x 113).
constexpr float kPanelCornerLeft = 56.0f;
constexpr float kPanelTileWidth = 240.0f;
constexpr float kPanelTop = 26.0f;
constexpr float kPanelTileHeight = 69.0f;
constexpr float kPanelBottom = 18.0f;
// The same cuts as fractions of the picture: 56/352 and 296/352 across, 26/113 and 95/113 down.
// They have to change together with the sizes above.
constexpr float kPanelU[4] = {0.0f, 0.1590909f, 0.84090906f, 1.0f};
constexpr float kPanelV[4] = {0.0f, 0.2300885f, 0.84070796f, 1.0f};
// Less than this is nothing to tile.
constexpr float kPanelEpsilon = 0.01f;

// Cuts [from, to) into tiles of `tile` (the last one shorter) when tiled,
// else one span; each span comes with the fraction of a full tile it is.
template <typename Emit>
void panelSpans(float from, float to, bool tiled, float tile, Emit emit) {
    const float size = to - from;
    // Also catches a negative span, which arises when the corners of a tiny panel overlap.
    if (size < kPanelEpsilon) return;
    if (!tiled) {
        emit(from, size, 1.0f);
        return;
    }
    // A span of 100 with tiles of 40 gives 40, 40 and 20, the last with fraction 0.5. A remainder
    // below the epsilon is dropped, so rounding leaves no sliver. The tile must be greater than 0
    // or the loop would not advance.
    for (float done = 0.0f; size - done >= kPanelEpsilon;) {
        const float span = std::min(tile, size - done);
        emit(from + done, span, span / tile);
        done += span;
    }
}

}  // namespace

// ---- free primitives

FramedBar tooltipFrame(float x, float y, float w, float h, float fill, bool redTheme, bool keepInside, float right) {
    // w and h are the inside; the frame adds 2 on each side. Left and top are corrected first, so
    // when a tip is too large for the space, the right and bottom limits win and x or y may end up
    // negative.
    if (keepInside) {
        x = std::max(x, 0.0f);
        y = std::max(y, 0.0f);
        // Five instead of four leaves room for the shadow, which is shifted by 1. With right 640,
        // w 100 and x 600, x becomes 535, the frame ends at 639 and the shadow at 640.
        if (x + w + 4.0f > right) x = right - (w + 5.0f);
        if (y + h + 4.0f > 433.0f) y = 433.0f - (h + 5.0f);
    }
    FramedBar bar;
    bar.x = x;
    bar.y = y;
    // From back to front: half-transparent shadow, border, background, then the filled part. fill
    // is a width in the same units as w and is not clamped here, so callers keep it between 0 and
    // w.
    bar.rects[0] = BarRect{x + 1.0f, y + 1.0f, w + 4.0f, h + 4.0f, 0x80000000u, false};
    bar.rects[1] = BarRect{x, y, w + 4.0f, h + 4.0f, redTheme ? 0xFF000033u : 0xFF333300u, true};
    bar.rects[2] = BarRect{x + 2.0f, y + 2.0f, w, h, redTheme ? 0xFF000A32u : 0xFF323200u, true};
    bar.rects[3] = BarRect{x + 2.0f, y + 2.0f, fill, h, redTheme ? 0xFF0032C8u : 0xFF32C800u, true};
    return bar;
}

void drawWinButton(gfx::DrawList& list, float x, float y, float w, float h, bool lit) {
    // An unlit button uses the same picture with a grey of 0x99, or 60 percent, per channel.
    list.quad("ptex:Interface/win_button.tga", x, y, w, h, lit ? kOpaqueWhite : 0xFF999999u, 0.0f, 0.0f, 0.766f, 1.0f);
}

std::vector<PanelPiece> panel9Pieces(float x, float y, float w, float h, int row) {
    std::vector<PanelPiece> pieces;
    // A non-empty panel yields three pieces, left cap, middle and right cap. At 100 by 30 the caps
    // are 8 wide and the middle 84; at 10 by 30 they are held to 5 each and the middle has no
    // width.
    if (w <= 0.0f || h <= 0.0f) return pieces;
    // The caps keep the picture's proportion: 8 pixels of a 30-pixel row.
    const float cap = std::min(h * 8.0f / 30.0f, w / 2.0f);
    // The picture holds four rows of equal height, so row 2 covers 0.5 to 0.75. row is expected to
    // be 0 to 3.
    const float v0 = static_cast<float>(row) * 0.25f;
    const float v1 = v0 + 0.25f;
    constexpr float kCapU = 2.0f / 27.0f;
    constexpr float kEndU = 25.0f / 27.0f;
    pieces.push_back(PanelPiece{x, y, cap, h, 0.0f, v0, kCapU, v1});
    pieces.push_back(PanelPiece{x + cap, y, w - 2.0f * cap, h, kCapU, v0, kEndU, v1});
    pieces.push_back(PanelPiece{x + w - cap, y, cap, h, kEndU, v0, 1.0f, v1});
    return pieces;
}

void drawPanel9(gfx::DrawList& list, float x, float y, float w, float h, int row, uint32_t colour) {
    // The pieces come back empty for a panel without area, so nothing is drawn then.
    for (const PanelPiece& p : panel9Pieces(x, y, w, h, row)) {
        list.quad("tex:Interface/op1_b_all.tga", p.x, p.y, p.w, p.h, colour, p.u0, p.v0, p.u1, p.v1);
    }
}

std::vector<PanelPiece> messagePanelPieces(float x, float y, float w, float h, float limit) {
    std::vector<PanelPiece> pieces;
    if (w <= 0.0f || h <= 0.0f) return pieces;
    // 113 is both corner columns plus 1, and 45 both outer rows plus 1, so above the lower bound
    // the corners shrink before they can meet. A panel of 226 by 135 with limit 1.5 stays at 1.5,
    // as the other two allow 2 and 3. The lower bound keeps the tile sizes above 0 for panelSpans.
    const float e = std::max(std::min({limit, w / 113.0f, h / 45.0f}), 0.05f);
    const float xs[4] = {x, x + kPanelCornerLeft * e, x + w - kPanelCornerLeft * e, x + w};
    const float ys[4] = {y, y + kPanelTop * e, y + h - kPanelBottom * e, y + h};
    for (int i = 0; i < 3; ++i) {
        // Just the middle row and the middle column are tiled; corners appear once, at scale e.
        // For each vertical span the columns are cut again, so pieces come out row by row from the
        // top.
        panelSpans(ys[i], ys[i + 1], i == 1, kPanelTileHeight * e, [&](float top, float height, float fv) {
            const float v1 = kPanelV[i] + fv * (kPanelV[i + 1] - kPanelV[i]);
            for (int j = 0; j < 3; ++j) {
                panelSpans(xs[j], xs[j + 1], j == 1, kPanelTileWidth * e, [&](float left, float width, float fu) {
                    // A shortened tile shows a matching part of the picture instead of a squeezed
                    // whole. At e 1 a middle of 360 gives tiles of 240 and 120; the second has
                    // fraction 0.5 and ends at u 0.5.
                    const float u1 = kPanelU[j] + fu * (kPanelU[j + 1] - kPanelU[j]);
                    pieces.push_back(PanelPiece{left, top, width, height, kPanelU[j], kPanelV[i], u1, v1});
                });
            }
        });
    }
    return pieces;
}

void drawMessagePanel(gfx::DrawList& list, float x, float y, float w, float h, float limit, uint32_t colour) {
    for (const PanelPiece& p : messagePanelPieces(x, y, w, h, limit)) {
        list.quad("tex:Interface/message_back.tga", p.x, p.y, p.w, p.h, colour, p.u0, p.v0, p.u1, p.v1);
    }
}

void drawCloseButton(gfx::DrawList& list, float x, float y, float size, bool pressed) {
    list.quad(pressed ? "tex:Interface/exit_02.jpg" : "tex:Interface/exit_01.jpg", x, y, size, size, kOpaqueWhite,
              0.0f, 0.0f, 1.0f, 1.0f);
}

void drawTouchButton(gfx::DrawList& list, float cx, float cy, float radius, float alpha, bool pressed, bool active) {
    // The layers go from back to front: disc, ring, then the optional glow. The ring reaches 1.12
    // times the radius, so the picture extends past the nominal circle. Pressing brightens both to
    // full white.
    centredSquare(list, "tex:hud/toque/fundo_botao.png", cx, cy, 0.86f * radius,
                  roundedAlpha(0.88f * alpha) | (pressed ? 0xFFFFFFu : 0xEBEBEBu));
    centredSquare(list, "tex:hud/toque/anel.png", cx, cy, 1.12f * radius,
                  roundedAlpha(alpha) | (pressed ? 0xFFFFFFu : 0xD7D7D7u));
    if (active || pressed) {
        // Being active outweighs being pressed: at alpha 1 the glow is 191 when active and 114
        // when just pressed, as the fraction is cut off here.
        const float glow = clamp01((active ? 0.75f : 0.45f) * alpha) * 255.0f;
        centredSquare(list, "tex:hud/toque/anel.png", cx, cy, 1.12f * radius,
                      (static_cast<uint32_t>(glow) << 24) | kTouchGlow);
        // Changes the quad just appended, so nothing may be added to the list in between.
        list.last().additive = 1;
    }
}

void drawPulseRing(gfx::DrawList& list, float cx, float cy, float radius, double phase, float alpha) {
    centredSquare(list, "tex:hud/toque/anel.png", cx, cy, 1.12f * radius, roundedAlpha(0.55f * alpha) | kTouchGlow);
    list.last().additive = 1;
    // Just the fraction of phase counts, so it may grow without limit, and floor makes it work for
    // negative values too. It is taken in double before narrowing, which keeps the motion smooth
    // at large phases.
    const auto f = static_cast<float>(phase - std::floor(phase));
    // The moving ring grows by up to 16 percent while it fades. At phase 2.25, f is 0.25: the ring
    // is 1.04 times as large, with 0.375 of the given alpha.
    centredSquare(list, "tex:hud/toque/anel.png", cx, cy, (1.0f + 0.16f * f) * 1.12f * radius,
                  roundedAlpha((1.0f - f) * 0.5f * alpha) | kTouchGlow);
    list.last().additive = 1;
}

std::string touchIconKey(std::string_view name) {
    // name is the bare icon name; folder, prefix and extension are added here.
    std::string key = "tex:hud/toque/icone_";
    key += name;
    key += ".png";
    return key;
}

// Heights below 480 keep a scale of 1, so the interface does not shrink there; 1080 gives 2.25.
float uiScaleForHeight(int height) { return std::max(1.0f, static_cast<float>(height) / 480.0f); }

// ---- the interface's framed pieces

void Ui::frame640(gfx::DrawList& list, float x, std::string_view title, uint32_t titleColour,
                  uint32_t titleBackground, float titleY) {
    const float sx = scaleX(), sy = scaleY();
    // Two pictures are stacked, 256 and 177 units high, which together make the 433 of the
    // rectangle registered below.
    list.quad("tex:Interface/Item_Back01.jpg", x * sx, 0.0f, 190.0f * sx, 256.0f * sy, kOpaqueWhite, 0.0f, 0.0f,
              1.0f, 1.0f);
    list.quad("tex:Interface/Item_Back02.jpg", x * sx, 256.0f * sy, 190.0f * sx, 177.0f * sy, kOpaqueWhite, 0.0f,
              0.0f, 1.0f, 1.0f);
    // Text widths come in draw-list pixels, so they are not multiplied by sx, unlike x and the
    // frame's own measures. The centre is x + 95, half of the 190 units.
    const float titleWidth = font.textWidth(title, 12.0f, true);
    const float centre = (x + 95.0f) * sx;
    // A background of 0 means none. Otherwise the box reaches 2 pixels beyond the title on the
    // sides and 1 above and below.
    if (titleBackground != 0) {
        list.rect(centre - titleWidth / 2.0f - 2.0f, titleY * sy - 1.0f, titleWidth + 4.0f,
                  font.lineHeight(12.0f) + 2.0f, titleBackground);
    }
    font.drawTextBold(list, centre - titleWidth / 2.0f, titleY * sy, title, titleColour, 12.0f, true);
    // Covers the same area as the two pictures and serves both the window list and the hit region,
    // so it has to follow any change to their size.
    const WindowRect rect{x * sx, 0.0f, 190.0f * sx, 433.0f * sy};
    frameLife.windowRects.push_back(rect);
    // Clicks on the frame that no control takes stop here.
    addHitRegion(rect.x, rect.y, rect.width, rect.height, [] {}, 0);
}

void Ui::messageBoxFrame(gfx::DrawList& list, float y, int height) {
    const float sx = scaleX(), sy = scaleY();
    const float x = 214.0f * sx, w = 213.0f * sx;
    constexpr uint32_t kColour = 0xCCFFFFFFu;
    constexpr float kEdge = 5.0f;
    constexpr int kTile = 40;
    // The two edges take 5 units each and the body gets the rest, so a height below 10 still draws
    // both edges.
    const int body = std::max(height, 10) - 10;
    list.quad("tex:Interface/Message_box2.jpg", x, y * sy, w, kEdge * sy, kColour, 0.0f, 0.0f, 1.0f, 1.0f);
    float top = y + kEdge;
    for (int i = 0; i < body / kTile; ++i) {
        list.quad("tex:Interface/Message_box1.jpg", x, top * sy, w, kTile * sy, kColour, 0.0f, 0.0f, 1.0f, 1.0f);
        top += kTile;
    }
    // The last tile is cut, not squeezed: height 100 leaves a body of 90, two tiles of 40 and a
    // rest of 10 that shows the top quarter of the picture.
    if (const int rest = body % kTile; rest != 0) {
        list.quad("tex:Interface/Message_box1.jpg", x, top * sy, w, static_cast<float>(rest) * sy, kColour, 0.0f,
                  0.0f, 1.0f, static_cast<float>(rest) / kTile);
        top += static_cast<float>(rest);
    }
    list.quad("tex:Interface/Message_box2.jpg", x, top * sy, w, kEdge * sy, kColour, 0.0f, 0.0f, 1.0f, 1.0f);
}

void Ui::textTip(gfx::DrawList& list, float x, float y, std::string_view text) {
    const float sx = scaleX(), sy = scaleY();
    // The font measures in draw-list pixels while tipFrame gets virtual units, hence the division
    // here and the multiplication of each result below.
    const float h = static_cast<float>(font.lineHeightRounded(12.0f)) / sy;
    const float w = font.textWidth(text, 12.0f) / sx;
    const itemtip::TipFrame f = itemtip::tipFrame(x, y, w, h);
    const float bx = f.outerX, by = f.outerY, bw = f.outerW, bh = f.outerH;
    constexpr uint32_t kBorder = 0xFF000000u;
    // Four separate strips leave the inside free for the translucent fill. They overlap at the
    // corners, which does not show because the border is opaque.
    list.rect(bx * sx, by * sy, bw * sx, 1.0f * sy, kBorder);
    list.rect(bx * sx, (by + bh - 1.0f) * sy, bw * sx, 1.0f * sy, kBorder);
    list.rect(bx * sx, by * sy, 1.0f * sx, bh * sy, kBorder);
    list.rect((bx + bw - 1.0f) * sx, by * sy, 1.0f * sx, bh * sy, kBorder);
    list.rect(f.innerX * sx, f.innerY * sy, f.innerW * sx, f.innerH * sy, 0xCC000000u);
    font.drawText(list, f.textX * sx, f.textY * sy, text, kOpaqueWhite, 12.0f, false);
}

void Ui::textTipOverWindows(float x, float y, std::string text) {
    // Nothing is drawn yet. There is a single slot, so a later call replaces an earlier tip. The
    // slide offset and transform state are stored as they are now, since they may have changed by
    // the time the tip is used.
    frameLife.buttonTip = ButtonTip{std::move(text), x, y, frameLife.slideOffset, frameLife.inTransform};
}

bool Ui::closeSquare(gfx::DrawList& list, float x, float y, std::string_view tip, const CloseSquareLook& look,
                     std::function<void()> press) {
    constexpr float kSide = 24.0f;
    const float sx = scaleX(), sy = scaleY();
    // The mouse is brought into virtual units, so the hover test uses the same coordinates as x
    // and y.
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const bool over = mx >= x && mx < x + kSide && my >= y && my < y + kSide;
    // Both looks require the mouse to be over the square: WhileHeld also needs the left button
    // down, while WhileOver shows the pressed picture on hover alone.
    const bool pressed = over && (look.press == ClosePress::WhileOver ||
                                  (look.press == ClosePress::WhileHeld && leftButtonHeld));
    const std::string picture =
        std::string(look.padded ? "ptex:" : "tex:") + (pressed ? "Interface/exit_02.jpg" : "Interface/exit_01.jpg");
    // The padded texture is sampled over its first 0.75 in each direction, leaving the padding
    // out.
    const float span = look.padded ? 0.75f : 1.0f;
    list.quad(picture, x * sx, y * sy, kSide * sx, kSide * sy, kOpaqueWhite, 0.0f, 0.0f, span, span);
    if (over && look.tip) textTip(list, x + look.tipDx, y + look.tipDy, tip);
    // With an empty callback no region is registered, so the square is just a picture. The return
    // value reports hovering either way.
    if (press) addHitRegion(x * sx, y * sy, kSide * sx, kSide * sy, std::move(press), 1);
    return over;
}

void Ui::textButton(gfx::DrawList& list, float x, float y, float width, float height, std::string_view label,
                    std::function<void()> callback, bool enabled) {
    // Position and size are draw-list pixels here, not virtual units as in closeSquare, so the
    // mouse is compared unscaled.
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const bool hovered = mx >= x && mx < x + width && my >= y && my < y + height;
    // Being disabled outweighs hovering, and a disabled button registers no hit region below, so
    // its callback is not handed on.
    const uint32_t colour = !enabled ? 0xFF787878u : hovered ? 0xFFBEEBFFu : 0xFFDCDCDCu;
    list.quad("tex:Interface/text_button.jpg", x, y, width, height, colour, 0.0f, 0.0f, 1.0f, 1.0f);
    font.drawText(list, x + (width - font.textWidth(label, 12.0f)) / 2.0f, y + (height - font.lineHeight(12.0f)) / 2.0f,
                  label, enabled ? 0xFFD7E6EBu : 0xFF969696u, 12.0f, false);
    if (enabled) addHitRegion(x, y, width, height, std::move(callback), 1);
}

void Ui::drawAgGauge(gfx::DrawList& list, int64_t current, int64_t maximum) {
    const float sx = scaleX(), sy = scaleY();
    // Avoids dividing by zero below; current is then held to at most 1.
    if (maximum == 0) maximum = 1;
    current = std::min(current, maximum);
    constexpr uint32_t kColour = 0xFFBFF2FFu;
    constexpr int64_t kFullHeight = 36;
    // Whole units, rounded down: 50 of 200 gives 9, drawn from 464 to 473 with the top quarter of
    // the picture. A small share such as 5 of 200 gives 0 and draws no bar, and neither does a
    // negative value.
    const int64_t fill = current * kFullHeight / maximum;
    if (fill > 0) {
        const float f = static_cast<float>(fill);
        list.quad("tex:Interface/Menu03_new_AG.jpg", 551.0f * sx, (473.0f - f) * sy, 15.0f * sx, f * sy, kColour, 0.0f,
                  0.0f, 1.0f, f / static_cast<float>(kFullHeight));
    }
    // Shows current after it was held to the maximum, centred on 571.
    const std::string value = std::to_string(current);
    font.drawText(list, 571.0f * sx - font.textWidth(value, 12.0f) / 2.0f, 467.0f * sy - 2.0f, value, kColour, 12.0f,
                  true);
}

void Ui::drawMessengerButton(gfx::DrawList& list, const std::vector<HudButtonPiece>& pieces, float sx, float sy) {
    for (const HudButtonPiece& p : pieces) {
        // The pictures are stored padded; these factors turn picture pixels
        // into texture coordinates of each one.
        const char* file = "win_push.jpg";
        float fu = 16.0f / 13.0f, fv = 16.0f / 9.0f;
        // 1613 changes the file and the horizontal factor but keeps the default vertical one; 1614
        // replaces both. Any other icon uses win_push.jpg.
        if (p.iconId == 1613) {
            file = "win_letter.jpg";
            fu = 16.0f / 15.0f;
        } else if (p.iconId == 1614) {
            file = "win_man.jpg";
            fu = 32.0f / 25.0f;
            fv = 8.0f / 7.0f;
        }
        // The end coordinates are scaled by the same factors as the start, so a piece that shows
        // part of a picture keeps its proportions.
        list.quad(std::string("tex:Interface/") + file, p.x * sx, p.y * sy, p.width * sx, p.height * sy, kOpaqueWhite,
                  p.u * fu, p.v * fv, p.u * fu + p.uSize * fu, p.v * fv + p.vSize * fv);
    }
}

}  // namespace ovira::client
