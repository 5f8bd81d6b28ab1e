/*
 * Turns skill keys, aimed drags and held buttons into skill use and attacks. A tap uses the
 * current lock target, a drag looks for a target around a point near the hero, and a hold is
 * handed to the repeater. driveHoldRepeat must then run each frame: it gathers the possible
 * targets, asks the repeater for orders, carries them out on the game and logs the launches. Holds
 * and the frame driver share repeat_ and stats_.
 */
#include "app/skill_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/loop_state.h"
#include "app/target_lock.h"
#include "config/settings.h"
#include "game/game.h"
#include "input/step_input.h"
#include "net/session.h"

namespace ovira::client {

namespace {

constexpr const char* kNoSkillText = "Nenhuma skill nesta tecla: toque em \"Skills\" para escolher.";
// On a screen 1000 pixels high, a full drag aims 300 pixels from the hero, the weakest one 45, and
// the snap radius is 60.
constexpr float kAimReach = 0.3f;        // screen heights at full strength
constexpr float kAimLeast = 0.15f;       // the least strength a drag counts with
constexpr float kAimSnap = 0.06f;        // screen heights around the aim point
// The map task kind during which the task's target counts as the actor the hero is attacking.
constexpr int kAttackTask = 2;

// Valid for '0' to '9' only: '7' gives 7. Callers holding any other key must check isSkillKey
// first.
int digitOf(int key) { return key - '0'; }

bool isSkillKey(int key) { return key >= '0' && key <= '9'; }

}  // namespace

// With id 0 or an actor that is gone, the target falls back to the hero's own tile without an
// actor id. Without a hero either, it is the default PickTarget.
PickTarget SkillKeys::targetOf(uint32_t id) const {
    Game& game = env_.game;
    PickTarget target;
    if (const Actor* actor = id != 0 ? game.findActor(id) : nullptr) {
        target.kind = kPickActor;
        target.tileX = actor->tileX;
        target.tileY = actor->tileY;
        target.id = static_cast<int32_t>(id);
    } else if (const Actor* hero = game.heroActor()) {
        target.kind = 1;
        target.tileX = hero->tileX;
        target.tileY = hero->tileY;
    }
    return target;
}

void SkillKeys::noSkillLine() const { env_.game.chatLine(kNoSkillText, 1); }

void SkillKeys::useSkillKey(int key) {
    Game& game = env_.game;
    // Selection comes first, as the target check below works on the selected skill; an empty key
    // ends here with a chat line.
    if (!game.selectSkillKey(digitOf(key))) {
        noSkillLine();
        return;
    }
    const PickTarget target = targetOf(env_.targetLock.currentTarget());
    const SkillUse result = game.skillBlockReason(target, 0, 0);
    std::printf("skill: tecla %c uso %d recarga %.2f\n", key, static_cast<int>(result),
                static_cast<double>(game.keyCooldown(digitOf(key))));
    std::fflush(stdout);
}

bool SkillKeys::aimPoint(float dx, float dy, float strength, float& x, float& y) const {
    const Game& game = env_.game;
    const Actor* hero = game.heroActor();
    const int width = env_.loop.drawableWidth, height = env_.loop.drawableHeight;
    float heroX = 0, heroY = 0;
    if (!hero || !game.toScreen(hero->position(), width, height, heroX, heroY)) return false;
    // Both axes scale by the height, so a diagonal drag keeps its angle on a wide window. A
    // strength of 0.05 counts as 0.15, which keeps the point off the hero's feet.
    const float scale = static_cast<float>(height) * kAimReach * std::max(strength, kAimLeast);
    // Clamped to the last pixel. The inner max keeps the upper bound from dropping below 0 when
    // the drawable size is 0, which std::clamp does not allow.
    x = std::clamp(heroX + dx * scale, 0.0f, static_cast<float>(std::max(width - 1, 0)));
    y = std::clamp(heroY + dy * scale, 0.0f, static_cast<float>(std::max(height - 1, 0)));
    return true;
}

void SkillKeys::castAimedSkill(int key, float dx, float dy, float strength) {
    float aimX = 0, aimY = 0;
    // Checked before the key is selected, so a drag that cannot be aimed leaves the selected skill
    // alone.
    if (!aimPoint(dx, dy, strength, aimX, aimY)) return;
    Game& game = env_.game;
    if (!game.selectSkillKey(digitOf(key))) {
        noSkillLine();
        return;
    }
    const int width = env_.loop.drawableWidth, height = env_.loop.drawableHeight;
    PickTarget target = game.pickAt(game.camera, aimX, aimY, width, height);
    if (target.kind != kPickActor) {
        // A finger is coarse: the monster nearest the aim point counts
        // when it is close enough.
        const Actor* hero = game.heroActor();
        const Actor* best = nullptr;
        // Starting from the snap radius lets one comparison do both jobs: a monster at 60 pixels
        // or more on a 1000-pixel screen is out, and each nearer one tightens the limit.
        float bestDistance = kAimSnap * static_cast<float>(height);
        for (const auto& [id, actor] : game.actors) {
            if (&actor == hero || actor.kind != kActorMonster || !actorAlive(actor) || !game.attackable(actor, false)) {
                continue;
            }
            float x = 0, y = 0;
            if (!game.toScreen(actor.position(), width, height, x, y)) continue;
            const float d = std::hypot(x - aimX, y - aimY);
            if (d < bestDistance) {
                best = &actor;
                bestDistance = d;
            }
        }
        if (best) target = targetOf(best->id);
    }
    // Last resort after the direct pick and the nearest monster: the ground under the aim point,
    // so area skills still get a tile.
    if (target.kind != kPickActor) target = game.pickGround(game.camera, aimX, aimY, width, height);
    const SkillUse result = game.skillBlockReason(target, 0, 0);
    std::printf("skill: mira tecla %c em %d,%d (alvo %u) uso %d\n", key, target.tileX, target.tileY,
                target.kind == kPickActor ? static_cast<unsigned>(target.id) : 0u, static_cast<int>(result));
    std::fflush(stdout);
}

bool SkillKeys::holdPress(uint8_t source, int key, bool pressed) {
    if (!pressed) {
        // Handled before the world check below, so a release gets through even when the session
        // has left the world during the hold. Any key that is not a digit is passed as 0, matching
        // the hold call.
        repeat_.releaseButton(source, isSkillKey(key) ? key : 0);
        return true;
    }
    Game& game = env_.game;
    if (env_.session.state != ConnState::InWorld) return false;
    const bool skill = isSkillKey(key);
    // An empty skill key refuses the hold; the caller learns it from the false result, without a
    // chat line.
    if (skill && !game.selectSkillKey(digitOf(key))) return false;
    if (!repeat_.hold(source, skill ? HoldRepeat::Skill : HoldRepeat::Attack, skill ? key : 0)) return false;
    // A new hold's statistics; the mode of the previous frame is the
    // driver's, which still has to see that frame's hold end.
    const uint8_t previousMode = stats_.previousMode;
    stats_ = RepeatStats{};
    stats_.previousMode = previousMode;
    // Baselines of the game's running totals, so that earlier uses are not counted as launches of
    // this hold.
    stats_.skillUsesAtStart = game.statistics.skillRequests;
    stats_.attacksAtStart = game.statistics.attacks;
    stats_.startTime = stats_.lastLaunch = game.frameClock;
    const std::string what = skill ? std::string("skill ") + static_cast<char>(key) : std::string("ataque");
    std::printf("repetir: segura %s (%s)\n", what.c_str(), source == kRepeatController ? "controle" : "toque");
    std::fflush(stdout);
    return true;
}

void SkillKeys::driveHoldRepeat(double now) {
    Game& game = env_.game;
    const Settings& settings = env_.settings;
    repeat_.enabled[kRepeatTouch] = settings.getBool("ToqueRepetir");
    repeat_.enabled[kRepeatController] = settings.getBool("ControleRepetir");
    // Options are read each frame, so switching one off in mid-hold ends the hold, and before the
    // tick, so this frame's orders already reflect it.
    if (repeat_.mode != HoldRepeat::None && !repeat_.enabled[repeat_.source]) repeat_.cancel();

    HoldRepeatContext context;
    const Actor* hero = game.heroActor();
    context.valid = env_.session.state == ConnState::InWorld && hero;
    // Targets are gathered only during a hold in a valid world; otherwise the repeater gets empty
    // lists.
    if (repeat_.mode != HoldRepeat::None && context.valid) {
        for (const uint32_t id : targetCandidates(game, kLockRange)) {
            const Actor* actor = game.findActor(id);
            if (!actor || actor->state == kStateDying) continue;
            context.candidates.push_back(id);
            // Pushed together with the id: the same index in both lists must describe the same
            // actor.
            context.generations.push_back(actor->viewGeneration);
        }
        context.locked = env_.targetLock.lockedTarget();
        context.preferred = env_.targetLock.currentTarget();
        const Actor* attacked = game.mapLife.task.kind == kAttackTask ? game.taskTarget() : nullptr;
        if (attacked) context.heroAttack = attacked->id;
        context.mapEntry = game.mapEntries;
    }
    const HoldRepeatTick orders = repeat_.tick(now, context);
    // The release is carried out before any start, so when one tick orders both, the old press
    // ends before the new one begins.
    if (orders.released) {
        game.rightButton(false, PickTarget{}, 0);
        // The held skill must not go on by itself on a locked monster.
        game.mapLife.repeatMode = -1;
    }
    if (orders.start || orders.holdKey) {
        // Selected again on each such order, because another key may have changed the selected
        // skill since the hold began.
        game.selectSkillKey(digitOf(orders.key));
        const PickTarget target = targetOf(orders.target);
        if (orders.start) {
            game.rightButton(true, target, 0);
        } else {
            game.aimHeldSkill(target, 0);
        }
    }
    if (orders.attackTarget != 0) game.attack(orders.attackTarget);
    if (orders.switched) {
        ++stats_.targetChanges;
        std::printf("repetir: o alvo morreu ou saiu; proximo %u\n", static_cast<unsigned>(orders.target));
    }
    // Raised for skill holds, not for attack holds.
    env_.input.repeatHoldActive = repeat_.mode == HoldRepeat::Skill;
    const bool active = repeat_.mode != HoldRepeat::None;
    if (active && env_.pauseHunt) env_.pauseHunt();

    const int64_t skillUses = game.statistics.skillRequests;
    const int64_t attacks = game.statistics.attacks;
    // Judged by the previous frame's mode, so a launch made in the frame that ends the hold is
    // still counted.
    if (stats_.previousMode != HoldRepeat::None) {
        const bool skillMode = stats_.previousMode == HoldRepeat::Skill;
        const int64_t counter = skillMode ? skillUses : attacks;
        const int64_t startValue = skillMode ? stats_.skillUsesAtStart : stats_.attacksAtStart;
        if (counter > startValue) {
            // Adds the difference, not one: a total going from 10 to 12 within a frame counts two
            // launches.
            stats_.launches += static_cast<uint32_t>(counter - startValue);
            std::printf("repetir: lancamento %u (+%.2f s)\n", stats_.launches, game.frameClock - stats_.lastLaunch);
            stats_.lastLaunch = game.frameClock;
        }
    }
    // Despite their names these move forward each frame, so the next comparison sees new uses
    // alone.
    stats_.skillUsesAtStart = skillUses;
    stats_.attacksAtStart = attacks;
    // True just on the frame where a hold ends, so the summary is printed once per hold.
    if (stats_.previousMode != HoldRepeat::None && !active) {
        std::printf("repetir: solta (%u lancamentos em %.2f s, %u trocas de alvo)\n", stats_.launches,
                    game.frameClock - stats_.startTime, stats_.targetChanges);
    }
    // Stored last, since both checks above still need the old mode.
    stats_.previousMode = repeat_.mode;
    std::fflush(stdout);
}

}  // namespace ovira::client
