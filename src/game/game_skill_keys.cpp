// Skill keys and the skill button: the number-key bindings and selection,
// the button's flags and the per-step cast state that turns them into skill
// uses, the potion quick slots and the request that saves the key settings
// on the server.
#include "game/game.h"
#include "game/hud_rules.h"
#include "game/siege_state.h"
#include "net/requests.h"

namespace ovira::client {

// The value is 2 when the repetition already runs against a monster, or when the current task is a
// skill task whose target is a monster; everything else gives -1. The repeat mode is tested first,
// so it decides even with no task running.
int32_t Game::heroAttackState() const {
    constexpr int32_t kSkillOnMonster = 2;
    if (mapLife.repeatMode == kSkillOnMonster) return kSkillOnMonster;
    if (mapLife.task.kind != kTaskSkill) return -1;
    const Actor* target = taskTarget();
    return target && target->kind == kActorMonster ? kSkillOnMonster : -1;
}

namespace {

constexpr int32_t kLastSkillSlot = 63;
// Slots from 120 up are not in the skill list. They stand for the four pet commands, and
// skillBlockReason branches on 120 to 123 before it looks up a skill.
constexpr int32_t kFirstPetCommandSlot = 120;
constexpr int32_t kLordClass = 4;

}  // namespace

// The button only records flags and the target here; skillButtonStep turns them into a use.
void Game::rightButton(bool down, const PickTarget& target, uint8_t value) {
    worldLife.aiming = false;
    if (down) {
        worldLife.buttonPressed = worldLife.buttonHeld = true;
        worldLife.buttonReleased = false;
        worldLife.storedTarget = target;
        worldLife.storedValue = value;
        return;
    }
    // The held flag has to be read before the next line clears it. A release with no press and no
    // charge behind it raises nothing.
    if (worldLife.buttonHeld || worldLife.castState.count != 0) worldLife.buttonReleased = true;
    worldLife.buttonHeld = false;
}

void Game::aimHeldSkill(const PickTarget& target, uint8_t value) {
    worldLife.storedTarget = target;
    worldLife.storedValue = value;
}

void Game::dropSkillButton() {
    mapLife.lockedTarget = -1;
    mapLife.repeatMode = -1;
    worldLife.buttonPressed = worldLife.buttonHeld = worldLife.buttonReleased = false;
    worldLife.castState.count = 0;
}

void Game::skillButtonStep() {
    Actor* hero = heroActor();
    if (!inWorld() || !hero) return;
    const int32_t map = mapNumber;

    const int32_t lockedId = mapLife.lockedTarget;
    const Actor* locked = lockedId >= 0 ? findActor(static_cast<uint32_t>(lockedId)) : nullptr;
    // The repetition lives only while auto attack is on, the map locks targets and the locked id
    // still names a living monster. Losing one of these ends both the mode and the lock. The
    // second branch drops the lock alone, because a pressed button, a dead hero or a missing mode
    // must not go on aiming at the old monster.
    if (!autoAttack || !rules::locksTargets(map) || !locked || !actorAlive(*locked) || locked->kind != kActorMonster) {
        mapLife.repeatMode = -1;
        mapLife.lockedTarget = -1;
    } else if (mapLife.repeatMode == -1 || worldLife.buttonPressed || worldLife.buttonHeld || hero->dead) {
        mapLife.lockedTarget = -1;
    }

    CastInput in;
    in.pressed = worldLife.buttonPressed;
    in.held = worldLife.buttonHeld;
    in.released = worldLife.buttonReleased;
    in.skill = skillOfSlot(worldLife.selectedSkillSlot);
    in.fadePhase = hero->fadePhase;
    in.autoAttack = autoAttack;
    in.map = map;
    in.repeatMode = mapLife.repeatMode;
    in.locked = mapLife.lockedTarget >= 0;
    in.now = gateNowMs();
    // Both values are taken before the cast state steps, so the lines below judge by the count and
    // flags this step began with.
    const bool charging = worldLife.castState.count != 0;
    const bool active = worldLife.buttonPressed || worldLife.buttonHeld || (charging && worldLife.buttonReleased);

    const CastOutput out = worldLife.castState.step(in);
    worldLife.buttonPressed = false;
    // A release is used up only if a charge was already running. When press and release both fall
    // between two steps, the press is handled now and the release stays for the next step, unless
    // the cast state asks to stop.
    if (charging) worldLife.buttonReleased = false;
    if (out.chargeStart) hero->castMark = 0;
    if (out.stop) worldLife.buttonPressed = worldLife.buttonHeld = worldLife.buttonReleased = false;
    if (!out.fire) return;

    PickTarget target = worldLife.storedTarget;
    uint8_t forced = worldLife.storedValue;
    if (!active) {
        // The repetition aims at the locked monster.
        target = PickTarget{kPickActor, 0, 0, mapLife.lockedTarget};
        forced = 0;
    }
    mapLife.follow = {};
    // Passing 0 makes skillBlockReason read the selected slot itself, which is also how the pet
    // commands are reached. A number is passed only when the cast state swapped the skill.
    skillBlockReason(target, forced, out.skill != in.skill ? out.skill : 0);
}

bool Game::selectSkillKey(int32_t key) {
    const int32_t selected = worldLife.selectedSkillSlot;
    const int32_t current = selected >= 0 && selected <= kLastSkillSlot ? skillOfSlot(selected) : 0;
    const SkillSlotChoice choice =
        rules::findSkillSlot(combat.skillHotkeys, skillSlots(), key, current, autoAttack, mapNumber);
    // The lock is cleared before the slot is tested, so a key that finds no slot can still end the
    // repetition.
    if (choice.clearLock) {
        mapLife.lockedTarget = -1;
        mapLife.repeatMode = -1;
    }
    if (choice.slot < 0) return false;
    worldLife.selectedSkillSlot = choice.slot;
    return true;
}

bool Game::selectPetCommand(int32_t n, bool enabled) {
    const Actor* hero = heroActor();
    if (!hero || (hero->appearance.cls & 7) != kLordClass || !enabled || n < 1 || n > 4) return false;
    // Commands 1 to 4 map to slots 120 to 123; n = 3 gives 120 - 1 + 3 = 122.
    worldLife.selectedSkillSlot = kFirstPetCommandSlot - 1 + n;
    return true;
}

bool Game::autoSelectSkill(bool enabled) {
    siege::State& state = siege::of(session.world);
    const int32_t skill = state.designatedSkill;
    const int32_t slot = slotOfSkill(skill);
    return siege::designatedSkill(state, siegeMode(), state.ownGuildStatus, skillInfo(skill).need2, enabled && slot >= 0,
                                  slot, worldLife.selectedSkillSlot);
}

// A key sits on one slot at most, so it is taken off every slot before it is given. Moving key 3
// from slot 5 to slot 9 leaves slot 5 with kNoHotkey. A slot outside 0 to 63 just frees the key.
void Game::setSkillKey(int32_t slot, int32_t key) {
    auto& keys = combat.skillHotkeys;
    for (int32_t i = 0; i <= kLastSkillSlot; ++i) {
        if (keys[size_t(i)] == key) keys[size_t(i)] = kNoHotkey;
    }
    if (slot >= 0 && slot <= kLastSkillSlot) keys[size_t(slot)] = static_cast<uint8_t>(key);
}

int32_t Game::skillAt(int32_t slot) const { return skillOfSlot(slot); }

void Game::setCurrentSkill(int32_t slot) {
    constexpr int32_t kLastPetCommandSlot = kFirstPetCommandSlot + 3;
    const bool listSlot = slot >= 0 && slot <= kLastSkillSlot;
    const bool petCommand = slot >= kFirstPetCommandSlot && slot <= kLastPetCommandSlot;
    if (listSlot || petCommand) worldLife.selectedSkillSlot = slot;
}

int32_t Game::skillDamageBonus(int32_t element) const {
    if (!setTable.loaded()) return 0;
    return rules::setSkillBonus(calc::setStats(equipmentInfo(), setTable), element);
}

// Gives the share of the cooldown still to run for the slot this key would select, without
// selecting it. A delay of 20 with 5 left gives 0.25, and more left than the total is held at 1.
float Game::keyCooldown(int32_t key) const {
    const int32_t selected = worldLife.selectedSkillSlot;
    const int32_t current = selected >= 0 && selected <= kLastSkillSlot ? skillOfSlot(selected) : 0;
    const int32_t slot =
        rules::findSkillSlot(combat.skillHotkeys, skillSlots(), key, current, autoAttack, mapNumber).slot;
    if (slot < 0 || slot > kLastSkillSlot) return 0.0f;
    const int32_t skill = skillOfSlot(slot);
    if (skill == 0) return 0.0f;
    const data::SkillDef* record = skillRecord(skill);
    const int32_t total = record ? record->Delay : 0;
    const auto& cooldowns = combat.skillCooldowns;
    const int32_t left = size_t(slot) < cooldowns.size() ? cooldowns[size_t(slot)] : 0;
    if (total <= 0 || left <= 0) return 0.0f;
    return left < total ? static_cast<float>(left) / static_cast<float>(total) : 1.0f;
}

void Game::setQuickSlot(int32_t index, int32_t item, int32_t level) {
    if (index < 0 || index > 2 || item < 0) return;
    quickSlots[size_t(index)] = item;
    // Only the low four bits of the level are kept, so 17 is stored as 1.
    quickSlotLevels[size_t(index)] = level & 15;
}

bool Game::sendHotkeys() {
    if (!inWorld()) return false;
    proto::KeyConfig config;
    rules::hotkeySlots(combat.skillHotkeys, skillSlots(), config.skillKeys);
    config.autoAttack = autoAttack;
    config.whisperSound = whisperSound;
    config.helpBarShown = helpBarShown;
    config.quickItems = quickSlots;
    config.chatShown = chatView.docked;
    config.chatLines = chatView.lines;
    config.chatAlpha = chatTransparency;
    return session.send(proto::buildKeyConfigSave(config));
}

}  // namespace ovira::client
