/*
 * Interprets a typed chat line as a slash command and applies the rules for sending, filtering and
 * cutting chat text. runChatCommand tries the commands in a fixed order against a read-only
 * snapshot of the players, windows and map. A command that matches records what should happen in
 * one shared effects record, which goes back to the caller; no request is sent from here. Some
 * steps end the run and others let the same text go on to the next, so their order matters. The
 * functions after it work on their own: a repeat guard, a forbidden-word check, a word filter and
 * a cut to 60 bytes.
 */
#include "game/chat_commands.h"

#include <cstdlib>

#include "data/text.h"
#include "data/utf8_cut.h"
#include "game/chat_macros.h"
#include "game/game_rules.h"

namespace ovira::client {

namespace {

// A text number and the word used when the lookup has nothing else to offer.
struct CommandWordEntry {
    int number;
    const char* word;
};

// commandWord passes these as fallbacks. They are compared with exact case; the variants accepted
// in any case are given at the calls of is().
constexpr CommandWordEntry kCommandWords[] = {
    {254, "/guild"},          {256, "/party"},         {258, "/exchange"},       {259, "/trade"},
    {260, "/move"},           {753, "/filter"},        {908, "/Duelchallenge"},  {909, "/DuelCancel"},
    {1117, "/Personal store"}, {1118, "/Buy"},          {1136, "/View store on"}, {1137, "/View store off"},
    {1354, "/Alliance"},      {1356, "/Hostilities"},  {1357, "/Suspend hostilities"},
};

// True for the same tile and its eight neighbours: from (10, 10), (11, 11) is in reach and (12,
// 10) is not.
bool withinReach(const ChatPlayer& a, const ChatPlayer& b) {
    return gfx::chebyshevDistance(a.tileX, a.tileY, b.tileX, b.tileY) < 2;
}

// Facings are eight sectors numbered 0 to 7, so a difference of 4 either way is half a turn, such
// as 1 and 5. Positions play no part, so callers that need closeness test withinReach too.
bool facingEachOther(const ChatPlayer& a, const ChatPlayer& b) {
    return std::abs(facingIndex(a.angle) - facingIndex(b.angle)) == 4;
}

bool isCandidate(const ChatPlayer& p) { return p.isPlayer && !p.isHero; }

// Returns null for an index outside the list. The pointer refers into context.players and lasts
// only as long as that list is unchanged.
const ChatPlayer* heroOf(const ChatCommandContext& c) {
    if (c.heroIndex < 0 || c.heroIndex >= static_cast<int32_t>(c.players.size())) return nullptr;
    return &c.players[static_cast<size_t>(c.heroIndex)];
}

// Null means nobody is selected, and most callers then search the player list; a selection that
// exists but does not qualify usually ends the matter instead.
const ChatPlayer* selectedOf(const ChatCommandContext& c) {
    if (c.targetIndex < 0 || c.targetIndex >= static_cast<int32_t>(c.players.size())) return nullptr;
    return &c.players[static_cast<size_t>(c.targetIndex)];
}

// Listed by hand so that the bytes of accented UTF-8 letters are not taken for blanks, whatever
// the locale.
bool isChatBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Serves one text. It keeps references to the context and lookup, so both must outlive it, while
// fx gathers what the steps decide.
class CommandRun {
public:
    CommandRun(const ChatCommandContext& c, const ChatTextLookup& l) : context(c), lookup(l) {}

    const ChatCommandContext& context;
    const ChatTextLookup& lookup;
    ChatCommandEffects fx;

    void line(std::string text, int32_t kind) { fx.lines.push_back({std::move(text), kind}); }
    // Adds the line but leaves fx.handled as it is; callers return true afterwards to end the run.
    void arenaRefusal() { line(commandText(lookup, 1150, "Você não pode estar no Dedez Avovuv"), 1); }
    // The looked-up word must match in exact case, the fixed variant in any case. The whole text
    // is compared, so trailing words make it fail.
    bool is(std::string_view text, int number, std::string_view anyCase) const {
        return text == commandWord(lookup, number) || equalsIgnoringCase(text, anyCase);
    }

    void tradeInvitation(const ChatPlayer& t) {
        if (t.hasShop) {
            // A target with an open shop gets the refusal line. Otherwise, if one of the two shop
            // windows is open or the hero is not in the world, nothing is recorded and no line
            // appears.
            line(commandText(lookup, 493, "Você não pode trocar agora"), 2);
        } else if ((context.openWindows & (kOpenOwnShop | kOpenPlayerShop)) == 0 && context.inWorld) {
            fx.tradeTarget = t.id;
            line(fillName(commandText(lookup, 475, "Você convidou %s para uma troca"), t.name), 1);
        }
    }
    void partyInvitation(const ChatPlayer& t) {
        if (!context.inWorld) return;
        fx.partyTarget = t.id;
        line(fillName(commandText(lookup, 476, "Você convidou %s para entrar no seu grupo"), t.name), 1);
    }

