// Pieces the party window and the duel request box draw and register: the
// party's solid boxes given by colour channels, its member and close
// buttons' actions, the duel box's shadowed texts and its press.
#include "game/cores.h"
#include "ui/ui.h"

namespace ovira::client {

void Ui::colourRect(gfx::DrawList& list, float x, float y, float w, float h, float red, float green, float blue,
                    float alpha) {
    const float sx = scaleX(), sy = scaleY();
    list.rect(x * sx, y * sy, w * sx, h * sy, packColor(red, green, blue, alpha));
}

void Ui::partyKickPress(int memberIndex) { game.partyKick(memberIndex); }

void Ui::partyClosePress() { closeWindow(kOpenParty); }

void Ui::duelShadowText(gfx::DrawList& list, float y, std::string_view text, uint32_t colour, float size, bool bold) {
    const float sx = scaleX(), sy = scaleY();
    const float half = font.textWidth(text, size, bold) / 2.0f;
    font.drawTextBold(list, 321.0f * sx - half, (y + 1.0f) * sy, text, 0xFF000000u, size, bold);
    font.drawTextBold(list, 320.0f * sx - half, y * sy, text, colour, size, bold);
}

void Ui::duelBoxPress() { game.duelBoxClick(pressX640(), pressY640()); }

}  // namespace ovira::client
