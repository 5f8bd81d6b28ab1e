// The character select screen over its 3-D scene: the name and level over
// each figure with a click area on it, the create bar with the delete and OK
// buttons, the creation panel and the top decoration.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "data/content_catalog.h"
#include "data/utf8_cut.h"
#include "ui/pre_game.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr uint32_t kSelectWhite = 0xFFFFFFFFu;
constexpr uint32_t kSelectGrey = 0xFF808080u;
constexpr uint32_t kSelectHoverName = 0xFF5AD7FFu;
// Black at 0xCC of 0xFF, or 80 percent opacity, which dims an arrow that has no further class to
// offer.
constexpr uint32_t kArrowCover = 0xCC000000u;

// The right and bottom edges are outside, so sprites that touch do not both claim the pointer.
bool insideSprite(const SpriteRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Filled while the labels are drawn and turned into hit regions at the end of selectScreenDraw.
struct CharacterPickRect {
    int slot;
    float x, y, w, h;  // pixels inside the centring slide
};

}  // namespace

void Ui::selectScreenDraw(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    // Pixels by which the 640-unit layout is shifted to sit centred. Window positions have m
    // subtracted before drawing, and pieces meant for the window's edges are moved outwards by m.
    const float m = static_cast<float>(frameLife.slideOffset);
    const auto& entries = game.session.characterList.entries;
    const int hovered = hoveredSlot();
    std::vector<CharacterPickRect> picks;

    // Labels over the figures.
    if (selectScreen.newSlot < 0) {
        // While a new character is being made this loop is skipped, so picks stays empty and the
        // figures cannot be pressed behind the panel.
        for (const proto::CharacterEntry& e : entries) {
            const Appearance a = selectAppearance(e);
            float headX = 0, headY = 0, feetX = 0, feetY = 0;
            // A figure whose head or feet cannot be projected gets neither a label nor a click
            // area.
            if (!selectSlotScreenPoints(e.slot, screenWidth, screenHeight, headX, headY, feetX, feetY)) continue;
            headX -= m;
            feetX -= m;
            const uint32_t nameColour = e.slot == hovered ? kSelectHoverName : kSelectWhite;
            font.drawText(list, headX - font.textWidth(e.name, 14, false) / 2, headY - 30 * sy, e.name, nameColour, 14,
                          true, false);
            // The first five characters of the level text.
            const std::string level(characterPrefix(game.text(200, "N\xC3\xADvel: %d"), 5));
            // With the fallback text "Nível: %d" the cut leaves "Nível", dropping the colon and
            // the format mark, so a level 12 Mago reads "Mago  Nível 12".
            const std::string info = std::string(classNameFallback(a.cls)) + "  " + level + " " + std::to_string(e.level);
            font.drawText(list, headX - font.textWidth(info, 12, false) / 2, headY - 14 * sy, info, kPreGameLabelColour,
                          12, true, false);
            const float h = feetY - headY;
            // The click area is centred on the feet and scales with the figure: one 100 pixels
            // tall gets a box 44 pixels wide, 22 on each side.
            picks.push_back({e.slot, feetX - 0.22f * h, headY, 0.44f * h, h});
        }
    }

    selectBarDraw(list);

    // Top decoration; the margin terms stretch the middle so the bar reaches
    // both window edges.
    const auto topBarPiece = [&](float x, float w, float u0, float u1) {
        list.quad("tex:Logo/interface01.tga", x, 0, w, 37 * sy, kSelectWhite, u0, 0, u1, 1);
        // Mirrors the piece about the middle of the layout by swapping u0 and u1. The piece at 448
        // with width 64 has its twin at 640 - 448 - 64 = 128, which ends at 192 where the centre
        // piece begins.
        list.quad("tex:Logo/interface01.tga", 640 * sx - x - w, 0, w, 37 * sy, kSelectWhite, u1, 0, u0, 1);
    };
    topBarPiece(448 * sx, 64 * sx, 0, 1.0f / 3);
    topBarPiece(512 * sx, 64 * sx + m, 1.0f / 3, 2.0f / 3);
    // Starts m further out because the middle piece grew by m, so its outer end falls at 640 * sx
    // + m and its twin starts at -m.
    topBarPiece(576 * sx + m, 64 * sx, 2.0f / 3, 1);
    list.quad("tex:Logo/interface02.tga", 534 * sx + m, 3 * sy, 106 * sx, 256 * sy, kSelectWhite, 0, 0, 1, 1);
    list.quad("tex:Logo/interface02.tga", -m, 3 * sy, 106 * sx, 256 * sy, kSelectWhite, 1, 0, 0, 1);
    list.quad("tex:Logo/interface03.tga", 534 * sx + m, 259 * sy, 106 * sx, 222 * sy, kSelectWhite, 0, 0, 1, 1);
    list.quad("tex:Logo/interface03.tga", -m, 259 * sy, 106 * sx, 222 * sy, kSelectWhite, 1, 0, 0, 1);
    list.quad("tex:Logo/interface04.tga", 192 * sx, 0, 256 * sx, 70 * sy, kSelectWhite, 0, 0, 1, 1);

    if (entries.empty()) {
        // The text position is inside the shifted layout, so m is taken off the window's centre.
        font.drawText(list, static_cast<float>(screenWidth) / 2 - m - 100, 240 * sy, "nenhum personagem nesta conta",
                      kPreGameGrey, 14, true, false);
    }

    for (const CharacterPickRect& p : picks) {
        const int slot = p.slot;
        addHitRegion(p.x, p.y, p.w, p.h,
                     [this, slot, sx, sy] {
                         // A press on a figure is tried as a button first, and only a miss selects
                         // the slot. This lets a button that overlaps a figure win.
                         const int x = static_cast<int>(static_cast<float>(clickX) / sx);
                         const int y = static_cast<int>(static_cast<float>(clickY) / sy);
                         if (!selectScreenClick(x, y)) selectCharacterSlot(slot);
                     },
                     1);
    }
}

