// The hero's party: open, a right-hand window with every member's name,
// map, place and life and the leave or kick buttons (a help text while
// there is no party); closed, a column of small member boxes with life
// segments beside the right-hand windows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/colours.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace partywin {

// The left edge the frame is drawn from, in the interface's own units, which scaleX and scaleY
// turn into screen pixels when something is drawn.
constexpr float kWindowX = 450.0f;
constexpr float kMemberPitch = 35.0f;
// The same left edge as kWindowX, as the integer that partyKickRect and partyCloseRect are given.
// The two must change together, or the buttons no longer line up with the frame.
constexpr int32_t kWindowLeft = 450;
// The fill is 2 units narrower than the bar, which leaves a border of 1 unit at each end.
constexpr float kBarLeft = 489.0f, kBarWidth = 92.0f, kBarFill = 90.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTitle = 0xFFDCDCDCu;
constexpr uint32_t kHelpColour = 0xFFE6E6E6u;
constexpr uint32_t kLeaderBack = 0xFF962828u;
constexpr uint32_t kMemberName = 0xFFFFE6D2u;
constexpr uint32_t kPlaceColour = 0xFFD2E6FFu;
constexpr uint32_t kLifeBack = 0xFF000033u;
constexpr uint32_t kLifeFill = 0xFF000FE0u;
// The member column: 50 x 19 boxes, 19 apart from y 5.
constexpr float kColumnTop = 5.0f, kColumnPitch = 19.0f;
// The column's colours as red, green, blue and alpha channels.
struct Channels {
    float red, green, blue, alpha;
};
constexpr Channels kBoxHovered{0.5f, 0.5f, 0.5f, 0.8f};
constexpr Channels kBoxInView{0.1f, 0.1f, 0.1f, 0.7f};
constexpr Channels kLifeFrame{0.196f, 0.04f, 0.0f, 1.0f};
constexpr Channels kLifeSegment{0.98f, 0.04f, 0.0f, 1.0f};
constexpr Channels kOutOfView{0.3f, 0.0f, 0.0f, 0.5f};
constexpr Channels kFlagged{0.2f, 1.0f, 0.2f, 0.2f};
// The column's side lines.
constexpr Channels kColumnSide{0.72f, 0.59f, 0.38f, 0.5f};
// Looked at in a member's viewValue, and only while that member is in view.
constexpr int32_t kFlaggedBit = 0x08;
constexpr int32_t kNotInView = -1;

struct HelpLine {
    // The number goes to game.text together with the fallback string, and y is the height of the
    // line in unscaled units.
    int text;
    float y;
    const char* fallback;
};

constexpr HelpLine kHelp[] = {
    {191, 50.0f, "Digite /party segurando o cursor"},
    {192, 65.0f, "sobre o jogador com quem"},
    {193, 80.0f, "deseja formar party"},
    {194, 100.0f, "e a party ser\xC3\xA1"},
    {195, 115.0f, "criada com ele"},
    {196, 130.0f, "Voc\xC3\xAA pode dividir mais Exp com "},
    {197, 145.0f, "os membros da party conforme o n\xC3\xADvel."},
};

}  // namespace partywin

// Takes unscaled interface units and does the scaling itself, unlike list.rect, which the callers
// hand scaled pixels. Values already multiplied by the scale would be scaled twice here.
void Ui::colourRect(gfx::DrawList& list, float x, float y, float w, float h, float red, float green, float blue,
                    float alpha) {
    const float sx = scaleX(), sy = scaleY();
    list.rect(x * sx, y * sy, w * sx, h * sy, packColor(red, green, blue, alpha));
}

void Ui::partyKickPress(int memberIndex) { game.partyKick(memberIndex); }

void Ui::partyClosePress() { closeWindow(kOpenParty); }

