#include "app/ganchos_armas.h"

#include "game/game.h"
#include "gfx/effects/weapon_rules.h"

namespace ovira::client {

void installWeaponShots(Game& game) {
    EffectSeams& fx = game.seams.fx;
    fx.swingSoundFile = [](int32_t id, int32_t) { return gfx::swingSoundFile(id); };
    fx.monsterWeaponModels = gfx::monsterWeaponModels;
    // Each arrow of the fan is one stroke, with the kind and sound of its
    // own arrow flag.
    fx.swingPlan = [](int32_t rightWeapon, int32_t extra, int32_t kind) {
        const gfx::ShotFan fan = gfx::shotFan(rightWeapon, static_cast<uint8_t>(extra), kind);
        SwingPlan plan;
        for (size_t i = 0; i < fan.offsets.size(); ++i) {
            const gfx::ShotKind shot = gfx::shotKind(kind, fan.arrowFlags[i]);
            plan.strokes.push_back({fan.offsets[i], shot.kind, shot.soundId, shot.missile});
        }
        plan.facingChange = fan.turn;
        plan.burst = fan.extra;
        return plan;
    };
    // The requests the game passes over never reach the list.
    fx.hitList = [](Game&, const gfx::skillfx::CastInput& f) {
        std::vector<HitEntry> entries;
        for (const gfx::SwingRequest& r : gfx::swingRequests(f.model, f.casterAction, f.playerLike, f.skill, f.hasTarget)) {
            if (r.skip) continue;
            HitEntry e;
            e.kind = r.skillCode;
            e.skill = r.skillValue;
            e.value = r.multi;
            e.withTarget = r.atTarget;
            e.sound = r.sound;
            entries.push_back(e);
        }
        return entries;
    };
}

}  // namespace ovira::client
