// The chat's input bar while the chat input is open: the text field, the
// whisper target's field with the remembered targets listed around it, and
// the input mark. The key handler edits the fields; the bar shows them and
// moves the keyboard between them on a press.
#include <algorithm>
#include <string>

#include "game/chat_window.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/fields.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace chatbar {

constexpr float kTextSize = 12.0f;
// The bar spans its three fields; its two pictures each cover half of it.
constexpr ChatBarField kTextField = kChatBarFields[0], kWhisperField = kChatBarFields[1], kMarkField = kChatBarFields[2];
constexpr float kBarLeft = kTextField.left, kBarTop = kChatBarTop, kBarWidth = kMarkField.right - kTextField.left;
constexpr float kHalfWidth = kBarWidth / 2;
constexpr float kTextFieldX = kTextField.left + kChatBarTextInset, kWhisperFieldX = kWhisperField.left;
constexpr float kFieldTop = 420.0f, kFieldHeight = 16.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kSelection = 0xFF969696u;
constexpr uint32_t kHistoryBack = 0x64000000u;
constexpr uint32_t kHistoryText = 0xFFC8C8C8u;

}  // namespace chatbar

void Ui::chatInputBar(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const float h = gothicInterface ? 22.0f : 29.0f;
    list.quad("ptex:Interface/dialogue1.jpg", chatbar::kBarLeft * sx, chatbar::kBarTop * sy, chatbar::kHalfWidth * sx,
              h * sy, chatbar::kWhite, 0.0f, 0.0f, 0.5195f, h / 32.0f);
    list.quad("ptex:Interface/dialogue2.jpg", (chatbar::kBarLeft + chatbar::kHalfWidth) * sx, chatbar::kBarTop * sy,
              chatbar::kHalfWidth * sx, h * sy, chatbar::kWhite, 0.0f, 0.0f, 0.5195f, h / 32.0f);

    const float textY =
        chatbar::kFieldTop * sy +
        (chatbar::kFieldHeight * sy - static_cast<float>(font.lineHeightRounded(chatbar::kTextSize))) / 2.0f;
    const auto field = [&](float x, float limit, const std::string& text, bool focused, bool selected) {
        // What fits beside the caret.
        const std::string shown =
            textTail(font, text, chatbar::kTextSize, limit - font.textWidth("_", chatbar::kTextSize));
        const float w = font.textWidth(shown, chatbar::kTextSize);
        if (selected && !shown.empty())
            list.rect(x * sx, textY, w, font.lineHeight(chatbar::kTextSize), chatbar::kSelection);
        font.drawText(list, x * sx, textY, shown, kFieldTextColour, chatbar::kTextSize, true);
        if (!focused) return;
        if (caretCounter % 2 == 0)
            font.drawText(list, x * sx + w, textY, "_", kFieldTextColour, chatbar::kTextSize, true);
        fieldBackground(list, x * sx, chatbar::kBarTop * sy, limit, 28.0f * sy);
    };
    // A field over the bar (a guild's name, a code, a box's ID) may take
    // the typing while the bar stays open: then neither of the bar's own
    // fields shows the caret.
    const bool typing = textTarget() == TextTarget::Chat;
    field(chatbar::kTextFieldX, std::min(180.0f * sx, 238.0f), worldLife.chatLine.chatText,
          typing && worldLife.chatLine.chatFocus == 0, worldLife.chatLine.chatTextSelected);
    field(chatbar::kWhisperFieldX, std::min(50.0f * sx, 238.0f), worldLife.chatLine.whisperTarget,
          typing && worldLife.chatLine.chatFocus == 1, worldLife.chatLine.whisperSelected);

    // The other remembered targets, above and below the shown one.
    const WhisperSlots& whispers = whisperHistory;
    for (int32_t i = 0; i < WhisperSlots::kSlots; ++i) {
        const std::string& name = whispers.names[static_cast<size_t>(i)];
        if (i == whispers.index || name.empty()) continue;
        const float y = (422.0f + 15.0f * static_cast<float>(i - whispers.index)) * sy;
        list.rect(chatbar::kWhisperFieldX * sx, y, font.textWidth(name, chatbar::kTextSize), 13.0f * sy,
                  chatbar::kHistoryBack);
        font.drawText(list, chatbar::kWhisperFieldX * sx, y, name, chatbar::kHistoryText, chatbar::kTextSize, false);
    }
    if (game.chatView.inputToggle) {
        list.quad("ptex:Interface/dialogue2_1.jpg", chatbar::kMarkField.left * sx, 420.0f * sy, 15.0f * sx, 16.0f * sy,
                  chatbar::kWhite, 0.0f, 0.0f, 0.9375f, 1.0f);
    }

    frameLife.windowRects.push_back(
        WindowRect{chatbar::kBarLeft * sx, chatbar::kBarTop * sy, chatbar::kBarWidth * sx, 29.0f * sy});
    addHitRegion(
        chatbar::kBarLeft * sx, chatbar::kBarTop * sy, chatbar::kBarWidth * sx, (kChatBarBottom - kChatBarTop) * sy,
        [this] {
            const int32_t part =
                chatInputBarAt(static_cast<float>(clickX) / scaleX(), static_cast<float>(clickY) / scaleY());
            if (part == 1) {
                worldLife.chatLine.chatFocus = 0;
                worldLife.chatLine.chatTextSelected = true;
            } else if (part == 2) {
                worldLife.chatLine.chatFocus = 1;
                worldLife.chatLine.whisperSelected = true;
            } else if (part == 3) {
                game.chatView.inputToggle = !game.chatView.inputToggle;
            } else {
                return;
            }
            game.playSound(uisound::kClick, nullptr, 1.0f);
        },
        1);
}

}  // namespace ovira::client
