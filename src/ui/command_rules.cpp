/*
 * Decides what the command window offers for the player under the pointer, where its rows and
 * buttons lie, and what a chosen command asks for. Control runs one way: commandAvailability turns
 * the snapshot into one byte per command plus a reach byte, commandRefusalText turns one such byte
 * into a hint, and buildCommandEffects computes the same bytes again as its gate before it fills a
 * CommandEffects record. No state is kept between calls, so a result holds just for the snapshot
 * it was given. Several commands check the context once more after the gate, by their own
 * conditions.
 */
#include "ui/command_rules.h"

#include <cstdlib>

#include "game/chat_commands.h"
#include "game/social/guild.h"
#include "game/window_mask.h"

namespace ovira::client {

namespace {

// Compared with "less than", so level 6 itself may trade and level 5 may not.
constexpr int32_t kTradeLevel = 6;
// Tiles on both axes within which a command reaches its target.
constexpr int32_t kCommandReach = 3;

// Indexed by command number minus one, so the order must follow the kCommand numbers of the
// header: kCommandParty is 3 and takes kLabels[2], which is 944.
constexpr int kLabels[kCommandCount] = {943, 1124, 944, 945, 946, 1352, 1321, 1322, 947, 948, 949};

// Compares whole names exactly, case included; an empty party gives false.
bool inParty(const CommandContext& context, const std::string& name) {
    for (const PartyMember& member : context.party) {
        if (member.name == name) return true;
    }
    return false;
}

}  // namespace

int commandLabelText(int command) { return command >= 1 && command <= kCommandCount ? kLabels[command - 1] : 0; }

// Rows count from 1, so row 1 starts 53 + 28 = 81 units below the window's top. Row 11 starts at
// 361 and ends at 386, just above the close button at 395.
CommandRect commandRowRect(int row, float windowX, float windowY) {
    return {windowX + 45.0f, windowY + 53.0f + 28.0f * static_cast<float>(row), 100.0f, 25.0f};
}

CommandRect commandCloseRect(float windowX, float windowY) { return {windowX + 25.0f, windowY + 395.0f, 24.0f, 24.0f}; }

// Left and top edges belong to the button, right and bottom ones do not.
bool overCommandClose(float x, float y, float windowX, float windowY) {
    const CommandRect r = commandCloseRect(windowX, windowY);
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

bool overCommandButton(float x, float y) { return x >= 6.0f && x < 59.0f && y >= 435.0f && y < 454.0f; }

// Leaves a gap of 8 units between rows that belongs to none. With the window at y 0, row 1 answers
// for y between 81 and 101 and row 2 between 109 and 129; y 105 gives 0.
int commandRowAt(float x, float y, float windowX, float windowY) {
    if (!(x > windowX + 45.0f && x < windowX + 153.0f)) return 0;
    for (int row = 1; row <= kCommandCount; ++row) {
        const float top = windowY + 53.0f + 28.0f * static_cast<float>(row);
        if (y > top && y < top + 20.0f) return row;
    }
    return 0;
}

// Starts with every command offered and then narrows, so commands not named below (trade, shop,
// whisper, friend, duel) stay offered here. The bytes are worked out for all commands at once; the
// command argument matters just by its sign. With the hero on tile (10, 10), a target on (12, 8)
// is in reach and one on (13, 10) is not.
CommandAvailability commandAvailability(int command, const CommandContext& context) {
    CommandAvailability bytes;
    bytes.fill(kCommandOffered);
    // The fill has just set this byte to 1 too, so it must be cleared before the early return
    // below, or a missing target would count as in reach.
    bytes[kCommandReachByte] = 0;
    // Only a live player is a command's target: a monster, an NPC or a
    // fallen player under the pointer is nobody, whose refusals the window
    // has no reason to tell.
    if (!context.hasLiveTarget()) return bytes;
    const CommandPlayer& hero = context.hero;
    const CommandPlayer& target = context.target;
    // The reach is the target's own, chosen command or not: the window
    // names a near player in white before a command is picked.
    bytes[kCommandReachByte] =
        std::abs(target.tileX - hero.tileX) < kCommandReach && std::abs(target.tileY - hero.tileY) < kCommandReach ? 1
                                                                                                                   : 0;
    // A negative number means no command is chosen: the reach is already known, and no refusal is
    // worked out.
    if (command < 0) return bytes;
    // Party and follow are opposites: a member can be followed but not invited, and anyone else
    // invited but not followed.
    const bool member = inParty(context, target.name);
    bytes[kCommandParty] = member ? kCommandNotNow : kCommandOffered;
    bytes[kCommandFollow] = member ? kCommandOffered : kCommandNotNow;

    const bool targetMaster = target.guildIndex >= 0 && target.guildStatus == kGuildMaster;
    // The hero's own guild is tested first, so a hero in a guild gets kCommandNotNow even when the
    // target is no master either.
    if (hero.guildIndex >= 0)
        bytes[kCommandGuildJoin] = kCommandNotNow;
    else if (!targetMaster)
        bytes[kCommandGuildJoin] = kCommandTargetNotMaster;

    const bool heroMaster = hero.guildStatus == kGuildMaster;
    // The hero's rank outranks the target's: if neither is a master, the state is
    // kCommandHeroNotMaster and the hint speaks of the hero.
    if (!heroMaster) {
        bytes[kCommandAlliance] = kCommandHeroNotMaster;
    } else if (target.guildStatus == kGuildMaster) {
        bytes[kCommandAlliance] = context.noAlliance ? kCommandOffered : kCommandNotNow;
    } else {
        bytes[kCommandAlliance] = kCommandTargetNotMaster;
    }
    for (const int command : {kCommandHostility, kCommandEndHostility}) {
        bytes[command] = !heroMaster                          ? kCommandHeroNotMaster
                         : target.guildStatus == kGuildMaster ? kCommandOffered
                                                              : kCommandTargetNotMaster;
    }
    return bytes;
}

// The two master states have one text for all commands, while kCommandNotNow needs the command to
// pick its text: alliance gives 1313, follow 937. An offered command falls to the default and
// gives 0.
int commandRefusalText(int command, uint8_t state) {
    if (command < 0) return 0;
    switch (state) {
        case kCommandTargetNotMaster: return 507;
        case kCommandHeroNotMaster: return 1320;
        case kCommandNotNow:
            switch (command) {
                case kCommandParty: return 257;
                case kCommandGuildJoin: return 255;
                case kCommandAlliance: return 1313;
                case kCommandFollow: return 937;
                default: return 0;
            }
        default: return 0;
    }
}

CommandEffects buildCommandEffects(int command, const CommandContext& context, const CommandTextLookup& lookup) {
    CommandEffects fx;
    const CommandAvailability bytes = commandAvailability(command, context);
    if (bytes[kCommandReachByte] == 0) return fx;
    fx.handled = true;
    // Read as signed bytes, 254 and 255 become -2 and -1, so one test for <= 0 stops all three
    // refusal states and lets kCommandOffered through. The command range is checked first because
    // it guards the index. A command stopped here still counts as handled, but carries no line and
    // no request.
    if (command < 1 || command > kCommandCount || static_cast<int8_t>(bytes[static_cast<size_t>(command)]) <= 0)
        return fx;

    const CommandPlayer& target = context.target;
    const auto line = [&](int number, const char* fallback, int32_t kind) {
        fx.lines.push_back({fillName(commandText(lookup, number, fallback), target.name), kind});
    };
    const auto refuse = [&](int number, const char* fallback, int32_t kind) {
        line(number, fallback, kind);
        fx.refused = true;
    };
    // A request that only goes out in the world, with its line.
    const auto ask = [&](int32_t& request, int number, const char* fallback) {
        // Outside the world neither the request nor its line is set, so the player is not told of
        // an invitation that did not go out.
        if (!context.inWorld) return;
        request = target.id;
        line(number, fallback, 1);
    };
    // Kind 1 is the alliance and 2 the hostility; mode 1 asks for it and 2 ends it.
    const auto relation = [&](uint8_t kind, uint8_t mode, int number, const char* fallback) {
        fx.relationTarget = target.id;
        fx.relationKind = kind;
        fx.relationMode = mode;
        line(number, fallback, 1);
    };
    switch (command) {
        case kCommandTrade:
            // Asked or refused, the trade command is done with the window.
            fx.closesWindow = true;
            // The first failing check wins: at level 5 a busy target still gives the level text.
            // With a shop window open, or outside the world, there is neither a request nor a
            // line, yet the window closes.
            if (context.level < kTradeLevel) {
                refuse(478, "Voc\xC3\xAA s\xC3\xB3 pode trocar depois de atingir o n\xC3\xADvel 6.", 1);
            } else if (target.busy) {
                refuse(493, "Voc\xC3\xAA n\xC3\xA3o pode trocar agora", 2);
            } else if ((context.openWindows & (kOpenOwnShop | kOpenPlayerShop)) == 0 && context.inWorld) {
                fx.tradeTarget = target.id;
                line(475, "Voc\xC3\xAA convidou %s para uma troca", 1);
            }
            break;
        case kCommandShop:
            fx.shopViewTarget = target.id;
            fx.shopViewName = target.name;
            fx.closesWindow = true;
            break;
        case kCommandParty:
            // A hero without a party, or first in its list, may invite; any other member is
            // refused.
            if (!context.party.empty() && context.party.front().name != context.hero.name) {
                refuse(257, "Voc\xC3\xAA j\xC3\xA1 est\xC3\xA1 em uma party", 1);
            } else {
                ask(fx.partyTarget, 476, "Voc\xC3\xAA convidou %s para entrar no seu grupo");
            }
            break;
        case kCommandWhisper:
            fx.whisper = true;
            fx.whisperName = target.name;
            break;
        case kCommandGuildJoin:
            if (context.hero.guildStatus != kNoGuild) {
                refuse(255, "Voc\xC3\xAA j\xC3\xA1 est\xC3\xA1 em uma guild", 1);
            } else {
                ask(fx.guildJoinTarget, 477, "Voc\xC3\xAA enviou um pedido a %s para entrar na sua guilda");
            }
            break;
        case kCommandAlliance:
            if (target.guildStatus == kGuildMaster) {
                relation(1, 1, 1358,
                         "Pedido a %s para formar alian\xC3\xA7"
                         "a");
            } else if (target.guildStatus == kNoGuild) {
                refuse(1385, "Isto n\xC3\xA3o pertence a guilda", 1);
            } else {
                refuse(507, "Este jogador n\xC3\xA3o \xC3\xA9 o Mestre da Guilda", 1);
            }
            break;
        case kCommandHostility: relation(2, 1, 1359, "Pedido a %s para confirmar hostilidade entre Guildas"); break;
        case kCommandEndHostility:
            relation(2, 2, 1360, "Pedido a %s para cancelar a hostilidade entre Guildas");
            fx.relationGesture = true;
            break;
        case kCommandFriend:
            if (context.friendListRequested) {
                fx.addFriend = true;
                fx.friendName = target.name;
            }
            break;
        case kCommandFollow: fx.followTarget = target.id; break;
        case kCommandDuel:
            // In a duel, the same command aimed at the partner ends it, matched by name; aimed at
            // someone else it is refused.
            if (!context.inDuel) {
                fx.duelTarget = target.id;
                fx.duelName = target.name;
            } else if (target.name == context.duelPartner) {
                fx.duelEnd = true;
            } else {
                refuse(915, "Voc\xC3\xAA n\xC3\xA3o pode desafiar, pois ele j\xC3\xA1 est\xC3\xA1 em um duelo", 2);
            }
            break;
        default: break;
    }
    return fx;
}

}  // namespace ovira::client