    // Each returns true when the interpretation ends.
    bool trade(const std::string& text);
    bool ownShop(const std::string& text);
    bool viewShop(const std::string& text);
    void shopTitles(const std::string& text);
    bool guild(const std::string& text);
    // Returns 0 for no match, 1 for alliance, 2 for hostility and 3 for ending hostility. Being
    // const, it can also serve runChatCommand as a plain test.
    int allianceCommand(const std::string& text) const;
    bool alliance(const std::string& text);
    bool macro(const std::string& text);
    bool party(const std::string& text);
};

bool CommandRun::trade(const std::string& text) {
    // With the vault open the text is not treated as a trade at all and goes on to the later
    // steps.
    if (context.openWindows & kOpenVault) return false;
    // Takes the text up to the first space, so "/trade now" still matches. Without a space, find
    // gives npos and min brings it down to 256.
    const std::string word = text.substr(0, std::min<size_t>(text.find(' '), 256));
    if (word != commandWord(lookup, 258) && !is(word, 259, "/trade")) return false;
    if (rules::isDedezAvovuvMap(context.map)) {
        arenaRefusal();
        return true;
    }
    fx.handled = true;
    if (context.level <= 5) {
        line(commandText(lookup, 478, "Você só pode trocar depois de atingir o nível 6."), 1);
        return true;
    }
    const ChatPlayer* hero = heroOf(context);
    if (!hero) return true;
    // A selected player decides alone: if unsuitable or too far away, no one else is tried.
    if (const ChatPlayer* t = selectedOf(context)) {
        if (isCandidate(*t) && withinReach(*hero, *t)) tradeInvitation(*t);
        return true;
    }
    for (const ChatPlayer& p : context.players) {
        if (!isCandidate(p) || !withinReach(*hero, p)) continue;
        // Comes before the facing test, so the first nearby player with a shop ends the search
        // even when not facing the hero.
        if (p.hasShop) {
            line(commandText(lookup, 493, "Você não pode trocar agora"), 2);
            return true;
        }
        if (facingEachOther(*hero, p)) {
            tradeInvitation(p);
            return true;
        }
    }
    return true;
}

bool CommandRun::ownShop(const std::string& text) {
    if (!is(text, 1117, "/personalshop")) return false;
    // Each outcome ends the run, but only the level refusal and success set fx.handled.
    switch (personalShopCheck(context.map, (context.openWindows & kOpenPetTrainer) != 0, context.level)) {
        case 1: arenaRefusal(); break;
        case 2: line(commandText(lookup, 1121, "A loja não pôde ser aberta"), 1); break;
        case 3: {
            std::string format = commandText(lookup, 1123, "só pode ser usado acima do nível %d.");
            // This 6 must stay in step with the level test in personalShopCheck.
            format = fillPlaceholders(format, {"6"}, kNumberPlaceholder);
            line(format, 1);
            fx.handled = true;
            break;
        }
        default:
            fx.openShop = true;
            fx.handled = true;
            break;
    }
    return true;
}

bool CommandRun::viewShop(const std::string& text) {
    const std::string buy = commandWord(lookup, 1118);
    // The word may stand anywhere in the text. An empty word has to be ruled out because find
    // would report it at position 0 of any text.
    const bool named = !buy.empty() && text.find(buy) != std::string::npos;
    if (!named && text.find("/purchase") == std::string::npos) return false;
    if (rules::isDedezAvovuvMap(context.map)) {
        arenaRefusal();
        return true;
    }
    if (context.openWindows & (kOpenNpcShop | kOpenPetTrainer | kOpenChaos | kOpenVault | kOpenTrade)) {
        line(commandText(lookup, 1121, "A loja não pôde ser aberta"), 1);
        return true;
    }
    fx.handled = true;
    // Skips leading blanks, the first word and the blanks after it, then takes the next word as
    // the name. In "/purchase  Bob x" at stops at 11 and end at 14, giving "Bob"; with nothing
    // after the command the name is empty.
    size_t at = 0;
    while (at < text.size() && isChatBlank(text[at])) ++at;
    while (at < text.size() && !isChatBlank(text[at])) ++at;
    while (at < text.size() && isChatBlank(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && !isChatBlank(text[end])) ++end;
    const std::string name = text.substr(at, end - at);

    const ChatPlayer* owner = nullptr;
    // Tries a selected player, then the typed name, then someone facing the hero. No distance is
    // tested, and a name that matches nobody does not fall back to the facing search.
    if (const ChatPlayer* t = selectedOf(context); t && isCandidate(*t)) {
        owner = t;
    } else if (!name.empty()) {
        for (const ChatPlayer& p : context.players) {
            if (p.name == name) {
                owner = &p;
                break;
            }
        }
    } else if (const ChatPlayer* hero = heroOf(context)) {
        for (const ChatPlayer& p : context.players) {
            if (isCandidate(p) && facingEachOther(*hero, p)) {
                owner = &p;
                break;
            }
        }
    }
    if (owner) {
        fx.shopViewTarget = owner->id;
        fx.shopViewName = owner->name;
    }
    return true;
}

// Needs an exact match and returns nothing, so the run goes on afterwards and fx.handled stays
// untouched.
void CommandRun::shopTitles(const std::string& text) {
    if (text == commandWord(lookup, 1136)) {
        fx.viewShops = 1;
        line(commandText(lookup, 1138, "Pode ver a janela de loja particular"), 1);
    } else if (text == commandWord(lookup, 1137)) {
        fx.viewShops = 0;
        line(commandText(lookup, 1139, "Não pode ver a janela de loja particular"), 2);
    }
}

bool CommandRun::guild(const std::string& text) {
    if (!is(text, 254, "/guild")) return false;
    fx.handled = true;
    // 0xFF stands for no guild, as the refusals here and in alliance show. If pickTarget finds
    // nobody, the command still counts as handled but gives no line.
    if (context.guildStatus == 0xFF) {
        if (auto t = pickTarget(context)) {
            fx.guildJoinTarget = t->id;
            line(fillName(commandText(lookup, 477, "Você enviou um pedido a %s para entrar na sua guilda"), t->name), 1);
        }
    } else {
        line(commandText(lookup, 255, "Você já está em uma guilda"), 1);
    }
    return true;
}

int CommandRun::allianceCommand(const std::string& text) const {
    if (is(text, 1354, "/union")) return 1;
    if (is(text, 1356, "/rival")) return 2;
    if (is(text, 1357, "/rivaloff")) return 3;
    return 0;
}

bool CommandRun::alliance(const std::string& text) {
    const int s = allianceCommand(text);
    if (s == 0) return false;
    fx.handled = true;
    if (context.guildStatus == 0xFF) {
        line(commandText(lookup, 1355, "Você não pertence a nenhuma guilda"), 1);
    } else if (auto t = pickTarget(context)) {
        static const char* const kRequests[] = {
            "Pedido a %s para formar aliança",
            "Pedido a %s para confirmar hostilidade entre Guildas",
            "Pedido a %s para cancelar a hostilidade entre Guildas",
        };
        // For s of 3 this gives kind 2, mode 2, the gesture and text 1360; for s of 2, kind 2,
        // mode 1, no gesture and text 1359. The texts must keep the order of allianceCommand's
        // numbers.
        fx.relationTarget = t->id;
        fx.relationKind = s == 1 ? 1 : 2;
        fx.relationMode = s == 3 ? 2 : 1;
        fx.relationGesture = s == 3;
        line(fillName(commandText(lookup, 1357 + s, kRequests[s - 1]), t->name), 1);
    }
    return true;
}

bool CommandRun::macro(const std::string& text) {
    // The digit picks the slot and the text is taken from the fourth byte on: "/1 hello" stores
    // "hello" in slot 0.
    const int n = macroSlotOf(text);
    if (n == -1 || equalsIgnoringCase(text, "/party") || equalsIgnoringCase(text, "/pt")) return false;
    // Kept as the file keeps it: at most its bytes, never half a character.
    const std::string macroText =
        text.size() < 4 ? std::string() : std::string(utf8Prefix(std::string_view(text).substr(3), kMacroBytes));
    // A reserved text still ends the run, but no slot is recorded, so a macro cannot consist of
    // just one of those commands.
    if (!isReservedMacroText(lookup, macroText)) {
        fx.handled = true;
        fx.macroSlot = n;
        // Without this text, as in "/1", the slot is reported and fx.macroText keeps its default.
        if (text.size() > 3) fx.macroText = macroText;
    }
    return true;
}

bool CommandRun::party(const std::string& text) {
    if (!is(text, 256, "/party") && !equalsIgnoringCase(text, "/pt")) return false;
    if (rules::isDedezAvovuvMap(context.map)) {
        arenaRefusal();
        return true;
    }
    fx.handled = true;
    const ChatPlayer* hero = heroOf(context);
    // Someone already in a party may invite only as its first member. Testing for a missing hero
    // first keeps hero->name from being read through null.
    if (context.partyCount >= 1 && (!hero || context.partyFirstName != hero->name)) {
        line(commandText(lookup, 257, "Você já está em uma party"), 1);
        return true;
    }
    if (!hero) return true;
    if (const ChatPlayer* t = selectedOf(context)) {
        if (isCandidate(*t) && withinReach(*hero, *t)) partyInvitation(*t);
        return true;
    }
    // Both closeness and facing are required, and the first match in list order gets the
    // invitation.
    for (const ChatPlayer& p : context.players) {
        if (isCandidate(p) && withinReach(*hero, p) && facingEachOther(*hero, p)) {
            partyInvitation(p);
            break;
        }
    }
    return true;
}

}  // namespace

// substr stops at the end of a short text, so the comparison just fails. An empty prefix matches
// everything, which callers must guard against.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Folds A to Z only; bytes of accented letters must be identical.
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

std::string commandText(const ChatTextLookup& lookup, int number, const std::string& fallback) {
    return lookup ? lookup(number, fallback) : fallback;
}

std::string commandWord(const ChatTextLookup& lookup, int number) {
    for (const CommandWordEntry& e : kCommandWords) {
        if (e.number == number) return commandText(lookup, number, e.word);
    }
    // A number outside the table has an empty fallback, so callers may get an empty word.
    return commandText(lookup, number, "");
}

std::string fillName(const std::string& format, const std::string& name) {
    return fillPlaceholders(format, {name}, kTextPlaceholder);
}

// The order decides which refusal is shown: the map outranks the window, and the window outranks
// the level. 0 means the shop may open.
int personalShopCheck(int32_t map, bool petTrainerOpen, int32_t level) {
    if (rules::isDedezAvovuvMap(map)) return 1;
    if (petTrainerOpen) return 2;
    if (level < 6) return 3;
    return 0;
}

// "/1" to "/9" give 0 to 8 and "/0" gives 9. Later characters are not looked at, so "/12" is slot
// 0 as well.
int macroSlotOf(std::string_view text) {
    if (text.size() < 2 || text[0] != '/' || text[1] < '0' || text[1] > '9') return -1;
    return text[1] == '0' ? 9 : text[1] - '1';
}

bool isReservedMacroText(const ChatTextLookup& lookup, const std::string& text) {
    // The looked-up words need exact case, the fixed list below ignores it. Only a whole match is
    // reserved; "/trade now" is not.
    for (int number : {258, 259, 256, 254}) {
        if (text == commandWord(lookup, number)) return true;
    }
    if (text == commandText(lookup, 248, "/war") || text == commandText(lookup, 249, "/Battlesoccer")) return true;
    for (const char* word : {"/trade", "/party", "/pt", "/guild", "/GuildWar", "/BattleSoccer"}) {
        if (equalsIgnoringCase(text, word)) return true;
    }
    return false;
}

// Cuts the angle into steps of about 45 degrees and wraps it: 100 gives 2, 460 gives 10 and then
// 2, and -50 gives -1 and then 7.
int facingIndex(float angle) { return static_cast<int>(angle * 0.0222222f) & 7; }

// Shared by the guild, alliance and duel commands. It returns a copy, and a selected player who
// does not qualify yields nothing rather than starting the search.
std::optional<ChatPlayer> pickTarget(const ChatCommandContext& context) {
    const ChatPlayer* hero = heroOf(context);
    if (!hero) return std::nullopt;
    if (const ChatPlayer* t = selectedOf(context)) {
        if (isCandidate(*t) && withinReach(*hero, *t)) return *t;
        return std::nullopt;
    }
    for (const ChatPlayer& p : context.players) {
        if (isCandidate(p) && withinReach(*hero, p) && facingEachOther(*hero, p)) return p;
    }
    return std::nullopt;
}

ChatCommandEffects runChatCommand(const std::string& text, const ChatCommandContext& context,
                                  const ChatTextLookup& lookup) {
    CommandRun run(context, lookup);
    if (run.trade(text)) return run.fx;
    // Sets the flag without ending the run.
    if (run.is(text, 260, "/move")) run.fx.openTeleport = true;
    if (run.ownShop(text)) return run.fx;
    if (run.viewShop(text)) return run.fx;
    run.shopTitles(text);

    const bool duelStart = run.is(text, 908, "/duelstart");
    const bool duelEnd = run.is(text, 909, "/duelend");
    // The guild, alliance and duel steps do not test the map themselves, so their refusal has to
    // come before them; trade, shop and party make their own test.
    const bool refusedInArena =
        duelStart || duelEnd || run.is(text, 254, "/guild") || run.allianceCommand(text) != 0;
    if (rules::isDedezAvovuvMap(context.map) && refusedInArena) {
        run.arenaRefusal();
        return run.fx;
    }
    if (duelStart) {
        if (context.inDuel) {
            run.line(commandText(lookup, 915, "Você não pode desafiar, pois ele já está em um duelo"), 2);
        } else if (auto t = pickTarget(context)) {
            run.fx.duelTarget = t->id;
            run.fx.duelName = t->name;
        }
    }
    // Asks for an end only while a duel is running, then carries on with the later steps.
    if (duelEnd) run.fx.duelEnd = context.inDuel;
    if (run.guild(text)) return run.fx;
    if (run.alliance(text)) return run.fx;
    if (run.macro(text)) return run.fx;
    const std::string filterWord = commandWord(lookup, 753);
    // A prefix match, because the filter words follow the command. The empty test matters since an
    // empty prefix would turn every text into a filter command.
    if ((!filterWord.empty() && startsWith(text, filterWord)) || startsWith(text, "/filter")) {
        run.fx.filterCommand = true;
        return run.fx;
    }
    run.party(text);
    return run.fx;
}

// ---- sending

bool ChatRepeatGuard::allow(const std::string& text) {
    // Above 50 every text is refused; from 50 down to 1 only a repeat of the last one is; at 0
    // anything passes. A refusal leaves countdown and last alone, so trying again does not
    // lengthen the wait.
    if (countdown > 50) return false;
    if (countdown > 0 && text == last) return false;
    last = text;
    countdown = 70;
    return true;
}

bool containsForbiddenWord(std::string_view text, const std::vector<std::string>& words, bool allowSlash) {
    if (allowSlash && startsWith(text, "/")) return false;
    // Dropping the spaces finds "bad" in "b a d", but also across words, as in "ab ad". Case
    // counts, and a listed word containing a space can never match.
    std::string compact;
    for (char c : text) {
        if (c != ' ') compact += c;
    }
    for (const std::string& word : words) {
        if (!word.empty() && word.size() <= compact.size() && compact.find(word) != std::string::npos) return true;
    }
    return false;
}

int setChatFilter(ChatFilter& filter, std::string_view text) {
    if (text.size() > 255) return 0;
    // Read before the loop changes the slots, so the end can tell a filter just removed from one
    // that was never set.
    const size_t wasSet = filter.words[0].size();
    std::vector<std::string_view> tokens;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    // Token 0 is the command word, so slot n takes token n; slots without a token are emptied.
    for (size_t slot = 1; slot <= 5; ++slot) {
        std::string& word = filter.words[slot - 1];
        if (slot >= tokens.size()) {
            word.clear();
            continue;
        }
        size_t d = tokens[slot].size();
        // The sum includes words still held from before, also in this slot. With one old word of
        // 20 bytes, a new first word of 11 makes 31 and is refused, leaving the filter unchanged.
        for (const std::string& w : filter.words) d += w.size();
        if (d > 30) {
            if (slot == 1) return 0;
            word.clear();
        } else {
            word = std::string(tokens[slot]);
        }
    }
    // 755 reports a filter in force, 756 one that was just emptied, and 0 that there is nothing to
    // report.
    if (!filter.words[0].empty()) return 755;
    return wasSet != 0 ? 756 : 0;
}

bool passesChatFilter(const ChatFilter& filter, std::string_view text) {
    if (filter.words[0].empty()) return true;
    for (const std::string& word : filter.words) {
        // The first empty slot ends the search, so a word behind a gap is not used. One match is
        // enough to pass, and case counts.
        if (word.empty()) break;
        if (text.find(word) != std::string_view::npos) return true;
    }
    return false;
}

std::string cutChatText(std::string_view wire) {
    wire = wire.substr(0, wire.find('\0'));
    // Up to 59 bytes get a closing zero, so 59 become 60. From 60 bytes on, the first 60 are kept
    // with no zero, so a reader must not rely on one.
    if (wire.size() <= 59) {
        std::string out(wire);
        out += '\0';
        return out;
    }
    return std::string(wire.substr(0, 60));
}

}  // namespace ovira::client
