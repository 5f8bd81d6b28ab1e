/*
 * Turns one snapshot of the hero's surroundings into at most one order. decideHunt runs a fixed
 * ladder: potion, buff, fight with the target already held, item on the ground, new target, walk
 * home; the first rung that yields an order ends the call. The rungs share HuntState, and a timer
 * is stamped as its order is returned, so the cooldowns count from the decision and not from its
 * outcome. Targets and pick attempts hold bare ids, which is why followView must run before they
 * are read. The remaining functions are stateless rules for the context button, the pause and the
 * toggle key.
 */
#include "input/hunt_decision.h"

#include <algorithm>

#include "plataforma/ascii.h"

namespace ovira::client {

namespace {

// An item chosen this long ago and still on the ground is given up on (a
// full bag, another player's loot).
constexpr double kPickGiveUpSeconds = 6.0;
constexpr int32_t kNearCells = 2;
// Distances are counted in square rings, so 2 covers the 5 by 5 tiles around the hero.
constexpr int32_t kContextItemCells = 2;
constexpr int32_t kContextNpcCells = 3;

// The larger of the two axis offsets: a tile 3 across and 1 down is 3 away, so a range is a
// square, not a circle.
int32_t heroDistance(const HuntView& view, int32_t x, int32_t y) {
    return chebyshevDistance(view.heroX, view.heroY, x, y);
}

bool huntable(const HuntViewActor& actor) { return actor.isMonster && actor.attackable && !actor.dead; }

// Fields not passed keep their defaults, which matters because HuntAction's equality compares them
// as well.
HuntAction actionOf(uint8_t kind, int32_t key = 0, int32_t id = 0) {
    HuntAction action;
    action.kind = kind;
    action.key = key;
    action.id = id;
    return action;
}

HuntAction potion(int32_t slot) {
    HuntAction action = actionOf(HuntAction::Potion);
    action.potionSlot = slot;
    return action;
}

// Multiplying instead of dividing keeps integer precision: at 50 percent, 49 of 100 gives 4900 <
// 5000 and is below, while exactly 50 is not.
bool below(int64_t value, int64_t maximum, int32_t percent) { return value * 100 < maximum * percent; }

// Potions come first and go on while the hunt itself is off or paused.
bool drinkPotion(HuntState& state, const HuntView& view, HuntAction& out) {
    const HuntConfig& config = state.config;
    if (!config.autoPocao || view.uiBusy) return false;
    // Health is looked at before mana, and each has its own timer, so a mana potion can still go
    // out while the health one cools down.
    if (config.autoPocaoHp > 0 && view.hpPotions > 0 && below(view.hp, view.maxHp, config.autoPocaoHp) &&
        view.now - state.lastHpPotion >= config.potionCooldown) {
        state.lastHpPotion = view.now;
        out = potion(0);
        return true;
    }
    if (config.autoPocaoMp > 0 && view.maxMp > 0 && view.mpPotions > 0 && below(view.mp, view.maxMp, config.autoPocaoMp) &&
        view.now - state.lastMpPotion >= config.potionCooldown) {
        state.lastMpPotion = view.now;
        out = potion(1);
        return true;
    }
    return false;
}

// The records of the map and the hero the view shows: one of another map
// entry or world starts afresh.
void followView(HuntState& state, const HuntView& view) {
    // The two counters are compared separately: a new map in the same world drops the target, home
    // and pick attempts but keeps the buff and skill times.
    if (state.onMap.entry != view.mapEntry) state.onMap = HuntMapState{view.mapEntry};
    if (state.hero.world != view.worldEntry) state.hero = HuntHeroState{view.worldEntry};
}

bool castBuff(HuntState& state, const HuntView& view, HuntAction& out) {
    const HuntConfig& config = state.config;
    std::vector<double>& lastBuff = state.hero.lastBuff;
    // A fresh hero record or a changed number of buffs makes the whole list due again; without the
    // resize the loop below would index past the end.
    if (lastBuff.size() != config.buffs.size()) lastBuff.assign(config.buffs.size(), -1e9);
    for (size_t i = 0; i < config.buffs.size(); ++i) {
        // Buffs share lastAction with the skills, so several due at once go out one per
        // actionCooldown, in the order of the settings.
        if (view.now - lastBuff[i] >= config.buffIntervalo && view.now - state.lastAction >= config.actionCooldown) {
            state.lastAction = view.now;
            lastBuff[i] = view.now;
            out = actionOf(HuntAction::Buff, config.buffs[i]);
            return true;
        }
    }
    return false;
}

// The monsters a skill rule counts: within 2 cells, or within the configured
// range (not the ranged attacker's shorter one).
int countForRule(const HuntState& state, const HuntView& view, const HuntSkillRule& rule) {
    int count = 0;
    for (const HuntViewActor& actor : view.actors) {
        if (!huntable(actor)) continue;
        if (rule.condicao ? actor.near : heroDistance(view, actor.x, actor.y) <= state.config.alcance) ++count;
    }
    return count;
}

HuntAction fightTarget(HuntState& state, const HuntView& view) {
    const HuntConfig& config = state.config;
    // A fight cancels the idle wait, so walkBack counts its full delay again once no target is
    // left.
    state.returnTimer = -1;
    if (view.now - state.lastAction >= config.actionCooldown) {
        for (int i = 0; i < 2; ++i) {
            const HuntSkillRule& rule = config.skillRules[i];
            // A key of 0 switches the rule off; atraso is the rule's own delay on top of the
            // shared cooldown.
            if (rule.key == 0 || view.now - state.hero.lastSkill[i] < rule.atraso) continue;
            // The floor of 1 matters for a minimo of 0: a target 5 cells off leaves the near count
            // at 0, and the rule must not fire on that.
            if (countForRule(state, view, rule) >= std::max(rule.minimo, 1)) {
                state.lastAction = view.now;
                state.hero.lastSkill[i] = view.now;
                return actionOf(HuntAction::Skill, rule.key, state.onMap.target);
            }
        }
        if (config.skillBasica != 0) {
            state.lastAction = view.now;
            return actionOf(HuntAction::Skill, config.skillBasica, state.onMap.target);
        }
    }
    // With a basic skill set, the hero waits out the cooldown here and no plain attack is ordered
    // in between.
    if (config.skillBasica != 0) return HuntAction{};
    // The attack is ordered once: when the view shows the hero already attacking this id, there is
    // nothing to add.
    if (state.onMap.target != view.attackingId) return actionOf(HuntAction::Attack, 0, state.onMap.target);
    return HuntAction{};
}

HuntAction walkBack(HuntState& state, const HuntView& view) {
    const HuntConfig& config = state.config;
    const HuntMapState& here = state.onMap;
    if (!config.voltarInicio || here.startX < 0 || view.busy) return HuntAction{};
    if (heroDistance(view, here.startX, here.startY) <= 1) return HuntAction{};
    // The first idle call away from home starts the wait. With voltarSegundos at 10 and idleness
    // from 100, the order comes at 110, and restarting the timer below puts a repeat no sooner
    // than 120.
    if (state.returnTimer < 0) state.returnTimer = view.now;
    if (view.now - state.returnTimer < config.voltarSegundos) return HuntAction{};
    state.returnTimer = view.now;
    HuntAction action = actionOf(HuntAction::WalkBack);
    action.x = here.startX;
    action.y = here.startY;
    return action;
}

// False as well when the id has left the view. While this holds, decideHunt looks for neither
// items nor nearer monsters, so the hero does not switch in mid-fight.
bool keepsTarget(const HuntState& state, const HuntView& view, int32_t range) {
    for (const HuntViewActor& actor : view.actors) {
        if (actor.id != state.onMap.target) continue;
        return huntable(actor) && heroDistance(view, actor.x, actor.y) <= range;
    }
    return false;
}

}  // namespace

bool isJewelCode(int32_t itemCode) {
    switch (itemCode) {
        case 399: case 461: case 462: case 464: case 470: case 479: return true;
        default: return false;
    }
}

HuntAction decideHunt(HuntState& state, const HuntView& view) {
    HuntAction action;
    // Must precede followView: outside the world the view's entry counters are not filled in, and
    // following them could wipe the records.
    if (!view.inWorld || view.maxHp <= 0) return action;
    // A target, a starting point or an item tried on another map (a warp, a
    // server move, another character) is gone: its id names another actor
    // or item here, and the walk back must not lead to its tile numbers.
    followView(state, view);
    HuntMapState& here = state.onMap;
    // Switched on before the world, or the hero came to a new map: home is
    // where the hero first stands there.
    if (state.config.enabled && here.startX < 0) {
        here.startX = view.heroX;
        here.startY = view.heroY;
    }
    if (drinkPotion(state, view, action)) return action;
    const HuntConfig& config = state.config;
    if (state.pausedUntil > view.now || view.safeZone || view.uiBusy || !config.enabled) return action;
    if (castBuff(state, view, action)) return action;

    // A ranged attacker takes the shorter reach: alcanceSkill 5 and alcance 8 give 5.
    const int32_t range = config.ataqueDistante ? std::min(config.alcanceSkill, config.alcance) : config.alcance;
    if (!keepsTarget(state, view, range)) {
        if (config.coleta) {
            // An order now would replace the pick-up in progress, so the call yields nothing until
            // it ends.
            if (view.pickingUp) return action;
            if (const HuntViewItem* item = chooseHuntItem(state, view)) {
                // The old target has just failed keepsTarget; clearing it leaves the next monster
                // to be chosen afresh after the pick-up.
                here.target = 0;
                return actionOf(HuntAction::PickUp, 0, item->id);
            }
        }
        const std::vector<const HuntViewActor*> targets = nearestHuntTargets(view, range);
        here.target = targets.empty() ? 0 : targets.front()->id;
    }
    if (here.target != 0) return fightTarget(state, view);
    return walkBack(state, view);
}

void setHuntEnabled(HuntState& state, bool on, const HuntView& view) {
    state.config.enabled = on;
    state.returnTimer = -1;
    // Comes before the writes below, so that they land in the current map's record; a stale one
    // would be replaced, home included, by the next decision.
    followView(state, view);
    state.onMap.target = 0;
    if (!on) return;
    // Outside the world there is no place to come back to yet.
    state.onMap.startX = view.inWorld ? view.heroX : -1;
    state.onMap.startY = view.inWorld ? view.heroY : -1;
}

std::vector<const HuntViewActor*> nearestHuntTargets(const HuntView& view, int32_t range) {
    std::vector<const HuntViewActor*> out;
    for (const HuntViewActor& actor : view.actors) {
        if (huntable(actor) && heroDistance(view, actor.x, actor.y) <= range) out.push_back(&actor);
    }
    std::sort(out.begin(), out.end(), [&view](const HuntViewActor* a, const HuntViewActor* b) {
        const int32_t da = heroDistance(view, a->x, a->y);
        const int32_t db = heroDistance(view, b->x, b->y);
        // std::sort promises no order among equals, so the id settles ties: of 40 and 12, both 3
        // cells away, 12 comes first on each call.
        return da != db ? da < db : a->id < b->id;
    });
    return out;
}

int32_t cycleTarget(HuntState& state, const HuntView& view) {
    followView(state, view);
    int32_t& target = state.onMap.target;
    const std::vector<const HuntViewActor*> targets = nearestHuntTargets(view, state.config.alcance);
    if (targets.empty()) {
        target = 0;
        return 0;
    }
    // Stays 0, the nearest monster, when the current target is no longer listed; from the last of
    // three, index 2, the step wraps to 0.
    size_t next = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets[i]->id == target) {
            next = (i + 1) % targets.size();
            break;
        }
    }
    target = targets[next]->id;
    return target;
}

