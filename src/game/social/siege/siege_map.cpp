// The castle siege's tactical map: its sprites and its input.
#include "game/social/siege/siege_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "net/requests.h"

namespace ovira::siegewin {

namespace {

// Turns the siege panel's state into a list of sprites and turns presses on it into state changes
// and order requests. The drawing pass settles zoom and scroll on the panel and draws map, frame,
// dots, number and, by role, squads and command buttons, later entries lying over earlier ones.
// The input pass reads the scroll that drawing stored, so a map press is converted with the view
// last drawn. Both passes work out the same rectangles from the panel's corner on their own, so a
// moved button must be changed in both.
struct MapPicture {
    int32_t id;
    const char* texture;
    float paddedW, paddedH, realW, realH;
};

// Pictures are found by id. The one listed with zero sizes adds no sprite, because addTableSprite
// would otherwise divide by its real size.
constexpr std::array<MapPicture, 10> siegeMapSpriteTable = {{
    {1680, "World31/Map1.jpg", 256, 256, 256, 256},
    {1682, "Interface/frame.tga", 256, 256, 151, 173},
    {1683, "Interface/i_attack.tga", 16, 16, 13, 13},
    {1684, "Interface/i_defense.tga", 32, 16, 18, 15},
    {1685, "Interface/i_wait.tga", 16, 16, 11, 12},
    {1686, "Interface/hourglass.tga", 0, 0, 0, 0},
    {1687, "Interface/b_command01.jpg", 32, 32, 30, 18},
    {1688, "Interface/b_command02.jpg", 32, 32, 30, 18},
    {1689, "Interface/b_group02.jpg", 32, 32, 19, 18},
    {1690, "Interface/b_zoomout01.jpg", 32, 32, 24, 22},
}};

constexpr int32_t kMapPicture = 1680;
constexpr int32_t kFramePicture = 1682;
constexpr int32_t kFirstOrderIcon = 1683;
constexpr int32_t kOrderButton = 1687;
constexpr int32_t kOrderButtonLit = 1688;
constexpr int32_t kSquadButton = 1689;
constexpr int32_t kZoomButton = 1690;
constexpr int32_t kFrameW = 151, kFrameH = 173;
// Real orders are 0 to 2. The value 3 stands both for a squad waiting for its order and, in a
// request, for taking the order back.
constexpr int32_t kNoOrder = 3;
constexpr int32_t kSquads = 7;
constexpr int32_t kSquadRow = 17;
constexpr int32_t kSpecialMonster = 405;
constexpr uint32_t kSideA = 0x40000, kSideB = 0x80000;

// An order's icon: its real and padded size.
struct OrderIcon {
    float w, h, paddedW;
};
constexpr std::array<OrderIcon, 3> kOrderIcons = {{{13, 13, 16}, {18, 15, 32}, {11, 12, 16}}};

const MapPicture* picture(int32_t id) {
    for (const MapPicture& p : siegeMapSpriteTable) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// A panel that was never drawn may still hold zoom 0, and the callers divide by this value.
int32_t zoomOf(const siege::MapPanel& panel) { return std::max(panel.zoom, 1); }

// Both ends count, so a span of 18 covers 19 positions and neighbouring buttons share their
// border; the input loops then give the press to the first match.
bool inside(int32_t v, int32_t low, int32_t high) { return low <= v && v <= high; }

// The top of squad i's order buttons: the last squads' open upwards.
int32_t orderButtonsTop(int32_t squad, int32_t rowTop) {
    // Three buttons of 18 units need 54 below their top. Squad 7's row starts 151 below the
    // panel's top and would end at 205, past the 173 high frame; moved up by 36 it ends at 169.
    if (squad == 6) return rowTop - 18;
    if (squad == 7) return rowTop - 36;
    return rowTop;
}

std::vector<uint8_t> orderRequest(uint8_t squad, uint8_t x, uint8_t y, uint8_t order) {
    return proto::buildSiegeSquadOrder(squad, x, y, order).bytes;
}

// The order indexes the icon table unchecked, so callers must pass 0 to 2. The span stops one
// pixel short of the icon's real size, and 0.0625 is one over the padded height of 16 the three
// icons share.
void addOrderIcon(SiegeMapSprites& list, int32_t order, float x, float y, float w, float h,
                  const SiegeMapColour& colour) {
    const OrderIcon& icon = kOrderIcons[static_cast<size_t>(order)];
    addTableSprite(list, kFirstOrderIcon + order, x, y, w, h, 0, 0, (icon.w - 1) / icon.paddedW, (icon.h - 1) * 0.0625f,
                   colour);
}

}  // namespace

void addTableSprite(SiegeMapSprites& list, int32_t id, float x, float y, float w, float h, float u, float v,
                    float spanU, float spanV, const SiegeMapColour& colour) {
    const MapPicture* p = picture(id);
    if (!p || p->realW <= 0 || p->realH <= 0) return;
    // A span in padded units becomes one of the real picture: the frame's 151/256 times 256/151
    // gives 1, its whole width.
    const float fu = p->paddedW / p->realW, fv = p->paddedH / p->realH;
    list.push_back({p->texture, x, y, w, h, u * fu, v * fv, (u + spanU) * fu, (v + spanV) * fv, colour.r, colour.g,
                    colour.b, colour.a});
}

void addSolidSprite(SiegeMapSprites& list, float x, float y, float w, float h, const SiegeMapColour& colour) {
    list.push_back({"", x, y, w, h, 0, 0, 1, 1, colour.r, colour.g, colour.b, colour.a});
}

void addSiegeNumber(SiegeMapSprites& list, float x, float y, int32_t number, float w, float h,
                    const SiegeMapColour& colour) {
    const std::string digits = std::to_string(number);
    // Digits advance by 0.7 of their width and so overlap a little: "100" at x 50 and width 8
    // starts its digits at 38, 43.6 and 49.2.
    float at = x - static_cast<float>(digits.size()) * w / 2.0f;
    for (const char c : digits) {
        // The strip holds 16 cells across, so 7 reads from 0.4375 to 0.5. A minus sign takes cell
        // -3, which puts its coordinates below 0.
        const float cell = c == '-' ? -3.0f : static_cast<float>(c - '0');
        list.push_back({"Interface/FontTest.tga", at, y, w, h, cell * 0.0625f, 0.0f, cell * 0.0625f + 0.0625f, 0.5f,
                        colour.r, colour.g, colour.b, colour.a});
        at += w * 0.7f;
    }
}

void drawSiegeSquads(SiegeMapSprites& list, const siege::MapPanel& panel, int32_t left, int32_t top) {
    const int32_t z = zoomOf(panel);
    for (const siege::CommandMark& squad : panel.commandMarks) {
        // A mark's three bytes are tile x, tile y and order, in the sequence sub-code 0x1D
        // delivers them.
        const int32_t order = squad.bytes[2];
        if (order >= kNoOrder || squad.slot < 1 || squad.slot > kSquads) continue;
        const int32_t x = squad.bytes[0] / z - panel.scrollX + left;
        // Map rows count upwards while the screen counts downwards, hence the subtraction from
        // 256. The division by zoom comes before the scroll, which is kept in zoomed units.
        const int32_t y = (kSiegeMapSide - squad.bytes[1]) / z - panel.scrollY + top;
        if (!inside(x, left, left + kSiegeViewSide) || !inside(y, top, top + kSiegeViewSide)) continue;
        SiegeMapColour colour;
        if (squad.value > 0) {
            // The sine is raised by 1 and capped at 1, so half of each wave stays white and the
            // other half dips to red. One wave lasts about 31 steps, so a counter starting at 100
            // blinks three times; near 24 the tint is almost pure red.
            const float l = std::clamp(std::sin(static_cast<float>(squad.value) * 0.2f) + 1.0f, 0.0f, 1.0f);
            colour = {1, l, l, 1};
        }
        const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        addSiegeNumber(list, fx - 10, fy - 6, squad.slot, 8, 8, colour);
        addOrderIcon(list, order, fx - 8, fy - 8, 11, 11, colour);
    }
}

void stepSquadBlinks(siege::MapPanel& panel) {
    for (siege::CommandMark& squad : panel.commandMarks) {
        // The counter rests at 0, which draws the squad white until a new order sets it again.
        if (squad.value > 0) --squad.value;
    }
}

SiegeMapSprites siegeMapSprites(siege::MapPanel& panel, int32_t role, int32_t heroX, int32_t heroY,
                                uint32_t heroFlags, const std::vector<SiegeMapActor>& actors,
                                const std::vector<siege::MapMarker>& markers, int32_t mouseX, int32_t mouseY) {
    SiegeMapSprites list;
    if (!panel.shown) return list;
    // This is written back, not just used locally, and must precede the divisions below. A hidden
    // panel returns earlier and keeps its old zoom and scroll.
    if (panel.zoom <= 0) panel.zoom = 1;
    const int32_t z = panel.zoom;
    const int32_t fx = panel.x, fy = panel.y;
    // The map square sits 23 right and 45 down from the panel's corner; applySiegeMapInput uses
    // the same offsets.
    const int32_t mx = fx + 23, my = fy + 45;
    const SiegeMapColour base{1, 1, 1, panel.scale};

    // The shown square stays on the map: near its right or bottom edge the
    // hero moves off centre instead of the view leaving the picture.
    const int32_t hx = heroX / z, hy = (kSiegeMapSide - heroY) / z;
    // At zoom 1 the scroll may reach 256 - 128 = 128, so a hero at column 200 asks for 136, gets
    // 128 and is drawn 72 from the left edge. At zoom 2 the whole map fits and the scroll is 0.
    // The lower bound of 0 also keeps the clamp's limits in order.
    const int32_t farthest = std::max(kSiegeMapSide / z - kSiegeViewSide, 0);
    panel.scrollX = std::clamp(hx - 64 * z, 0, farthest);
    panel.scrollY = std::clamp(hy - 64 * z, 0, farthest);

    // The shown part of the picture is 0.5 at zoom 1 and 1 at zoom 2. With the scroll at its
    // limit, 0.5 + 0.5 ends exactly on the picture's edge.
    const float span = static_cast<float>(z) / 2.0f;
    addTableSprite(list, kMapPicture, static_cast<float>(mx), static_cast<float>(my), kSiegeViewSide, kSiegeViewSide,
                   static_cast<float>(panel.scrollX * z) / kSiegeMapSide,
                   static_cast<float>(panel.scrollY * z) / kSiegeMapSide, span, span, base);
    addTableSprite(list, kFramePicture, static_cast<float>(fx), static_cast<float>(fy), kFrameW, kFrameH, 0, 0,
                   0.58984375f, 0.67578125f, base);

    // The second side's bit wins if both are set. Without a side bit ownSide is true for each
    // actor, so role 2 then sees no actor dots.
    const uint32_t heroSide = (heroFlags & kSideB) ? kSideB : (heroFlags & kSideA) ? kSideA : 0;
    for (const SiegeMapActor& actor : actors) {
        if (actor.kind != 1 && actor.kind != 2 && actor.kind != 4) continue;
        const bool special = actor.kind == 4 || actor.index == kSpecialMonster;
        const bool ownSide = heroSide == 0 || (actor.flags & heroSide) != 0;
        SiegeMapColour colour{1, 1, 1, 1};
        // Role 0 sees one grey for friend and foe alike, role 1 tells them apart by colour, and
        // role 2 gets only the other side. Any other role keeps white.
        if (role == 0) {
            colour = {0.8f, 0.8f, 0.8f, 1};
        } else if (role == 1) {
            colour = special ? SiegeMapColour{1, 0, 1, 1} : ownSide ? SiegeMapColour{0, 1, 0, 1}
                                                                    : SiegeMapColour{0.8f, 0, 0, 1};
        } else if (role == 2) {
            if (ownSide) continue;
            colour = special ? SiegeMapColour{1, 0, 1, 1} : SiegeMapColour{0.8f, 0, 0, 1};
        }
        addSolidSprite(list, static_cast<float>(actor.x / z - panel.scrollX + mx),
                       static_cast<float>((kSiegeMapSide - actor.y) / z - panel.scrollY + my), 3, 3, colour);
    }
    // Added after the actors so the hero's yellow dot is not covered by one on the same tile.
    addSolidSprite(list, static_cast<float>(hx - panel.scrollX + mx), static_cast<float>(hy - panel.scrollY + my), 3,
                   3, {1, 1, 0, 1});

    // The picture appears at zoom 1 only, but its press area also works at zoom 2, where it leads
    // back to 1.
    if (z == 1) {
        addTableSprite(list, kZoomButton, static_cast<float>(fx + 127), static_cast<float>(fy + 13), 24, 22, 0, 0,
                       0.75f, 0.6875f, base);
    }
    addSiegeNumber(list, static_cast<float>(fx + 25), static_cast<float>(fy + 32),
                   static_cast<int32_t>(panel.scale * 100.0f), 8, 8, base);

    // Role 1 may look at the squads but gets none of the command controls that follow.
    if (role == 1) drawSiegeSquads(list, panel, mx, my);
    if (role != 2) return list;

    // Frame 0xB6 raises this flag and the first marker read lowers it, so an empty list leaves
    // nothing to draw.
    if (!panel.markersChanged) {
        static constexpr std::array<SiegeMapColour, 3> kMarkerColours = {{{0, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}}};
        for (const siege::MapMarker& marker : markers) {
            // The kind indexes the colour table, so kinds from 3 up are skipped.
            if (marker.kind >= kMarkerColours.size()) continue;
            const int32_t x = marker.x / z - panel.scrollX + mx;
            const int32_t y = (kSiegeMapSide - marker.y) / z - panel.scrollY + my;
            if (!inside(x, mx, mx + kSiegeViewSide) || !inside(y, my, my + kSiegeViewSide)) continue;
            addSolidSprite(list, static_cast<float>(x), static_cast<float>(y), 3, 3, kMarkerColours[marker.kind]);
        }
    }

    const int32_t selected = panel.selectedSquad;
    const int32_t order = panel.selectedOrder;
    const bool squadChosen = selected >= 1 && selected <= kSquads;
    // The chosen order follows the pointer across the frame's whole width, though only within the
    // map's height; a press gives the order on the map square alone.
    if (inside(mouseX, fx, fx + kFrameW) && inside(mouseY, my, my + kSiegeViewSide) && squadChosen && order >= 0 &&
        order < kNoOrder) {
        const OrderIcon& icon = kOrderIcons[static_cast<size_t>(order)];
        addSiegeNumber(list, static_cast<float>(mouseX - 10), static_cast<float>(mouseY - 6), selected, 8, 10, base);
        addOrderIcon(list, order, static_cast<float>(mouseX - 8), static_cast<float>(mouseY - 8), icon.w, icon.h, base);
    }
    drawSiegeSquads(list, panel, mx, my);

    const SiegeMapColour other{1, 0.6f, 0.3f, panel.scale};
    for (int32_t i = 1; i <= kSquads; ++i) {
        // This is the height of the row's number. The button starts 5 higher, at 49 + 17 * (i -
        // 1), the formula the input pass uses.
        const int32_t rowY = fy + 54 + kSquadRow * (i - 1);
        const bool chosen = i == selected;
        if (chosen) {
            addTableSprite(list, kSquadButton, static_cast<float>(fx + 3), static_cast<float>(rowY - 5), 19, 18, 0, 0,
                           19.0f / 32.0f, 18.0f / 32.0f, base);
            // The buttons stay open only until an order is picked; after that the pointer carries
            // the order instead.
            if (order == kNoOrder) {
                const int32_t top = orderButtonsTop(i, rowY - 5);
                struct ButtonIcon {
                    float dx, dy, w, h, su, sv;
                };
                // Each entry holds the icon's offset in its button, its size, and its real size
                // over its padded one, such as 18/32 = 0.5625.
                static constexpr std::array<ButtonIcon, 3> kIcons = {
                    {{8, 2, 13, 13, 0.8125f, 0.8125f}, {7, 2, 18, 15, 0.5625f, 0.9375f}, {10, 3, 11, 12, 0.6875f, 0.75f}}};
                for (int32_t k = 0; k < 3; ++k) {
                    const int32_t bx = fx + 22, by = top + 18 * k;
                    const bool lit = inside(mouseX, bx, bx + 30) && inside(mouseY, by, by + 18);
                    addTableSprite(list, lit ? kOrderButtonLit : kOrderButton, static_cast<float>(bx),
                                   static_cast<float>(by), 30, 18, 0, 0, 0.9375f, 0.5625f, base);
                    const ButtonIcon& ic = kIcons[static_cast<size_t>(k)];
                    addTableSprite(list, kFirstOrderIcon + k, static_cast<float>(bx) + ic.dx,
                                   static_cast<float>(by) + ic.dy, ic.w, ic.h, 0, 0, ic.su, ic.sv, base);
                }
            }
        }
        addSiegeNumber(list, static_cast<float>(fx + 12), static_cast<float>(rowY), i, 8, 8, chosen ? base : other);
    }
    return list;
}

SiegeMapResult applySiegeMapInput(siege::MapPanel& panel, int32_t role, const SiegeMapInputState& input) {
    SiegeMapResult result;
    // The toggle is handled before the visibility test, so a press arriving with it already acts
    // on the panel it opened.
    if (input.toggle && !input.typing) panel.shown = panel.shown ? 0 : 1;
    if (!panel.shown) return result;
    result.shown = true;
    const int32_t fx = panel.x, fy = panel.y, x = input.x, y = input.y;
    result.over = fx < x && x <= fx + kFrameW && fy < y && y < fy + kFrameH;

    if (input.left && inside(x, fx + 127, fx + 151) && inside(y, fy + 13, fy + 35)) {
        // Zoom alternates between 1 and 2; an unset 0 counts as 1 and becomes 2.
        panel.zoom = zoomOf(panel) >= 2 ? 1 : zoomOf(panel) + 1;
        result.leftUsed = true;
    } else if (input.left && inside(x, fx + 5, fx + 43) && inside(y, fy + 28, fy + 44)) {
        // In tenths, so the steps land on 0.5 .. 1.1 exactly.
        long tenths = std::lround(panel.scale * 10.0f) + 1;
        if (tenths > 11) tenths = 5;
        // An opacity that was never set, 0, gives 1 tenth here and is lifted to full opacity.
        if (tenths < 5) tenths = 10;
        panel.scale = static_cast<float>(tenths) / 10.0f;
        result.leftUsed = true;
    }

    // A left press spent on zoom or opacity must not also pick a squad or place an order.
    const bool left = input.left && !result.leftUsed;
    const bool right = input.right;
    if (role != 2 || (!left && !right)) return result;

    for (int32_t i = 1; i <= kSquads; ++i) {
        const int32_t top = fy + 49 + kSquadRow * (i - 1);
        if (!inside(x, fx + 3, fx + 22) || !inside(y, top, top + 18)) continue;
        // Choosing a squad drops an order picked for another one, which also opens the order
        // buttons.
        panel.selectedOrder = kNoOrder;
        if (right) {
            panel.selectedSquad = 0;
            result.rightUsed = true;
        } else {
            panel.selectedSquad = static_cast<uint8_t>(i);
            result.leftUsed = true;
        }
        return result;
    }

    const int32_t squad = panel.selectedSquad;
    if (squad >= 1 && squad <= kSquads && panel.selectedOrder == kNoOrder) {
        // Must give the same top as the drawing pass, or presses would miss the buttons shown for
        // the last two squads.
        const int32_t top = orderButtonsTop(squad, (squad - 1) * kSquadRow + fy + 49);
        for (int32_t k = 0; k < 3; ++k) {
            if (!inside(x, fx + 22, fx + 52) || !inside(y, top + 18 * k, top + 18 * (k + 1))) continue;
            panel.selectedOrder = k;
            if (left) result.leftUsed = true;
            return result;
        }
    }

    const int32_t mx = fx + 23, my = fy + 45;
    if (!inside(x, mx, mx + kSiegeViewSide) || !inside(y, my, my + kSiegeViewSide)) return result;
    // A press on the map without both a squad and an order does nothing and is not reported as
    // used.
    if (squad < 1 || squad > kSquads || panel.selectedOrder == kNoOrder) return result;
    if (left) {
        // The tile under the pointer, kept on the map: the view's edge pixel
        // would otherwise name tile 256, which no byte carries.
        const int32_t z = zoomOf(panel);
        // This undoes the drawing: at zoom 1 with scroll 36, a pointer 64 units into the view
        // names column 100.
        const auto tx = static_cast<int32_t>(std::trunc(static_cast<float>((panel.scrollX + x - mx) * z)));
        const auto ty = static_cast<int32_t>(
            std::trunc(static_cast<float>(kSiegeMapSide - (y + panel.scrollY - my) * z)));
        panel.targetX = static_cast<uint8_t>(std::clamp(tx, 0, kSiegeMapSide - 1));
        panel.targetY = static_cast<uint8_t>(std::clamp(ty, 0, kSiegeMapSide - 1));
        // The squad's mark is not touched here; it changes when the server's 0x1D frame is
        // applied.
        result.requests.push_back(orderRequest(static_cast<uint8_t>(squad), panel.targetX, panel.targetY,
                                               static_cast<uint8_t>(panel.selectedOrder)));
        result.leftUsed = true;
    } else {
        panel.targetX = 0;
        panel.targetY = 0;
        // Order 3 at tile 0, 0 withdraws the squad's order, and drawSiegeSquads skips a mark
        // holding that value.
        result.requests.push_back(orderRequest(static_cast<uint8_t>(squad), 0, 0, kNoOrder));
        result.rightUsed = true;
    }
    // Both selections end with the request, so a further press on the map sends nothing until a
    // squad and an order are chosen again.
    panel.selectedOrder = kNoOrder;
    panel.selectedSquad = 0;
    return result;
}

}  // namespace ovira::siegewin
