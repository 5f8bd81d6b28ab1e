/*
 * Copies an EffectRequest into the effects engine's spawn record and starts it in the effect list.
 * Where the owner or the hero is found among the actors, their present values replace the ones the
 * request brought.
 */
#include "game/game.h"

namespace ovira::client {

int Game::startEffect(const EffectRequest& request) {
    gfx::effects::Spawn s;
    s.type = request.type;
    s.subType = request.subType;
    s.pos = request.position;
    s.angle = request.angles;
    s.light = request.light;
    s.owner = request.owner > 0 ? request.owner : -1;
    s.arg0 = request.target;
    s.arg1 = request.value;
    s.arg2 = request.value2;
    s.arg3 = request.level;
    s.ownerScale = request.scale;
    s.ownerAngle = {0, 0, request.facing};
    s.heroPos = request.heroPosition;
    // Only the low byte of the serial is kept: 300 becomes 44.
    s.serial = request.castSerial & 0xFF;
    s.heroId = request.heroId > 0 ? request.heroId : -1;
    // An owner that is not found leaves the request's scale and facing in place.
    if (s.owner > 0) {
        if (const Actor* owner = findActor(static_cast<uint32_t>(s.owner))) {
            s.ownerScale = owner->scale;
            s.ownerPos = owner->position();
            s.ownerAngle = {0, 0, owner->facing};
        }
    }
    if (const Actor* hero = heroActor()) s.heroPos = hero->position();
    hookEffects();
    const int slot = effectList.spawn(s);
    if (slot >= 0) ++statistics.effectsStarted;
    return slot;
}

}  // namespace ovira::client
