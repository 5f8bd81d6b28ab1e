// The action script's verbs for skills, items, NPCs, parties and requests:
// cast, hold and command the raven, pick up, drop, use, equip, talk, buy,
// open a personal shop, answer boxes, send hand-made frames and wait for
// effects and hero states.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/text.h"
#include "demo/auto_script.h"
#include "demo/auto_script_args.h"
#include "game/game.h"
#include "net/pacote.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int kSkillSlots = 64;
// These slots lie above the kSkillSlots range, so selectSkillOrWait would turn them down; verbPet
// selects them directly.
constexpr int kFirstPetCommandSlot = 120, kPetCommands = 4;
constexpr double kNoSkillSeconds = 5.0;
constexpr double kCastSeconds = 15.0;
constexpr double kPetSeconds = 10.0;
// Time left after the button is let go before verbSkillhold looks whether the game still counts it
// as held.
constexpr double kHoldJudgeSeconds = 1.0;
constexpr int kSkillTargetReach = 12;
constexpr int kNpcReach = 99;
// The bound is exclusive: verbLoot goes for an item 29 tiles away but not for one at 30.
constexpr int kLootReach = 30;
constexpr int kFirstBagSlot = 12;
constexpr int kLastBagSlot = 75;
// The cell right after the last bag slot. verbMyShop puts its one item here and then watches this
// cell to see it arrive.
constexpr int kFirstShopCell = 76;
// The box that verbPartyaccept waits for, and the one verbAnswer takes when its step names none.
constexpr int kPartyBox = 0x77;
// Monster indexes of the NPCs that sell things.
constexpr int kShopClasses[] = {244, 245, 246, 250, 251, 253, 254, 255};
// Counted after the first buy, so one verbShop step tries at most nine offers, list entries 0 to
// 8.
constexpr int kShopMaxExtraBuys = 8;

// The first bag slot (12..75) whose item has the code; -1 when none. The
// personal shop's cells after the bag are not the bag: an item put up for
// sale is neither used, dropped nor worn from there. Negative codes never
// match.
int bagSlotOf(const WorldState& world, int code) {
    if (code < 0) return -1;
    for (const auto& [slot, item] : world.inventory) {
        if (slot >= kFirstBagSlot && slot <= kLastBagSlot && item.index == code) return slot;
    }
    return -1;
}

// An absent slot reads as -1. A caller comparing with a code must rule out -1 first, or an empty
// slot would look like a match.
int itemAt(const WorldState& world, int slot) {
    const auto it = world.inventory.find(slot);
    return it == world.inventory.end() ? -1 : it->second.index;
}

// Only a Blocked result has words to add; the other results are reported by their number alone.
std::string reasonSuffix(int code, const std::string& reason) {
    return code == static_cast<int>(SkillUse::Blocked) ? ": " + reason : std::string();
}

// A character that is no hex digit counts as 0 and raises no error, so verbPkt's frame keeps its
// length: "C1" gives 12 * 16 + 1 = 0xC1, while "G1" gives 0x01.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

// There is a target in either case: the nearest monster found within reach, else the tile one step
// along x from the hero. Callers ask again on each call, so the aim follows a monster that moves
// and passes to another when it is gone.
PickTarget AutoScript::skillTarget(const Actor& hero) const {
    PickTarget target;
    if (const Actor* monster = nearestActor(kActorMonster, true, kSkillTargetReach)) {
        target.kind = kPickActor;
        target.id = static_cast<int32_t>(monster->id);
        target.tileX = monster->tileX;
        target.tileY = monster->tileY;
    } else {
        target.kind = kPickTile;
        target.tileX = hero.tileX + 1;
        target.tileY = hero.tileY;
    }
    return target;
}

// Casting verbs ask this before trySkill, so that no cast is tried while a map task is still
// running. verbLoot asks it to know that the pick-up task has ended.
bool AutoScript::heroFree() const { return game_.mapLife.task.kind == kTaskNone; }

// This is the cast attempt itself, not just a question: callers take SkillUse::Cast as the skill
// having gone out and finish the step. Any other result stays in lastSkillUse_, so that a later
// timeout can tell why the last try was refused.
int AutoScript::trySkill(const PickTarget& target, uint8_t forced) {
    lastSkillUse_ = static_cast<int>(game_.skillBlockReason(target, forced, 0));
    return lastSkillUse_;
}

// False means the caller must return at once: either the skill may still be learned and the step
// is tried again, or the time ran out and finish was already called. The failure text is a format
// with exactly one %d, filled with the slot.
bool AutoScript::selectSkillOrWait(int slot, const char* failure) {
    if (slot >= 0 && slot < kSkillSlots && game_.skillAt(slot) >= 1) {
        game_.setCurrentSkill(slot);
        return true;
    }
    if (elapsed_ > kNoSkillSeconds) finish(false, formatString(failure, slot));
    return false;
}

