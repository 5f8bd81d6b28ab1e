// The quest window and its button under the character window. In a talk
// the server started it shows the quest's page with its answers, the items
// the quest asks for and the accept button (or the zen the quest costs);
// opened by the player it shows the quest's state and two event pages. The
// window draws the game's dialogue state and hands every press to the game.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/items/item_info.h"
#include "game/items/item_rules.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace {

constexpr float kQuestText = 12.0f;
constexpr float kQuestRow = 18.0f;
constexpr float kDialogueCentre = 100.0f;
constexpr float kDialogueWidth = 156.0f;
constexpr float kAnswerLeft = 460.0f;
constexpr float kAnswerWidth = 180.0f;
constexpr float kButtonX = 505.0f, kButtonY = 395.0f, kButtonSize = 24.0f;
constexpr float kCloseDx = 25.0f;
constexpr float kAcceptDx = 35.0f, kAcceptY = 355.0f, kAcceptW = 120.0f, kAcceptH = 24.0f;
constexpr float kRequirementIconX = 480.0f, kRequirementTextX = 510.0f;
constexpr float kRequirementTop = 235.0f, kRequirementStep = 25.0f;
constexpr int kRequirementEntries = 16;
constexpr uint32_t kQuestWhite = 0xFFFFFFFFu;
constexpr uint32_t kLineColour = 0xFFD2E6FFu;
constexpr uint32_t kHeaderColour = 0xFFF0FF96u;
constexpr uint32_t kNameColour = 0xFFFFDCC8u;
constexpr uint32_t kQuestHighlight = 0xFF67BFDFu;
constexpr uint32_t kMissingColour = 0xFF1E1EFFu;
constexpr uint32_t kAnswerHover = 0xFF0000FFu;
constexpr uint32_t kLabelBackground = 0xFF141414u;
constexpr uint32_t kLabelText = 0xFFE6E6E6u;

// One requirement row the talk shows: an item the quest asks for.
struct RequirementRow {
    Item item;
    int32_t count = 0;
    bool missing = false;
};

// The item entries of the record that concern the hero's class, in entry
// order; only the first sixteen entries are looked at.
std::vector<RequirementRow> requirementRows(const data::QuestDef& record, const quest::Context& context) {
    std::vector<RequirementRow> rows;
    const int32_t cls = context.heroClass & 7;
    const int32_t entries = std::min<int32_t>(record.requirementCount, kRequirementEntries);
    for (int32_t e = 0; e < entries; ++e) {
        const data::QuestRequirement& entry = record.requirements[static_cast<size_t>(e)];
        if (entry.kind != 1 || cls > 4 || entry.classFlags[static_cast<size_t>(cls)] == 0) continue;
        RequirementRow row;
        row.item.index = entry.itemGroup * 32 + entry.itemNumber;
        row.item.level = entry.itemLevel;
        row.count = entry.itemCount;
        row.missing = quest::itemsMissing(context, row.item.index, entry.itemCount, entry.itemLevel) > 0;
        rows.push_back(row);
    }
    return rows;
}

