/*
 * Builds the text, colour, outline and emphasis of the label shown for an item lying on the
 * ground, and decides on which maps such labels are hidden. An item passes through a chain of
 * rules, and the first that matches supplies the label: money, the look-alike box, boxes read by
 * level and skill mark, items with a special wording, and last the ordinary name with its
 * suffixes. Words and names come from lookups handed in by the caller. The rule steps share one
 * label that starts out gold, and a step that reports no match leaves it untouched for the next.
 */
#include "game/items/ground_labels.h"

#include <array>
#include <initializer_list>

#include "game/colours.h"
#include "net/world_state.h"

namespace ovira::client {

namespace pointer {

namespace {

// Item numbers with labels of their own.
constexpr int32_t kBundleBlessItem = 414;
constexpr int32_t kBundleSoulItem = 415;
constexpr int32_t kBlessItem = 461;
constexpr int32_t kSoulItem = 462;
constexpr int32_t kLookAlikeBox = 435;
constexpr int32_t kKnightSkillItem = 419;
constexpr int32_t kLaterWingsItem = 446;
// The skill flag counts as 16 levels in the box rules.
constexpr int32_t kSkillLevelMark = 16;
// The excellent byte's option bit, beside the six excellent bits.
constexpr int32_t kExcellentOptionBit = 0x40;
// Masks off the option bit, so an excellent byte of 0x40 alone counts as an option and not as
// excellent: the name turns blue, not green, unless an earlier colour rule applies.
constexpr int32_t kExcellentBits = 0x3F;

const uint32_t kLabelMagenta = packColor(1.0f, 0.1f, 1.0f);
const uint32_t kLabelExcellent = packColor(0.1f, 1.0f, 0.5f);
const uint32_t kLabelBlue = packColor(0.4f, 0.7f, 1.0f);
const uint32_t kLabelGrey = packColor(0.7f, 0.7f, 0.7f);
const uint32_t kLabelLightGrey = packColor(0.9f, 0.9f, 0.9f);
const uint32_t kLabelOrange = packColor(1.0f, 0.5f, 0.2f);
constexpr uint32_t kLabelWhite = 0xFFFFFFFFu;

// What a label calls on its lookups: a missing one gives the fallback, or
// nothing.
struct Lookups {
    // Held by reference, so the names must outlive this object; itemLabel builds it on the stack
    // for a single call.
    const Names& names;