void Ui::partyWindow(gfx::DrawList& list) {
    // The open window and the column stand in for each other, so a frame draws one of them and
    // never both.
    if (!worldLife.windows.party) {
        partyColumn(list);
        return;
    }
    const float sx = scaleX(), sy = scaleY();
    // The pointer is brought back to interface units because the button rectangles are unscaled.
    // At a scale of 2, screen x 900 becomes 450, the window's left edge.
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    // Right and bottom edges excluded.
    const auto over = [&](const PartyRect& r) {
        return mx >= static_cast<float>(r.x) && mx < static_cast<float>(r.x + r.width) &&
               my >= static_cast<float>(r.y) && my < static_cast<float>(r.y + r.height);
    };
    // The pressed picture needs both the pointer on the button and the left button down. Holding
    // the button elsewhere keeps the normal one.
    const auto closeLook = [&](bool hovered) {
        return hovered && leftButtonHeld ? "ptex:Interface/exit_02.jpg" : "ptex:Interface/exit_01.jpg";
    };
    frame640(list, partywin::kWindowX, game.text(190, "Party"), partywin::kTitle, 0xFF141414u, 12.0f);

    const PartyList& party = game.worldLife.partyList;
    const int32_t count = party.size();
    // With no members the help lines take the place of the list. The member loop below then runs
    // zero times, and the close button is still drawn.
    if (count <= 0) {
        for (const partywin::HelpLine& line : partywin::kHelp) {
            const std::string text = game.text(line.text, line.fallback);
            font.drawText(list, 470.0f * sx, line.y * sy, text, partywin::kHelpColour,
                          fitTextSize(font, text, 158.0f * sx));
        }
    }
    const std::string& hero = game.selectedCharacter();
    // Kept until the loop is over, so the tip is drawn after all the member rows and no later row
    // paints over it.
    int hoveredButton = -1;
    for (int32_t i = 0; i < count; ++i) {
        const PartyMember& member = party.members[static_cast<size_t>(i)];
        // Offset of the member's row, added to the places of the first one. Member 2 gets 70, so
        // its name is at 122 and its life bar at 139.
        const float t = partywin::kMemberPitch * static_cast<float>(i);
        // The first entry gets a backing as wide as its name plus a margin of one pixel on each
        // side. It has to be drawn before the name.
        if (i == 0) {
            list.rect(470.0f * sx - 1.0f, (t + 52.0f) * sy - 1.0f, font.textWidth(member.name, 12.0f) + 2.0f,
                      static_cast<float>(font.lineHeightRounded(12.0f)) + 1.0f, partywin::kLeaderBack);
        }
        font.drawText(list, 470.0f * sx, (t + 52.0f) * sy, member.name,
                      i == 0 ? partywin::kWhite : partywin::kMemberName, 12.0f, true);
        font.drawText(list, 490.0f * sx, (t + 60.0f) * sy, game.text(partyMapText(member.map), std::string()),
                      partywin::kPlaceColour, 12.0f);
        font.drawText(list, 540.0f * sx, (t + 60.0f) * sy, std::to_string(member.x) + "," + std::to_string(member.y),
                      partywin::kPlaceColour, 12.0f);
        list.rect(partywin::kBarLeft * sx, (t + 69.0f) * sy, partywin::kBarWidth * sx, 5.0f * sy, partywin::kLifeBack);
        // A maximum of 0 would divide by zero below. Such a member shows just the empty bar.
        if (member.maxLife > 0) {
            // Life below 0 or above the maximum is limited for the bar, so the fill stays within 0
            // to 90 units. The figures written under the bar are not limited.
            const int64_t life = std::clamp<int64_t>(member.life, 0, member.maxLife);
            // Multiplied before dividing, because life / maxLife in whole numbers would be 0 for
            // nearly all values. The fraction is dropped: 250 of 400 gives 22500 / 400 = 56 units.
            const float fill = static_cast<float>(life * static_cast<int64_t>(partywin::kBarFill) / member.maxLife);
            list.rect((partywin::kBarLeft + 1.0f) * sx, (t + 70.0f) * sy, fill * sx, 3.0f * sy, partywin::kLifeFill);
        }
        font.drawText(list, 515.0f * sx, (t + 77.0f) * sy,
                      "( " + std::to_string(member.life) + " / " + std::to_string(member.maxLife) + " )",
                      partywin::kWhite, 12.0f);
        // The leader may send anyone away; the others only leave.
        if (nameEquals(party, i, hero)) {
            const PartyRect kick = partyKickRect(partywin::kWindowLeft, i);
            const float x = static_cast<float>(kick.x), y = static_cast<float>(kick.y);
            const float w = static_cast<float>(kick.width), h = static_cast<float>(kick.height);
            const bool hovered = over(kick);
            if (hovered) hoveredButton = i;
            list.quad(closeLook(hovered), x * sx, y * sy, w * sx, h * sy, partywin::kWhite, 0.0f, 0.0f, 0.75f, 0.75f);
            // The index is captured by value, since the loop is over by the time the press is
            // handled.
            addHitRegion(x * sx, y * sy, w * sx, h * sy, [this, i] { partyKickPress(i); }, 1);
        }
    }
    if (hoveredButton >= 0) {
        const PartyRect kick = partyKickRect(partywin::kWindowLeft, hoveredButton);
        textTip(list, static_cast<float>(kick.x), static_cast<float>(kick.y) - 13.0f, game.text(189, "Sair"));
    }
    const PartyRect close = partyCloseRect(partywin::kWindowLeft);
    closeSquare(list, static_cast<float>(close.x), static_cast<float>(close.y), game.text(221, "Fechar janela da party(P)"),
                {.press = ClosePress::WhileHeld}, [this] { partyClosePress(); });
}