// Phase 0 settles on a slot and phase 1 tries the cast on each call until it goes out. The clock
// is not restarted between them, so the 15 seconds include the wait for a skill to be learned.
void AutoScript::verbSkill(const Step& step, const Actor& hero) {
    if (phase_ == 0) {
        int slot = argInt(step.args, 0, -1);
        if (slot < 0) {
            // With no slot given, the first one holding a skill id from 1 to 119 is taken. A slot
            // named by the step is not held to that upper bound; it only has to hold a skill.
            for (int s = 0; s < kSkillSlots; ++s) {
                const int id = game_.skillAt(s);
                if (id >= 1 && id <= 119) {
                    slot = s;
                    break;
                }
            }
        }
        if (slot < 0 || slot >= kSkillSlots || game_.skillAt(slot) < 1) {
            if (elapsed_ > kNoSkillSeconds) finish(false, "no skill learned");
            return;
        }
        game_.setCurrentSkill(slot);
        // Kept for the later calls, which skip phase 0 and so do not search again; the note then
        // names the slot that was selected.
        scratch_ = slot;
        phase_ = 1;
    }
    const int slot = scratch_;
    const PickTarget target = skillTarget(hero);
    // The order matters: while a task runs, trySkill is not reached and lastSkillUse_ keeps the
    // result of the last real try.
    if (heroFree() && trySkill(target, 0) == static_cast<int>(SkillUse::Cast)) {
        const int id = game_.skillAt(slot);
        finish(true, formatString("skill %d (%s) slot %d cast at %s", id, game_.skillName(id, "").c_str(), slot,
                                  target.kind == kPickActor ? "a monster" : "the ground"));
    } else if (elapsed_ > kCastSeconds) {
        finish(false, formatString("skill of slot %d never cast (last SkillUse %d%s)", slot, lastSkillUse_,
                                   reasonSuffix(lastSkillUse_, game_.blockReason).c_str()));
    }
}

// Aims at a fixed tile even when a monster is near, unlike verbSkill. The tile is the hero's own
// plus two offsets, which default to 2 and 0.
void AutoScript::verbSkillground(const Step& step, const Actor& hero) {
    const int slot = argInt(step.args, 0, 0);
    if (phase_ == 0) {
        if (!selectSkillOrWait(slot, "no skill in slot %d")) return;
        // Worked out once, when the skill is selected, so the aim stays put if the hero walks
        // afterwards: from 100,50 with the default offsets it remains 102,50.
        targetX_ = hero.tileX + argInt(step.args, 1, 2);
        targetY_ = hero.tileY + argInt(step.args, 2, 0);
        phase_ = 1;
    }
    const int id = game_.skillAt(slot);
    if (heroFree()) {
        PickTarget ground;
        ground.kind = kPickTile;
        ground.tileX = targetX_;
        ground.tileY = targetY_;
        const int code = trySkill(ground, 0);
        if (code == static_cast<int>(SkillUse::Cast)) {
            finish(true, formatString("skill %d (%s) slot %d cast at the ground %d,%d", id,
                                      game_.skillName(id, "").c_str(), slot, targetX_, targetY_));
            return;
        }
        // These results end the step at once. Any other refusal is taken as passing, and the cast
        // is tried again until kCastSeconds.
        if (code == 0 || code == 8 || code == 9 || code == 11) {
            finish(false, formatString("skill %d slot %d not cast on the ground (SkillUse %d)", id, slot, code));
            return;
        }
    }
    if (elapsed_ > kCastSeconds) {
        finish(false, formatString("skill of slot %d never cast on the ground (last SkillUse %d%s)", slot,
                                   lastSkillUse_, reasonSuffix(lastSkillUse_, game_.blockReason).c_str()));
    }
}

// Phase 0 presses the right button, phase 1 holds it for the given milliseconds, and phase 2 waits
// a moment and judges the release. The step passes when the button is no longer held; whether a
// skill went out is not asked.
void AutoScript::verbSkillhold(const Step& step, const Actor& hero) {
    const int slot = argInt(step.args, 0, 0);
    const int holdMs = argInt(step.args, 1, 1500);
    const PickTarget target = skillTarget(hero);
    if (phase_ == 0) {
        if (!selectSkillOrWait(slot, "no skill in slot %d")) return;
        // Cleared before the press because it gathers the highest charge seen; a value left by an
        // earlier step would win the max below.
        scratch2_ = 0;
        game_.rightButton(true, target, 0);
        phase_ = 1;
        // The hold is timed from the press, not from the start of the step, which may have waited
        // for the skill.
        elapsed_ = 0;
        return;
    }
    // Placed before the phase test so that the charge is sampled after the release as well, until
    // the step is judged.
    scratch2_ = std::max(scratch2_, game_.worldLife.castState.count);
    if (phase_ == 1) {
        // The held skill follows the monster, as a fresh press would aim it.
        game_.aimHeldSkill(target, 0);
        // The argument is in milliseconds and the clock in seconds: the default 1500 lets go at
        // 1.5 s.
        if (elapsed_ >= holdMs / 1000.0) {
            game_.rightButton(false, target, 0);
            phase_ = 2;
            elapsed_ = 0;
        }
        return;
    }
    if (elapsed_ >= kHoldJudgeSeconds) {
        // Still held after the release means the game did not take it, and the step fails with
        // that remark in its note.
        const bool held = game_.worldLife.buttonHeld;
        finish(!held, formatString("skill %d slot %d held %.0f ms, top charge %d%s", game_.skillAt(slot), slot,
                                   static_cast<double>(holdMs), scratch2_, held ? " (still held)" : ""));
    }
}

