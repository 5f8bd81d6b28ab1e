// Text fields and check boxes of the widget kit, and the editing of their
// text.
#include "ui/widgets/fields.h"

#include <algorithm>
#include <array>

#include "data/utf8_cut.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// Red, green and blue of each palette entry.
constexpr std::array<std::array<uint8_t, 3>, 19> kPalette = {{
    {0x92, 0x86, 0x79},  // 0
    {0x25, 0x25, 0x25},  // 1
    {0x6A, 0x61, 0x58},  // 2
    {0x00, 0x00, 0x00},  // 3
    {0xAD, 0xA7, 0x96},  // 4
    {0x35, 0x31, 0x30},  // 5
    {0x1A, 0x16, 0x15},  // 6
    {0x00, 0x00, 0x00},  // 7
    {0x99, 0x9C, 0xA6},  // 8
    {0x88, 0x8A, 0x93},  // 9
    {0x53, 0x55, 0x5D},  // 10
    {0x66, 0x68, 0x70},  // 11
    {0x00, 0x00, 0x08},  // 12
    {0x00, 0x00, 0x00},  // 13
    {0xB9, 0xB9, 0xB9},  // 14
    {0xC2, 0xC2, 0xC2},  // 15
    {0xC2, 0xC2, 0xC2},  // 16
    {0xD1, 0xBC, 0x86},  // 17
    {0xCD, 0xD1, 0x85},  // 18
}};

// The caret never goes past this width of a field, in 640-unit terms.
constexpr float kFieldWidth = 110.0f;

}  // namespace

uint32_t uiPalette(int index) {
    // The sign is tested before the cast: a negative index turned into size_t would become a huge
    // number.
    if (index < 0 || static_cast<size_t>(index) >= kPalette.size()) return 0xFFFFFFFFu;
    const auto& c = kPalette[static_cast<size_t>(index)];
    // Red goes in the lowest byte and blue in the third, under a full alpha byte: entry 17 (D1,
    // BC, 86) becomes 0xFF86BCD1.
    return 0xFF000000u | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
}

std::string maskText(std::string_view text, int mode) {
    if (mode == 1) return std::string(text.size(), '*');
    // A text of 7 bytes or fewer has nothing past the visible part and falls through unmasked; 13
    // bytes show 7 and then 6 stars.
    if (mode == 2 && text.size() >= 8) return std::string(text.substr(0, 7)) + std::string(text.size() - 7, '*');
    return std::string(text);
}

bool appendWhole(std::string& field, std::string_view typed, size_t maxBytes) {
    // Tested before anything is written, so a refused piece leaves the field as it was: 8 bytes
    // plus 3 against a limit of 10 adds nothing.
    if (field.size() + typed.size() > maxBytes) return false;
    field += typed;
    return true;
}

size_t appendEach(std::string& field, std::string_view typed, const CharacterTest& accepts, const FieldTest& fits) {
    size_t appended = 0;
    for (size_t at = 0; at < typed.size();) {
        const size_t next = nextCharacter(typed, at);
        const std::string_view character = typed.substr(at, next - at);
        // Step on before the tests: both `continue`s below would otherwise meet the same character
        // forever.
        at = next;
        // An empty test function accepts everything, here and for `fits`.
        if (accepts && !accepts(character)) continue;
        std::string candidate = field;
        candidate += character;
        // A character that does not fit is skipped, not the end of the piece: with 9 bytes held
        // and a limit of 10, a two-byte letter is dropped but a one-byte letter after it still
        // goes in.
        if (fits && !fits(candidate)) continue;
        field = std::move(candidate);
        ++appended;
    }
    return appended;
}

FieldTest withinBytes(size_t maxBytes) {
    // The limit is captured by value, since the returned test outlives this call.
    return [maxBytes](const std::string& candidate) { return candidate.size() <= maxBytes; };
}

FieldTest withinCharacters(size_t maxCharacters) {
    return [maxCharacters](const std::string& candidate) { return characterCount(candidate) <= maxCharacters; };
}

CharacterTest singleByteIn(unsigned char first, unsigned char last) {
    return [first, last](std::string_view character) {
        if (character.size() != 1) return false;
        // Plain char may be signed; without the cast, bytes from 128 up could compare as negative.
        const auto byte = static_cast<unsigned char>(character[0]);
        return byte >= first && byte <= last;
    };
}

void dropLastByte(std::string& field) {
    // pop_back on an empty string is undefined, so Backspace in an empty field does nothing.
    if (!field.empty()) field.pop_back();
}

// ---- the interface's field and check box

void Ui::inputBox(gfx::DrawList& list, float x, float y, std::string_view text, int mask, bool focused) {
    const float sx = scaleX(), sy = scaleY();
    const std::string shown = maskText(text, mask);
    font.drawText(list, x * sx, y * sy, shown, kFieldTextColour, 12.0f, true);
    if (!focused) return;
    fieldBackground(list, x * sx, (y - 2.0f) * sy, kFieldWidth * sx, 18.0f * sy);
    // The caret blinks with the frames (the tick steps the counter).
    if (caretCounter % 2 == 0) {
        // Measured on the masked text, so the caret follows the stars drawn; the limit holds back
        // the caret only, not the text.
        const float caretX = x * sx + std::min(kFieldWidth * sx, font.textWidth(shown, 12.0f));
        font.drawText(list, caretX, y * sy, "_", kFieldTextColour, 12.0f, true);
    }
}

void Ui::checkBox(gfx::DrawList& list, float x, float y, bool checked) {
    const float sx = scaleX(), sy = scaleY();
    const uint32_t frame = uiPalette(0);
    // Four one-unit strips form a 9 by 9 frame, the far ones starting at offset 8.
    list.rect(x * sx, y * sy, 9.0f * sx, 1.0f * sy, frame);
    list.rect(x * sx, (y + 8.0f) * sy, 9.0f * sx, 1.0f * sy, frame);
    list.rect(x * sx, y * sy, 1.0f * sx, 9.0f * sy, frame);
    list.rect((x + 8.0f) * sx, y * sy, 1.0f * sx, 9.0f * sy, frame);
    if (checked) {
        // The mark covers offsets 2 to 6, leaving one clear unit inside the frame on each side.
        list.quad("tex:Interface/win_check.tga", (x + 2.0f) * sx, (y + 2.0f) * sy, 5.0f * sx, 5.0f * sy, 0xFFFFFFFFu,
                  0.0f, 0.0f, 1.0f, 1.0f);
    }
}

}  // namespace ovira::client