const HuntViewItem* chooseHuntItem(HuntState& state, const HuntView& view) {
    const auto onGround = [&view](int32_t id) {
        return std::any_of(view.items.begin(), view.items.end(), [id](const HuntViewItem& item) { return item.id == id; });
    };
    std::vector<HuntPickAttempt>& attempts = state.onMap.pickAttempts;
    // Forgetting items that left the ground keeps the list short and lets an id that appears again
    // start with a new clock.
    std::erase_if(attempts, [&](const HuntPickAttempt& attempt) { return !onGround(attempt.itemId); });
    const HuntConfig& config = state.config;
    // With the hunt on, the wider range counts: coletaAlcance 3 and alcance 6 give 6. With it off,
    // coletaAlcance stands alone.
    const int32_t range = config.enabled ? std::max(config.coletaAlcance, config.alcance) : config.coletaAlcance;
    const HuntViewItem* best = nullptr;
    int32_t bestDistance = 0;
    for (const HuntViewItem& item : view.items) {
        const int32_t distance = heroDistance(view, item.x, item.y);
        // An equal distance does not replace the best, so the lower id wins; the wanted test,
        // which may compare names, comes last.
        if (distance > range || (best && distance >= bestDistance) || !huntItemWanted(config, item)) continue;
        const auto attempt = std::find_if(attempts.begin(), attempts.end(),
                                          [&item](const HuntPickAttempt& a) { return a.itemId == item.id; });
        // First tried at 100, an item is still chosen at 106 and passed over after that. Its
        // attempt stays listed while it lies there, so it is not taken up again.
        if (attempt != attempts.end() && view.now - attempt->firstTry > kPickGiveUpSeconds) continue;
        best = &item;
        bestDistance = distance;
    }
    // Records the first choice only; renewing the time on later calls would keep the give-up from
    // ever coming.
    if (best && std::none_of(attempts.begin(), attempts.end(),
                             [best](const HuntPickAttempt& a) { return a.itemId == best->id; })) {
        attempts.push_back(HuntPickAttempt{best->id, view.now});
    }
    return best;
}