// Casts on a named player instead of a monster. A third argument "ctrl" passes 1 as the forced
// flag of the cast; any other text there counts as 0.
void AutoScript::verbSkillon(const Step& step, const Actor&) {
    const int slot = argInt(step.args, 0, 0);
    const std::string name = step.args.size() > 1 ? step.args[1] : std::string();
    const uint8_t forced = step.args.size() > 2 && step.args[2] == "ctrl" ? 1 : 0;
    if (phase_ == 0) {
        if (!selectSkillOrWait(slot, "nenhuma skill no slot %d")) return;
        phase_ = 1;
    }
    // Looked up anew on each call, so the pick carries the player's present tile. A player out of
    // view is waited for, within the same 15 seconds that bound the cast.
    const Actor* player = playerNamed(name);
    if (!player) {
        if (elapsed_ > kCastSeconds) finish(false, "jogador " + name + " fora da vista");
        return;
    }
    PickTarget pick;
    pick.kind = kPickActor;
    pick.id = static_cast<int32_t>(player->id);
    pick.tileX = player->tileX;
    pick.tileY = player->tileY;
    if (heroFree() && trySkill(pick, forced) == static_cast<int>(SkillUse::Cast)) {
        const int id = game_.skillAt(slot);
        finish(true, formatString("skill %d (%s) slot %d lan\xC3\xA7""ada em %s (\xC3\xADndice %u)", id,
                                  game_.skillName(id, "").c_str(), slot, name.c_str(),
                                  static_cast<unsigned>(player->id)));
    } else if (elapsed_ > kCastSeconds) {
        finish(false, formatString("skill do slot %d n\xC3\xA3o saiu em %s (\xC3\xBAltimo SkillUse %d%s)", slot,
                                   name.c_str(), lastSkillUse_,
                                   reasonSuffix(lastSkillUse_, game_.blockReason).c_str()));
    }
}

void AutoScript::verbPet(const Step& step, const Actor& hero) {
    const int n = argInt(step.args, 0, 0);
    // The raven knows four commands; any other number selects no command
    // slot, and the cast would be whatever skill was selected before.
    if (n < 0 || n >= kPetCommands) {
        finish(false, formatString("comando %d do corvo fora de 0..%d", n, kPetCommands - 1));
        return;
    }
    // The slot is the command number after 120, so command 2 selects slot 122. It is selected on
    // every try, whatever skill was chosen in between.
    game_.setCurrentSkill(kFirstPetCommandSlot + n);
    const PickTarget target = skillTarget(hero);
    // Unlike the casting verbs this does not wait for heroFree, so a command can go out while the
    // hero has a task. With no monster in reach it is tried on the ground tile that skillTarget
    // gives.
    if (trySkill(target, 0) == static_cast<int>(SkillUse::Cast)) {
        finish(true, formatString("comando %d do corvo enviado (%s)", n,
                                  target.kind == kPickActor ? "num monstro" : "sem alvo"));
    } else if (elapsed_ > kPetSeconds) {
        finish(false, formatString("comando %d do corvo n\xC3\xA3o saiu (SkillUse %d; sem corvo ou sem alvo)", n,
                                   lastSkillUse_));
    }
}

// Phase 1 looks for an item on the ground and, finding none, drops one from the bag; phase 2 waits
// for that drop to appear, and phase 3 waits for the pick-up to end. The phases run on into one
// another, so a single call can pass through several.
void AutoScript::verbLoot(const Step&, const Actor& hero) {
    const WorldState& world = game_.session.world;
    if (phase_ == 0) {
        // Item count and zen are both kept, since picking up zen raises the money and not the
        // count.
        startCount64_ = static_cast<int64_t>(world.inventory.size());
        start64_ = world.money;
        scratch2_ = 0;
        phase_ = 1;
    }
    if (phase_ == 1) {
        const GroundItem* nearest = nullptr;
        // Starting at the reach instead of a huge number makes the strict comparison below drop
        // whatever lies too far. On equal distance the item met first is kept.
        int best = kLootReach;
        for (const auto& [id, item] : world.groundItems) {
            const int d = gfx::chebyshevDistance(item.x, item.y, hero.tileX, hero.tileY);
            if (d < best) {
                best = d;
                nearest = &item;
            }
        }
        if (nearest) {
            game_.pickUp(nearest->id);
            scratch_ = nearest->id;
            phase_ = 3;
        } else {
            // Monsters' loot or items not yet reported get three seconds to show up before the
            // step gives away an item of its own.
            if (elapsed_ <= 3.0) return;
            for (const auto& [slot, item] : world.inventory) {
                if (slot < kFirstBagSlot || item.index < 0) continue;
                game_.dropItem(slot);
                // Also the mark that the step dropped something: slots begin at 12 here, so it can
                // never be the 0 set in phase 0.
                scratch2_ = slot;
                phase_ = 2;
                elapsed_ = 0;
                return;
            }
            finish(false, "no item on the ground and nothing to drop");
            return;
        }
    }
    if (phase_ == 2) {
        if (world.groundItems.empty()) {
            if (elapsed_ > 5.0) finish(false, "the dropped item never appeared on the ground");
            return;
        }
        // The drop gave no ground id, so the first entry of the ground list is taken.
        scratch_ = world.groundItems.begin()->first;
        game_.pickUp(scratch_);
        phase_ = 3;
    }
    // Both must hold before the result is judged: the item has left the ground and the hero's task
    // is over.
    if (world.groundItems.count(scratch_) != 0 || !heroFree()) {
        if (elapsed_ > 30.0) {
            // The task is cancelled so that the hero does not go on walking to the item during the
            // next steps.
            game_.clearTask();
            finish(false, "pickup timeout");
        }
        return;
    }
    const auto count = static_cast<int64_t>(world.inventory.size());
    const bool grew = count > startCount64_ || world.money > start64_;
    // Getting back an item the step dropped leaves the count as it was, 20 to 19 to 20, so growth
    // alone would call it a failure; the drop mark lets it pass.
    finish(grew || scratch2_ != 0,
           formatString("inventory %zu -> %zu, zen %lld -> %lld", static_cast<size_t>(startCount64_),
                        static_cast<size_t>(count), static_cast<long long>(start64_),
                        static_cast<long long>(world.money)));
}