// Replaces the first placeholders ("%" and the character after it) in order.
std::string replacePlaceholders(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

void Ui::questButton(gfx::DrawList& list) {
    if (!worldLife.windows.character) return;
    const int32_t kind = game.session.world.windowKind;
    if (kind >= 1 && kind <= 3) return;
    const float sx = scaleX(), sy = scaleY();
    const bool open = (openWindowMask() & kOpenQuest) != 0;
    list.quad(open ? "ptex:Interface/Quest2.jpg" : "ptex:Interface/Quest1.jpg", kButtonX * sx, kButtonY * sy,
              kButtonSize * sx, kButtonSize * sy, kQuestWhite, 0.0f, 0.0f, 0.75f, 0.75f);
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    if (mx >= kButtonX && mx < kButtonX + kButtonSize && my >= kButtonY && my < kButtonY + kButtonSize) {
        // The window's own word, as the text table gives it, and its key.
        textTip(list, kButtonX, kButtonY - 13.0f, game.text(1140, "Quest") + "(T)");
    }
    addHitRegion(kButtonX * sx, kButtonY * sy, kButtonSize * sx, kButtonSize * sy, [this] {
        if (openWindowMask() & kOpenQuest) {
            closeWindow(kOpenQuest);
        } else {
            toggleWindow(kOpenQuest);
        }
    }, 1);
}

void Ui::questCloseButton(gfx::DrawList& list, float x, const std::string& tip) {
    // It ends the talk (the game sends the close request).
    closeSquare(list, x + kCloseDx, kButtonY, tip, {}, [this] {
        game.playSound(uisound::kClick, nullptr, 1.0f);
        closeWindow(kOpenQuest);
    });
}

// A label centred in a band, on its own background when it has one.
void Ui::questTextButton(gfx::DrawList& list, float x0, float y, float w, const std::string& text, uint32_t colour,
                         uint32_t background) {
    const float sx = scaleX(), sy = scaleY();
    const float width = font.textWidth(text, kQuestText);
    const float left = (x0 + w / 2.0f) * sx - width / 2.0f;
    // The box hugs the text: its margins are pixels, and the line height
    // is measured in pixels already.
    if (background != 0) {
        list.rect(left - 2.0f, y * sy - 1.0f, width + 4.0f,
                  static_cast<float>(font.lineHeightRounded(kQuestText)) + 2.0f, background);
    }
    font.drawText(list, left, y * sy, text, colour, kQuestText, background == 0);
}

// The dialogue, each line at the largest size that fits the column; with the
// answers, those below it and the region that picks one.
void Ui::questDialogText(gfx::DrawList& list, float x, bool answersShown) {
    const quest::Dialog& dialog = game.worldLife.dialog;
    const float sx = scaleX(), sy = scaleY();
    const auto centred = [&](float py, const std::string& s, uint32_t colour, float size) {
        font.drawText(list, (x + kDialogueCentre) * sx - font.textWidth(s, size) / 2.0f, py * sy, s, colour, size,
                      false);
    };
    float y = static_cast<float>(dialog.textTop());
    for (const std::string& line : dialog.lines) {
        centred(y, line, kLineColour, fitTextSize(font, line, kDialogueWidth * sx));
        y += kQuestRow;
    }
    if (!answersShown) return;
    // The answers keep the column of the window at 450, wherever it is.
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const int hovered = dialog.answerAt(static_cast<int32_t>(mx), static_cast<int32_t>(my));
    const float firstAnswer = static_cast<float>(dialog.answersTop());
    for (size_t j = 0; j < dialog.answers.size(); ++j) {
        centred(firstAnswer + kQuestRow * static_cast<float>(j), dialog.answers[j],
                static_cast<int>(j) == hovered ? kAnswerHover : kQuestHighlight, kQuestText);
    }
    if (!dialog.answers.empty()) {
        addHitRegion(kAnswerLeft * sx, firstAnswer * sy, kAnswerWidth * sx,
                     kQuestRow * static_cast<float>(dialog.answers.size()) * sy, [this] {
                         game.dialogClick(static_cast<int32_t>(static_cast<float>(clickX) / scaleX()),
                                          static_cast<int32_t>(static_cast<float>(clickY) / scaleY()));
                     }, 1);
    }
}

void Ui::questWindow(gfx::DrawList& list) {
    const quest::Dialog& dialog = game.worldLife.dialog;
    if (dialog.kind == 0) return;
    const float sx = scaleX(), sy = scaleY();
    const float x = worldLife.windows.character ? 260.0f : 450.0f;
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const auto text = [this](int number, const std::string& fallback) { return game.text(number, fallback); };
    const auto drawAt = [&](float px, float py, const std::string& s, uint32_t colour, float size, bool shadow) {
        font.drawText(list, px * sx, py * sy, s, colour, size, shadow);
    };
    const auto centred = [&](float cx, float py, const std::string& s, uint32_t colour, float size, bool shadow) {
        font.drawText(list, cx * sx - font.textWidth(s, size) / 2.0f, py * sy, s, colour, size, shadow);
    };
    const auto nameLine = [&](int32_t questIndex) {
        font.drawTruncated(list, (x + 22.0f) * sx, 22.0f * sy, game.questName(questIndex), kNameColour, kQuestText,
                           150.0f * sx, true);
    };
    frame640(list, x, "", kQuestWhite, 0, 12.0f);
    const bool talk = dialog.kind == 1;
    const WorldState& world = game.session.world;
    if (talk) {
        const quest::Context context = game.questContext();
        // Once the world model says the third quest is done, classes 3 and
        // 4 are shown the third record, without the quest's name.
        bool third = false;
        const data::QuestDef* record = context.shownRecord(world.thirdQuestDone != 0, third);
        if (record) {
            questTextButton(list, x + 35.0f, 12.0f, 120.0f, game.dialogText(record->third), kHeaderColour, 0);
            if (!third) nameLine(world.currentQuest);
        }
        if (dialog.mode == 1) {
            list.quad("ptex:Interface/Trading_line.jpg", x * sx, 325.0f * sy, 190.0f * sx, 10.0f * sy, kQuestWhite, 0.0f,
                      0.0f, 0.742f, 0.625f);
            bool anyMissing = false;
            if (record) {
                const std::vector<RequirementRow> rows = requirementRows(*record, context);
                for (size_t n = 0; n < rows.size(); ++n) {
                    const RequirementRow& row = rows[n];
                    const float rowY = static_cast<float>(n) * kRequirementStep;
                    drawItemIcon(list, row.item, kRequirementIconX * sx, (kRequirementTop + rowY) * sy, 20.0f * sx,
                                 20.0f * sy, false, kQuestWhite, false);
                    drawAt(kRequirementTextX, kRequirementTop + 5.0f + rowY,
                           game.itemName(row.item) + " x " + std::to_string(row.count),
                           row.missing ? kMissingColour : kQuestHighlight, kQuestText, false);
                    anyMissing = anyMissing || row.missing;
                }
            }
            const bool acceptable = game.questAcceptable();
            const bool pressed = leftButtonHeld && mx >= x + kAcceptDx && mx < x + kAcceptDx + kAcceptW &&
                                 my >= kAcceptY && my < kAcceptY + kAcceptH;
            list.quad("ptex:Interface/Message_box.jpg", (x + kAcceptDx) * sx, kAcceptY * sy, kAcceptW * sx,
                      kAcceptH * sy, anyMissing ? 0xFF4D4D4Du : (pressed ? 0xFF666666u : kQuestWhite), 0.0f, 0.0f, 0.832f,
                      1.0f);
            questTextButton(list, x + kAcceptDx, kAcceptY + 5.0f, kAcceptW, text(699, "Aceitar a miss\xC3\xA3o"),
                       acceptable ? kQuestWhite : 0xFF808080u, 0);
            if (acceptable) {
                addHitRegion((x + kAcceptDx) * sx, kAcceptY * sy, kAcceptW * sx, kAcceptH * sy,
                             [this] { game.questAccept(); }, 1);
            }
        } else if (dialog.mode == 3) {
            list.quad("ptex:Interface/Item_Money.jpg", (x + 50.0f) * sx, 367.7f * sy, 113.0f * sx, 18.0f * sy, kQuestWhite,
                      0.0f, 0.0f, 0.883f, 0.5625f);
            drawAt(x + 20.0f, 370.0f, text(198, "Custo"), 0xFF96DCFFu, kQuestText, false);
            drawAt(x + 60.0f, 370.0f, formatThousands(dialog.zenCost), rules::zenColor(dialog.zenCost), kQuestText,
                   true);
        }
    } else {
        list.quad("ptex:Interface/Trading_line.jpg", x * sx, 250.0f * sy, 190.0f * sx, 10.0f * sy, kQuestWhite, 0.0f, 0.0f,
                  0.742f, 0.625f);
        list.quad("ptex:Interface/Trading_line.jpg", (x + 10.0f) * sx, 260.0f * sy, 170.0f * sx, 5.0f * sy, kQuestWhite,
                  0.039f, 0.0f, 0.664f, 0.313f);
        list.quad("ptex:Interface/Trading_line.jpg", (x + 10.0f) * sx, 380.0f * sy, 170.0f * sx, 6.0f * sy, kQuestWhite,
                  0.039f, 0.0f, 0.664f, 0.313f);
        list.quad("tex:Interface/Item_Back01.jpg", (x + 10.0f) * sx, 260.0f * sy, 1.0f * sx, 125.0f * sy, kQuestWhite, 0.0f,
                  0.0f, 1.0f, 1.0f);
        list.quad("tex:Interface/Item_Back01.jpg", (x + 180.0f) * sx, 260.0f * sy, 1.0f * sx, 125.0f * sy, kQuestWhite,
                  0.0f, 0.0f, 1.0f, 1.0f);
        const int32_t tab = std::clamp(dialog.tab, 0, 2);
        static const char* const kTabNames[] = {"Quest", "Arena", "Castle"};
        for (int i = 0; i < 3; ++i) {
            const bool selected = i == tab;
            const float tabX = x + 20.0f + 51.0f * static_cast<float>(i);
            const float tabY = selected ? 235.0f : 237.0f, tabH = selected ? 16.0f : 14.0f;
            list.quad("ptex:Interface/win_button.tga", tabX * sx, tabY * sy, 49.0f * sx, tabH * sy,
                      i == 0 ? kQuestWhite : 0xFF334DFFu, 0.0f, 0.0f, 0.766f, 1.0f);
            centred(x + 44.5f + 51.0f * static_cast<float>(i), tabY + 1.0f, text(1140 + i, kTabNames[i]),
                    selected ? kQuestHighlight : kQuestWhite, kQuestText, false);
            // Nothing else chooses a tab: each is the player's to press, or
            // the event pages and their entry counts would never show.
            addHitRegion(tabX * sx, tabY * sy, 49.0f * sx, tabH * sy, [this, i] { game.worldLife.dialog.tab = i; }, 1);
        }
        if (tab == 0) {
            // The label reads the tab's own text, which the players' text
            // table words in their language.
            questTextButton(list, x + 35.0f, 12.0f, 120.0f, text(1140, "Quest"), kLabelText, kLabelBackground);
            nameLine(world.highestQuest);
            questDialogText(list, x, false);
            const int32_t stateId = dialog.mode == 1 ? 931 : (dialog.mode == 2 ? 932 : 930);
            const char* fallback = dialog.mode == 1   ? "Quest: Em andamento"
                                   : dialog.mode == 2 ? "Quest: Conclu\xC3\xAD" "da"
                                                      : "Quest: N\xC3\xA3o conclu\xC3\xAD" "da";
            centred(x + 95.0f, 305.0f, text(stateId, fallback), kQuestHighlight, kQuestText, false);
        } else if (tab == 1) {
            questTextButton(list, x + 35.0f, 12.0f, 120.0f, text(1145, "Vadar Uzarid"), kLabelText, kLabelBackground);
        } else {
            const std::string header = text(1146, "Didav Erozuv");
            questTextButton(list, x + 35.0f, 12.0f, 120.0f, header, kLabelText, kLabelBackground);
            centred(x + 95.0f, 80.0f,
                    replacePlaceholders(text(869, "%d %s %s Plano"), {"3", header, text(1140, "Quest")}), kQuestHighlight,
                    kQuestText, false);
            centred(x + 85.0f, 100.0f, text(877, ""), kLineColour, kQuestText, false);
            centred(x + 105.0f, 120.0f, text(878, ""), kLineColour, kQuestText, false);
            centred(x + 95.0f, 305.0f,
                    tableText(868, "Voc\xC3\xAA pode entrar %d vezes", {world.eventBytes[static_cast<size_t>(tab & 3)]}),
                    kQuestHighlight,
                    kQuestText, false);
        }
    }

    // Text 927 names its key with "%s", as the command window's close does.
    questCloseButton(list, x, talk ? text(1002, "Fechar") : substituteStrings(text(927, "Fechar (%s)"), {"D"}));

    if (talk) questDialogText(list, x, true);
}

}  // namespace ovira::client
