// The modal box the interface shows, one at a time: the question boxes of
// invitations, the private-ID entry, the framed notices and item questions,
// the quest dialogue with its numbered answers and the plain yes/no box.
// The window only draws the shown box and turns presses on it into answers;
// the queue decides which box is shown and the game what an answer does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace {

constexpr float kBoxLeft = 213.0f;
constexpr float kBoxWidth = 213.0f;
constexpr float kSmallBoxTop = 60.0f;
constexpr float kSmallBoxHeight = 64.0f;
constexpr float kTextCentre = 320.0f;
constexpr float kPlainTextCentre = 319.0f;
constexpr float kTextSize = 12.0f;
constexpr float kInviteNameSize = 16.0f;
constexpr float kRowHeight = 40.0f;
constexpr float kEdgeHeight = 5.0f;
constexpr uint32_t kTextColour = 0xFFD7E6EBu;
constexpr uint32_t kTitleColour = 0xFF00FFFFu;
constexpr uint32_t kAnswerColour = 0xFF00FFFFu;
constexpr uint32_t kAnswerHoverColour = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kTradeRequestBox = 120;
constexpr int kChaosTitleWithLevel = 664;

// Whole 0..1 factors packed as a colour word, red in the low byte.
uint32_t colourOf(const ModalLineStyle& style) {
    const auto channel = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f); };
    return 0xFF000000u | channel(style.blue) << 16 | channel(style.green) << 8 | channel(style.red);
}

// The invitations and the two-line boxes share the small box; a question
// of any other kind is a plain box with its "Sim" and "Não" buttons.
bool smallQuestionBox(int id) { return isInvitationBox(id) || id == 143 || id == 144; }

// The picture of a button by its kind and whether the pointer is over it.
std::string buttonPicture(int kind, bool hovered) {
    switch (kind) {
        case 2: return "ptex:Interface/ok2.jpg";
        case 3: return hovered ? "ptex:Interface/cancel2.jpg" : "ptex:Interface/cancel.jpg";
        case 4: return "ptex:Interface/cancel2.jpg";
        default: return hovered ? "ptex:Interface/ok2.jpg" : "ptex:Interface/ok.jpg";
    }
}

}  // namespace