void AutoScript::verbDrop(const Step& step, const Actor&) {
    const int code = argInt(step.args, 0, -1);
    const double seconds = argReal(step.args, 1, 5.0);
    const WorldState& world = game_.session.world;
    if (phase_ == 0) {
        int slot = bagSlotOf(world, code);
        // Worn slots 0 to 11 are searched only when the bag has none. The test on code is needed
        // because itemAt gives -1 for an empty slot, which would match the default code -1.
        for (int s = 0; slot < 0 && code >= 0 && s < kFirstBagSlot; ++s) {
            if (itemAt(world, s) == code) slot = s;
        }
        if (slot < 0) {
            finish(false, formatString("no item %d to drop", code));
        } else if (game_.dropItem(slot)) {
            scratch_ = slot;
            phase_ = 1;
            elapsed_ = 0;
        } else {
            finish(false, formatString("drop of slot %d refused by the client", slot));
        }
        return;
    }
    // The item on the ground is known by its code alone, as dropItem tells only whether the drop
    // was accepted.
    for (const auto& [id, item] : world.groundItems) {
        if (item.item.index == code) {
            finish(true, formatString("item %d from slot %d on the ground at %d,%d", code, scratch_, item.x, item.y));
            return;
        }
    }
    if (elapsed_ > seconds) {
        finish(false, formatString("item %d from slot %d never showed up on the ground", code, scratch_));
    }
}

// Phase 0 finds the item and asks for its use; phase 1 watches that same slot for the effect. The
// slot is searched again on each retry, since the item may have moved while the use was locked.
void AutoScript::verbUse(const Step& step, const Actor&) {
    const int code = argInt(step.args, 0, -1);
    const WorldState& world = game_.session.world;
    if (phase_ == 0) {
        const int slot = bagSlotOf(world, code);
        if (slot < 0) {
            finish(false, formatString("no item %d in the bag", code));
            return;
        }
        // The use cool-down and the game's own refusals pass; try again.
        if (game_.itemUseLock > 0 || !game_.useItem(slot)) return;
        scratch_ = slot;
        // A stack is used up one at a time: its count (the durability
        // byte) dropping is the use as much as the slot emptying.
        scratch2_ = world.inventory.at(slot).durability;
        phase_ = 1;
        elapsed_ = 0;
        return;
    }
    const auto held = world.inventory.find(scratch_);
    // Three signs of use: the slot is gone, it holds another code, or the count is lower. A stack
    // of 3 that becomes 2 passes through the last one.
    const bool used = held == world.inventory.end() || held->second.index != code ||
                      held->second.durability < scratch2_;
    if (used) {
        finish(true, formatString("item %d of slot %d used", code, scratch_));
    } else if (elapsed_ > 5.0) {
        finish(false, formatString("item %d still in slot %d after 5 s", code, scratch_));
    }
}

// Moves a bag item to an equipment slot, slot 0 if none is given. A move not accepted is tried
// again for 5 seconds; after one is accepted the clock restarts and the code has 6 seconds to show
// in the target slot.
void AutoScript::verbEquip(const Step& step, const Actor&) {
    const int code = argInt(step.args, 0, -1);
    const int target = argInt(step.args, 1, 0);
    const WorldState& world = game_.session.world;
    if (phase_ == 0) {
        const int slot = bagSlotOf(world, code);
        if (slot < 0) {
            finish(false, formatString("no item %d in the bag", code));
        } else if (game_.moveItem(slot, target)) {
            scratch_ = slot;
            phase_ = 1;
            elapsed_ = 0;
        } else if (elapsed_ > 5.0) {
            finish(false, formatString("move %d -> %d not sent", slot, target));
        }
        return;
    }
    // Judged by what the target slot holds and not by moveItem's answer, which only says that the
    // move was sent.
    if (itemAt(world, target) == code) {
        finish(true, formatString("item %d: bag %d -> equipment %d", code, scratch_, target));
    } else if (elapsed_ > 6.0) {
        finish(false, formatString("item %d not in equipment slot %d after 6 s", code, target));
    }
}

// "falar[:SECONDS[:CLASS]]": talks to the nearest NPC, or to the nearest
// of that class; ok once its window is open. A quest NPC's talk opens no
// window: the step fails there, and a script talks to him with a click.
void AutoScript::verbTalk(const Step& step, const Actor&) {
    // One limit for the whole step: the clock is not restarted after the talk, so time spent
    // waiting for an NPC shortens the wait for the window.
    const double seconds = argReal(step.args, 0, 10.0);
    // Zero, the default, means any class.
    const int npcClass = argInt(step.args, 1, 0);
    if (phase_ == 0) {
        if (const Actor* npc = npcClass > 0 ? nearestOfClass(npcClass) : nearestActor(kActorNpc, true, kNpcReach)) {
            game_.talk(npc->id);
            phase_ = 1;
        } else if (elapsed_ > seconds) {
            finish(false, "nenhum NPC na vista");
        }
        return;
    }
    const int32_t kind = game_.session.world.windowKind;
    if (kind != kWindowNone) {
        finish(true, npcWindowName(kind));
    } else if (elapsed_ > seconds) {
        finish(false, "o NPC n\xC3\xA3o abriu janela");
    }
}

