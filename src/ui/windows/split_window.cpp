// The agreement window of the NPC that moves the player's account to a split
// server: the terms (eight paragraphs of the text table), the agreement box,
// OK (live only once the box is ticked) and Cancelar, and an unpainted close
// spot at the bottom left. Every control answers through one callback: the
// game decides from the press point what was hit.
#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace splitwin {

constexpr float kLeft = 450.0f;
constexpr float kCentre = 545.0f;
// The terms are 170 units wide around kCentre: their right end bounds the
// agreement's label too, which starts right of its box.
constexpr float kTextRight = kCentre + 85.0f;
constexpr float kLabelX = 494.0f;
constexpr int kLabelLines = 3;
constexpr int kFirstParagraph = 462, kParagraphs = 8;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kText = 0xFFD2E6FFu;
constexpr uint32_t kAgreedLabel = 0xFF0096D4u;
constexpr uint32_t kLabel = 0xFF67BFDFu;
constexpr float kButtonU = 0.8311913f;

struct Spot {
    float x, y, w, h;
};
// The agreement box, OK, Cancelar and the close spot.
constexpr Spot kSpots[] = {{475, 240, 16, 16}, {485, 320, 120, 24}, {485, 350, 120, 24}, {475, 395, 24, 24}};

}  // namespace splitwin

void Ui::splitWindow(gfx::DrawList& list) {
    if (game.session.world.windowKind != kWindowSplit) return;
    const float sx = scaleX(), sy = scaleY();
    const bool agreed = game.worldLife.splitAgreed;
    const auto centred = [&](float y, const std::string& text, uint32_t colour, bool shadow, bool bold) {
        font.drawText(list, splitwin::kCentre * sx - font.textWidth(text, 12.0f, bold) / 2.0f, y * sy, text, colour,
                      12.0f, shadow, bold);
    };

    frame640(list, splitwin::kLeft, "", splitwin::kWhite, 0, 12.0f);
    list.quad("tex:Interface/Trading_line.jpg", splitwin::kLeft * sx, 225.0f * sy, 190.0f * sx, 10.0f * sy,
              splitwin::kWhite, 0.0f, 0.0f, 1.0f, 1.0f);

    // The terms: every paragraph wrapped to three lines at most; many lines
    // squeeze into the same 140 units.
    std::vector<std::string> lines;
    for (int i = 0; i < splitwin::kParagraphs; ++i) {
        const std::string paragraph = game.text(splitwin::kFirstParagraph + i, "");
        if (paragraph.empty()) continue;
        for (std::string& line : wrapWords(font, paragraph, 170.0f * sx, 3, true)) lines.push_back(std::move(line));
    }
    const float step = lines.size() >= 9 ? 140.0f / static_cast<float>(lines.size() - 1) : 20.0f;
    for (size_t j = 0; j < lines.size(); ++j) {
        centred(50.0f + static_cast<float>(j) * step, lines[j], splitwin::kText, false, true);
    }

    list.quad(agreed ? "ptex:Interface/accept_box02.jpg" : "ptex:Interface/accept_box01.jpg", 475.0f * sx,
              240.0f * sy, 16.0f * sx, 16.0f * sy, splitwin::kWhite, 0.0f, 0.0f, 0.75f, 0.75f);
    // The label takes the room right of the box up to where the terms end,
    // in as many lines as it needs there (it is wider than that room).
    const std::vector<std::string> label = wrapWords(font, game.text(447, "Concordo com o acordo acima"),
                                                     (splitwin::kTextRight - splitwin::kLabelX) * sx,
                                                     splitwin::kLabelLines, true);
    for (size_t j = 0; j < label.size(); ++j) {
        font.drawText(list, splitwin::kLabelX * sx,
                      245.0f * sy + static_cast<float>(j) * static_cast<float>(font.lineHeightRounded(12.0f)), label[j],
                      agreed ? splitwin::kAgreedLabel : splitwin::kLabel, 12.0f, false, true);
    }

    list.quad("ptex:Interface/Message_box.jpg", 485.0f * sx, 350.0f * sy, 120.0f * sx, 24.0f * sy, splitwin::kWhite,
              0.0f, 0.0f, splitwin::kButtonU, 1.0f);
    centred(355.0f, game.text(229, "Cancelar"), splitwin::kText, true, false);
    list.quad("ptex:Interface/Message_box.jpg", 485.0f * sx, 320.0f * sy, 120.0f * sx, 24.0f * sy,
              agreed ? splitwin::kWhite : splitwin::kGrey, 0.0f, 0.0f, splitwin::kButtonU, 1.0f);
    centred(325.0f, game.text(228, "OK"), splitwin::kText, true, false);

    for (const splitwin::Spot& spot : splitwin::kSpots) {
        addHitRegion(spot.x * sx, spot.y * sy, spot.w * sx, spot.h * sy,
                     [this] { game.splitWindowClick(pressX640(), pressY640()); }, 1);
    }
}

}  // namespace ovira::client