bool huntItemWanted(const HuntConfig& config, const HuntViewItem& item) {
    if (config.coletaTudo) return true;
    // Money is settled here by its own switch, before the level and name rules.
    if (item.isZen) return config.coletaZen;
    if ((config.coletaJoias && item.isJewel) || (config.coletaExcelentes && item.excellent) ||
        (config.coletaAncient && item.ancient)) {
        return true;
    }
    // A level below 1 turns this rule off; otherwise 0 would match plain items too.
    if (config.coletaNivel >= 1 && item.level >= config.coletaNivel) return true;
    const std::string name = toLower(item.name);
    for (const std::string& fragment : config.coletaNomes) {
        // An empty fragment is found in any name and would make each item wanted, hence the test.
        if (!fragment.empty() && name.find(toLower(fragment)) != std::string::npos) return true;
    }
    return false;
}

// An item in reach beats an NPC even when the NPC is closer: item at 2 and NPC at 1 gives PickUp.
// The hunt's item filters play no part.
HuntAction contextAction(const HuntView& view) {
    if (!view.inWorld) return HuntAction{};
    const HuntViewItem* item = nullptr;
    int32_t itemDistance = 0;
    for (const HuntViewItem& candidate : view.items) {
        const int32_t distance = heroDistance(view, candidate.x, candidate.y);
        if (distance <= kContextItemCells && (!item || distance < itemDistance)) {
            item = &candidate;
            itemDistance = distance;
        }
    }
    if (item) return actionOf(HuntAction::PickUp, 0, item->id);
    const HuntViewActor* npc = nullptr;
    int32_t npcDistance = 0;
    for (const HuntViewActor& candidate : view.actors) {
        if (!candidate.isNpc) continue;
        const int32_t distance = heroDistance(view, candidate.x, candidate.y);
        if (distance <= kContextNpcCells && (!npc || distance < npcDistance)) {
            npc = &candidate;
            npcDistance = distance;
        }
    }
    if (npc) return actionOf(HuntAction::Talk, 0, npc->id);
    return HuntAction{};
}

