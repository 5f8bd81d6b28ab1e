/*
 * Fills the renderer's effect hooks with lambdas that pass wind, step and sprite calls on to the
 * particle pool given with each call. They capture nothing, so they keep no reference to the
 * renderer.
 */
#include "app/particle_hooks.h"

#include <map>
#include <memory>

#include "game/game.h"
#include "gfx/effects/effect_draws.h"
#include "gfx/image/image.h"
#include "gfx/image/image_file.h"
#include "gfx/render/renderer.h"

namespace ovira::client {

void installRendererParticles(gfx::Renderer& renderer) {
    gfx::Renderer::EffectEngineHooks& hooks = renderer.effectEngine;
    hooks.driftWind = [](gfx::ParticlePool& pool, const gfx::RandomSource& random) { pool.driftWind(random); };
    // The renderer's particles know only the ground, and only on maps with
    // terrain under them.
    hooks.tick = [](gfx::ParticlePool& pool, const gfx::Renderer::GroundHeight* ground,
                    const gfx::RandomSource& random) {
        // Built anew for each step, so a null ground leaves the default height function and no
        // earlier ground carries over.
        gfx::ParticleEnv env;
        if (ground) env.groundHeight = *ground;
        pool.tick(env, random);
    };
    hooks.collectSprites = [](const gfx::ParticlePool& pool, std::vector<gfx::SpriteDraw>& out) {
        pool.collectSprites(out);
    };
}

}  // namespace ovira::client
