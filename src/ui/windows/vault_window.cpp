// The vault's footer under its item list (the zen kept, the storage fee and
// the deposit, withdraw and lock buttons), its close spot, and the PIN
// keypad: a modal panel whose shuffled digit keys hand every press to the
// game. The typed digits show only as asterisks.
#include <algorithm>
#include <functional>
#include <string>

#include "game/game.h"
#include "game/items/item_rules.h"
#include "game/window_mask.h"
#include "ui/popup.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"

namespace ovira::client {

namespace {

// Positions and sizes in this file are in layout units. They are multiplied by scaleX() and
// scaleY() only when something is drawn or a hit region is added, so a new number belongs here
// unscaled.
constexpr float kFooterButtonY = 390.0f;
constexpr float kFooterButton = 24.0f;
constexpr uint32_t kFooterPale = 0xFF96DCFFu;
constexpr float kKeypadLeft = 213.0f, kKeypadTop = 100.0f, kKeypadWidth = 213.0f, kKeypadHeight = 170.0f;
constexpr uint32_t kKeypadTitle = 0xFFFFC4C4u;
constexpr uint32_t kKeypadDim = 0xFFC48080u;

// The offset counts from the vault's left edge, and the hint is the number of the text that
// game.text() looks up.
struct FooterButton {
    float offset;
    int hint;
    const char* fallback;
};

// The order matters: vaultFooter() picks the Money or lock pictures by index and ties its three
// actions to indexes 0, 1 and 2. Moving a row here without moving its region() call would put an
// action under the wrong button.
constexpr FooterButton kFooterButtons[] = {
    {26.0f, 235, "Depositar"},
    {76.0f, 236, "Retirar"},
    {126.0f, 242, "Baú Fechar/Abrir"},
};

// The keypad's title row: 1 for mode 6, else mode - 1 held to 0..4.
int keypadTitleRow(int32_t mode) {
    if (mode == 6) return 1;
    return std::clamp(mode - 1, 0, 4);
}

// Indexed by keypadTitleRow(), whose clamp to 0..4 fits these five entries; a title added or
// removed means changing that bound too.
constexpr const char* kKeypadTitles[] = {"Confirmação de Senha", "Confirmação do número de ID privado",
                                         "Desbloquear baú", "Digite a nova senha", "Confirme a nova senha"};

}  // namespace

// Draws the footer for a vault whose left edge is at x and registers its presses anew on each
// call. Nothing is acted on here: the actions wait in the hit regions, and the pressed look comes
// from the mouse state alone.
void Ui::vaultFooter(gfx::DrawList& list, float x) {
    const WorldState& world = game.session.world;
    const float sx = scaleX(), sy = scaleY();
    list.quad("ptex:Interface/Item_Money.jpg", (x + 50.0f) * sx, 352.7f * sy, 113.0f * sx, 18.0f * sy, 0xFFFFFFFFu,
              0.0f, 0.0f, 0.883f, 0.5625f);
    font.drawText(list, (x + 20.0f) * sx, 355.7f * sy, game.text(224, "Zen"), kFooterPale, 12.0f, false);
    font.drawText(list, (x + 60.0f) * sx, 355.7f * sy, formatThousands(world.vaultMoney),
                  rules::zenColor(world.vaultMoney), 12.0f, true);
    font.drawText(list, (x + 50.0f) * sx, 374.0f * sy, game.text(266, "Taxa do baú"), 0xFF0000FFu, 12.0f, false);
    // The fee depends on the character's level and on whether the vault is locked, so it is asked
    // for on every draw and follows a lock or unlock at once.
    const int64_t fee = game.vaultStorageFee(game.charLevel(), world.vaultLocked != 0);
    font.drawText(list, (x + 120.0f) * sx, 374.0f * sy, formatThousands(fee), kFooterPale, 12.0f, false);

    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const bool locked = world.vaultLocked != 0;
    for (size_t i = 0; i < 3; ++i) {
        const FooterButton& b = kFooterButtons[i];
        const float bx = x + b.offset;
        const bool hovered = mx >= bx * sx && mx < (bx + kFooterButton) * sx && my >= kFooterButtonY * sy &&
                             my < (kFooterButtonY + kFooterButton) * sy;
        bool pressed = hovered && leftButtonHeld;
        std::string name;
        if (i < 2) {
            name = pressed ? "Money_02" : "Money_01";
        } else {
            // The lock button also stays down for as long as the keypad is open, wherever the
            // mouse is.
            pressed = pressed || game.worldLife.keypadMode != 0;
            // Four pictures cover two states: lock_03 and lock_04 are the locked vault at rest and
            // pressed, lock_01 and lock_02 the unlocked one.
            name = locked ? (pressed ? "lock_04" : "lock_03") : (pressed ? "lock_02" : "lock_01");
        }
        list.quad("ptex:Interface/" + name + ".jpg", bx * sx, kFooterButtonY * sy, kFooterButton * sx,
                  kFooterButton * sy, 0xFFFFFFFFu, 0.0f, 0.0f, 0.75f, 0.75f);
        // The lock's hint runs past the vault into the inventory beside it,
        // which is drawn later: it waits for the frame's tooltips.
        if (hovered) textTipOverWindows(bx, 377.0f, game.text(b.hint, b.fallback));
    }
    // The lambda captures by reference because it is called only before this function returns. The
    // actions given to it run later, so they capture just this and no locals.
    const auto region = [&](size_t i, std::function<void()> action) {
        addHitRegion((x + kFooterButtons[i].offset) * sx, kFooterButtonY * sy, kFooterButton * sx,
                     kFooterButton * sy, std::move(action), 1);
    };
    region(0, [this] { openVaultZenPopup(0); });
    region(1, [this] { openVaultZenPopup(1); });
    region(2, [this] { game.vaultLock(); });
    // The close spot is added only while the inventory is closed; with the inventory open this
    // window leaves that place alone.
    if ((openWindowMask() & kOpenInventory) == 0) vaultCloseSpot();
}

// Adds a hit region and draws nothing, so any picture under it has to come from elsewhere.
void Ui::vaultCloseSpot() {
    const float sx = scaleX(), sy = scaleY();
    addHitRegion(475.0f * sx, 395.0f * sy, 24.0f * sx, 24.0f * sy,
                 [this] {
                     game.playSound(uisound::kClick, nullptr, 1.0f);
                     closeWindow(kOpenVault);
                 },
                 1);
}

// Mode 0 means the keypad is closed. Any other mode chooses the title, the prompt and the length
// of the entry, while the keys work the same way in all of them.
void Ui::vaultKeypadWindow(gfx::DrawList& list) {
    const int32_t mode = game.worldLife.keypadMode;
    if (mode == 0) return;
    const float sx = scaleX(), sy = scaleY();
    const auto panelPiece = [&](const char* key, float y, float h) {
        list.quad(key, kKeypadLeft * sx, y * sy, kKeypadWidth * sx, h * sy, 0xFFFFFFFFu, 0.0f, 0.0f, 0.83203125f,
                  0.625f);
    };
    panelPiece("ptex:Interface/Message_box2.jpg", kKeypadTop, 5.0f);
    // Four strips of 40 units start at 105, 145, 185 and 225 and end at 265, where the bottom edge
    // takes over. With the two edges of 5 that makes 170, which is kKeypadHeight; a change to one
    // needs the other.
    for (float y = 105.0f; y <= 225.0f; y += 40.0f) panelPiece("ptex:Interface/Message_box1.jpg", y, 40.0f);
    panelPiece("ptex:Interface/Message_box2.jpg", 265.0f, 5.0f);
    frameLife.windowRects.push_back(
        WindowRect{kKeypadLeft * sx, kKeypadTop * sy, kKeypadWidth * sx, kKeypadHeight * sy});
    // The whole panel gets a region with an empty action, so a press between the keys lands on
    // something that does nothing. The keys add their own regions after it.
    addHitRegion(kKeypadLeft * sx, kKeypadTop * sy, kKeypadWidth * sx, kKeypadHeight * sy, [] {}, 0);

    // Only the centre column is scaled. Half of the text's width is taken off afterwards, so
    // textWidth() is treated as screen pixels.
    const auto centred = [&](float y, const std::string& text, uint32_t colour, bool shadow) {
        font.drawText(list, 320.0f * sx - font.textWidth(text, 12.0f) / 2.0f, y * sy, text, colour, 12.0f, shadow);
    };
    // The same row picks the text number and its fallback: mode 6 gives row 1, hence text 691 and
    // the private ID title that mode 2 also shows.
    const int row = keypadTitleRow(mode);
    centred(110.0f, game.text(690 + row, kKeypadTitles[row]), kKeypadTitle, true);
    const std::string prompt = mode == 2 || mode == 6 ? game.text(697, "Digite seu número de ID privado")
                               : mode == 5            ? game.text(696, "Digite a senha novamente")
                                                      : game.text(695, "Escolha 4 dígitos para a senha");
    centred(122.0f, prompt, kKeypadTitle, false);
    const int32_t length = Game::vaultKeyLength(mode);
    // Each character gets 13 units, with 52 (four characters) as the least width. A length of 7
    // gives 91 units, starting at 320 - 45.5 = 274.5.
    const float barWidth = length < 5 ? 52.0f : 13.0f * static_cast<float>(length);
    list.quad("ptex:Interface/bar.jpg", (320.0f - barWidth / 2.0f) * sx, 134.0f * sy, barWidth * sx, 16.0f * sy,
              0xFF4D4D4Du, 0.0f, 0.0f, 0.625f, 0.5625f);
    // Only the count of the typed digits is ever drawn.
    if (!game.worldLife.keypadEntry.empty()) centred(135.0f, std::string(game.worldLife.keypadEntry.size(), '*'), kKeypadDim, false);

    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const auto over = [&](float x, float y, float w, float h) {
        return mx >= x * sx && mx < (x + w) * sx && my >= y * sy && my < (y + h) * sy;
    };
    // Positions 0 to 9 are the digit keys in two rows of five, and 10 stands alone at the start of
    // a third row. Position 7 falls in column 2 of row 1, so it is drawn at x 303, y 192.
    for (int k = 0; k <= 10; ++k) {
        const float kx = 223.0f + 40.0f * static_cast<float>(k % 5);
        const float ky = 154.0f + 38.0f * static_cast<float>(k / 5);
        const bool hovered = over(kx, ky, 32.0f, 32.0f);
        const bool pressed = hovered && leftButtonHeld;
        if (k < 10) {
            list.quad(pressed ? "tex:Interface/InventoryBox2.jpg" : "tex:Interface/Item_box.jpg", kx * sx, ky * sy,
                      32.0f * sx, 32.0f * sy, hovered ? 0xFFCCFFFFu : 0xFFA6D9D9u, 0.0f, 0.0f, 1.0f, 1.0f);
            // The digit shown comes from the shuffled layout, while the press below reports the
            // position k. Nothing in this window passes on which digit was hit.
            const std::string digit = std::to_string(game.worldLife.keypadLayout[static_cast<size_t>(k)]);
            font.drawText(list, (kx + 12.0f) * sx, (ky + (pressed ? 5.0f : 6.0f)) * sy, digit,
                          hovered ? 0xFF00C4C4u : kKeypadDim, 12.0f, false);
        } else {
            const char* key = pressed ? "tex:Interface/back3.jpg"
                              : hovered ? "tex:Interface/back2.jpg"
                                        : "tex:Interface/back1.jpg";
            list.quad(key, kx * sx, ky * sy, 32.0f * sx, 32.0f * sy, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
        }
        // The action runs after the loop is over, so k is captured by value.
        addHitRegion(kx * sx, (150.0f + 40.0f * static_cast<float>(k / 5)) * sy, 32.0f * sx, 32.0f * sy,
                     [this, k] { game.vaultKeypadKey(k); }, 1);
    }
    // OK and cancel carry on the numbering of the keys as 11 and 12 and go through the same
    // vaultKeypadKey(). Their lit picture follows the hover, not the held button.
    const auto okCancel = [&](float left, const char* idle, const char* lit, int key) {
        const bool hovered = over(left, 235.0f, 70.0f, 21.0f);
        list.quad(hovered ? lit : idle, left * sx, 239.0f * sy, 70.0f * sx, 21.0f * sy, 0xFFFFFFFFu, 0.0f, 0.0f,
                  0.547f, 0.656f);
        addHitRegion(left * sx, 235.0f * sy, 70.0f * sx, 21.0f * sy, [this, key] { game.vaultKeypadKey(key); }, 1);
    };
    okCancel(265.0f, "ptex:Interface/ok.jpg", "ptex:Interface/ok2.jpg", 11);
    okCancel(343.0f, "ptex:Interface/cancel.jpg", "ptex:Interface/cancel2.jpg", 12);
}

}  // namespace ovira::client
