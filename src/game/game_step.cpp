// The frame update and the fixed 40 ms step: the order in which a step
// pumps the network, feeds the input, snapshots the previous state, counts
// its timers down and, in the world, runs the hero, the actors, the effects
// and the per-map checks; and the clocks that drawing interpolates with.
#include <algorithm>

#include "game/game.h"
#include "gfx/scene/scene_rules.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr double kTimerCap = 0.4;
constexpr double kAllianceNever = -1.0;
constexpr int64_t kMarkerAuraMs = 5000;
constexpr int32_t kMarkerAuraEffect = 317;
constexpr double kIdleCheckSeconds = 10.0;
constexpr int32_t kCooldownStepMs = 40;
constexpr float kCameraFollowRate = 12.0f;

bool mapWithin(int map, int low, int high) { return map >= low && map <= high; }

// Adds one step to a timer and takes out every whole step it holds; the
// number taken. A capped timer first holds at most 0.4 s, so its work runs
// at most ten times in one step.
int takeSteps(double& timer, bool capped) {
    timer += kStepSeconds;
    if (capped) timer = std::min(timer, kTimerCap);
    int count = 0;
    while (timer >= kStepSeconds) {
        timer -= kStepSeconds;
        ++count;
    }
    return count;
}

void countDown(int32_t& steps) {
    if (steps > 0) --steps;
}

TrackedSnapshot trackedAt(gfx::V3 position, int32_t kind, uint32_t owner, bool live, bool sameMap) {
    return {position, kind, owner, live && sameMap};
}

}  // namespace

void Game::update(double dt) {
    queuedRecords.clear();
    // Half a step over the bound, so that rounding never costs the last step.
    dt = std::min(dt, (kMaxStepsPerUpdate + 0.5) * kStepSeconds - stepAccumulator);
    stepAccumulator += dt;
    frameClock += dt;
    if (stepAccumulator < kStepSeconds) {
        pumpNetwork();
        return;
    }
    while (stepAccumulator >= kStepSeconds) {
        stepAccumulator -= kStepSeconds;
        stepTime = frameClock - stepAccumulator;
        step();
    }
}

float Game::stepAlpha() const {
    if (!interpolate) return 1.0f;
    return static_cast<float>(std::min(stepAccumulator / kStepSeconds, 1.0));
}

double Game::renderClock() const {
    return std::max(stepClock - (1.0 - stepAlpha()) * kStepSeconds, 0.0);
}

int Game::random() { return static_cast<int>((advanceSeed() >> 16) & 0x7FFF); }