// Prefers the nearest NPC whose class is known to sell, then falls back on the nearest NPC of any
// kind. The result is null when there is no hero or no NPC in reach, so callers must test it.
const Actor* AutoScript::nearestShopNpc() const {
    const Actor* hero = heroActor();
    if (!hero) return nullptr;
    const Actor* best = nullptr;
    int bestDistance = kNpcReach;
    for (const auto& [id, actor] : game_.actors) {
        if (&actor == hero || actor.kind != kActorNpc || actor.gone || actor.dead) continue;
        if (std::find(std::begin(kShopClasses), std::end(kShopClasses), actor.monsterIndex) == std::end(kShopClasses)) {
            continue;
        }
        const int d = tileDistance(actor, *hero);
        if (d < bestDistance) {
            best = &actor;
            bestDistance = d;
        }
    }
    return best ? best : nearestActor(kActorNpc, true, kNpcReach);
}

// Talks to a shop NPC, buys from the top of its list until the bag grows, takes a picture and
// finishes. The starting count and zen are kept before the talk, so that the note shows the change
// made by the visit.
void AutoScript::verbShop(const Step&, const Actor&) {
    const WorldState& world = game_.session.world;
    const auto count = static_cast<int64_t>(world.inventory.size());
    if (phase_ == 0) {
        if (const Actor* npc = nearestShopNpc()) {
            start64_ = world.money;
            startCount64_ = count;
            scratch_ = static_cast<int32_t>(npc->id);
            game_.talk(npc->id);
            phase_ = 1;
        } else if (elapsed_ > 5.0) {
            finish(false, "no NPC in view");
        }
        return;
    }
    if (phase_ == 1) {
        // The open window is not enough: the first buy reads entry 0 of the list, so the list must
        // have arrived too.
        if (world.windowKind == kWindowShop && !world.npcList.empty()) {
            if (openHook) openHook("inventory");
            scratch2_ = 0;
            game_.buyItem(world.npcList[0].slot);
            phase_ = 2;
            elapsed_ = 0;
        } else if (elapsed_ > 20.0) {
            finish(false, formatString("shop window did not open (talk result %d)", world.windowByte));
        }
        return;
    }
    if (phase_ == 2) {
        if (count > startCount64_ && elapsed_ >= 0.3) {
            if (shotHook) shotHook("shop");
            // Written now, with the figures of the moment the item came, and held back while phase
            // 3 leaves 0.2 s after the picture.
            pendingNote_ = formatString("bought shop slot %d: bag %zu -> %zu items, zen %lld -> %lld", scratch2_,
                                        static_cast<size_t>(startCount64_), static_cast<size_t>(count),
                                        static_cast<long long>(start64_), static_cast<long long>(world.money));
            phase_ = 3;
            elapsed_ = 0;
            return;
        }
        // A buy that brought nothing within a second is taken as lost, for want of zen or room
        // perhaps, and the next offer is tried. The index is compared as index + 1 so that the
        // last entry is still bought.
        if (count <= startCount64_ && elapsed_ >= 1.0 &&
            static_cast<size_t>(scratch2_) + 1 < world.npcList.size() && scratch2_ < kShopMaxExtraBuys) {
            ++scratch2_;
            game_.buyItem(world.npcList[static_cast<size_t>(scratch2_)].slot);
            // Starting at 0.4 and not 0 makes the next try come after 0.6 s. After the last offer
            // the same start leaves 5.6 s until the step gives up at 6.
            elapsed_ = 0.4;
        } else if (elapsed_ > 6.0) {
            finish(false, "no item arrived after the buys");
        }
        return;
    }
    if (elapsed_ >= 0.2) {
        finish(true, pendingNote_);
        game_.closeChaos(false);
    }
}

// "vender:CODE": at the nearest shop NPC, offers the first bag item with
// that code; ok once the shop asks about the sale (box 152, answered by
// the steps after it) or took it at once.
void AutoScript::verbSell(const Step& step, const Actor&) {
    const int code = argInt(step.args, 0, -1);
    const WorldState& world = game_.session.world;
    // A shop already open is used as it is; talking again is skipped.
    if (phase_ == 0) {
        if (world.windowKind == kWindowShop) {
            phase_ = 1;
        } else if (const Actor* npc = nearestShopNpc()) {
            game_.talk(npc->id);
            phase_ = 1;
        } else if (elapsed_ > 5.0) {
            finish(false, "nenhum NPC de loja por perto");
        }
        return;
    }
    if (world.windowKind != kWindowShop) {
        if (elapsed_ > 20.0) finish(false, "a loja n\xC3\xA3o abriu");
        return;
    }
    const int slot = bagSlotOf(world, code);
    // Searched only once the shop is open, so the slot is the one the item has at the moment of
    // the sale.
    if (slot < 0) {
        finish(false, formatString("nenhum item %d na bolsa", code));
        return;
    }
    start64_ = world.money;
    // Holds the item's code here, not a count. verbSaleResult reads it together with start64_ and
    // saleSlot_, so no step that writes those fields, such as verbLoot, verbShop or verbWaitfx,
    // may stand between the two.
    startCount64_ = code;
    saleSlot_ = slot;
    // Level and price are read before the sale is sent, so the notes do not depend on the item
    // still being in its slot.
    const int level = world.inventory.at(slot).level;
    // The price the item's tooltip shows in the shop.
    const auto price = static_cast<long long>(game_.shopSellPrice(world.inventory.at(slot)));
    // 2 means the shop asks first and 1 that the sale went without a question; anything else is a
    // refusal. saleSlot_ stays set in each case.
    switch (game_.sellItem(slot)) {
        case 2:
            finish(true, formatString("a loja pergunta pela venda do item %d +%d (espa\xC3\xA7o %d, zen %lld, "
                                      "pre\xC3\xA7o de venda %lld)",
                                      code, level, slot, static_cast<long long>(start64_), price));
            return;
        case 1:
            finish(true, formatString("item %d do espa\xC3\xA7o %d vendido sem pergunta (pre\xC3\xA7o de venda %lld)",
                                      code, slot, price));
            return;
        default: finish(false, formatString("a venda do item %d foi recusada", code)); return;
    }
}

