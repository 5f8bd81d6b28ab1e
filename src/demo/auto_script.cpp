/*
 * Runs a scripted sequence of steps against the live game, one at a time. The constructor cuts the
 * script into steps; tick times the current one and passes it to runStep, which calls the handler
 * that verbNamed finds for its verb. The same step runs again on later ticks until finish records
 * its result, moves index_ on and clears the per-step state. The searches over actors and chat
 * records read the game's current state and change nothing.
 */
#include "demo/auto_script.h"

#include <cstdlib>
#include <limits>
#include <map>

#include "data/text.h"
#include "game/game.h"
#include "net/trace.h"

namespace ovira::client {

namespace {

// A step without its hero gives up after this much step time.
constexpr double kNoHeroSeconds = 10.0;
// Monsters above this level are not for the script to hunt.
constexpr int32_t kHuntableLevel = 40;

}  // namespace

// Separators past the limit stay in the last field: with a limit of 2, "chat:a:b" gives "chat" and
// "a:b"; 0 means no limit. Even an empty text gives one field, so a caller may read the first
// without a check.
std::vector<std::string> splitFields(std::string_view text, char separator, size_t maxFields) {
    std::vector<std::string> fields;
    std::string current;
    for (char ch : text) {
        if (ch == separator && (maxFields == 0 || fields.size() + 1 < maxFields)) {
            fields.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(ch);
        }
    }
    fields.push_back(std::move(current));
    return fields;
}

// Reads frames written in hex and joined by "+", and fills in their length bytes, so the script
// need not work them out: "C100F301" becomes C1 04 F3 01. An empty piece, such as after a "+" at
// the end, refuses the whole list, and frames is changed only on success.
bool scriptServerFrames(const std::string& hex, std::vector<std::vector<uint8_t>>& frames) {
    std::vector<std::vector<uint8_t>> read;
    for (size_t start = 0; start <= hex.size();) {
        size_t end = hex.find('+', start);
        if (end == std::string::npos) end = hex.size();
        std::vector<uint8_t> frame;
        for (size_t i = start; i + 1 < end; i += 2) {
            frame.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
        }
        if (frame.size() < 3 || (frame[0] != 0xC1 && frame[0] != 0xC2)) return false;
        if (frame[0] == 0xC1) {
            frame[1] = static_cast<uint8_t>(frame.size());
        } else if (frame.size() >= 4) {
            frame[1] = static_cast<uint8_t>(frame.size() >> 8);
            frame[2] = static_cast<uint8_t>(frame.size());
        }
        read.push_back(std::move(frame));
        start = end + 1;
    }
    frames = std::move(read);
    return true;
}

// Gives the centre of an item whose top left cell is slot. Slots 12 to 75 form 8 rows of 8 cells,
// each 20 units wide and high, so half an item is 10 units per cell: slot 21 with width 1 and
// height 2 is column 1, row 1 and gives x = 495, y = 240. On false, x and y are untouched.
bool bagSlotCursor(int slot, int width, int height, int& x, int& y) {
    if (slot < 12 || slot > 75 || width < 1 || height < 1) return false;
    const int column = (slot - 12) % 8;
    const int row = (slot - 12) / 8;
    x = 465 + column * 20 + width * 10;
    y = 200 + row * 20 + height * 10;
    return true;
}

// Commas are split first, so no argument can hold one, a chat text included. "walk:10:20" becomes
// the verb "walk" with the arguments "10" and "20". An unknown verb is kept here and fails only
// when its turn comes in runStep.
AutoScript::AutoScript(Game& game, const std::string& script) : game_(game) {
    for (std::string& piece : splitFields(script, ',', 0)) {
        if (piece.empty()) continue;
        Step step;
        step.text = piece;
        std::vector<std::string> head = splitFields(piece, ':', 2);
        step.verb = head[0];
        // These verbs get exactly one argument, empty when there is no colon, so args[0] exists;
        // other verbs may have none.
        if (step.verb == "chat" || step.verb == "cmd" || step.verb == "send" || step.verb == "digita" ||
            step.verb == "chatlinha" || step.verb == "eco") {
            // The text after the first colon is one argument, colons and all.
            step.args.push_back(head.size() > 1 ? head[1] : std::string());
        } else if (head.size() > 1) {
            step.args = splitFields(head[1], ':', 0);
        }
        steps_.push_back(std::move(step));
    }
}

// The table is built on the first call. Words that share a handler reach it with their step, whose
// verb tells them apart. An unlisted word gives null, which must be tested before the call.
AutoScript::Verb AutoScript::verbNamed(const std::string& verb) {
    static const std::map<std::string, Verb> verbs = {
        {"wait", &AutoScript::verbWait},         {"shot", &AutoScript::verbShot},
        {"mouse", &AutoScript::verbMouse},       {"click", &AutoScript::verbClick},
        {"cursor", &AutoScript::verbCursor},     {"tecla", &AutoScript::verbKey},
        {"pref", &AutoScript::verbPref},         {"open", &AutoScript::verbOpen},
        {"camera", &AutoScript::verbCamera},     {"golpe", &AutoScript::verbAttack},
        {"alt", &AutoScript::verbAlt},           {"hover", &AutoScript::verbHover},
        {"mousebag", &AutoScript::verbMousebag}, {"mskill", &AutoScript::verbMskill},
        {"srv", &AutoScript::verbSrv},           {"outro", &AutoScript::verbOtherPlayer},
        {"estado", &AutoScript::verbState},      {"buff", &AutoScript::verbBuffOrSpell},
        {"magia", &AutoScript::verbBuffOrSpell}, {"janela", &AutoScript::verbWindow},
        {"chat", &AutoScript::verbChat},         {"cmd", &AutoScript::verbCmd},
        {"send", &AutoScript::verbSend},         {"warp", &AutoScript::verbWarp},
        {"waitmap", &AutoScript::verbWaitmap},   {"walk", &AutoScript::verbWalk},
        {"walkto", &AutoScript::verbWalk},       {"kill", &AutoScript::verbKill},
        {"killcls", &AutoScript::verbKillcls},   {"soak", &AutoScript::verbSoak},
        {"pk", &AutoScript::verbPk},             {"hitp", &AutoScript::verbPk},
        {"skill", &AutoScript::verbSkill},       {"skillground", &AutoScript::verbSkillground},
        {"skillhold", &AutoScript::verbSkillhold}, {"skillon", &AutoScript::verbSkillon},
        {"pet", &AutoScript::verbPet},           {"loot", &AutoScript::verbLoot},
        {"drop", &AutoScript::verbDrop},         {"use", &AutoScript::verbUse},
        {"equip", &AutoScript::verbEquip},       {"falar", &AutoScript::verbTalk},
        {"shop", &AutoScript::verbShop},         {"minhaloja", &AutoScript::verbMyShop},
        {"vender", &AutoScript::verbSell},       {"venda", &AutoScript::verbSaleResult},
        {"waitplayer", &AutoScript::verbWaitplayer}, {"aceitar", &AutoScript::verbAnswer},
        {"recusar", &AutoScript::verbAnswer},    {"partyinvite", &AutoScript::verbPartyinvite},
        {"partyaccept", &AutoScript::verbPartyaccept}, {"espera", &AutoScript::verbAwait},
        {"pkt", &AutoScript::verbPkt},           {"waitfx", &AutoScript::verbWaitfx},
        {"waitstate", &AutoScript::verbWaitstate},
        {"digita", &AutoScript::verbType},       {"aperta", &AutoScript::verbPress},
        {"roda", &AutoScript::verbWheel},        {"botao", &AutoScript::verbButton},
        {"segura", &AutoScript::verbHoldButton}, {"solta", &AutoScript::verbHoldButton},
        {"alvo", &AutoScript::verbTarget},       {"eco", &AutoScript::verbEcho},
        {"chatlinha", &AutoScript::verbChatLine},
        {"nome", &AutoScript::verbNameLabel},    {"item", &AutoScript::verbItem},
        {"nabolsa", &AutoScript::verbInBag},     {"valor", &AutoScript::verbValue},
        {"durabilidade", &AutoScript::verbDurability}, {"nivel", &AutoScript::verbLevel},
    };
    const auto found = verbs.find(verb);
    return found == verbs.end() ? nullptr : found->second;
}

double AutoScript::clock() const { return game_.stepClock; }

const Actor* AutoScript::heroActor() const {
    return game_.findActor(static_cast<uint32_t>(game_.session.world.heroId));
}

// False means that the script has ended. Outside the world the script pauses and elapsed_ does not
// grow. At most one step ends per tick; the next begins on a later call.
bool AutoScript::tick(double dt) {
    if (finished()) return false;
    if (game_.session.state != ConnState::InWorld) return true;
    if (!started_) {
        started_ = true;
        begin_ = clock();
        elapsed_ = 0;
        phase_ = 0;
        // Asked once per step and before its first log line, so that a secret text is hidden in
        // the begin line and in the result alike.
        secretStep_ = steps_[index_].verb == "digita" && secretTypingHook && secretTypingHook();
        if (logHook) logHook("begin " + shownStepText());
    }
    elapsed_ += dt;
    if (runStep()) return !finished();
    return true;
}

bool AutoScript::runStep() {
    const size_t before = index_;
    const Step& step = steps_[index_];
    const Actor* hero = heroActor();
    // Checked first because handlers take the hero by reference. The step waits for a missing hero
    // and fails only once elapsed_ passes 10 seconds.
    if (!hero) {
        if (elapsed_ > kNoHeroSeconds) finish(false, "no self actor");
        return index_ != before;
    }
    // A hook that returns true takes the step over: it counts as done at once and no handler is
    // looked up.
    if (stepHook && stepHook(step.verb, step.args)) {
        finish(true, "");
        return true;
    }
    const Verb verb = verbNamed(step.verb);
    if (!verb) {
        finish(false, "unknown step");
        return true;
    }
    (this->*verb)(step, *hero);
    return index_ != before;
}

// The order matters: shownStepText reads index_ and secretStep_, so it runs before both change,
// and the log line is written before result is moved away. Clearing started_ makes tick set a new
// begin_ and elapsed_; phase_ and the scratch values are zeroed so that nothing carries over into
// the next step.
void AutoScript::finish(bool ok, std::string note) {
    Result result;
    result.step = shownStepText();
    result.ok = ok;
    result.begin = begin_;
    result.end = clock();
    result.note = std::move(note);
    if (logHook) {
        logHook(formatString("step %s -> %s (%s) t=%.1f", result.step.c_str(), ok ? "ok" : "FAILED",
                             result.note.c_str(), result.end));
    }
    results_.push_back(std::move(result));
    ++index_;
    started_ = false;
    secretStep_ = false;
    phase_ = 0;
    scratch_ = 0;
    scratch2_ = 0;
}

std::string AutoScript::shownStepText() const {
    const Step& step = steps_[index_];
    return secretStep_ ? step.verb + ":***" : step.text;
}

std::string AutoScript::resultJson() const {
    std::string out = "[";
    for (size_t i = 0; i < results_.size(); ++i) {
        const Result& r = results_[i];
        // Notes carry server text: the escape keeps the line one valid JSON
        // array whatever bytes they hold.
        out += formatString("%s{\"step\":\"%s\",\"ok\":%s,\"begin\":%.2f,\"end\":%.2f,\"note\":\"%s\"}", i ? "," : "",
                            jsonEscape(r.step, JsonText::Utf8).c_str(), r.ok ? "true" : "false", r.begin, r.end,
                            jsonEscape(r.note, JsonText::Utf8).c_str());
    }
    return out + "]";
}

// Judges only the steps that have ended: with no results yet it is true.
bool AutoScript::allOk() const {
    for (const Result& r : results_) {
        if (!r.ok) return false;
    }
    return true;
}

const Actor* AutoScript::nearestActor(int kind, bool livingOnly, int maxDistance) const {
    const Actor* hero = heroActor();
    if (!hero) return nullptr;
    const Actor* best = nullptr;
    // One more than the limit, since the test below is strict: with maxDistance 5 an actor at 5 is
    // taken and one at 6 is not. Among equals the first found stays.
    int bestDistance = maxDistance + 1;
    for (const auto& [id, actor] : game_.actors) {
        if (&actor == hero || actor.kind != kind) continue;
        if (livingOnly && !actorAlive(actor)) continue;
        if (kind == kActorMonster && game_.monsterLevel(actor.monsterIndex) > kHuntableLevel) continue;
        const int d = tileDistance(actor, *hero);
        if (d < bestDistance) {
            best = &actor;
            bestDistance = d;
        }
    }
    return best;
}

// Unlike nearestActor this has no distance or level limit, and it takes only living actors that
// are not players.
const Actor* AutoScript::nearestOfClass(int monsterClass) const {
    const Actor* hero = heroActor();
    if (!hero) return nullptr;
    const Actor* best = nullptr;
    int bestDistance = 1 << 30;
    for (const auto& [id, actor] : game_.actors) {
        if (&actor == hero || actor.kind == kActorPlayer || actor.monsterIndex != monsterClass || !actorAlive(actor)) {
            continue;
        }
        const int d = tileDistance(actor, *hero);
        if (d < bestDistance) {
            best = &actor;
            bestDistance = d;
        }
    }
    return best;
}

const Actor* AutoScript::playerNamed(const std::string& name) const {
    const Actor* hero = heroActor();
    for (const auto& [id, actor] : game_.actors) {
        if (&actor != hero && actor.kind == kActorPlayer && actorAlive(actor) && actor.name == name) return &actor;
    }
    return nullptr;
}

uint32_t AutoScript::nextRandom() {
    seed_ = seed_ * 1664525u + 1013904223u;
    // The low bits of a generator of this kind repeat in short cycles, so the lowest 8 are
    // dropped.
    return seed_ >> 8;
}

int64_t AutoScript::chatCount() const { return game_.session.world.chatRecordCount; }

// A chatCount() taken before an action and passed as since admits only later messages. With a
// count of 120 and 50 records kept, the first kept is number 70, so a since of 100 skips 30 of
// them. The oldest accepted record wins; text may be null and is written only on a match.
bool AutoScript::firstChatSince(int64_t since,
                                const std::function<bool(int kind, const std::string& name)>& accept,
                                std::string* text) const {
    const WorldState& world = game_.session.world;
    // The kept records are the newest ones: the first of them has the
    // number count - kept.
    const int64_t firstKept = world.chatRecordCount - static_cast<int64_t>(world.chatRecords.size());
    for (size_t i = 0; i < world.chatRecords.size(); ++i) {
        if (firstKept + static_cast<int64_t>(i) < since) continue;
        const ServerMessage& record = world.chatRecords[i];
        if (!accept(record.kind, record.name)) continue;
        if (text) *text = record.text;
        return true;
    }
    return false;
}

}  // namespace ovira::client
