// The pet trainer: a greeting box with its two services, the recovery box
// that heals a worn riding pet for zen, and the resurrection panel whose
// box takes the materials of a new pet spirit.
#include <algorithm>
#include <string>
#include <vector>

#include "data/text.h"
#include "game/items/item_info.h"
#include "game/items/item_grid.h"
#include "game/items/pet_trainer.h"
#include "game/social/events.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/text_layout.h"
#include "ui/window_rules.h"

namespace ovira::client {

namespace trainwin {

// Shows the pet trainer's pages and passes the choices, healings and material drops on to the
// game. The trainer state picks the page: trainerTalkBox draws greeting and recovery, while
// trainerWindow hands the resurrection page to trainerBoxPage. Selecting a service changes that
// state through the game, so the next draw brings the other page. The box page shares the
// inventory hold with other windows and adds one for its own box, and one item at most is taken
// from the two. Texts, prices and the recognised mixture are asked for again on each draw.
constexpr int kGreetingPage = 1, kRecoveryPage = 2, kResurrectionPage = 3;
constexpr float kBoxX = 213.0f, kBoxWidth = 213.0f;
constexpr float kButtonX = 259.0f, kButtonW = 120.0f, kButtonH = 22.0f;
constexpr float kCentre = 319.0f, kPanelCentre = 355.0f;
constexpr float kGridX = 275.0f, kGridY = 110.0f;
constexpr int kColumns = 8, kRows = 4;
constexpr float kMixX = 335.0f, kMixY = 300.0f, kMixW = 44.0f, kMixH = 32.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xC8C8C8C8u;
constexpr uint32_t kLabel = 0xFF67BFDFu;
constexpr uint32_t kNotWorn = 0xFF1933FFu;
constexpr uint32_t kShort = 0xC80000FFu;
constexpr uint32_t kHeading = 0xFFDCDCDCu;
constexpr uint32_t kHeadingBack = 0xFF141414u;
constexpr uint32_t kFits = 0x5AFFB399u;
constexpr uint32_t kRefused = 0x5A1A33FFu;

// The game's "%s" and "%d" places, and "%%" for a percent sign.
constexpr Placeholders kArgsWithPercent{"sd", "0123456789", true};

// A choice button of the boxes, hovered with both bounds included.
bool choiceHovered(float mx, float my, float y) {
    // The last whole unit counts, hence 119 and 21 for a button of 120 by 22: at y = 180 the hover
    // covers 259 to 378 and 180 to 201. The mouse must already be in layout units.
    return mx >= kButtonX && mx <= kButtonX + 119.0f && my >= y && my <= y + 21.0f;
}

}  // namespace trainwin

// Text is measured in pixels, so centring subtracts half the width after x is scaled. A background
// of 0 means no bar; otherwise the bar reaches one pixel past the text on both sides and goes
// first, so the text lies on it.
void Ui::trainerText(gfx::DrawList& list, float x, float y, const std::string& text, uint32_t colour, bool shadow,
                     bool centred, uint32_t background) {
    const float sx = scaleX(), sy = scaleY();
    const float width = font.textWidth(text, 12.0f);
    const float left = centred ? x * sx - width / 2.0f : x * sx;
    if (background != 0) list.rect(left - 1.0f, y * sy, width + 2.0f, 13.0f * sy, background);
    font.drawText(list, left, y * sy, text, colour, 12.0f, shadow);
}

// Fits a label into a button 22 units high, on one line or two. Wrapping and centring use the same
// weight as the drawing, because a hovered label is bold and therefore wider; it may even wrap
// differently from the plain one.
void Ui::trainerButtonLabel(gfx::DrawList& list, float y, const std::string& text, uint32_t colour, bool bold) {
    const float sx = scaleX(), sy = scaleY();
    const std::vector<std::string> lines = wrapWords(font, text, 114.0f * sx, 2, bold);
    // Covers both shapes an empty label may take, no lines or a single empty one; the code below
    // reads the first line without asking.
    if (lines.empty() || (lines.size() == 1 && lines[0].empty())) return;
    const auto draw = [&](const std::string& line, float pixelY) {
        font.drawTextBold(list, trainwin::kCentre * sx - font.textWidth(line, 12.0f, bold) / 2.0f, pixelY, line,
                          colour, 12.0f, bold);
    };
    if (lines.size() == 1) {
        draw(lines[0], (y + 5.0f) * sy);
        return;
    }
    // Lines stand 11 units apart, or closer when the font's own line height is smaller.
    const float step = std::min(11.0f * sy, static_cast<float>(font.lineHeightRounded(12.0f)));
    // Centres the pair in the button and lifts it by one pixel: with sy at 1 and a step of 10, the
    // spare 2 pixels are halved and the first line lands exactly on y.
    const float first = (22.0f * sy - 2.0f * step) / 2.0f + y * sy - 1.0f;
    draw(lines[0], first);
    draw(lines[1], first + step);
}

// Puts a close square with its own label on screen; the action goes to closeSquare, and its return
// value decides whether the label appears 13 units above.
void Ui::trainerCloseButton(gfx::DrawList& list, float x, float y, std::function<void()> action) {
    // The trainer's tip is its own label on a black bar, not the framed tip.
    if (closeSquare(list, x, y, {}, {.padded = false, .tip = false}, std::move(action))) {
        trainerText(list, x, y - 13.0f, game.text(1002, "Fechar"), trainwin::kWhite, false, false, 0xFF000000u);
    }
}

// Handles the resurrection page alone. The two other pages are drawn by trainerTalkBox, so both
// must be called for the trainer to show in each state.
void Ui::trainerWindow(gfx::DrawList& list) {
    if (game.trainerState() == trainwin::kResurrectionPage) trainerBoxPage(list);
}

// Draws the small box for the greeting and the recovery page and does nothing in other states.
// Both pages share the frame, title, button picture and close square; between them the branches
// fill in the texts and actions.
void Ui::trainerTalkBox(gfx::DrawList& list) {
    const int page = game.trainerState();
    if (page != trainwin::kGreetingPage && page != trainwin::kRecoveryPage) return;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const WorldState& world = game.session.world;

    // Five pieces of 40 units stack without a gap from 90 to 290. The strips at 90 and 290 are 5
    // high, so the picture ends at 295, the 205 units given to the window rectangle below.
    for (const float y : {90.0f, 130.0f, 170.0f, 210.0f, 250.0f}) {
        list.quad("ptex:Interface/Message_box1.jpg", trainwin::kBoxX * sx, y * sy, trainwin::kBoxWidth * sx,
                  40.0f * sy, trainwin::kWhite, 0.0f, 0.0f, 0.83203125f, 0.625f);
    }
    for (const float y : {90.0f, 290.0f}) {
        list.quad("ptex:Interface/Message_box2.jpg", trainwin::kBoxX * sx, y * sy, trainwin::kBoxWidth * sx,
                  5.0f * sy, trainwin::kWhite, 0.0f, 0.0f, 0.83203125f, 0.625f);
    }
    frameLife.windowRects.push_back(
        WindowRect{trainwin::kBoxX * sx, 90.0f * sy, trainwin::kBoxWidth * sx, 205.0f * sy});
    // Registered before the buttons with an empty action and a last argument of 0, where the
    // choice buttons use 1.
    addHitRegion(trainwin::kBoxX * sx, 90.0f * sy, trainwin::kBoxWidth * sx, 200.0f * sy, [] {}, 0);
    const std::string title = game.text(1227, "Treinador");
    font.drawText(list, 319.5f * sx - font.textWidth(title, 12.0f) / 2.0f, 100.0f * sy, title, trainwin::kGrey, 12.0f,
                  true);

    const auto button = [&](float y) {
        list.quad("ptex:Interface/Message_box.jpg", trainwin::kButtonX * sx, y * sy, trainwin::kButtonW * sx,
                  trainwin::kButtonH * sy, trainwin::kWhite, 0.0f, 0.0f, 0.83203125f, 1.0f);
        // Drawing and hover test are joined, so a caller must call this before the label; the
        // picture would otherwise cover the text.
        return trainwin::choiceHovered(mx, my, y);
    };
    const auto region = [&](float y, std::function<void()> action) {
        addHitRegion(trainwin::kButtonX * sx, y * sy, trainwin::kButtonW * sx, trainwin::kButtonH * sy,
                     std::move(action), 1);
    };

    if (page == trainwin::kGreetingPage) {
        trainerText(list, trainwin::kCentre, 120.0f, game.text(1202, "Ol\xC3\xA1"), trainwin::kGrey, false, true, 0);
        const Actor* hero = game.heroActor();
        // Without a hero the name is empty and the greeting is still shown.
        trainerText(list, trainwin::kCentre, 140.0f,
                    fillFormatArgs(game.text(1203, "%s, quais s\xC3\xA3o as suas ordens?"),
                                   {hero ? hero->name : std::string()}),
                    trainwin::kGrey, false, true, 0);
        const char* fallbacks[] = {"Vida restaurada (durabilidade)", "Ressuscitar esp\xC3\xADrito"};
        for (int k = 0; k < 2; ++k) {
            const float y = 180.0f + 30.0f * static_cast<float>(k);
            const bool hovered = button(y);
            // The ids 1204 and 1205 follow the order of the fallback texts, so the two must be
            // changed together.
            trainerButtonLabel(list, y, game.text(1204 + k, fallbacks[k]), trainwin::kLabel, hovered);
        }
        // These two heights repeat the ones worked out in the loop above, 180 and 210; moving the
        // buttons means changing both places.
        region(180.0f, [this] { game.trainerSelect(trainwin::kRecoveryPage); });
        // Besides changing the page this calls toggleWindow for the inventory, from which the
        // box's materials are dragged. The page is selected first.
        region(210.0f, [this] {
            game.trainerSelect(trainwin::kResurrectionPage);
            toggleWindow(winbit::kInventory);
        });
    } else {
        trainerText(list, trainwin::kCentre, 120.0f, game.text(1228, "Selecione o mascote que deseja reviver"),
                    0xFFC8C8C8u, false, true, 0);
        for (int p = 0; p < 2; ++p) {
            const float y = 150.0f + 60.0f * static_cast<float>(p);
            // The price is asked for with p + 1, while the heal action below passes p itself. The
            // two calls count the pets from different starts, so one index cannot simply be reused
            // for the other.
            const int64_t price = game.trainerHealPrice(p + 1);
            const bool hovered = button(y);
            const std::string name = p == 0 ? game.text(1187, "Zari Reduv") : game.text(1214, "Rera Dediv");
            // A price of -1 marks a pet that is not worn and changes the label's colour; the
            // button itself stays in place.
            trainerButtonLabel(list, y, name, price == -1 ? trainwin::kNotWorn : trainwin::kLabel, hovered);
            // One function turns price and zen into the id of the status text, and the switch
            // supplies the matching fallback and the numbers to fill in.
            const int32_t id = petHealText(price, world.money);
            std::string status;
            uint32_t back = 0;
            switch (id) {
                case 1229: status = game.text(id, "O mascote n\xC3\xA3o est\xC3\xA1 equipado."); break;
                case 1230: status = game.text(id, "A vida foi restaurada."); break;
                case 1231:
                    // Shows what is missing, not the price: at a price of 5000 with 3000 zen the
                    // text names 2000. This case alone sets a background bar.
                    status = substituteStrings(game.text(id, "Faltam %s Zen para restaurar a vida"),
                                               {formatThousands(price - world.money)});
                    back = trainwin::kShort;
                    break;
                default:
                    status = substituteStrings(game.text(id, "S\xC3\xA3o necess\xC3\xA1rios %s Zen para restaurar a vida."),
                                               {formatThousands(price)});
                    break;
            }
            trainerText(list, trainwin::kCentre, y + 30.0f, status, trainwin::kWhite, false, true, back);
            // Registered whatever the status says, so a press is passed on for an unworn or fully
            // healed pet too, and the game decides what follows.
            region(y, [this, p] { game.trainerHeal(p); });
        }
    }
    trainerCloseButton(list, 394.0f, 265.0f, [this] { game.trainerClose(); });
}

// Draws the resurrection panel in the order of its layers: frame, box grid, drop preview, then the
// texts about the mixture and the mix button. The preview comes after the grid, so its tint lies
// over the cells.
void Ui::trainerBoxPage(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const WorldState& world = game.session.world;
    const std::map<int32_t, Item>& box = world.trainerBox;

    frame640(list, 260.0f, "", trainwin::kWhite, 0, 12.0f);
    for (const float y : {100.0f, 190.0f}) {
        list.quad("tex:Interface/Trading_line.jpg", 260.0f * sx, y * sy, 190.0f * sx, 10.0f * sy, trainwin::kWhite,
                  0.0f, 0.0f, 1.0f, 1.0f);
    }
    trainerText(list, trainwin::kPanelCentre, 8.0f, game.text(1205, "Ressuscitar esp\xC3\xADrito"), trainwin::kHeading,
                true, true, trainwin::kHeadingBack);
    trainerText(list, trainwin::kPanelCentre, 20.0f,
                tableText(1623, "Imposto: %d%% (alterar)", {game.worldLife.chaosTaxPercent}), trainwin::kHeading, true, true,
                trainwin::kHeadingBack);

    // The smaller scale keeps the cells square. Grid, preview, drop region and pointer test take
    // the same value, so they agree on the cell under the pointer.
    const float cell = 20.0f * std::min(sx, sy);
    const float gridX = trainwin::kGridX * sx, gridY = trainwin::kGridY * sy;
    itemGrid(
        list, gridX, gridY, trainwin::kColumns, trainwin::kRows, cell, box, 0, worldLife.npcVisit.heldTrainer.slot,
        [this](int slot) {
            // A pick-up waits until both holds are free and no earlier item move is pending. The
            // slot is then looked up again, as the box may have changed since the draw.
            if (mapLife.heldInventory.slot >= 0 || worldLife.npcVisit.heldTrainer.slot >= 0 || game.itemMovePending()) return;
            if (game.session.world.trainerBox.count(slot) == 0) return;
            // Marks the slot as held; the request to the game is made later, by the drop.
            holdItem(worldLife.npcVisit.heldTrainer, kMoveTrainerBox, slot);
            game.playSound(uisound::kItemBack, nullptr, 1.0f);
        },
        nullptr);

    // The held item's drop onto the box, previewed under the pointer.
    const int kind = mapLife.heldInventory.slot >= 0 ? kMoveInventory
                     : worldLife.npcVisit.heldTrainer.slot >= 0 ? kMoveTrainerBox
                                                      : -1;
    // With neither hold in use this is negative, and the kind of -1 keeps it from being looked up.
    const int source = kind == kMoveInventory ? mapLife.heldInventory.slot : worldLife.npcVisit.heldTrainer.slot;
    const Item* heldItem = kind < 0 ? nullptr : containerItem(world, kind, source);
    if (heldItem) {
        // An item already in the box passes its own slot, so that the check can tell its old place
        // from cells taken by others; one from the inventory passes -1.
        const GridDrop drop = gridDropUnderPointer(box, 0, trainwin::kColumns, trainwin::kRows, *heldItem,
                                                   kind == kMoveTrainerBox ? source : -1, gridX, gridY, cell, false);
        const DropCheck check = drop.check;
        const int cx = drop.cellX, cy = drop.cellY;
        // Cells are painted just when the pointer is inside and the target cell lies in the grid;
        // the drop region below is registered either way.
        if (check.inside && cx < trainwin::kColumns && cy < trainwin::kRows) {
            // The favourable colour needs a free place and an item the trainer takes. It is a hint
            // for the player: the drop action does not read it.
            const bool material = check.fits && isTrainerItem(heldItem->index);
            paintDropCells(list, drop, gridX, gridY, cell, trainwin::kColumns, trainwin::kRows,
                           material ? trainwin::kFits : trainwin::kRefused);
        }
        addHitRegion(
            gridX, gridY, static_cast<float>(trainwin::kColumns) * cell, static_cast<float>(trainwin::kRows) * cell,
            [this, kind, source, check, cx, cy] {
                // The pointer found while drawing is not kept for the press; the action stores
                // kind and slot and looks the item up again, since the container may have changed.
                const Item* found = containerItem(game.session.world, kind, source);
                if (!found) {
                    // The held item is gone, so both holds are released and nothing is sent.
                    mapLife.heldInventory.slot = worldLife.npcVisit.heldTrainer.slot = -1;
                    return;
                }
                // Dropping on the old place ends the hold without a request. An item from slot 10
                // matches at column 2 in row 1, as 2 + 8 = 10.
                if (kind == kMoveTrainerBox && check.fits && cx + trainwin::kColumns * cy == source) {
                    worldLife.npcVisit.heldTrainer.slot = -1;
                    game.playSound(uisound::kItemBack, nullptr, 1.0f);
                    return;
                }
                // Goes ahead without testing whether the place fits, as the game's answer decides.
                // The hold ends when it returns true; otherwise the item stays in hand for another
                // try.
                if (game.trainerDrop(kind, source, *found, cx, cy)) {
                    (kind == kMoveTrainerBox ? worldLife.npcVisit.heldTrainer.slot : mapLife.heldInventory.slot) = -1;
                }
            },
            1);
    }

    // The mixture the box now makes decides the heading, the chance and whether a price line
    // appears, so the three change together as items are moved.
    const PetMixCheck mix = game.trainerMixKind();
    const std::string name = game.text(1212, "Ressurrei\xC3\xA7\xC3\xA3o");
    if (mix.kind != kPetMixNone) {
        const std::string pet =
            mix.kind == kPetMixSpiritLow ? game.text(1187, "Zari Reduv") : game.text(1214, "Rera Dediv");
        trainerText(list, trainwin::kPanelCentre, 50.0f, pet + " " + name, 0xFF19CCFFu, false, true, 0);
    } else {
        trainerText(list, trainwin::kPanelCentre, 50.0f,
                    fillFormatArgs(game.text(1213, "Item inadequado para %s"), {name}), 0xFF3030FFu, false, true, 0);
    }
    trainerText(list, trainwin::kPanelCentre, 65.0f,
                fillPlaceholders(game.text(584, "%s chance de sucesso: %d%%"),
                                 {name, mix.kind != kPetMixNone ? "60" : "0"}, trainwin::kArgsWithPercent),
                trainwin::kHeading, false, true, 0);
    if (mix.kind != kPetMixNone) {
        const std::string price = formatThousands(petMixPrice(mix.kind));
        std::string zenLine = game.text(1622, "Quantidade de zen recomendada");
        // The table's text may or may not have a place for the number. Any percent sign is taken
        // as one and filled; without it the price is appended after a colon, so it shows in both
        // cases.
        zenLine = zenLine.find('%') != std::string::npos ? fillFormatArgs(zenLine, {price}) : zenLine + ": " + price;
        trainerText(list, trainwin::kPanelCentre, 80.0f, zenLine, trainwin::kHeading, false, true,
                    mix.zenShort ? trainwin::kShort : 0);
    }
    trainerText(list, trainwin::kPanelCentre, 215.0f,
                fillFormatArgs(game.text(586, "Voc\xC3\xAA precisa de Joia do Caos %s"), {name}), 0xFF1432FFu, false,
                true, 0);
    // Split after the hex escape, which would otherwise take the following letter a as another hex
    // digit.
    trainerText(list, trainwin::kPanelCentre, 230.0f, game.text(587, "para come\xC3\xA7" "ar a lavagem"), 0xFF1432FFu,
                false, true, 0);

    // The excluded lower bounds one unit before the button let fractional positions just above 334
    // count as hovered, up to but not including 379.
    const bool overMix = mx > trainwin::kMixX - 1.0f && mx < trainwin::kMixX + trainwin::kMixW &&
                         my > trainwin::kMixY - 1.0f && my < trainwin::kMixY + trainwin::kMixH;
    list.quad(overMix && leftButtonHeld ? "ptex:Interface/mix_button2.jpg" : "ptex:Interface/mix_button1.jpg",
              trainwin::kMixX * sx, trainwin::kMixY * sy, trainwin::kMixW * sx, trainwin::kMixH * sy, trainwin::kWhite,
              0.0f, 0.0f, 0.6875f, 1.0f);
    if (overMix) trainerText(list, trainwin::kMixX, 287.0f, name, trainwin::kWhite, false, false, 0x80282828u);
    // Registered without regard to the recognised mixture or the zen, so a press with an
    // unsuitable box reaches the game as well.
    addHitRegion(trainwin::kMixX * sx, trainwin::kMixY * sy, trainwin::kMixW * sx, trainwin::kMixH * sy,
                 [this] { game.trainerMix(); }, 1);
    // This page closes through closeWindow with the trainer's window bit, while the talk box calls
    // the game's trainerClose directly.
    trainerCloseButton(list, 280.0f, 395.0f, [this] { closeWindow(winbit::kPetTrainer); });
}

}  // namespace ovira::client