void Game::step() {
    pumpNetwork();
    if (onStep) onStep(stepTime);
    snapshotPrevious();
    ++stepCount;
    stepClock += kStepSeconds;
    countDown(itemUseLock);
    countDown(worldLife.tradeMode.tradeLock);

    for (int n = takeSteps(timers.macroTimer, false); n > 0; --n) {
        countDown(chatMacroLock);
        chatGuard.step();
    }

    const bool nowInWorld = inWorld();
    if (nowInWorld && !wasInWorld && !worldEntryDone) messengerStart();
    if (!nowInWorld) {
        worldEntryDone = false;
        if (wasInWorld) mapBanner.reset(clockMs());
    }
    wasInWorld = nowInWorld;

    chatRoomsTick();
    if (nowInWorld) messengerStep();
    messengerInput = MessengerInput{};

    for (int n = takeSteps(timers.actorFxTimer, false); n > 0; --n) {
        if (!nowInWorld) continue;
        timedEffectsTick(session.world.timedEffects);
        weaponSparkTick();
    }

    // Until the server says how fast the hero attacks, the hero record takes
    // the speeds of the hero's own statistics, and the keepalive carries
    // them. Once they are there the record no longer asks.
    WorldState& w = session.world;
    if (w.joined && w.attackSpeed + w.magicSpeed == 0) {
        const calc::Stats stats = statResult();
        const auto attack = static_cast<uint16_t>(stats.attackSpeed);
        const auto magic = static_cast<uint16_t>(stats.magicSpeed);
        w.attackSpeed = attack;
        w.magicSpeed = magic;
        session.worldLife.keepaliveSpeeds = std::array<uint16_t, 2>{attack, magic};
    }

    // A quiet spell of the system log ages the chat log as well.
    for (int n = takeSteps(timers.hudTimer, true); n > 0; --n) {
        if (nowInWorld && systemLog.tick()) chatLog.add(shownChatView(), std::string(), std::string(), 0, TextMeasure());
    }

    if (!nowInWorld) return;

    for (int n = takeSteps(timers.noticeTimer, true); n > 0; --n) {
        worldLife.noticeBoard.tick(chatMeasure());
        const float blank = measureText(" ");
        tickers.upper.feed(clockMs(), blank, 1.0f);
        tickers.lower.feed(clockMs(), blank, 1.0f);
        mapBanner.update(clockMs());
    }
    tipStep();

    // Entries are indexed by slot number, not by place in the skill list: a
    // skill in slot 10 of five learned keeps its cooldown.
    for (int32_t& ms : combat.skillCooldowns) {
        if (ms > 0) ms = std::max(ms - kCooldownStepMs, 0);
    }

    heroWalk(kStepSeconds);
    updateTask();
    heroSpeedsForAnimation(stepHeroSpeeds[0], stepHeroSpeeds[1]);
    for (auto& [id, actor] : actors) actorTick(actor, kStepSeconds);
    markerAura();

    if (worldLife.allianceListAt >= 0 && worldLife.allianceListAt <= stepClock) {
        worldLife.allianceListAt = kAllianceNever;
        allianceListRequest();
    }

    for (int n = takeSteps(timers.bubbleTimer, true); n > 0; --n) {
        bubble::tick(mapLife.bubbles, [this](uint32_t id, int32_t generation) {
            const Actor* a = bubbleSpeaker(id, generation);
            return a && actorVisible(*a);
        });
    }

    effectsBlock();

    if (Actor* hero = heroActor(); hero && mapWithin(mapNumber, 24, 29) && seams.revavoSounds)
        seams.revavoSounds(*this, *hero);
    chaosIdleCheck();
    answerTimeouts();
    ++worldTicks;
    removeFinishedActors();
    expireFlares();
    rebuildActorList();
    followCamera(kStepSeconds);
    chaosFrame();
}

void Game::snapshotPrevious() {
    const bool sameMap = lastStep.map == mapNumber;
    lastStep.map = mapNumber;
    for (auto& [id, a] : actors) {
        ActorPrevState& p = a.prevState;
        p.position = a.position();
        p.facing = a.facing;
        p.valid = sameMap;
        p.action = a.action;
        p.frame = a.frame;
        p.stateClock = a.stateClock;
        p.headYaw = a.headYaw;
        p.headPitch = a.headPitch;
        p.partTime = {a.partTime[7], a.partTime[8]};
        p.handFrame = a.handFrame;
    }
    lastStep.camera = camera;
    lastStep.valid = sameMap;

    lastStep.effects.resize(effectList.slots.size());
    for (size_t i = 0; i < effectList.slots.size(); ++i) {
        const auto& e = effectList.slots[i];
        lastStep.effects[i] = trackedAt(e.position, e.type, e.owner, e.live, sameMap);
    }
    lastStep.pets.resize(pets.size());
    for (size_t i = 0; i < pets.size(); ++i) {
        const auto& p = pets[i];
        lastStep.pets[i] = trackedAt(p.position, p.kind, p.owner, p.live, sameMap);
    }
    auto creatures = [sameMap](const std::vector<gfx::ambient::Creature>& from, std::vector<TrackedSnapshot>& to) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) to[i] = trackedAt(from[i].position, from[i].type, 0, from[i].live, sameMap);
    };
    creatures(loadedMap.ambient.first, lastStep.ambientFirst);
    creatures(loadedMap.ambient.second, lastStep.ambientSecond);

    lastStep.ravens.clear();
    if (sameMap) {
        for (const auto& [owner, raven] : loadedMap.ravens) {
            if (raven.flight.active) lastStep.ravens[owner] = raven.flight.position;
        }
    }
}

