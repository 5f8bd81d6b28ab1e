/*
 * Chooses and remembers the monster that touch and controller play act on, and draws its marker.
 * The public lock is the shared state: lockOn writes it, and the other methods read it through
 * lockedTarget, which also clears it once it is stale. currentTarget falls back from the lock to
 * the attack task and then to a nearest pick, without locking anything. lockTarget prefers a
 * screen direction and otherwise cycles through the hunt's snapshot, then locks and attacks its
 * choice.
 */
#include "app/target_lock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/hunt_shell.h"
#include "app/loop_state.h"
#include "config/preferences.h"
#include "config/settings.h"
#include "game/game.h"
#include "gfx/draw_list.h"
#include "input/hunt_decision.h"

namespace ovira::client {

namespace {

constexpr float kMinAlignment = 0.35f;
constexpr int kAttackTaskKind = 2;
constexpr uint32_t kLockedMarkerColour = 0xFFFFFFFFu;
constexpr uint32_t kAttackMarkerColour = 0xAAFFFFFFu;

}  // namespace

std::vector<uint32_t> targetCandidates(const Game& game, int range) {
    const Actor* hero = game.heroActor();
    if (!hero) return {};
    std::vector<std::pair<int, uint32_t>> near;
    for (const auto& [id, actor] : game.actors) {
        if (&actor == hero || actor.kind != kActorMonster || !actorAlive(actor) || !game.attackable(actor, false)) continue;
        const int distance = tileDistance(*hero, actor);
        if (distance <= range) near.emplace_back(distance, id);
    }
    // Pairs compare by distance and then by id: (3, 900), (2, 50), (3, 120) come out as 50, 120,
    // 900.
    std::sort(near.begin(), near.end());
    std::vector<uint32_t> out;
    for (const auto& [distance, id] : near) out.push_back(id);
    return out;
}

TargetLock::TargetLock(Game& game, Settings& settings, prefs::Store& store, bool persist, HuntShell& hunt)
    : game_(game), settings_(settings), store_(store), persist_(persist), hunt_(hunt) {}

void TargetLock::lockOn(uint32_t id) { lock = markActor(game_, id); }

uint32_t TargetLock::lockedTarget() {
    if (lock.id == 0) return 0;
    const Actor* target = resolveActor(game_, lock);
    const Actor* hero = game_.heroActor();
    if (target && hero && actorAlive(*target) && target->state != kStateDying && tileDistance(*hero, *target) <= kLockRange) {
        return lock.id;
    }
    // Asking is what drops a stale lock: a monster found 9 tiles away loses it and does not get it
    // back by returning to 8.
    lock = {};
    return 0;
}

uint32_t TargetLock::currentTarget() {
    if (const uint32_t locked = lockedTarget()) return locked;
    if (game_.mapLife.task.kind == kAttackTaskKind) {
        if (const Actor* target = game_.taskTarget()) return target->id;
    }
    // With no mode bound by followMonsterMode the pointer is null and the nearest pick below is
    // allowed.
    if (monsterMode_ && *monsterMode_ == kOnlyChosenTarget) return 0;
    // A fresh hunt record with the lock's reach remembers no target: its
    // pick is the nearest monster.
    HuntState fresh;
    fresh.config.alcance = kLockRange;
    return static_cast<uint32_t>(cycleTarget(fresh, hunt_.buildHuntSnapshot(hunt_.clock())));
}

void TargetLock::lockTarget(float dx, float dy, int width, int height) {
    const Actor* hero = game_.heroActor();
    float heroX = 0, heroY = 0;
    if ((dx != 0 || dy != 0) && hero && game_.toScreen(hero->position(), width, height, heroX, heroY)) {
        uint32_t best = 0;
        float bestScore = 0;
        // The monster already locked is passed over, so a second flick the same way moves on to
        // another one.
        for (const auto& [id, actor] : game_.actors) {
            // A dying body is no lock: the lock would drop it at once.
            if (&actor == hero || actor.kind != kActorMonster || !actorAlive(actor) || actor.state == kStateDying ||
                !game_.attackable(actor, false) || tileDistance(*hero, actor) > kLockRange || id == lock.id) {
                continue;
            }
            float x = 0, y = 0;
            if (!game_.toScreen(actor.position(), width, height, x, y)) continue;
            const float ox = x - heroX, oy = y - heroY;
            const float d = std::sqrt(ox * ox + oy * oy);
            // Closer than a pixel there is no usable direction, and the division by d below would
            // blow up.
            if (d < 1.0f) continue;
            // The dot product over d is the cosine of the angle when (dx, dy) has length 1; the
            // limit of 0.35 then admits about 70 degrees to either side.
            const float alignment = (ox * dx + oy * dy) / d;
            if (alignment < kMinAlignment) continue;
            // Lower is better, and being off the line costs distance: 200 pixels away at alignment
            // 1 scores 200, while 150 pixels away at 0.5 scores 225 and loses.
            const float score = (2.0f - alignment) * d;
            if (best == 0 || score < bestScore) {
                best = id;
                bestScore = score;
            }
        }
        if (best != 0) {
            lockOn(best);
            game_.attack(best);
            std::printf("alvo: travado %u\n", best);
            return;
        }
    }
    // The hunt's own target moves on, so a running hunt keeps to the pick.
    const uint32_t pick = static_cast<uint32_t>(cycleTarget(hunt_.state, hunt_.buildHuntSnapshot(hunt_.clock())));
    // With nobody to pick, the present lock stays as it is.
    if (pick == 0) return;
    lockOn(pick);
    game_.attack(pick);
    std::printf("alvo: travado %u\n", pick);
}

void TargetLock::drawTargetMarker(gfx::DrawList& list, int height, double clockSeconds, int width, bool inWorld) {
    if (!inWorld || !settings_.getBool("ToqueMarcaAlvo")) return;
    uint32_t id = lockedTarget();
    const bool locked = id != 0;
    if (!locked && game_.mapLife.task.kind == kAttackTaskKind) {
        const Actor* target = game_.taskTarget();
        id = target ? target->id : 0;
    }
    if (id == 0) return;
    const Actor* target = game_.findActor(id);
    if (!target || !actorAlive(*target)) return;
    // The bubble's height already stands on the actor's ground.
    gfx::V3 top = target->position();
    top.z = game_.bubbleHeight(*target) + 20.0f;
    float x = 0, y = 0;
    if (!game_.toScreen(top, width, height, x, y)) return;
    const float size = static_cast<float>(height) * 0.055f;
    // The swing is 12% of the size: on a screen 1080 high the marker is 59.4 pixels and moves
    // about 7 up and down.
    const float bob = static_cast<float>(std::sin(4.0 * clockSeconds)) * size * 0.12f;
    list.quad("tex:hud/toque/marca_alvo.png", x - size / 2, y - size + bob, size, size,
              locked ? kLockedMarkerColour : kAttackMarkerColour, 0, 0, 1, 1);
}

void TargetLock::toggleGroundNames() {
    game_.groundNameLabels = !game_.groundNameLabels;
    const int value = game_.groundNameLabels ? 1 : 0;
    // A refused value still flips the names for this run.
    if (settings_.set("ToqueNomesChao", value) && persist_) saveSetting(store_, settings_, "ToqueNomesChao");
    std::printf("nomes: %s\n", game_.groundNameLabels ? "ligados" : "desligados");
}

}  // namespace ovira::client