// Each row is painted from back to front: background, life frame, segments, tint, name. Changing
// that order would hide parts of the row. An empty party returns early, so the edges and side
// lines are not drawn either.
void Ui::partyColumn(gfx::DrawList& list) {
    const PartyList& party = game.worldLife.partyList;
    const int32_t count = party.size();
    if (count <= 0) return;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    // The column hangs on the left edge of the open windows and moves with it. With that edge at
    // 640, x0 is 590 and the boxes reach from 587 to 637.
    const float x0 = static_cast<float>(windowsLeftEdge()) - 50.0f;
    const auto box = [&](float x, float y, float w, float h, const partywin::Channels& c) {
        colourRect(list, x, y, w, h, c.red, c.green, c.blue, c.alpha);
    };
    for (int32_t j = 0; j < count; ++j) {
        const PartyMember& member = party.members[static_cast<size_t>(j)];
        const float y = partywin::kColumnTop + partywin::kColumnPitch * static_cast<float>(j);
        const bool inView = member.viewId != partywin::kNotInView;
        if (inView) {
            // Rounded down rather than cut off, so a pointer at -0.5 counts as -1 and not as 0.
            const bool hovered = partyBarHit(static_cast<int32_t>(x0), static_cast<int32_t>(y),
                                             static_cast<int32_t>(std::floor(mx)), static_cast<int32_t>(std::floor(my)));
            box(x0 - 3.0f, y, 50.0f, partywin::kColumnPitch, hovered ? partywin::kBoxHovered : partywin::kBoxInView);
        }
        box(x0 - 2.0f, y + 12.0f, 43.0f, 4.0f, partywin::kLifeFrame);
        // Ten segments are the most the frame holds: the last one ends at x0 + 39, and the frame
        // at x0 + 41. A negative level draws none.
        const int32_t segments = std::clamp(member.lifeLevel, 0, 10);
        for (int32_t k = 0; k < segments; ++k)
            box(x0 + 4.0f * static_cast<float>(k), y + 13.0f, 3.0f, 2.0f, partywin::kLifeSegment);
        // Painted over the life bar as a translucent tint. Being out of view comes first, so the
        // flag in viewValue is not consulted for such a member.
        if (!inView) {
            box(x0 - 3.0f, y, 50.0f, partywin::kColumnPitch, partywin::kOutOfView);
        } else if (member.viewValue & partywin::kFlaggedBit) {
            box(x0 - 3.0f, y, 50.0f, partywin::kColumnPitch, partywin::kFlagged);
        }
        // Drawn after the tints so they do not dull it, and cut to 44 units to stay inside the
        // box, which is 50 wide.
        font.drawTruncated(list, x0 * sx, (y + 1.0f) * sy, member.name, partywin::kWhite, 12.0f, 44.0f * sx);
    }
    const float n = static_cast<float>(count);
    const auto edge = [&](float y) {
        list.quad("ptex:Interface/Message_box2.jpg", (x0 - 5.0f) * sx, y * sy, 54.0f * sx, 3.0f * sy, partywin::kWhite,
                  0.0f, 0.0f, 0.832f, 0.625f);
    };
    // The upper edge is 3 high and ends at 5, just where the first box begins. The lower one
    // follows the last box: with three members it is at 5 + 57 = 62.
    edge(2.0f);
    edge(partywin::kColumnTop + partywin::kColumnPitch * n);
    box(x0 - 4.0f, partywin::kColumnTop, 1.0f, partywin::kColumnPitch * n, partywin::kColumnSide);
    box(x0 + 47.0f, partywin::kColumnTop, 1.0f, partywin::kColumnPitch * n, partywin::kColumnSide);
}

}  // namespace ovira::client
