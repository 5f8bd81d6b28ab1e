/*
 * Fills the slots that show names and speech over actors, and lays them out for drawing. show
 * writes the texts into a slot and starts its timers; tick runs them down, and they decide whether
 * a slot is free, visible or fading. In each frame measure has to come first, because placeAt,
 * keepIn, contains and resolveOverlaps all read the size it sets. lines then turns the texts and
 * timers into coloured rows. Sizes are window pixels but places are layout units, so comparing the
 * two needs the bubbleLayout conversions.
 */
#include "game/bubbles.h"

#include <algorithm>

#include "game/chat_log.h"
#include "game/colours.h"
#include "game/social/guild.h"

namespace ovira::client::bubble {

namespace {

// A text this long goes on two lines.
constexpr size_t kTwoLineBytes = 20;
// A name shown again in the actor's own slot gets 10 steps, replacing what was left; a newly taken
// slot gets 100.
constexpr int32_t kNameStepsOwn = 10;
constexpr int32_t kNameStepsNew = 100;
constexpr int64_t kStepsPerByte = 2;
constexpr int64_t kBaseSteps = 160;
constexpr int32_t kLongSteps = 1000;
constexpr int32_t kPlayerBodyMonster = 37;

struct RankTitle {
    uint8_t rank;
    int number;
    const char* fallback;
};

// The number is looked up in the text table first; the words here serve only when there is no
// table or it has no such text.
constexpr RankTitle kRankTitles[] = {
    {kGuildMember, 1330, "Membro da Guilda"},
    {kGuildCommander, 1302, "Comandante"},
    {kGuildAssistant, 1301, "Assistente do Mestre"},
    {kGuildMaster, 1300, "Mestre da Guilda"},
};

// A mode other than kByLength and kLong is itself the number of steps. By length, 15 bytes last 2
// x 15 + 160 = 190 steps; the sum is made in 64 bits and capped so that a huge text cannot
// overflow the timer.
int32_t durationSteps(int32_t mode, size_t textBytes) {
    if (mode == kByLength)
        return int32_t(std::min<int64_t>(kStepsPerByte * int64_t(textBytes) + kBaseSteps, INT32_MAX));
    if (mode == kLong) return kLongSteps;
    return mode;
}

// Empty for a rank without a title.
std::string rankTitle(uint8_t rank, const TextTableLookup& lookup) {
    for (const RankTitle& t : kRankTitles) {
        if (t.rank != rank) continue;
        std::string title = lookup ? lookup(t.number) : std::string();
        return title.empty() ? std::string(t.fallback) : title;
    }
    return std::string();
}

}  // namespace

// The double sign must be tested before the single one, or "@@oi" would become an "@" line reading
// "@oi" instead of "oi". The "~" and "#" marks stay in the text. The bubble styles are duration
// modes of show, with -1 for no bubble.
ChatClass classifyChat(std::string_view text) {
    if (text.starts_with("~")) return {-1, kLineTilde, std::string(text)};
    if (text.starts_with("@@")) return {-1, kLineDoubleAt, std::string(text.substr(2))};
    if (text.starts_with("@")) return {-1, kLineAt, std::string(text.substr(1))};
    if (text.starts_with("#")) return {kLong, -1, std::string(text)};
    return {kByLength, kLineNormal, std::string(text)};
}

float headHeight(int32_t bodyModel, int32_t monster) {
    // This monster gets its height whatever its body model is.
    if (monster == kPlayerBodyMonster) return 280.0f;
    switch (bodyModel) {
        case 321: case 325: case 328: case 336: case 338: case 339: return 80.0f;
        case 485: return 100.0f;
        case 389: case 390: case 391: case 497: return 120.0f;
        case 379: return 200.0f;
        case 330: case 350: case 358: case 361: case 363: return 250.0f;
        case 380: case 392: return 300.0f;
        default: return 150.0f;
    }
}

// Looks for the actor's slot first and a free one second. An actorId of 0 skips the first search,
// so each such call takes a new free slot.
bool show(BubbleSlots& slots, const std::string& name, const std::string& text, uint32_t actorId, int32_t mode,
          int32_t colourKind, const GuildLines& guild, int32_t actorGeneration) {
    BubbleSlot* slot = nullptr;
    bool own = false;
    if (actorId != 0) {
        auto it = std::find_if(slots.begin(), slots.end(), [&](const BubbleSlot& s) { return s.actorId == actorId; });
        // A slot under the id kept for an older object (its step has not
        // come yet) is that one's: the newcomer takes it over as free.
        if (it != slots.end()) slot = &*it, own = it->actorGeneration == actorGeneration;
    }
    if (!slot || !own) {
        if (!slot) {
            // upperTimer is left out of the test, as in visible(), so a slot with only an upper
            // line still running counts as free.
            auto it = std::find_if(slots.begin(), slots.end(),
                                   [](const BubbleSlot& s) { return s.nameTimer < 1 && s.lowerTimer < 1; });
            if (it == slots.end()) return false;
            slot = &*it;
        }
        slot->actorId = actorId;
        slot->actorGeneration = actorGeneration;
        // A free slot may still hold the older line of the actor it served
        // (its timer can outlast the newer one), a taken-over one all his
        // words: they are not this actor's to show.
        slot->lowerText.clear();
        slot->upperText.clear();
        slot->nameTimer = slot->lowerTimer = slot->upperTimer = 0;
    }

    slot->name = name;
    slot->colourKind = colourKind;
    slot->relationColour = guild.colourKind;
    slot->guildLine1 = guild.line1;
    slot->guildLine2 = guild.line2;
    slot->shopTitle.clear();
    // Without text only the name timer changes: lines of speech still running in the actor's own
    // slot go on.
    if (text.empty()) {
        slot->nameTimer = own ? kNameStepsOwn : kNameStepsNew;
        return true;
    }
    // The line still showing moves up with the time it has left. If "oi" has 100 steps left and
    // "tudo bem" arrives, the upper line keeps 100 and the lower gets 2 x 8 + 160 = 176. A text
    // long enough for two lines overwrites both.
    if (own && slot->lowerTimer > 0) {
        slot->upperText = slot->lowerText;
        slot->upperTimer = slot->lowerTimer;
    }
    const int32_t steps = durationSteps(mode, text.size());
    // Bytes are counted, not characters, so an accented letter in UTF-8 counts more than once. 19
    // bytes stay on one line, 20 are split.
    if (text.size() < kTwoLineBytes) {
        slot->lowerText = text;
        slot->lowerTimer = steps;
    } else {
        auto [first, second] = splitText(text);
        slot->upperText = std::move(first);
        slot->lowerText = std::move(second);
        slot->lowerTimer = slot->upperTimer = steps;
    }
    return true;
}

std::pair<std::string, std::string> splitText(std::string_view text) { return splitHalf(text); }

void tick(BubbleSlots& slots, const std::function<bool(uint32_t, int32_t)>& shown) {
    for (BubbleSlot& s : slots) {
        for (int32_t* timer : {&s.nameTimer, &s.lowerTimer, &s.upperTimer}) {
            if (*timer > 0) --*timer;
        }
        // Only the timers are cleared. The id and texts stay until show gives the slot to another
        // actor, which is why show empties the texts on taking it. Slots with id 0 are not asked
        // about and just run out.
        if (s.actorId != 0 && shown && !shown(s.actorId, s.actorGeneration))
            s.nameTimer = s.lowerTimer = s.upperTimer = 0;
    }
}

int32_t guildLineRelation(uint8_t computedRelation, uint8_t allianceRelation) {
    // A line that reads "Hostil" is drawn in the hostile colours, and so is
    // the guild at war: the alliance byte gives the words, the computed
    // relation knows only the hero's guild and the war.
    if (computedRelation == 2) return 2;
    // Other alliance values are ignored: computed 1 with alliance 4 gives 4, but computed 1 with
    // alliance 0 stays 1.
    if (allianceRelation == 2 || allianceRelation == 4 || allianceRelation == 8) return allianceRelation;
    return computedRelation;
}

// A negative guildIndex means no guild and gives empty lines with colour kind 0. For a guild
// master with relation 4 and no table text, the lines read "<Alfa> Mestre da Aliança" and "[Beta]
// Mestre da Guilda".
GuildLines guildTitleLines(int32_t guildIndex, const std::string& allianceName, const std::string& guildName,
                           uint8_t rank, uint8_t relation, uint8_t colour, const TextTableLookup& lookup) {
    GuildLines lines;
    if (guildIndex < 0) return lines;
    lines.colourKind = colour;
    if (!allianceName.empty()) {
        lines.line1 = "<" + allianceName + ">";
        // A relation not listed leaves the bare alliance name.
        switch (relation) {
            case 2: lines.line1 += rank == kGuildMaster ? " Mestre Hostil" : " Hostil"; break;
            case 4: lines.line1 += rank == kGuildMaster ? " Mestre da Aliança" : " Aliança"; break;
            case 8: lines.line1 += " Aliança Hostil"; break;
            default: break;
        }
    }
    lines.line2 = "[" + guildName + "]";
    const std::string title = rankTitle(rank, lookup);
    if (!title.empty()) lines.line2 += " " + title;
    return lines;
}

}  // namespace ovira::client::bubble