void Ui::npcModalWindow(gfx::DrawList& list) {
    const ModalBoxQueue& box = worldLife.modalBoxes;
    const int id = box.currentId;
    if (id == 0) return;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);

    // The whole box takes the presses its buttons do not, so none reaches
    // the world under it.
    const auto cover = [&](float top, float height) {
        addHitRegion(kBoxLeft * sx, top * sy, kBoxWidth * sx, height * sy, [] {}, 0);
        frameLife.windowRects.push_back(WindowRect{kBoxLeft * sx, top * sy, kBoxWidth * sx, height * sy});
    };
    const auto centred = [&](float centreX, float y, const std::string& text, uint32_t colour, float size,
                             bool shadow) {
        font.drawText(list, centreX * sx - font.textWidth(text, size) / 2.0f, y * sy, text, colour, size, shadow);
    };
    // The picture buttons, at their place relative to the box's corner.
    const auto pictureButtons = [&](float top, bool framed) {
        for (const ModalButton& button : box.currentButtons) {
            const float left = (kBoxLeft + button.x) * sx, y = (top + button.y) * sy;
            const float w = button.width * sx, h = button.height * sy;
            const bool hovered = mx >= left && mx < left + w && my >= y && my < y + h;
            const float u1 = framed ? button.width / 128.0f : 0.547f;
            const float v1 = framed ? button.height / 32.0f : 0.656f;
            list.quad(buttonPicture(button.kind, hovered), left, y, w, h, kWhite, 0.0f, 0.0f, u1, v1);
            const int kind = button.kind;
            addHitRegion(left, y, w, h, [this, kind] { answerShownBox(kind); }, 1);
        }
    };

    if (id == kBoxGuildPrivateId || smallQuestionBox(id)) {
        list.quad("ptex:Interface/Message_box.jpg", kBoxLeft * sx, kSmallBoxTop * sy, kBoxWidth * sx,
                  kSmallBoxHeight * sy, kWhite, 0.0f, 0.0f, 0.83203125f, 1.0f);
        cover(kSmallBoxTop, kSmallBoxHeight);
        const size_t lines = std::min<size_t>(box.currentLines.size(), 2);
        for (size_t i = 0; i < lines; ++i) {
            if (id == kTradeRequestBox) {
                centred(kTextCentre, i == 0 ? 64.0f : 86.0f, box.currentLines[i], kTextColour,
                        i == 0 ? kInviteNameSize : kTextSize, true);
            } else {
                const float y = lines == 1 ? 75.0f : (i == 0 ? 69.0f : 81.0f);
                centred(kTextCentre, y, box.currentLines[i], kTextColour, kTextSize, true);
            }
        }
        if (id == kBoxGuildPrivateId) {
            inputBox(list, 243.0f, 98.0f, worldLife.modalInput, 1, textTarget() == TextTarget::GuildPrivate);
        }
        pictureButtons(kSmallBoxTop, false);
        return;
    }

    const int lineCount = static_cast<int>(box.currentLines.size());
    const int answerCount = static_cast<int>(box.currentAnswers.size());
    const ModalBoxGeometry g = modalBoxGeometry(id, answerCount, lineCount);
    if (!g.framed) {
        // The plain box: as tall as its lines and buttons need.
        float height = 15.0f * static_cast<float>(lineCount) + 30.0f;
        for (const ModalButton& button : box.currentButtons) height = std::max(height, button.y + button.height + 10.0f);
        list.quad("tex:Interface/Message_box2.jpg", kBoxLeft * sx, kSmallBoxTop * sy, kBoxWidth * sx,
                  kEdgeHeight * sy, kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
        list.quad("tex:Interface/Message_box1.jpg", kBoxLeft * sx, (kSmallBoxTop + kEdgeHeight) * sy,
                  kBoxWidth * sx, (height - 2.0f * kEdgeHeight) * sy, kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
        list.quad("tex:Interface/Message_box2.jpg", kBoxLeft * sx, (kSmallBoxTop + height - kEdgeHeight) * sy,
                  kBoxWidth * sx, kEdgeHeight * sy, kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
        cover(kSmallBoxTop, height);
        for (int i = 0; i < lineCount; ++i) {
            centred(kPlainTextCentre, 80.0f + 15.0f * static_cast<float>(i), box.currentLines[static_cast<size_t>(i)],
                    kTextColour, kTextSize, true);
        }
        for (const ModalButton& button : box.currentButtons) {
            const int kind = button.kind;
            const std::string label = kind == 1 ? game.text(1037, "Sim") : game.text(1038, "N\xC3\xA3o");
            textButton(list, (kBoxLeft + button.x) * sx, (kSmallBoxTop + button.y) * sy, button.width * sx,
                       button.height * sy, label, [this, kind] { answerShownBox(kind); }, true);
        }
        return;
    }

    // The framed box: an edge, rows of the body, an edge.
    const float top = g.top;
    const float rows = static_cast<float>(g.rows);
    list.quad("ptex:Interface/Message_box2.jpg", kBoxLeft * sx, top * sy, kBoxWidth * sx, kEdgeHeight * sy, kWhite,
              0.0f, 0.0f, 0.83203125f, 0.625f);
    for (int r = 0; r < g.rows; ++r) {
        list.quad("ptex:Interface/Message_box1.jpg", kBoxLeft * sx,
                  (top + kEdgeHeight + kRowHeight * static_cast<float>(r)) * sy, kBoxWidth * sx, kRowHeight * sy,
                  kWhite, 0.0f, 0.0f, 0.83203125f, 0.625f);
    }
    list.quad("ptex:Interface/Message_box2.jpg", kBoxLeft * sx, (top + kEdgeHeight + kRowHeight * rows) * sy,
              kBoxWidth * sx, kEdgeHeight * sy, kWhite, 0.0f, 0.0f, 0.83203125f, 0.625f);
    cover(top, 2.0f * kEdgeHeight + kRowHeight * rows);

    if (g.itemLayout) {
        // A box of the kind a confirmation shares with other questions (a
        // sale beside the mix) looks as its own question does.
        const int step = id == kBoxSellValuable ? game.confirmationAnswered(id, box.currentValue)
                                                : game.worldLife.itemConfirmStep;
        const ModalTextLayout place = modalTextLayout(id, step, top);
        if (place.hasTitle) {
            // The chaos machine's mix names the box.
            const Game::ChaosView view = game.chaosView();
            std::string title;
            if (!game.chaosMixTitle(view, title)) {
                const int mix = std::max(view.kind, 0);
                const int number = chaosMixTitleText(mix);
                if (number == kChaosTitleWithLevel) {
                    title = tableText(number, "+%d", {mix - 10});
                } else {
                    title = game.text(number, std::string());
                }
            }
            centred(kTextCentre, place.titleY, title, kTitleColour, kTextSize, true);
        }
        for (int i = 0; i < lineCount; ++i) {
            const ModalLineStyle style = modalLineStyle(step, i);
            centred(place.centreX, place.firstLineY + g.lineStep * static_cast<float>(i),
                    box.currentLines[static_cast<size_t>(i)], colourOf(style), kTextSize, style.shadow);
        }
    } else {
        for (int i = 0; i < lineCount; ++i) {
            centred(g.centreX, g.textTop + g.lineStep * static_cast<float>(i), box.currentLines[static_cast<size_t>(i)],
                    kTextColour, kTextSize, true);
        }
    }

    if (id == kModalQuestBox) {
        // The numbered answers follow the text; a press takes the dialogue
        // to the answer's next page, or ends it.
        const int hovered = box.answerAt(mx / sx, my / sy);
        const float firstY = g.textTop + g.lineStep * static_cast<float>(lineCount);
        for (int j = 0; j < answerCount; ++j) {
            const float y = firstY + g.lineStep * static_cast<float>(j);
            centred(kTextCentre, y, box.currentAnswers[static_cast<size_t>(j)],
                    j == hovered ? kAnswerHoverColour : kAnswerColour, kTextSize, true);
            addHitRegion(kBoxLeft * sx, y * sy, kBoxWidth * sx, g.lineStep * sy, [this, j] {
                if (worldLife.modalBoxes.currentId != kModalQuestBox) return;
                game.playSound(uisound::kClick, nullptr, 1.0f);
                const int next = game.eventTableValue(worldLife.modalBoxes.currentValue, j);
                worldLife.modalBoxes.close();
                if (next >= 0) openQuestDialog(next);
            }, 1);
        }
    }
    // The event result boxes show their results above the button.
    if (id == 139 || id == 151 || id == 155) eventResultPanel(list, id);
    pictureButtons(top, true);
}

}  // namespace ovira::client
