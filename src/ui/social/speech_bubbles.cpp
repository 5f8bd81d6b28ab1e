// The boxes over the actors' heads: the shop title balloons of players with
// an open personal shop, and the speech bubbles of the game's bubble list
// (what actors say, their names, guild lines and a short shop title). A
// click on another player's bubble while the chat input is open puts the
// player's name into the whisper field.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "game/game.h"
#include "ui/social/title_labels.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"

namespace ovira::client {

namespace {

constexpr float kBubbleTextSize = 12.0f;
constexpr int kBalloonBlinkSteps = 8;
// The counter runs from 0 to 7 and the highlight shows at 0, 1 and 2, so it is on for three steps
// of eight.
constexpr int kBalloonBlinkOn = 2;
// The command window's row that asks for a shop's list.
constexpr int kShopListCommand = 2;
constexpr uint32_t kBalloonLineBox = 0xC829396Cu;
constexpr uint32_t kBalloonLineText = 0xFFFFFFFFu;

// Whole pixels of a text at the bubble size, the way boxes are measured.
int32_t bubbleTextWidth(const Font& font, const std::string& text, bool bold) {
    if (text.empty()) return 0;
    // Rounded up so that a box is never narrower than its text: 30.2 pixels count as 31.
    return static_cast<int32_t>(std::ceil(font.textWidth(text, kBubbleTextSize, bold)));
}

}  // namespace

// Projects the point at bubble height above the actor's drawn position. When the projection fails,
// x and y are left untouched, so callers must test the result before using them.
bool Ui::headPoint(const Actor& actor, int32_t& x, int32_t& y) const {
    const gfx::V3 at = game.drawPosition(actor);
    float px = 0, py = 0;
    if (!game.toScreen(gfx::V3{at.x, at.y, game.bubbleHeight(actor)}, screenWidth, screenHeight, px, py))
        return false;
    x = static_cast<int32_t>(px);
    y = static_cast<int32_t>(py);
    return true;
}

// Moves one step per call, so the blink's pace is set by how often this is called, not by the
// clock.
void Ui::stepBalloonBlink() { balloonBlink = (balloonBlink + 1) % kBalloonBlinkSteps; }

// Works in two passes, because the balloons can only be moved apart once all of them are measured
// and placed. The first pass builds the labels; the second looks each actor up again by id for its
// name and PK level, and draws.
void Ui::shopTitleBalloons(gfx::DrawList& list) {
    const WorldState& world = game.session.world;
    if (world.shopTitles.empty() || !game.shopTitlesShown) return;
    // At least 1, so that a window without a size doesn't lead to a division by zero or empty
    // limits.
    const int32_t W = std::max(screenWidth, 1), H = std::max(screenHeight, 1);
    const int32_t lh = font.lineHeightRounded(kBubbleTextSize);
    const std::string prefix = game.text(1104, "[Loja] ");
    const int32_t pw = prefix.empty() ? 0 : bubbleTextWidth(font, prefix, false) + 1;

    std::vector<TitleLabel> labels;
    for (const auto& [id, title] : world.shopTitles) {
        const Actor* actor = game.findActor(static_cast<uint32_t>(id));
        if (!actor || actor->kind != kActorPlayer || !game.actorVisible(*actor)) continue;
        int32_t px = 0, py = 0;
        if (!headPoint(*actor, px, py)) continue;
        TitleLabel label;
        label.id = static_cast<int32_t>(actor->id);
        std::tie(label.firstLine, label.secondLine) = splitShopTitle(title);
        const std::string name = actor->isHero ? world.heroName : game.actorName(*actor);
        label.tagWidth = pw;
        label.nameWidth = name.empty() ? 0 : bubbleTextWidth(font, name, false) + 1;
        label.firstWidth = bubbleTextWidth(font, label.firstLine, false);
        label.secondWidth = bubbleTextWidth(font, label.secondLine, false);
        // Needs the four widths set above, and must come before placeAbove and
        // separateTitleLabels, which go by the measured size.
        label.measure(lh);
        label.placeAbove(static_cast<float>(px), static_cast<float>(py), H);
        labels.push_back(std::move(label));
    }
    separateTitleLabels(labels, W, H);

    // Balloons blink only while the command window is open with its shop list row chosen, and then
    // just the one of the hovered actor, showing whose shop the command would ask for.
    const bool blinkOn =
        balloonBlink <= kBalloonBlinkOn && worldLife.windows.command && worldLife.selectedCommand == kShopListCommand;
    for (const TitleLabel& r : labels) {
        const Actor* actor = game.findActor(static_cast<uint32_t>(r.id));
        if (!actor) continue;
        const int32_t pk = game.pkLevel(*actor);
        const bool hl = blinkOn && r.id == game.mapLife.hoveredActor;
        const std::string name = actor->isHero ? world.heroName : game.actorName(*actor);
        const auto box = [&](int32_t left, int32_t top, int32_t width, uint32_t colour, const std::string& text,
                             uint32_t textColour, bool bold) {
            float x = static_cast<float>(left), y = static_cast<float>(top);
            const float w = static_cast<float>(width), h = static_cast<float>(lh);
            // Each box is kept inside the window by itself, after the overlap pass, so near an
            // edge the boxes of one balloon may shift by different amounts.
            TitleLabel::keepIn(x, y, w, h, W, H);
            list.rect(x, y, w, h, colour);
            font.drawTextBold(list, x + 2.0f, y, text, textColour, kBubbleTextSize, bold);
        };
        // Relation is passed as 0, so on these balloons only the PK level can force an alarm
        // colour; the speech bubbles pass the real relation.
        box(r.x, r.y, r.tagWidth + 4, shopLabelColor(0, pk, hl), prefix, shopTitleShadow(0, pk, hl), true);
        // Starts exactly where the prefix box ends, 4 pixels past the prefix's width, so the two
        // look like one row.
        box(r.x + r.tagWidth + 4, r.y, r.nameWidth + 4, shopLabelColor(0, pk, hl), name,
            shopTitleColor(0, pk, hl), true);
        if (!r.firstLine.empty())
            box(r.x, r.y + lh, r.firstWidth + 4, kBalloonLineBox, r.firstLine, kBalloonLineText, false);
        if (!r.secondLine.empty())
            box(r.x, r.y + 2 * lh, r.secondWidth + 4, kBalloonLineBox, r.secondLine, kBalloonLineText, false);
    }
}

// Slots hold their position in 640 by 480 units but their width and height in window pixels, so
// positions are converted on the way in and again before drawing. Bubbles are measured and placed,
// moved apart, and then drawn with their click regions.
void Ui::speechBubbles(gfx::DrawList& list) {
    WorldState& world = game.session.world;
    const int32_t W = std::max(screenWidth, 1), H = std::max(screenHeight, 1);
    const int32_t lh = font.lineHeightRounded(kBubbleTextSize);
    const std::string prefix = game.text(1104, "[Loja] ");
    const int32_t pw = bubbleTextWidth(font, prefix, false);
    const PixelMeasure measure = [this](const std::string& text) { return bubbleTextWidth(font, text, false); };

    // Measure and place every live bubble whose actor projects; the others
    // sit this frame out (and out of the overlap pass).
    BubbleSlots& slots = game.mapLife.bubbles;
    // Runs parallel to slots, so a bubble left out of this frame is also skipped by the overlap
    // pass and by the drawing.
    std::vector<bool> placed(slots.size(), false);
    for (size_t i = 0; i < slots.size(); ++i) {
        BubbleSlot& slot = slots[i];
        if (!slot.visible()) continue;
        const Actor* actor = game.bubbleSpeaker(slot.actorId, slot.actorGeneration);
        int32_t px = 0, py = 0;
        if (!actor || !headPoint(*actor, px, py)) continue;
        // Titles are looked up by the low 15 bits of the actor's id: 0x8005 finds the title stored
        // under 5.
        const auto shop = world.shopTitles.find(static_cast<int32_t>(slot.actorId & 0x7FFF));
        // Written in every frame, so the title leaves the bubble as soon as the shop's entry is
        // gone.
        slot.shopTitle = shop == world.shopTitles.end() ? std::string() : shortShopTitle(shop->second);
        slot.measure(measure, lh, pw);
        // Pixel 960 in a window 1920 wide becomes 320. The product is taken in 64 bits so that it
        // can't overflow.
        slot.placeAt(static_cast<int32_t>(int64_t{px} * 640 / W), static_cast<int32_t>(int64_t{py} * 480 / H), W);
        placed[i] = true;
    }
    {
        // The overlap pass sees only the bubbles placed this frame.
        BubbleSlots shown;
        std::vector<size_t> from;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!placed[i]) continue;
            shown.push_back(slots[i]);
            from.push_back(i);
        }
        bubble::resolveOverlaps(shown, W, H);
        // The pass worked on copies, and from leads each one back to its slot. Only y is taken
        // over; any other change to a copy is lost.
        for (size_t k = 0; k < shown.size(); ++k) slots[from[k]].y = shown[k].y;
    }

    const Actor* hero = game.heroActor();
    const int32_t mx = static_cast<int32_t>(int64_t{mouseX} * 640 / W);
    const int32_t my = static_cast<int32_t>(int64_t{mouseY} * 480 / H);
    // Counts 25 steps per unit of the step clock in groups of six, three on and three off, so the
    // blink keeps its pace at any frame rate.
    const bool blink = static_cast<int64_t>(game.stepClock * 25.0) % 6 < 3;
    // Rows must end above 433/480 of the height, which keeps them off the bottom bar: 866 in a
    // window 960 high.
    const int32_t bottom = H * 433 / 480;
    const ObjectGuildState* heroGuild = world.findObject(world.heroId);
    const int32_t heroGuildIndex = heroGuild ? heroGuild->guildIndex : -1;

    for (size_t i = 0; i < slots.size(); ++i) {
        BubbleSlot& slot = slots[i];
        if (!placed[i] || !slot.visible()) continue;
        // Comes after the overlap pass, which may have pushed the bubble past an edge, and before
        // contains, so the pointer is tested against the final place.
        slot.keepIn(W, H);
        const Actor* actor = game.bubbleSpeaker(slot.actorId, slot.actorGeneration);
        if (!actor) continue;
        const bool own = actor == hero;
        // The hero's own bubble is ruled out by name, since whispering to oneself makes no sense;
        // the colour swap then blinks to show that the bubble can be clicked.
        const bool clickable =
            slot.contains(mx, my, W, H) && worldLife.chatLine.chatInputOpen && slot.name != world.heroName;
        BubbleStyle style;
        style.isHero = own;
        style.swap = clickable && blink;
        const ObjectGuildState* record = world.findObject(static_cast<int32_t>(own ? world.heroId : slot.actorId));
        if (record) {
            style.relation = bubble::guildLineRelation(record->relation, record->third);
            style.sameGuild = record->guildIndex == heroGuildIndex;
        } else {
            // Without a record the actor counts as having guild index -1, so it matches the hero
            // only when the hero has no guild either.
            style.sameGuild = heroGuildIndex == -1;
        }
        const std::vector<BubbleLine> rows = bubble::lines(slot, style, lh, Game::pkColor(slot.colourKind));
        const int32_t px = W * slot.x / 640, py = H * slot.y / 480;
        for (const BubbleLine& row : rows) {
            const int32_t rowY = py + row.yOffset;
            // A row that doesn't fit is left out whole, not clipped, while the other rows of the
            // same bubble are still drawn.
            if (px < 0 || px + slot.width > W || rowY < 0 || rowY + lh > bottom) continue;
            const float x = static_cast<float>(px), y = static_cast<float>(rowY);
            // Kind 0 is the shop row, drawn in two colours: the prefix first, then the text pw
            // pixels further on, the width the slot was measured with.
            if (row.kind == 0) {
                const int32_t pk = slot.colourKind;
                list.rect(x, y, static_cast<float>(slot.width), static_cast<float>(lh),
                          shopLabelColor(style.relation, pk, false));
                font.drawText(list, x, y, prefix, shopTitleShadow(style.relation, pk, false), kBubbleTextSize, true);
                font.drawText(list, x + static_cast<float>(pw), y, row.text, shopTitleColor(style.relation, pk, false),
                              kBubbleTextSize, false);
            } else {
                list.rect(x, y, static_cast<float>(slot.width), static_cast<float>(lh), row.background);
                font.drawText(list, x, y, row.text, row.colour, kBubbleTextSize, false);
            }
        }
        if (clickable && actor->kind == kActorPlayer) {
            // Added for players only, so other actors' bubbles may blink but take no click. The
            // name is copied into the action, because the slot may be changed or gone by the time
            // of the click.
            addHitRegion(static_cast<float>(px), static_cast<float>(py), static_cast<float>(slot.width),
                         static_cast<float>(slot.height), [this, name = slot.name] {
                             worldLife.chatLine.whisperTarget = name;
                             game.playSound(uisound::kClick, nullptr, 1.0f);
                         }, 1);
        }
    }
}

}  // namespace ovira::client
