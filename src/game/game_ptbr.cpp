// The Portuguese text overrides of the pt-br folder and the chat macro file,
// both read once at start-up.
#include <algorithm>

#include "data/disk_file.h"
#include "data/pacote.h"
#include "data/tsv_tables.h"
#include "game/chat_macros.h"
#include "game/game.h"
#include "game/game_tables.h"
#include "plataforma/atomic_file.h"

namespace ovira::client {

namespace {

// A sign is not a digit, so a key such as -3 is handled as a name, and so is an empty key.
bool startsWithDigit(std::string_view key) { return !key.empty() && key.front() >= '0' && key.front() <= '9'; }

}  // namespace

// An override replaces a dialog's answers as a whole. Pairs (5, 1) and (0, 2) give a count of 2,
// next 5 and 0, action 1 and 2, and zeros in the places after them. Numbers outside the table are
// skipped.
void applyPairOverrides(std::vector<data::DialogEntry>& dialogs,
                        const std::map<int32_t, data::ActionPairs>& overrides) {
    for (const auto& [number, pairs] : overrides) {
        if (number < 0 || static_cast<size_t>(number) >= dialogs.size()) continue;
        data::DialogEntry& d = dialogs[static_cast<size_t>(number)];
        d.answerCount = static_cast<int32_t>(pairs.size());
        d.next.fill(0);
        d.action.fill(0);
        for (size_t i = 0; i < pairs.size() && i < d.next.size(); ++i) {
            d.next[i] = pairs[i].first;
            d.action[i] = pairs[i].second;
        }
    }
}

void storeDialogActions(Game& game, int32_t dialog, const std::string& text) {
    data::ActionPairs pairs;
    // Text that does not parse leaves an earlier override of the same dialog in place.
    if (data::parseActionPairs(text, pairs)) game.dialogActionOverrides[dialog] = std::move(pairs);
}

// The result counts the entries of text.tsv alone. Lines refused in any of the tables read through
// the helper below are gathered and written once at the end, if a warnings stream was given.
size_t Game::loadPtBr(const std::string& folder, std::FILE* warnings) {
    std::string refusals;
    auto read = [&](const char* file, const data::IdTextSink& take, int32_t maxKey = data::kMaxMapKey) {
        return data::readIdTextTsv(folder + "/" + file, take, maxKey, &refusals);
    };
    auto into = [](std::map<int32_t, std::string>& map) {
        // The returned function keeps a reference to the map, so the map must outlive the read. A
        // later line with the same number replaces the earlier text.
        return [&map](int32_t number, const std::string& text) { map[number] = text; };
    };

    const size_t textCount = read(
        "text.tsv",
        [this](int32_t number, const std::string& text) {
            if (number < 0) return;
            // The table grows to fit: number 10 in a table of 8 makes it 11 long, with 8 and 9
            // left empty.
            if (texts.size() <= static_cast<size_t>(number)) texts.resize(static_cast<size_t>(number) + 1);
            texts[static_cast<size_t>(number)] = text;
        },
        data::kMaxTextNumber);
    read("monsters.tsv", [this](int32_t number, const std::string& text) { monsters[number].name = text; });
    read("quests.tsv", into(questNameOverrides));
    read("dialog_answers.tsv", into(dialogAnswerOverrides));
    read("dialog.tsv", into(dialogTextOverrides));
    read("dialog_acoes.tsv", [this](int32_t number, const std::string& text) { storeDialogActions(*this, number, text); });
    // Must follow the reading of dialog_acoes.tsv, which fills the overrides applied here.
    applyPairOverrides(dialogs, dialogActionOverrides);
    // Names only: the classic table's level and life stay.
    read("monsters_ext.tsv", [this](int32_t number, const std::string& text) { monsters[number].name = text; });
    read("items.tsv", into(itemNameOverrides));
    read("skills.tsv", into(skillNameOverrides));
    read("slide.tsv", into(slideTipOverrides));

    qo::pacote::Arquivo moveFile(folder + "/movereq.tsv");
    if (moveFile.good()) {
        const std::string text = moveFile.str();
        std::vector<data::MoveDest>& dests = moveTable.destinations;
        for (const auto& [key, value] : data::keyTextLines(text)) {
            if (!startsWithDigit(key)) {
                // By the name the destination was read with: every
                // destination of that name, in either table.
                const size_t n = std::min(moveNamesOriginal.size(), dests.size());
                // Comparing with the names first read, not the current ones, keeps lines
                // independent: after a line renaming A to B, a line for B still changes only the
                // destinations that were B at first.
                for (size_t i = 0; i < n; ++i) {
                    if (moveNamesOriginal[i] == key) dests[i].name = std::string(value);
                }
                continue;
            }
            // By position, which only the classic table keeps stable.
            const int64_t position = data::leadingInt(key);
            // The sign is checked before the cast, because a negative position would become a huge
            // unsigned number.
            if (!moveTableFromY14 && position >= 0 && static_cast<uint64_t>(position) < dests.size())
                dests[static_cast<size_t>(position)].name = std::string(value);
        }
    }

    if (warnings && !refusals.empty()) std::fputs(refusals.c_str(), warnings);
    return textCount;
}

// On false the macros in memory are unchanged, whether no path is set or the file cannot be read.
bool Game::loadMacros() {
    if (macroPath.empty()) return false;
    // The player's own file beside the program, never a packaged one.
    std::vector<uint8_t> bytes;
    if (!data::readWholeDiskFile(macroPath, bytes)) return false;
    // The bytes have no closing zero, so the length is passed along with the pointer.
    splitMacroText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), macros);
    return true;
}

// Called whenever the world is left, so an unset path has to be a plain false and not an error.
bool Game::saveChatMacros() {
    if (macroPath.empty()) return false;
    // Through a temporary file and a rename: a crash mid-write keeps the old file.
    return plataforma::writeFileAtomically(macroPath, joinMacroLines(macros));
}

}  // namespace ovira::client