void Game::markerAura() {
    if (mapWithin(mapNumber, 11, 23) || mapNumber == 30) return;
    const int64_t now = nowMs();
    for (auto& [id, a] : actors) {
        if (a.kind != kActorPlayer || a.marker != 1 || !actorVisible(a)) continue;
        if (a.aux64 != 0 && now - a.aux64 <= kMarkerAuraMs) continue;
        spawnEffect(kMarkerAuraEffect, 0, a.position(), a.id, {0, 0, a.facing});
        a.aux64 = std::max<int64_t>(now, 1);
    }
}

void Game::effectsBlock() {
    const int runs = takeSteps(timers.effectTimer, true);
    for (int n = 0; n < runs; ++n) {
        cameraRig.cameraKick *= 0.2f;
        petsTick();
        ravensTick();
        ambientTick();
        mapFxTick();
        // The full-set glow of player bodies; the fixed-gear maps have none.
        if (!mapWithin(mapNumber, 18, 23)) {
            for (auto& [id, a] : actors) {
                if (!a.dead && isPlayerLike(a)) setSparkle(a);
            }
        }
        weaponTickFx();
        playerParticles();
        loadedMap.trails.tick();
        tickDamageNumbers();
        effectList.tickAll(effectTickEnv());
        mskillStep();
        jointList.tick(jointEnv());
        particlePool.driftWind(randomSource());
        loadedMap.blood.tick();
        if (particlePool.liveCount() > 0) {
            particlePool.clockMs = nowMs();
            particlePool.tick(particleEnv(), randomSource());
        }
        if (loadedMap.groundMarks.liveCount() > 0) tickGroundMarks();
    }
}

void Game::tickDamageNumbers() {
    for (DamageNumber& d : loadedMap.damageNumbers) {
        d.prevZ = d.z;
        if (!d.alive) continue;
        d.delay -= 1;
        if (d.delay >= 0) continue;
        if (d.rising) d.z += d.age;
        d.age -= 0.3f;
        if (d.age <= 0) d.alive = false;
        d.scale = std::max(d.scale - 5.0f, 15.0f);
    }
}

void Game::chaosIdleCheck() {
    const Actor* hero = heroActor();
    if (!hero || !mapWithin(mapNumber, 18, 23)) return;
    const size_t cell = size_t(hero->tileY & 255) * 256 + size_t(hero->tileX & 255);
    const uint8_t attribute = attributes.size() == kGridCells ? uint8_t(attributes[cell] & 0xFF) : 0;
    if (hero->tileX != mapLife.chaosIdle.tileX || hero->tileY != mapLife.chaosIdle.tileY) {
        mapLife.chaosIdle = {hero->tileX, hero->tileY, stepClock};
        return;
    }
    if (stepClock - mapLife.chaosIdle.since < kIdleCheckSeconds) return;
    mapLife.chaosIdle.since = stepClock;
    if (attribute & 0x08)
        session.send(proto::buildLabirintoPosition(uint8_t(hero->tileX), uint8_t(hero->tileY)));
}

void Game::expireFlares() {
    std::erase_if(loadedMap.flares, [this](const Flare& f) { return stepClock - f.start > f.duration; });
}

void Game::followCamera(double t) {
    const Actor* hero = heroActor();
    if (!hero) return;
    if (camera.freeMode) {
        int32_t attribute = 0;
        if (hero->tileX >= 0 && hero->tileX <= 255 && hero->tileY >= 0 && hero->tileY <= 255) {
            const size_t cell = size_t(hero->tileY) * 256 + size_t(hero->tileX);
            if (cell < attributes.size()) attribute = attributes[cell];
        }
        // The fixed-mode rig behind the hero; its distance and pitch come
        // from the rig record, which map effects and scripts change.
        FollowCameraState state{cameraRig.distance, cameraRig.raise, cameraRig.cameraKick};
        client::followCamera(state, mapNumber, hero->position(), attribute, static_cast<double>(nowMs()), camera);
        cameraRig.distance = state.distance;
        cameraRig.raise = state.raise;
        return;
    }
    const float k = std::min(static_cast<float>(t) * kCameraFollowRate, 1.0f);
    camera.target.x += (hero->x - camera.target.x) * k;
    camera.target.y += (hero->y - camera.target.y) * k;
    camera.target.z += (hero->z + cameraRig.heightOffset - camera.target.z) * k;
}

}  // namespace ovira::client
