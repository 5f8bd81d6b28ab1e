// The bubbles over the heads of players, monsters and NPCs: the 100 slots
// of the game object, the rules that fill them (received chat, NPC
// chatter), the guild lines, the split of long texts into two lines, the
// per-step countdown and the height above a model at which a bubble sits;
// and their layout on the screen: size, place, overlaps, the screen's
// edges, the mouse test and the coloured lines the interface draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira::client {

inline constexpr size_t kSpeechBubbles = 100;

// The width of a text in screen pixels.
using PixelMeasure = std::function<int32_t(const std::string&)>;

// Bubble sizes are screen pixels, places 640x480 layout units; a window
// side below 1 counts as 1.
inline int32_t bubbleLayoutWidth(int32_t pixels, int32_t windowWidth) {
    return static_cast<int32_t>(int64_t{pixels} * 640 / (windowWidth < 1 ? 1 : windowWidth));
}
inline int32_t bubbleLayoutHeight(int32_t pixels, int32_t windowHeight) {
    return static_cast<int32_t>(int64_t{pixels} * 480 / (windowHeight < 1 ? 1 : windowHeight));
}

struct BubbleSlot {
    std::string name;
    std::string guildLine1, guildLine2;
    std::string shopTitle;     // filled by the interface every frame
    int32_t colourKind = 0;    // name colour: 0 NPC, 3 monster, a player's PK level
    int32_t relationColour = 0;
    int32_t nameTimer = 0;     // steps the name stays shown without text
    std::string lowerText, upperText;  // the lower line is the newest
    int32_t lowerTimer = 0, upperTimer = 0;
    uint32_t actorId = 0;      // 0 in a slot never taken
    // The speaker's view generation when he spoke: the server gives a
    // freed id to the next object in view, also within one step, and the
    // slot is no newcomer's under the same id.
    int32_t actorGeneration = 0;
    int32_t x = 0, y = 0;      // top left, 640x480 layout
    int32_t width = 0, height = 0;  // screen pixels

    bool visible() const { return nameTimer > 0 || lowerTimer > 0; }

    // ---- layout, every frame
    // Sets width and height from the texts: lineHeight is the font's,
    // prefixWidth that of the mark drawn before a shop title.
    void measure(const PixelMeasure& textWidth, int32_t lineHeight, int32_t prefixWidth);
    // Centres the bubble above the head point (layout units).
    void placeAt(int32_t px, int32_t py, int32_t windowWidth);
    // Keeps the bubble inside the 640x480 layout with its pixel box inside
    // the window.
    void keepIn(int32_t windowWidth, int32_t windowHeight);
    // Whether the point (layout units) lies on the bubble.
    bool contains(int32_t mx, int32_t my, int32_t windowWidth, int32_t windowHeight) const;
};

// One line of a bubble to draw.
struct BubbleLine {
    int32_t kind = 0;  // 0 shop title, 1 guild line 1, 2 guild line 2, 3 name, 4 speech
    std::string text;
    uint32_t colour = 0;
    uint32_t background = 0;
    int32_t yOffset = 0;  // pixels from the bubble's y

    friend bool operator==(const BubbleLine&, const BubbleLine&) = default;
};

// How the interface wants one slot dressed.
struct BubbleStyle {
    bool isHero = false;
    bool sameGuild = false;  // the actor is in the hero's guild
    int32_t relation = 0;    // the actor's guild relation byte
    bool swap = false;       // name colour and guild background exchanged (a hovered bubble blinks)
};

using BubbleSlots = std::vector<BubbleSlot>;

// Text numbers to texts, empty when the table has none.
using TextTableLookup = std::function<std::string(int number)>;

namespace bubble {

// Duration modes of show.
inline constexpr int32_t kByLength = 0;
inline constexpr int32_t kLong = 1;

struct GuildLines {
    std::string line1;  // the alliance line
    std::string line2;  // the guild line
    int32_t colourKind = 0;

    friend bool operator==(const GuildLines&, const GuildLines&) = default;
};

// What a received chat text is: its bubble (-1 none), its chat line kind
// (-1: none of its own) and the text to use.
struct ChatClass {
    int32_t bubbleStyle = 0;
    int32_t lineKind = 3;
    std::string text;

    friend bool operator==(const ChatClass&, const ChatClass&) = default;
};

ChatClass classifyChat(std::string_view text);

// Height of a bubble above the model's origin; players pass monster -1.
float headHeight(int32_t bodyModel, int32_t monster);

// Shows the actor's name and, when given, a line of speech in the actor's
// slot or the first free one; false when none could be taken. The actor is
// its id and view generation: a slot kept for an older object under the id
// is taken over as a free one.
bool show(BubbleSlots& slots, const std::string& name, const std::string& text, uint32_t actorId, int32_t mode,
          int32_t colourKind, const GuildLines& guild, int32_t actorGeneration = 0);

// A text of 20 bytes or more on two lines, cut near the middle.
std::pair<std::string, std::string> splitText(std::string_view text);

// One game step: every timer runs down; the slot of an actor that is gone
// or out of view empties at once, and so does one whose id now names
// another object (shown is asked the slot's id and generation).
void tick(BubbleSlots& slots, const std::function<bool(uint32_t actorId, int32_t generation)>& shown);

// The relation a bubble's guild lines and shop title are coloured by: 2
// for the guild the hero's is at war with; else the alliance relation the
// server names in the guild state's third byte (2 hostile, 4 allied, 8
// hostile alliance), the byte the alliance line's words come from; else
// the computed relation (0 none, 1 the hero's guild).
int32_t guildLineRelation(uint8_t computedRelation, uint8_t allianceRelation);

// The alliance line and the guild line with the rank title.
GuildLines guildTitleLines(int32_t guildIndex, const std::string& allianceName, const std::string& guildName,
                           uint8_t rank, uint8_t relation, uint8_t colour, const TextTableLookup& lookup);

// Moves each visible bubble off the visible ones it covers: above one
// whose middle lies below its top, else below it. Each slot moves only in
// its own pass, against the others' places of that moment.
void resolveOverlaps(BubbleSlots& slots, int32_t windowWidth, int32_t windowHeight);

// The lines of a bubble, top to bottom; nameColour is the colour of the
// slot's colourKind.
std::vector<BubbleLine> lines(const BubbleSlot& slot, const BubbleStyle& style, int32_t lineHeight,
                              uint32_t nameColour);

}  // namespace bubble
}  // namespace ovira::client