// "venda:sim|nao [SECONDS]": after the shop's question was answered, the
// item asked about left the bag and the zen changed (sim), or nothing
// changed (nao).
void AutoScript::verbSaleResult(const Step& step, const Actor&) {
    // Only "nao" expects the item to stay; a missing argument or any other word expects a sale.
    const bool sold = step.args.empty() || step.args[0] != "nao";
    const double seconds = argReal(step.args, 1, 5.0);
    const WorldState& world = game_.session.world;
    if (saleSlot_ < 0) {
        finish(false, "nenhuma venda perguntada antes (vender)");
        return;
    }
    // Compared with the code verbSell kept, so another item landing in the slot still counts as
    // the sold one having left.
    const bool itemThere = itemAt(world, saleSlot_) == startCount64_;
    const bool moneyChanged = world.money != start64_;
    const std::vector<client::ItemQuestion>& open = game_.worldLife.itemQuestions;
    // The question counts as answered once no box of this kind is left among the open ones.
    const bool answered = std::none_of(open.begin(), open.end(), [](const client::ItemQuestion& q) {
        return q.box == client::kBoxSellValuable;
    });
    const std::string zen =
        formatString("zen %lld -> %lld", static_cast<long long>(start64_), static_cast<long long>(world.money));
    // A sale needs both signs, the item gone and the zen changed, so with only one of them in the
    // step goes on waiting. The refusal below also needs a full second without change, to leave
    // time for a late answer.
    if (sold && !itemThere && moneyChanged) {
        finish(true, formatString("vendido: espa\xC3\xA7o %d vazio, %s", saleSlot_, zen.c_str()));
        // Spent: a second check without a new verbSell then fails at the top instead of judging
        // the old sale again.
        saleSlot_ = -1;
    } else if (!sold && answered && elapsed_ >= 1.0 && itemThere && !moneyChanged) {
        finish(true, formatString("n\xC3\xA3o vendido: o item segue no espa\xC3\xA7o %d, %s", saleSlot_, zen.c_str()));
        saleSlot_ = -1;
    } else if (elapsed_ > seconds || (!sold && (!itemThere || moneyChanged))) {
        // When no sale was expected, any change ends the step here at once, as it cannot be undone
        // by waiting; otherwise this is the timeout.
        finish(false, formatString("%s: item %s no espa\xC3\xA7o %d, caixa %s, %s", sold ? "sem venda" : "vendido",
                                   itemThere ? "ainda" : "fora", saleSlot_, answered ? "respondida" : "sem resposta",
                                   zen.c_str()));
    }
}

// Phase 0 puts the item in the shop's first cell and prices it, phase 1 waits for it to arrive
// there, and phase 2 waits for the shop to be open. The clock restarts at each change of phase.
void AutoScript::verbMyShop(const Step& step, const Actor&) {
    const int code = argInt(step.args, 0, -1);
    const WorldState& world = game_.session.world;
    if (phase_ == 0) {
        game_.shopEditMode();
        int slot = -1;
        for (const auto& [s, item] : world.inventory) {
            if (s >= kFirstBagSlot && s <= kLastBagSlot && code >= 0 && item.index == code) {
                slot = s;
                break;
            }
        }
        if (slot < 0 || !game_.shopPickItem(slot, kFirstShopCell)) {
            if (elapsed_ > 5.0) finish(false, formatString("item %d fora da bolsa ou loja recusou", code));
            return;
        }
        const std::string price = step.args.size() > 1 ? step.args[1] : std::string("0");
        const int32_t refused = game_.shopSetPrice(price);
        // Zero means the price was taken. Any other answer fails the step at once, because the
        // same text would be refused again.
        if (refused != 0) {
            finish(false, formatString("pre\xC3\xA7o recusado (%d): abaixo do valor do item", refused));
            return;
        }
        phase_ = 1;
        elapsed_ = 0;
        return;
    }
    if (phase_ == 1) {
        // The opening is asked for only after the cell holds an item. The shop's name, "Loja" by
        // default, is set before the request goes out.
        if (itemAt(world, kFirstShopCell) >= 0) {
            game_.shopOpen(step.args.size() > 2 ? step.args[2] : std::string("Loja"));
            game_.shopRequestOpen();
            phase_ = 2;
            elapsed_ = 0;
        } else if (elapsed_ > 6.0) {
            finish(false, "o item n\xC3\xA3o chegou \xC3\xA0 loja");
        }
        return;
    }
    if (world.ownShopOpen != 0) {
        finish(true, "loja aberta");
    } else if (elapsed_ > 6.0) {
        finish(false, "a loja n\xC3\xA3o abriu");
    }
}