// Takes r in 640x480 units, before any side movement. The start of the file name decides the
// movement: "Delete" goes left and "Ok" goes right by the slide offset, so renaming an image can
// change where it is drawn.
void Ui::selectSprite(gfx::DrawList& list, std::string_view file, SpriteRect r, uint32_t colour) {
    const float sx = scaleX(), sy = scaleY();
    const float offset = static_cast<float>(frameLife.slideOffset) / sx;
    if (file.starts_with("Delete")) r.x -= offset;
    if (file.starts_with("Ok")) r.x += offset;
    // Crops to the window's edges and cuts the texture in the same proportion, so a button slides
    // out without being squeezed. With no offset, Ok01.tga at x 540 shows 100 of its 179 units and
    // u ends at 100 / 179 * 0.699, about 0.39.
    const float left = std::max(r.x, -offset), right = std::min(r.x + r.w, 640 + offset);
    if (right <= left) return;
    list.quad("ptex:Logo/" + std::string(file), left * sx, r.y * sy, (right - left) * sx, r.h * sy, colour,
              (left - r.x) / r.w * r.u, 0, (right - r.x) / r.w * r.u, r.v);
}

void Ui::selectBarDraw(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const float m = static_cast<float>(frameLife.slideOffset);
    const float offset = m / sx;
    // Whole units, as in the press handlers, so the highlight and the press agree at a button's
    // edge.
    const float px = std::trunc(static_cast<float>(mouseX) / sx);
    const float py = std::trunc(static_cast<float>(mouseY) / sy);
    const SelectScreenState& s = selectScreen;
    const auto y = static_cast<float>(s.slideY);
    const auto x = static_cast<float>(s.slideX);

    // Each region maps its press back to 640x480 units after undoing its own
    // movement (pixels) and hands it to the hit test.
    const auto pressRegion = [&](float rx, float ry, float rw, float rh, float moved) {
        addHitRegion(rx * sx + moved, ry * sy, rw * sx, rh * sy,
                     [this, sx, sy, moved] {
                         selectScreenClick(static_cast<int>((static_cast<float>(clickX) - moved) / sx),
                                           static_cast<int>(static_cast<float>(clickY) / sy));
                     },
                     1);
    };

    // The limit of 5 has to match kMostCharacters in select_actions.cpp, or the button's colour
    // and its action would disagree.
    const bool canCreate = game.session.characterList.entries.size() < 5;
    const bool selected = preGame.selectedSlot >= 0;
    if (s.newSlot < 0) {
        const uint32_t createColour = canCreate ? kSelectWhite : kSelectGrey;
        const SpriteRect createButton = selectCreateButtonRect(s.slideY);
        selectSprite(list, "New_Character201.tga", selectCreateBarRect(s.slideY), createColour);
        if (insideSprite(createButton, px, py)) selectSprite(list, "New_Character202.jpg", createButton, createColour);
        const uint32_t sideColour = selected ? kSelectWhite : kSelectGrey;
        selectSprite(list, "Delete01.tga", selectDeleteRect(s.slideX), sideColour);
        selectSprite(list, "Ok01.tga", selectOkRect(s.slideX), sideColour);
        const SpriteRect deleteHover = selectDeleteHoverRect(s.slideX);
        const SpriteRect okHover = selectOkHoverRect(s.slideX);
        // The pointer is moved instead of the rectangle, because selectSprite applies the offset
        // to the rectangle itself and would otherwise shift it twice.
        if (selected && insideSprite(deleteHover, px + offset, py)) {
            selectSprite(list, "Delete02.jpg", deleteHover, kSelectWhite);
        }
        if (selected && insideSprite(okHover, px - offset, py)) selectSprite(list, "Ok02.jpg", okHover, kSelectWhite);
        // These regions are added even when the buttons are grey; selectScreenHitTest then refuses
        // the press. Their sizes repeat the ranges in that function and must change along with
        // them.
        pressRegion(264, y + 136, 112, 23, 0);
        pressRegion(x + 123, 146, 60, 18, -m);
        pressRegion(441 - x, 148, 70, 19, m);
    }
    // Only modes 27 and 28, the panel sliding in and out, draw what follows.
    if (s.mode != 27 && s.mode != 28) return;

    selectSprite(list, "New_Character01.tga", newCharacterPanelRect(s.slideY), kSelectWhite);
    selectSprite(list, "New_Character02.tga", newCharacterFooterRect(s.slideY), kSelectWhite);
    // Only the class is set, so the portrait shows that class with the default appearance and not
    // an existing character's.
    Appearance bare;
    bare.cls = s.newClass;
    const ModelSet set = game.catalog.playerModelSet(bare);
    std::string portrait = "char:";
    for (size_t i = 0; i < set.parts.size(); ++i) portrait += (i ? "," : "") + set.parts[i];
    // The key joins the part names with commas and adds twice the class, so class 2 gives "char:",
    // the parts, then "|4|74|78|face". The 74 and 78 repeat the quad's size below.
    portrait += "|" + std::to_string(s.newClass * 2) + "|74|78|face";
    list.quad(portrait, 283 * sx, (y + 139) * sy, 74 * sx, 78 * sy, kSelectWhite, 0, 0, 1, 1);
    // The panel image (256) and the footer (35) together make the height of 291; the press region
    // at the end covers the same area.
    frameLife.windowRects.push_back({200 * sx, (y + 30) * sy, 240 * sx, 291 * sy});
    const SpriteRect prev = newCharacterPrevRect(s.slideY);
    const SpriteRect next = newCharacterNextRect(s.slideY);
    if (pointerHover && insideSprite(prev, px, py)) selectSprite(list, "New_Character001.jpg", prev, kSelectWhite);
    if (s.newClass == 0) list.rect(262 * sx, (y + 257) * sy, 19 * sx, 20 * sy, kArrowCover);
    if (pointerHover && insideSprite(next, px, py)) selectSprite(list, "New_Character002.jpg", next, kSelectWhite);
    // The same limit test as in selectScreenAction, so the arrow is covered exactly when pressing
    // it would give the error sound.
    if (s.newClass + 1 >= game.session.characterList.classLimit) {
        list.rect(359 * sx, (y + 257) * sy, 19 * sx, 20 * sy, kArrowCover);
    }
    const SpriteRect cancel = newCharacterCancelRect(s.slideY);
    const SpriteRect ok = newCharacterOkRect(s.slideY);
    if (insideSprite(cancel, px, py)) selectSprite(list, "New_Character_Cancel.jpg", cancel, kSelectWhite);
    if (insideSprite(ok, px, py)) selectSprite(list, "New_Character_Ok.jpg", ok, kSelectWhite);
    // newSlot is already -1 while the panel slides out, so the name field disappears as soon as
    // the panel starts to close.
    if (s.newSlot >= 0) inputBox(list, 290, y + 235, preGame.newCharacterName, 0, preGame.messageCode == 0);
    const std::string name = game.text(20 + s.newClass, classNameFallback(s.newClass));
    font.drawText(list, 320 * sx - font.textWidth(name, 12, false) / 2, (y + 265) * sy, name, kPreGameLabelColour, 12,
                  true, false);
    pressRegion(200, y + 30, 240, 291, 0);
}

}  // namespace ovira::client