namespace ovira::client {

namespace {

// Every bubble keeps room for five lines; a shop title adds a sixth.
constexpr int32_t kBubbleLines = 5;
// The name is drawn with a small margin.
constexpr int32_t kNameMargin = 3;
// A bubble's top sits this far above the head point.
constexpr int32_t kBubbleAboveHead = 36;
// Speech fades to half during its line's last steps.
constexpr int32_t kSpeechFadeSteps = 10;

constexpr uint32_t kBubbleWhite = rgbaWord(255, 255, 255, 255);
constexpr uint32_t kBubbleBlack = rgbaWord(0, 0, 0, 255);
constexpr uint32_t kGuildText = rgbaWord(200, 255, 0, 255);

struct GuildColours {
    uint32_t text;
    uint32_t background;
};

// The order matters: the hero's own colours win over the same guild, and both win over the
// relation, so a relation of 2 has no effect on them.
GuildColours guildColours(const BubbleStyle& style) {
    if (style.isHero) return {kGuildText, rgbaWord(60, 100, 0, 150)};
    if (style.sameGuild) return {kGuildText, rgbaWord(20, 50, 80, 150)};
    switch (style.relation) {
        case 0: return {rgbaWord(230, 230, 255, 255), rgbaWord(10, 30, 50, 150)};
        case 2:
        case 8: return {rgbaWord(255, 30, 0, 255), rgbaWord(0, 0, 0, 150)};
        default: return {kGuildText, rgbaWord(20, 50, 80, 150)};
    }
}

// Unlike guildColours, this takes the relation stored in the slot by show. Any value but 0 and 1
// gets the reddish ground.
uint32_t speechBackground(int32_t relationColour) {
    switch (relationColour) {
        case 0: return rgbaWord(10, 30, 50, 150);
        case 1: return rgbaWord(30, 50, 0, 150);
        default: return rgbaWord(50, 0, 0, 150);
    }
}

// Each line fades by its own timer: opaque down to 10 steps left, half transparent from 9.
uint32_t speechColour(int32_t timer) {
    return timer >= kSpeechFadeSteps ? rgbaWord(230, 220, 200, 255) : rgbaWord(230, 220, 200, 128);
}

}  // namespace

// The height is fixed by line count, not by the lines in use, so it does not jump when speech
// comes or goes: a line height of 12 gives 60 pixels, or 72 with a shop title.
void BubbleSlot::measure(const PixelMeasure& textWidth, int32_t lineHeight, int32_t prefixWidth) {
    auto widthOf = [&](const std::string& text) { return textWidth ? textWidth(text) : 0; };
    int32_t w = std::max({widthOf(name) + kNameMargin, widthOf(guildLine1), widthOf(guildLine2)});
    if (lowerTimer > 0 || upperTimer > 0) {
        // The lower text counts even when only the upper timer runs, because lines() then draws
        // both rows.
        w = std::max(w, widthOf(lowerText));
        if (upperTimer > 0) w = std::max(w, widthOf(upperText));
    }
    width = w;
    height = kBubbleLines * lineHeight;
    if (!shopTitle.empty()) {
        width = std::max(width, prefixWidth + widthOf(shopTitle));
        height += lineHeight;
    }
}

void BubbleSlot::placeAt(int32_t px, int32_t py, int32_t windowWidth) {
    y = py - kBubbleAboveHead;
    // The pixel width is converted before halving: 100 pixels in a 1280 wide window are 50 units,
    // so x is px - 25.
    x = px - bubbleLayoutWidth(width, windowWidth) / 2;
}

void BubbleSlot::keepIn(int32_t windowWidth, int32_t windowHeight) {
    // The last layout place whose pixel box still ends inside the window:
    // the room left in pixels taken to layout units, so the rounding of the
    // bubble's own size never pushes its right or bottom edge out.
    const int32_t lastX = bubbleLayoutWidth(std::max(windowWidth, 1) - width, windowWidth);
    // For a 101 pixel bubble in a 1280 window, 1179 x 640 / 1280 gives 589, and it ends at pixel
    // 1178 + 101 = 1279. Subtracting its rounded 50 units from 640 would give 590 and end at 1281.
    const int32_t lastY = bubbleLayoutHeight(std::max(windowHeight, 1) - height, windowHeight);
    if (x < 0) x = 0;
    // This test comes after the one for 0, so a bubble wider than the window gets a negative x and
    // keeps its right part in view; the vertical pair works the same way.
    if (x >= lastX) x = lastX;
    if (y < 0) y = 0;
    if (y >= lastY) y = lastY;
}

bool BubbleSlot::contains(int32_t mx, int32_t my, int32_t windowWidth, int32_t windowHeight) const {
    // The right and bottom edges are exclusive, so a point on the seam of two touching bubbles
    // belongs to one of them.
    return mx >= x && mx < x + bubbleLayoutWidth(width, windowWidth) && my >= y &&
           my < y + bubbleLayoutHeight(height, windowHeight);
}

namespace bubble {

// Only y changes, and the new y is used at once for the remaining slots of the inner loop. A move
// may leave the layout, and only keepIn brings a bubble back.
void resolveOverlaps(BubbleSlots& slots, int32_t windowWidth, int32_t windowHeight) {
    for (size_t i = 0; i < slots.size(); ++i) {
        BubbleSlot& a = slots[i];
        if (!a.visible()) continue;
        const int32_t wa = bubbleLayoutWidth(a.width, windowWidth);
        const int32_t ha = bubbleLayoutHeight(a.height, windowHeight);
        for (size_t j = 0; j < slots.size(); ++j) {
            const BubbleSlot& b = slots[j];
            if (j == i || !b.visible()) continue;
            const int32_t wb = bubbleLayoutWidth(b.width, windowWidth);
            const int32_t hb = bubbleLayoutHeight(b.height, windowHeight);
            // Strict comparisons let bubbles that merely touch stay, which is how a move leaves
            // them. With both 40 high and b at 110, a at 100 is above 130 and goes to 70, while a
            // at 135 goes to 150.
            if (b.x < a.x + wa && a.x < b.x + wb && b.y < a.y + ha && a.y < b.y + hb)
                a.y = a.y < b.y + hb / 2 ? b.y - ha : b.y + hb;
        }
    }
}

std::vector<BubbleLine> lines(const BubbleSlot& slot, const BubbleStyle& style, int32_t lineHeight,
                              uint32_t nameColour) {
    std::vector<BubbleLine> out;
    int32_t offset = 0;
    if (!slot.shopTitle.empty()) {
        // The title pushes the rows after it up by one line. With a line height of 12 and both
        // guild lines, the title is at -24, the guild lines at -12 and 0, the name at 12 and
        // speech from 24.
        out.push_back({0, slot.shopTitle, kBubbleWhite, kBubbleBlack, -2 * lineHeight});
        offset = -lineHeight;
    }
    GuildColours guild = guildColours(style);
    // guild.background is shared by the guild rows and the name row, so the swap changes the
    // ground of all of them. nameColour is a by-value copy, so the caller's colour stays as it
    // was.
    if (!style.isHero && style.swap) std::swap(nameColour, guild.background);
    if (!slot.guildLine1.empty()) {
        out.push_back({1, slot.guildLine1, guild.text, guild.background, offset});
        offset += lineHeight;
    }
    if (!slot.guildLine2.empty()) {
        out.push_back({2, slot.guildLine2, guild.text, guild.background, offset});
        offset += lineHeight;
    }
    // The name row is added whatever the timers say; whether the slot shows at all is for
    // visible() to tell.
    out.push_back({3, slot.name, nameColour, guild.background, offset});
    offset += lineHeight;
    const uint32_t speech = speechBackground(slot.relationColour);
    // A running upper line brings the lower one along even if that one's timer is 0, so the two
    // rows keep their places.
    if (slot.upperTimer > 0) {
        out.push_back({4, slot.upperText, speechColour(slot.upperTimer), speech, offset});
        out.push_back({4, slot.lowerText, speechColour(slot.lowerTimer), speech, offset + lineHeight});
    } else if (slot.lowerTimer > 0) {
        out.push_back({4, slot.lowerText, speechColour(slot.lowerTimer), speech, offset});
    }
    return out;
}

}  // namespace bubble
}  // namespace ovira::client