    std::string text(int number, const char* fallback) const {
        return names.text ? names.text(number, fallback) : std::string(fallback);
    }
    std::string item(int index) const { return names.itemName ? names.itemName(index) : std::string(); }
    std::string skill(int id) const { return names.skillName ? names.skillName(id) : std::string(); }
    std::string monster(int index) const { return names.monsterName ? names.monsterName(index) : std::string(); }
};

// Level 0 adds nothing; any other level brings its own leading space, so 7 gives " +7".
std::string levelSuffix(int32_t level) { return level != 0 ? " +" + std::to_string(level) : std::string(); }

struct TextLabel {
    int number;
    const char* fallback;
    bool gold;
};

// The boxes and tickets read by their level with the skill mark (step two
// of the label); false when the item has no special form there.
bool boxLabel(int32_t index, int32_t level, int32_t marked, const Lookups& look, Label& out) {
    // Ends the search with a fixed text. It returns true so that a case can return its result
    // directly.
    auto fixed = [&](const TextLabel& t) {
        out.text = look.text(t.number, t.fallback);
        out.color = t.gold ? kItemNameGold : kLabelWhite;
        return true;
    };
    // Shows the plain level, not the marked one: a skill-flagged item 459 at level 2 has mark 18
    // but still reads "+2".
    auto birthday = [&] {
        out.text = look.text(116, "Caixa de aniversario") + " +" + std::to_string(level);
        out.color = kLabelWhite;
        return true;
    };
    switch (index) {
        case 427:
            // Taken at level 1 without the skill flag, in white. With the flag the mark is 17, so
            // the item falls through to namedLabel, whose level 1 entry gives the same text in
            // gold.
            if (marked == 1) return fixed({1462, "Colocar Pedra da Vida", false});
            return false;
        case 430:
            if (marked == 1) return fixed({1235, "Caixa", true});
            return false;
        case 436:
            if (marked == 0) return fixed({925, "Caixa", true});
            if (marked == 1) return fixed({922, "Anel do Guerreiro", true});
            if (marked == 3) return fixed({929, "Anel", true});
            return false;
        case 457:
            if (marked == 1) return fixed({108, "Caixa", false});
            return false;
        case 459:
            // The order of these tests matters: marks 1 to 3, 5 and 6 have to be claimed here,
            // before the birthday test further down accepts levels 1 to 5.
            if (marked >= 1 && marked <= 3) {
                static constexpr TextLabel kBoxes[] = {{105, "Caixa", false}, {106, "Caixa", true}, {107, "Caixa", false}};
                return fixed(kBoxes[marked - 1]);
            }
            if (marked == 5 || marked == 6) return fixed({marked == 5 ? 109 : 110, "Caixa", false});
            if (marked >= 8 && marked <= 12) {
                // The number counts from the start of this range: level 8 reads "+1" and level 12
                // reads "+5".
                out.text = look.text(115, "Caixa") + " +" + std::to_string(level - 7);
                out.color = kLabelWhite;
                return true;
            }
            if (marked == 13 || marked == 14) return fixed({118, "Caixa", true});
            // From here the plain level decides, so the skill flag no longer keeps an item out.
            // Without the flag only level 4 is left for the birthday box; with it, levels 1 to 5
            // all arrive here.
            if (level == 7) return fixed({111, "Caixa do Céu", true});
            if (level >= 1 && level <= 5) return birthday();
            return false;
        case 468:
            if (marked >= 1 && marked <= 5) return birthday();
            if (marked == 6) return fixed({1845, "Caixa", false});
            return false;
        case 469:
            if (marked == 1 || marked == 2) return fixed({810, "Caixa", true});
            return false;
        case 471:
            if (marked == 1) return fixed({906, "Caixa", true});
            return false;
        case 472:
            if (marked == 1) return fixed({907, "Caixa", true});
            return false;
        default: return false;
    }
}

// The event items and bundles named by a word and the item's or another
// lookup's name (step three); false for every other item. The colour is
// gold throughout.
bool namedLabel(int32_t index, int32_t level, const Lookups& look, Label& out) {
    auto text = [&](int number, const char* fallback) { return look.text(number, fallback); };
    // The position in the list is the level. A level outside the list returns false and the item
    // gets its ordinary label; the gold flag of the entries is not read, as the caller's colour
    // stays.
    auto byLevel = [&](std::initializer_list<TextLabel> forms) {
        if (level < 0 || size_t(level) >= forms.size()) return false;
        const TextLabel& t = forms.begin()[level];
        out.text = text(t.number, t.fallback);
        return true;
    };
    switch (index) {
        case 399: case 430: case 461: case 462: case 464: case 470: case 479:
            out.text = look.item(index);
            return true;
        case kBundleBlessItem:
        case kBundleSoulItem:
            out.text = look.item(index == kBundleBlessItem ? kBlessItem : kSoulItem);
            out.emphasis = 1;
            return true;
        case 460:
            // Levels 0, 1 and 2 take texts 100, 101 and 104; level 3 is past the end and falls
            // back to the item's own name.
            return byLevel({{100, "Zen", true}, {101, "Coracao", true}, {104, "Cupom do Chaos event", true}});
        case 431: {
            // The same words the fruit's question and its result name.
            static constexpr TextLabel kWords[] = {{168, "Energia", true},
                                                   {169, "Vitalidade", true},
                                                   {167, "Agilidade", true},
                                                   {166, "For\xC3\xA7" "a", true}};
            // In the last word above, the literal is split after \xA7 because a hex escape takes
            // in every hex digit that follows, and "a" is one.
            if (level < 0 || level > 3) return false;
            out.text = text(kWords[level].number, kWords[level].fallback) + " " + look.item(index);
            return true;
        }
        case 447:
            if (level != 0 && level != 1) return false;
            out.text = (level == 0 ? text(1187, "Zari Reduv") : text(1214, "Rera Dediv")) + " " + look.item(index);
            return true;
        case 465: case 466: case 467:
            out.text = look.item(index) + levelSuffix(level);
            out.emphasis = 1;
            return true;
        case 395:
            // The level selects the skill, counted from 30: level 2 asks for the name of skill 32.
            out.text = look.skill(level + 30) + " " + text(102, "Pedra");
            return true;
        case 426: {
            static constexpr std::array<int, 6> kShapes{2, 7, 14, 8, 9, 41};
            if (level < 0 || size_t(level) >= kShapes.size()) return false;
            // The level picks the monster whose name leads the label: level 2 looks up monster 14.
            out.text = look.monster(kShapes[size_t(level)]) + " " + text(103, "Anel de transformação");
            return true;
        }
        case 469:
            if (level != 3) return false;
            out.text = text(1290, "Marca do Lorde");
            return true;
        case 455: return byLevel({{1413, "Poção de bless", true}, {1414, "Poção de soul", true}});
        case 423: return byLevel({{1460, "Arqueiro", true}, {1461, "Lanceiro", true}});
        case 427: return byLevel({{1416, "Pergaminho do guardião", true}, {1462, "Colocar Pedra da Vida", true}});
        default: return false;
    }
}

// The first match wins, so the order is the ranking. A +7 item with luck is gold because the level
// test comes before the luck test, while a +3 item with luck is blue and not orange.
uint32_t ordinaryColour(const Item& item, int32_t level, bool hasOption) {
    const int32_t index = item.index;
    if (index == 170 || index == 19 || index == 146) return kLabelMagenta;
    if ((item.excellent & kExcellentBits) != 0 && !(index >= 387 && index <= 390) && index != kLaterWingsItem)
        return kLabelExcellent;
    if (index == 409 || index == 476 || index == 477) return kItemNameGold;
    if (level >= 7) return kItemNameGold;
    if (item.skill != 0 || item.luck != 0 || hasOption) return kLabelBlue;
    if (level >= 5) return kLabelBlue;
    if (level >= 3) return kLabelOrange;
    if (level >= 1) return kLabelLightGrey;
    return kLabelGrey;
}

}  // namespace

Label itemLabel(const Item& item, bool zen, int64_t amount, const Names& names) {
    const Lookups look{names};
    const int32_t index = zen ? kItemMoney : item.index;
    const int32_t level = zen ? 0 : item.level;
    // The mark lifts a skill-flagged item out of the low box levels: level 1 becomes 17 and misses
    // the tests for 1.
    const int32_t marked = item.skill != 0 && !zen ? level + kSkillLevelMark : level;
    Label label;
    label.color = kItemNameGold;

    if (zen || index == kItemMoney) {
        // Dropped zen shows the amount passed in; a money item that is not flagged as zen shows
        // its level as the number.
        label.text = look.item(index) + " " + std::to_string(zen ? amount : int64_t{level});
        return label;
    }
    if (index < 512) {
        // Three boxes at levels 0 to 2 look like three ordinary items.
        if (index == kLookAlikeBox && marked >= 0 && marked <= 2) {
            // A copy with the borrowed index and level 0 goes through the whole labelling again,
            // so mark 1 is named as item 19. Luck, option and excellent flags stay on the copy.
            // The recursion ends after one step, as none of the three indices is the box itself.
            static constexpr std::array<int32_t, 3> kLooks{170, 19, 146};
            Item shown = item;
            shown.index = kLooks[size_t(marked)];
            shown.level = 0;
            return itemLabel(shown, false, amount, names);
        }
        if (boxLabel(index, level, marked, look, label)) return label;
    }
    if (namedLabel(index, level, look, label)) return label;

    const bool hasOption = item.option != 0 || (item.excellent & kExcellentOptionBit) != 0;
    const std::string setName = names.setName ? names.setName(item) : std::string();
    // The set name is joined to the item name with no space added between them.
    label.text = setName + look.item(index) + levelSuffix(level);
    if (item.skill != 0) {
        label.text += look.text(176, "+Skill");
        if (index == kKnightSkillItem) label.text += " +" + look.text(179, "Skill especial para Cavaleiro");
    }
    if (hasOption) label.text += look.text(177, "+Opcao");
    if (item.luck != 0) label.text += look.text(178, "+Luck");
    label.color = ordinaryColour(item, level, hasOption);
    // With a set name lookup, a non-empty name decides; the item's own set field counts only when
    // there is no lookup. This runs after ordinaryColour because set colours replace whatever that
    // chose.
    const bool setItem = names.setName ? !setName.empty() : item.set != 0;
    if (setItem) {
        label.color = kSetLabelGreen;
        label.outline = kSetLabelOutline;
        label.emphasis = 1;
    }
    return label;
}

}  // namespace pointer

// Both ends of the map range are included, and the one reserved character name still sees labels
// there.
bool hideGroundLabels(int32_t mapNumber, const std::string& characterName) {
    constexpr int32_t kFirstHiddenMap = 18, kLastHiddenMap = 23;
    return mapNumber >= kFirstHiddenMap && mapNumber <= kLastHiddenMap && characterName != kReservedCharacterName;
}

}  // namespace ovira::client