std::string touchActionName(const HuntAction& action) {
    if (action.kind == HuntAction::PickUp) return "Pegar";
    if (action.kind == HuntAction::Talk) return "Falar";
    return {};
}

// Digits, space and left or right presses on the world pause the hunt; the middle button does not.
bool huntInputPauses(const HuntInputProbe& probe) {
    if (!probe.inWorld || probe.uiCaptures || probe.fromTouch) return false;
    if (probe.isKey) return (probe.keyCode >= '0' && probe.keyCode <= '9') || probe.keyCode == ' ';
    return !probe.onUi && (probe.button == 1 || probe.button == 3);
}

// Without the first test, a pressed index equal to the "none" choice would count as a match.
// Repeats are refused so that holding the key does not flip the hunt on and off.
bool isHuntToggleKey(int chosenIndex, int pressedIndex, bool repeat, bool inWorld, bool uiCaptures) {
    return chosenIndex != kHuntKeyChoiceNone && chosenIndex == pressedIndex && !repeat && inWorld && !uiCaptures;
}

std::string teclaCacaName(int index) {
    // The order is that of the key choices, and kHuntKeyChoiceNone must equal the number of names,
    // since it is the bound that guards this array.
    static const char* const kNames[] = {"Home", "End", "Insert", "F7", "F8", "F9"};
    if (index < 0 || index >= kHuntKeyChoiceNone) return "Nenhuma";
    return kNames[index];
}

}  // namespace ovira::client
