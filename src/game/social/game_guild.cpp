// The game's guild and alliance: the server's guild frames, the questions
// they and the guild window's buttons queue, and the requests the answers
// send.
#include <algorithm>
#include <utility>

#include "game/chat_commands.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/siege_world.h"
#include "net/guild_lists.h"
#include "net/pacote.h"
#include "net/requests.h"

namespace ovira::client {
namespace {

// Members are named, not numbered, in what the master asks of them: a
// question or pick whose member has left the list since names nobody.
bool listsMember(const std::vector<GuildMember>& members, const std::string& name) {
    // The comparison is exact and an empty list gives false, so the callers below send nothing
    // while no roster is loaded.
    return std::any_of(members.begin(), members.end(), [&](const GuildMember& m) { return m.name == name; });
}

}  // namespace

// Handles one guild frame, where h is the offset of the head byte. Each case checks the length
// before it reads a field, and a frame that is too short is dropped without touching any state.
// Requests from other players end up in g.questions, which guildAction or declineGuildRequest
// later answers.
void Game::guildPacket(int head, const std::vector<uint8_t>& f, size_t h) {
    GuildState& g = worldLife.guild;
    WorldState& w = session.world;
    // The byte at offset k of the frame in its one-byte-length form.
    const auto need = [&](size_t k) { return f.size() >= h - 2 + k; };
    // Offsets count from h - 2, so at(3) is the first byte after the head: f[3] when h is 2, f[4]
    // when h is 3. Nothing is checked here, so need(k + 1) must have passed before at(k); need(4)
    // covers at(3).
    const auto at = [&](size_t k) { return f[h - 2 + k]; };
    // A negative id prints nothing, so the result lookups can be passed in directly.
    const auto say = [&](int32_t id) {
        if (id >= 0) chatLine(text(id, rules::guildMessageFallback(id)), 1);
    };
    // The name of a player by id: the hero's own chosen name, else the name
    // of the actor in view; empty when none.
    const auto nameOf = [&](uint16_t id, bool& known) {
        // The top bit is dropped for the lookup only: 0x8123 finds actor 0x0123, while answers
        // send the id back as it was received.
        const Actor* a = findActor(id & 0x7FFFu);
        known = a != nullptr;
        if (!a) return std::string();
        return a->isHero ? selectedCharacter() : a->name;
    };
    switch (head) {
        case 0x50: {
            if (!need(5)) return;
            const uint16_t sender = readU16be(f.data() + h + 1);
            // Only one question may be open. A request that meets a busy popup or a waiting
            // question is refused at once with answer 0, so its sender still gets a reply.
            if (guildCounters.popupBusy || !g.questions.empty()) {
                session.send(proto::buildGuildJoinAnswer(0, sender));
                return;
            }
            bool known = false;
            const std::string name = nameOf(sender, known);
            // Kind 1 selects the join answer in guildAction. A sender who is not in view still
            // gets a question, with an empty first line, because the answer needs only the id.
            g.questions.push_back({1, {name, text(429, rules::guildMessageFallback(429))}, 4, {sender, 0, 0, {}}});
            return;
        }
        case 0x51:
            if (!need(4)) return;
            say(rules::guildJoinResultText(at(3)));
            // The answer ends whatever box the request left showing.
            queueBox({0, {}, -1});
            return;
        case 0x52: {
            proto::GuildList list;
            // The frame is parsed into a local list, so a failed read keeps the old roster, score
            // and counters.
            if (!proto::readGuildList(f, list)) return;
            g.memberCount = list.count;
            g.score = list.score;
            g.hostileGuild = std::move(list.hostileGuild);
            g.members = std::move(list.members);
            // A new roster also discards the alliance rows. Resetting allianceAsked with them lets
            // allianceListRequest ask again; otherwise the alliance list would stay empty until
            // the window is reopened.
            g.alliance.clear();
            g.opening.allianceAsked = false;
            ++guildCounters.memberLists;
            ++guildCounters.listChanges;
            return;
        }
        case 0x53: {
            if (!need(4)) return;
            const int32_t result = at(3);
            say(rules::guildLeaveResultText(result));
            if (result == 5) guildListRequest();
            const int32_t index = w.heroGuild.guildIndex;
            // Result 4 also blanks the guild's own entry. The entry is emptied and not erased,
            // because guilds are addressed by position and an erase would shift the later ones.
            // The range check covers a hero whose guildIndex is still -1.
            if (result == 4) {
                if (index >= 0 && static_cast<size_t>(index) < w.guilds.size()) {
                    GuildEntry& entry = w.guilds[static_cast<size_t>(index)];
                    entry.number = -1;
                    entry.allianceName.clear();
                    entry.name.clear();
                }
                w.heroGuild.guildIndex = -1;
            }
            // Results 1 and 4 both end the hero's membership. The status must be reset before
            // siege::syncOwnGuild receives the world below, and the hero's actor holds its own
            // copy of the rank, which has to follow.
            if (result == 1 || result == 4) {
                w.heroGuild.status = kNoGuild;
                w.heroGuild.second = w.heroGuild.third = 0;
                if (Actor* hero = heroActor()) hero->guildRank = kNoGuild;
                g.memberCount = -1;
                ++guildCounters.left;
                // A commander who left is no commander at the castle.
                siege::syncOwnGuild(w);
            }
            return;
        }
        case 0x54: ++guildCounters.masterQuestions; return;
        case 0x56:
            if (!need(4)) return;
            if (at(3) == 1) ++guildCounters.created;
            else say(rules::guildCreateResultText(at(3)));
            return;
        case 0xE1: {
            if (!need(5)) return;
            // The text depends on both bytes together, and a pair without a text gets the fixed
            // line instead of silence.
            const int32_t id = rules::guildAssignResultText(at(3), at(4));
            if (id < 0) chatLine("Nomeação de guilda inválida", 1);
            else say(id);
            return;
        }
        case 0xE5: {
            if (!need(7)) return;
            // The sender follows the relation and request bytes, at h + 3 and h + 4, which is why
            // need(7) is required. All three values are kept because the answer has to repeat
            // them.
            GuildQuestion q{2, {}, 4, {readU16be(f.data() + h + 3), at(3), at(4), {}}};
            if (guildCounters.popupBusy || !g.questions.empty()) {
                declineGuildRequest(q);
                return;
            }
            const std::vector<int32_t> ids = rules::guildRelationRequestTexts(q.asked.relation, q.asked.request);
            bool known = false;
            const std::string name = nameOf(q.asked.sender, known);
            // The lines are built around the sender's name, so a sender out of view, or a pair
            // with no texts, raises no question.
            if (ids.empty() || !known) return;
            for (size_t i = 0; i < ids.size(); ++i) {
                const std::string line = text(ids[i], rules::guildMessageFallback(ids[i]));
                // Just the first two lines have the name filled in; later ones are shown as they
                // stand.
                q.lines.push_back(i < 2 ? fillName(line, name) : line);
            }
            g.questions.push_back(std::move(q));
            return;
        }
        case 0xE6: {
            if (!need(8)) return;
            const int32_t relation = at(3), request = at(4), result = at(5);
            const uint16_t target = readU16be(f.data() + h + 4);
            const int32_t id = rules::guildRelationResultText(relation, request, result);
            if (id < 0) chatLine("Resultado de relação de guilda inválido", 1);
            else say(id);
            const int32_t index = w.heroGuild.guildIndex;
            // Relation 1 with request 2 is the pair allianceLeave sends with the hero's own id as
            // target. The alliance name is cleared only when the result for that very request is
            // 1; results for other targets or pairs only print their text.
            if (target == w.heroId && result == 1 && relation == 1 && request == 2 && index >= 0 &&
                static_cast<size_t>(index) < w.guilds.size())
                w.guilds[static_cast<size_t>(index)].allianceName.clear();
            return;
        }
        case 0xE9:
            // Setting allianceAsked here means that a list which arrived by itself also stops
            // allianceListRequest from sending another request.
            if (proto::readUnionList(f, g.alliance)) {
                g.opening.allianceAsked = true;
                ++guildCounters.listChanges;
            }
            // Rows are dropped from the front, so the last kAllianceEntriesKept remain: two rows
            // too many lose the first two.
            if (g.alliance.size() > kAllianceEntriesKept)
                g.alliance.erase(g.alliance.begin(), g.alliance.end() - kAllianceEntriesKept);
            return;
        case 0xEB:
            if (!need(5) || at(3) != 1) return;
            if (at(4) == 1) {
                // The size has to be tested before the clear below, after which it would be 0.
                // Three or more rows set allianceListAt half a second ahead of stepClock; with two
                // or fewer it is left alone.
                if (g.alliance.size() > 2) worldLife.allianceListAt = stepClock + 0.5;
                g.alliance.clear();
                g.opening.allianceAsked = false;
                ++guildCounters.listChanges;
            } else if (at(4) == 0) {
                say(1328);
            }
            return;
        default: return;
    }
}

// Turns the answer to a question into its request, chosen by the kind given when the question was
// queued. Kind 5 is a notice with nothing to send and falls to the default. The queue itself is
// not touched here.
void Game::guildAction(const GuildQuestion& question, bool yes, bool no) {
    const GuildAsked& asked = question.asked;
    switch (question.kind) {
        // Anything but yes counts as a refusal here, even when neither flag is set, whereas kind 2
        // sends nothing in that case.
        case 1: session.send(proto::buildGuildJoinAnswer(yes ? 1 : 0, asked.sender)); return;
        case 2:
            if (yes || no)
                session.send(proto::buildGuildRelationAnswer(asked.relation, asked.request, yes ? 1 : 0, asked.sender));
            return;
        case 3:
        case 4:
            // Yes does not remove anybody yet. It opens the private ID box, and guildKickAnswer
            // sends the removal.
            if (yes) guildPrivateIdBox(asked.name);
            return;
        case 6:
            // The roster may have been replaced while the question was open, so the name is looked
            // up again before anything is sent.
            if (!yes || !listsMember(worldLife.guild.members, asked.name)) return;
            // Removing a rank is an assignment with 3 and status 0, where guildAssignRank sends 1
            // or 2. The roster is requested right after it so that the list can catch up with the
            // change.
            session.send(proto::buildGuildStatusAssign(3, 0, asked.name));
            guildListRequest();
            return;
        case 7:
            if (yes) session.send(proto::buildUnionRemove(asked.name));
            return;
        default: return;
    }
}

// Kinds 1 and 2 come from another player who waits for an answer, so they are refused explicitly.
// The other kinds start with the hero's own buttons and can be dropped without a frame.
void Game::declineGuildRequest(const GuildQuestion& question) {
    const GuildAsked& asked = question.asked;
    if (question.kind == 1) session.send(proto::buildGuildJoinAnswer(0, asked.sender));
    if (question.kind == 2) session.send(proto::buildGuildRelationAnswer(asked.relation, asked.request, 0, asked.sender));
}

// The member's name travels with the box, so the answer does not depend on which row is selected
// by then. An empty name is allowed here; guildKickAnswer sends nothing for it.
void Game::guildPrivateIdBox(const std::string& member) {
    queueBox({kBoxGuildPrivateId,
              {text(427, rules::guildMessageFallback(427)), text(428, rules::guildMessageFallback(428))},
              -1,
              member});
}

// Queues the first of two steps: this question, then the private ID box. It returns true only if a
// question was queued. The name is stored instead of the index, since a new roster may reorder the
// rows before the answer.
bool Game::guildKickAsk(int32_t index) {
    GuildState& g = worldLife.guild;
    if (index < 0 || static_cast<size_t>(index) >= g.members.size()) return false;
    const GuildMember& m = g.members[static_cast<size_t>(index)];
    // The master's row cannot be removed this way; dissolving goes through guildDisbandAsk.
    if (m.status == kGuildMaster) return false;
    g.questions.push_back({4,
                           {fillName(text(1367, rules::guildMessageFallback(1367)), m.name),
                            text(1369, rules::guildMessageFallback(1369))},
                           4,
                           {0, 0, 0, m.name}});
    return true;
}

bool Game::guildRankRemoveAsk(int32_t index) {
    GuildState& g = worldLife.guild;
    if (session.world.heroGuild.status != kGuildMaster) return false;
    if (index < 0 || static_cast<size_t>(index) >= g.members.size()) return false;
    const GuildMember& m = g.members[static_cast<size_t>(index)];
    // Only assistants and commanders have a rank that can be taken away; plain members and the
    // master are turned down.
    if (m.status != kGuildAssistant && m.status != kGuildCommander) return false;
    g.questions.push_back({6,
                           {fillName(text(1367, rules::guildMessageFallback(1367)), m.name),
                            text(1368, rules::guildMessageFallback(1368))},
                           4,
                           {0, 0, 0, m.name.substr(0, 10)}});
    return true;
}

bool Game::allianceKickAsk(int32_t index) {
    GuildState& g = worldLife.guild;
    const WorldState& w = session.world;
    const int32_t own = w.heroGuild.guildIndex;
    // The own index is checked before it is used, because it is -1 while the hero has no guild.
    if (w.heroGuild.status != kGuildMaster || own < 0 || static_cast<size_t>(own) >= w.guilds.size()) return false;
    const GuildEntry& mine = w.guilds[static_cast<size_t>(own)];
    if (mine.allianceName.empty()) return false;
    if (index < 0 || static_cast<size_t>(index) >= g.alliance.size()) return false;
    const std::string& name = g.alliance[static_cast<size_t>(index)].name;
    // The hero's own guild is not removed from here; leaving is handled by allianceLeave.
    if (name == mine.name) return false;
    // The question shows the full name, but the request carries at most its first 8 characters.
    g.questions.push_back(
        {7, {fillName(text(1423, ""), name), text(1369, rules::guildMessageFallback(1369))}, 4, {0, 0, 0, name.substr(0, 8)}});
    return true;
}

// Must succeed before guildAssignRank: it stores the name and current rank which that method
// sends. A rejected row leaves the earlier pick in place.
bool Game::guildPickMember(int32_t index) {
    GuildState& g = worldLife.guild;
    if (session.world.heroGuild.status != kGuildMaster) return false;
    if (index < 0 || static_cast<size_t>(index) >= g.members.size()) return false;
    const GuildMember& m = g.members[static_cast<size_t>(index)];
    if (m.status == kGuildMaster) return false;
    g.pickedRank = m.status;
    g.pickedName = m.name.substr(0, 10);
    return true;
}

void Game::guildAssignRank(uint8_t status) {
    const GuildState& g = worldLife.guild;
    if (!listsMember(g.members, g.pickedName)) return;
    // The first value depends on the rank held when the member was picked: 0 gives 1, a first
    // appointment, and any other rank gives 2, a change of rank.
    session.send(proto::buildGuildStatusAssign(g.pickedRank == 0 ? 1 : 2, status, g.pickedName));
    guildListRequest();
}

// A master is asked whether to dissolve the guild, unless it leads an alliance, which gives only a
// notice. Any other member goes straight to the private ID box with their own name, so leaving
// uses the same removal request as a kick.
void Game::guildDisbandAsk() {
    GuildState& g = worldLife.guild;
    const WorldState& w = session.world;
    const uint8_t rank = w.heroGuild.status;
    if (rank == kNoGuild) return;
    if (rank == kGuildMaster) {
        const int32_t own = w.heroGuild.guildIndex;
        // A guild leads when the alliance bears its name. The check for an empty name is needed
        // because a blank entry has two empty names, which would compare equal.
        const bool leads = own >= 0 && static_cast<size_t>(own) < w.guilds.size() &&
                           w.guilds[static_cast<size_t>(own)].allianceName == w.guilds[static_cast<size_t>(own)].name &&
                           !w.guilds[static_cast<size_t>(own)].name.empty();
        if (leads) {
            g.questions.push_back({5, {text(1270, rules::guildMessageFallback(1270))}, 1, {}});
            return;
        }
        // Dissolving removes the first row, the master's.
        g.questions.push_back({3,
                               {text(1363, rules::guildMessageFallback(1363)), text(1364, rules::guildMessageFallback(1364)),
                                text(1365, rules::guildMessageFallback(1365)), text(1366, rules::guildMessageFallback(1366))},
                               4,
                               {0, 0, 0, g.members.empty() ? std::string() : g.members.front().name}});
        return;
    }
    // If the hero is not in the roster the box gets an empty name, and its answer then sends
    // nothing.
    const auto own = std::find_if(g.members.begin(), g.members.end(),
                                  [&](const GuildMember& m) { return m.name == selectedCharacter(); });
    guildPrivateIdBox(own == g.members.end() ? std::string() : own->name);
}

void Game::allianceLeave() {
    const WorldState& w = session.world;
    const int32_t own = w.heroGuild.guildIndex;
    if (w.heroGuild.status != kGuildMaster || own < 0 || static_cast<size_t>(own) >= w.guilds.size()) return;
    const GuildEntry& mine = w.guilds[static_cast<size_t>(own)];
    if (mine.allianceName.empty()) return;
    // The leading guild cannot leave its own alliance, so it gets a kind 5 notice and no request.
    if (mine.allianceName == mine.name) {
        worldLife.guild.questions.push_back({5, {text(1271, rules::guildMessageFallback(1271))}, 1, {}});
        return;
    }
    // The hero's own id as target marks this as leaving. The alliance name stays set until frame
    // 0xE6 reports result 1 for the same pair.
    session.send(proto::buildGuildRelationRequest(1, 2, static_cast<uint16_t>(w.heroId)));
    chatLine(fillName(text(1387, rules::guildMessageFallback(1387)), mine.allianceName), 1);
}

void Game::guildKickAnswer(bool ok, const std::string& privateId, const std::string& member) {
    if (!ok || member.empty()) return;
    // Nobody to remove once the member has left the list.
    if (!listsMember(worldLife.guild.members, member)) return;
    session.send(proto::buildGuildMemberRemove(member, privateId));
}

// The roster is not changed here; it is replaced when a list arrives as frame 0x52.
void Game::guildListRequest() { session.send(proto::buildGuildListRequest()); }

// Clearing the opening state resets allianceAsked, so each opening of the window can fetch the
// alliance list once more.
void Game::guildWindowOpened() {
    worldLife.guild.opening = {};
    guildListRequest();
}

void Game::guildWindowClosed() { worldLife.guild.opening = {}; }

// Sends one request until the flag is cleared again by opening or closing the window, a new roster
// or a removal reported in frame 0xEB. Repeated calls in between are therefore harmless.
void Game::allianceListRequest() {
    GuildOpening& opening = worldLife.guild.opening;
    if (opening.allianceAsked) return;
    session.send(proto::buildUnionListRequest());
    opening.allianceAsked = true;
}

void Game::closeSplitWindow() {
    WorldState& w = session.world;
    // Another kind of window is left open, but the agreement, the question and the keypad below
    // are cleaned up in either case.
    if (w.windowKind == kWindowSplit) w.windowKind = kWindowNone;
    worldLife.splitAgreed = false;
    // The move the window asked about goes with it: its question box closes,
    // and no late yes asks for the private ID.
    endConfirmation(kConfirmSplitMove);
    // So does the keypad it asked for the private ID: its OK would move the
    // account from a window that is gone.
    if (worldLife.keypadMode == kKeypadPrivateId) closeVaultKeypad();
}

}  // namespace ovira::client