// The name is looked up on each call, so a player who comes into view later is found; one already
// there passes at once.
void AutoScript::verbWaitplayer(const Step& step, const Actor&) {
    const std::string name = step.args.empty() ? std::string() : step.args[0];
    const double seconds = argReal(step.args, 1, 30.0);
    if (const Actor* player = playerNamed(name)) {
        finish(true, formatString("%s (\xC3\xADndice %u) em %d,%d depois de %.1f s", name.c_str(),
                                  static_cast<unsigned>(player->id), player->tileX, player->tileY, elapsed_));
    } else if (elapsed_ > seconds) {
        finish(false, "jogador " + name + " fora da vista");
    }
}

// Through the interface when the shell gave the way, so that the box it
// shows closes with the one answer; else to the game directly.
void AutoScript::answerBox(int kind, bool accept) {
    if (answerHook) {
        answerHook(kind, accept);
        return;
    }
    // Without the interface the box is still the game's request: its value
    // names what it asked about.
    std::vector<client::PopupRequest>& queue = game_.worldLife.popupQueue;
    const auto asked =
        std::find_if(queue.begin(), queue.end(), [kind](const client::PopupRequest& r) { return r.kind == kind; });
    // Stays -1 when no request of this kind is queued; the answer is given all the same.
    int value = -1;
    if (asked != queue.end()) {
        // The value must be copied out before the erase, which leaves the iterator unusable. The
        // first request of the kind is the one answered, and later ones stay queued.
        value = asked->value;
        queue.erase(asked);
    }
    game_.modalAnswer(kind, accept, value);
}

// Serves both verbs: "aceitar" accepts, any other verb declines. The box is looked for in the
// current invitation, and answering it ends the step without waiting for what follows.
void AutoScript::verbAnswer(const Step& step, const Actor&) {
    const bool accept = step.verb == "aceitar";
    const auto kind = static_cast<int>(argHex(step.args, 0, kPartyBox));
    const double seconds = argReal(step.args, 1, 30.0);
    if (game_.worldLife.invitation.kind == kind) {
        answerBox(kind, accept);
        finish(true,
               formatString("caixa 0x%02X respondida (%s) depois de %.1f s", kind, step.verb.c_str(), elapsed_));
    } else if (elapsed_ > seconds) {
        finish(false, formatString("nenhuma caixa 0x%02X em %.0f s", kind, seconds));
    }
}

void AutoScript::verbPartyinvite(const Step& step, const Actor&) {
    const std::string name = step.args.empty() ? std::string() : step.args[0];
    if (phase_ == 0) {
        const Actor* hero = heroActor();
        // The players in view are searched by exact name. The hero is passed over by address, so a
        // step with the hero's own name invites nobody.
        for (const auto& [id, actor] : game_.actors) {
            if (&actor == hero || actor.kind != kActorPlayer || actor.name != name) continue;
            game_.session.send(proto::buildPartyRequest(static_cast<uint16_t>(actor.id)));
            phase_ = 1;
            // The 20 seconds for the party list run from the request, not from the search for the
            // player.
            elapsed_ = 0;
            return;
        }
        if (elapsed_ > 10.0) finish(false, "player " + name + " not in view");
        return;
    }
    const int members = game_.worldLife.partyList.size();
    // Two is the smallest party, so a list of one is not yet taken as an accepted invitation.
    if (members >= 2) {
        finish(true, formatString("party of %d", members));
    } else if (elapsed_ > 20.0) {
        finish(false, "no party list within 20 s");
    }
}

// Answers the party box and then waits for the list. The clock is not restarted after the answer,
// so the given seconds cover both waits.
void AutoScript::verbPartyaccept(const Step& step, const Actor&) {
    const double seconds = argReal(step.args, 0, 30.0);
    if (phase_ == 0) {
        if (game_.worldLife.invitation.kind != kPartyBox) {
            if (elapsed_ > seconds) finish(false, "no party request");
            return;
        }
        answerBox(kPartyBox, true);
        phase_ = 1;
    }
    const int members = game_.worldLife.partyList.size();
    if (members >= 2) {
        finish(true, formatString("party of %d", members));
    } else if (elapsed_ > seconds) {
        finish(false, "accepted but no party list");
    }
}

// Every condition is worked out on each call and the step's word picks the one that counts. A word
// outside the list matches none and ends as a timeout, not as an unknown name.
void AutoScript::verbAwait(const Step& step, const Actor&) {
    const std::string what = step.args.empty() ? std::string() : step.args[0];
    const double seconds = argReal(step.args, 1, 30.0);
    const WorldState& world = game_.session.world;
    const Tickers& tickers = game_.tickers;
    // Idle asks for more than not busy: both lines must have no text and have faded to alpha 0.
    const bool tickerIdle = tickers.upper.display.empty() && tickers.upper.alpha == 0 &&
                            tickers.lower.display.empty() && tickers.lower.alpha == 0;
    const auto& slots = game_.worldLife.noticeBoard.slots;
    const bool noticeShown =
        std::any_of(slots.begin(), slots.end(), [](const NoticeSlot& slot) { return !slot.text.empty(); });
    const Messenger& messenger = game_.messenger;
    // One open room whose partner went offline is enough. The window is tested for null first, so
    // an id without a window does not count.
    const bool roomCutOff =
        std::any_of(messenger.chatWindows.begin(), messenger.chatWindows.end(), [&messenger](int32_t id) {
            const MessengerWindow* room = messenger.window(id);
            return room && room->partnerOffline;
        });
    const bool reached = (what == "duelo" && world.duelChallenge.has_value()) ||
                         (what == "emduelo" && world.duelActive != 0) ||
                         (what == "troca" && world.windowKind == kWindowTrade) ||
                         (what == "ticker" && (tickers.upper.busy() || tickers.lower.busy())) ||
                         (what == "semticker" && tickerIdle) || (what == "aviso" && noticeShown) ||
                         (what == "semaviso" && !noticeShown) || (what == "salafora" && roomCutOff);
    if (reached) {
        finish(true, formatString("%s depois de %.1f s", what.c_str(), elapsed_));
    } else if (elapsed_ > seconds) {
        finish(false, formatString("sem %s em %.0f s", what.c_str(), seconds));
    }
}

// Builds a frame from hex digits, with an optional player after a marker: "@" appends the player's
// id, "#" the id and then the name. While that player is out of view nothing is sent, and the
// frame is built anew on the next call.
void AutoScript::verbPkt(const Step& step, const Actor&) {
    const std::string text = step.args.empty() ? std::string() : step.args[0];
    // "@" is looked for first, so a text with both signs is split at the "@".
    size_t marker = text.find('@');
    if (marker == std::string::npos) marker = text.find('#');
    const std::string hex = text.substr(0, marker);
    std::vector<uint8_t> frame;
    // Digits are read in pairs, so "C100F3" gives the three bytes C1, 00 and F3. A last digit
    // without a partner is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        frame.push_back(static_cast<uint8_t>(hexDigit(hex[i]) << 4 | hexDigit(hex[i + 1])));
    }
    if (marker != std::string::npos) {
        const std::string name = text.substr(marker + 1);
        const Actor* player = playerNamed(name);
        if (!player) {
            if (elapsed_ > 15.0) finish(false, "jogador " + name + " fora da vista");
            return;
        }
        // High byte first: id 0x1234 is appended as 12 34.
        frame.push_back(static_cast<uint8_t>(player->id >> 8));
        frame.push_back(static_cast<uint8_t>(player->id));
        if (text[marker] == '#') {
            // The name field is 10 bytes wide whatever its length: a shorter name is filled up
            // with zeros and a longer one is cut.
            for (size_t i = 0; i < 10; ++i) frame.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
        }
    }
    // Three bytes are the least, because the third is read below to decide on the enciphering.
    if (frame.size() < 3 || frame[0] != 0xC1) {
        finish(false, "quadro inv\xC3\xA1lido (esperado C1 ...)");
        return;
    }
    // The second byte is overwritten with the real length, the appended id and name included, so
    // the script may write anything there.
    frame[1] = static_cast<uint8_t>(frame.size());
    const auto size = static_cast<unsigned>(frame.size());
    // This and the size are read before the frame is moved into the packet; after the move its
    // contents can no longer be counted on.
    const bool encipher = proto::isEncipheredHead(frame[2]);
    // A frame the session would not take is no frame sent.
    if (!game_.session.send(TxPacket(std::move(frame), encipher))) {
        finish(false, formatString("n\xC3\xA3o enviado %s (%u bytes)", text.c_str(), size));
        return;
    }
    finish(true, formatString("enviado %s (%u bytes)", text.c_str(), size));
}

void AutoScript::verbWaitfx(const Step& step, const Actor&) {
    const double seconds = argReal(step.args, 0, 30.0);
    if (phase_ == 0) {
        // The counter's value at the first call is the zero mark, so effect steps drawn before
        // this step do not make it pass.
        start64_ = static_cast<int64_t>(game_.mskillSteps);
        phase_ = 1;
    }
    const int64_t growth = static_cast<int64_t>(game_.mskillSteps) - start64_;
    if (growth > 0) {
        finish(true, formatString("%d effect step(s) drawn after %.1f s", static_cast<int>(growth), elapsed_));
    } else if (elapsed_ > seconds) {
        finish(false, formatString("no Y14 monster skill effect in %.0f s (ignored %u)", seconds,
                                   static_cast<unsigned>(game_.unscriptedMonsterSkills)));
    }
}

// Any one bit of the mask is enough: with mask 0x6, states 0x4 pass. The default mask 0 has no bit
// to match, so such a step ends at its timeout.
void AutoScript::verbWaitstate(const Step& step, const Actor& hero) {
    const uint64_t mask = argHex(step.args, 0, 0);
    const double seconds = argReal(step.args, 1, 30.0);
    const auto states = static_cast<unsigned long long>(hero.stateBits);
    if ((hero.stateBits & mask) != 0) {
        finish(true, formatString("hero states 0x%llx after %.1f s", states, elapsed_));
    } else if (elapsed_ > seconds) {
        finish(false, formatString("hero states 0x%llx (wanted any of 0x%llx) after %.0f s", states,
                                   static_cast<unsigned long long>(mask), seconds));
    }
}

}  // namespace ovira::client
