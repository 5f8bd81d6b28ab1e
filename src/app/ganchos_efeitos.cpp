#include "app/ganchos_efeitos.h"

#include <map>
#include <memory>

#include "game/game.h"
#include "gfx/effects/effect_draws.h"
#include "gfx/image/image.h"
#include "gfx/image/image_file.h"
#include "gfx/render/renderer.h"

namespace ovira::client {

namespace {

gfx::RandomSource gameRandom(Game& g) {
    return [&g] { return g.random(); };
}

// What the game's particles ask of the world while they step. The pixel
// heights of the particle textures are read once each.
gfx::ParticleEnv particleEnv(Game& g, std::map<int, float>& heights) {
    gfx::ParticleEnv env;
    env.groundHeight = [&g](float x, float y) { return g.heightAt(x, y); };
    env.spriteHeight = [&g, &heights](int type) {
        const auto found = heights.find(type);
        if (found != heights.end()) return found->second;
        gfx::Image image;
        const std::string path = gfx::ParticlePool::textureName(type);
        const float height = !path.empty() && gfx::loadImage(g.assets, path, image) ? static_cast<float>(image.height)
                                                                                      : 0.0f;
        heights.emplace(type, height);
        return height;
    };
    env.actorPosition = [&g](int id, gfx::V3& out) {
        const Actor* a = id > 0 ? g.findActor(static_cast<uint32_t>(id)) : nullptr;
        if (!a) return false;
        out = a->position();
        return true;
    };
    env.addLight = [&g](gfx::V3 pos, const float* rgb, int range) {
        g.addJointLight({rgb[0], rgb[1], rgb[2]}, static_cast<float>(range), pos);
    };
    return env;
}

// Twenty sparks thrown up from 80 above the point, each on a random climb
// and heading; with the flash, an explosion glow at their centre that also
// asks for its sound.
void sparkBurst(Game& g, gfx::V3 at, bool withFlash) {
    constexpr int32_t kSpark = 1477;
    constexpr int32_t kExplosion = 1517;
    const gfx::V3 base{at.x, at.y, at.z + 80};
    gfx::V3 angle;
    for (int k = 0; k < 20; ++k) {
        const int climb = g.random() % 60 + 150;
        const int heading = g.random() % 30;
        angle = {static_cast<float>(climb), 0, static_cast<float>(heading)};
        g.particle(kSpark, base, angle, {1, 1, 1}, 2, 1.0f, -1);
    }
    if (withFlash) g.particle(kExplosion, base, angle, {0.7f, 0.7f, 0.7f}, 0, 1.0f, -1);
}

}  // namespace

void installEffectList(Game& game) {
    game.seams.spawnEffect = [](Game& g, int32_t type, int32_t subType, gfx::V3 position, uint32_t owner,
                                gfx::V3 angle, const EffectValues& values) {
        EffectRequest r;
        r.type = type;
        r.subType = subType;
        r.position = position;
        r.angles = angle;
        r.owner = owner == 0 ? -1 : static_cast<int32_t>(owner);
        r.target = values[0];
        r.value = values[1];
        r.value2 = values[2];
        r.castSerial = g.castSerial;
        r.heroId = -1;  // the game's own starts report no hits of their own
        return g.startEffect(r);
    };
    game.seams.fx.spawn = [](Game& g, const EffectRequest& r) { return g.startEffect(r); };
    game.seams.effectListTick = [](Game& g) { g.effectList.tickAll(g.effectTickEnv()); };
    game.seams.fx.hookEffects = [](Game& g) { g.hookEffects(); };
    // A joint request: from its position to its end point, with its width;
    // the target, value and flag are the start's three further values.
    game.seams.fx.createJoint = [](Game& g, const EffectRequest& r) {
        const uint32_t owner = r.owner > 0 ? static_cast<uint32_t>(r.owner) : 0;
        return g.createJoint(r.type, r.subType, r.position, r.endPoint, owner, r.width, r.angles, r.target, r.value,
                             r.flag);
    };
    game.seams.jointListTick = [](Game& g) { g.jointList.tick(g.jointEnv()); };
    game.seams.ambientTick = [](Game& g) { g.ambientTick(); };

    // Particles: Game::particle has set the pool's clock.
    game.seams.fx.particle = [](Game& g, const EffectRequest& r) {
        const float light[3] = {r.light.x, r.light.y, r.light.z};
        return g.particlePool.create(r.type, r.position, r.angles, light, r.subType, r.scale, gameRandom(g), r.owner);
    };
    game.seams.fx.sparkBurst = sparkBurst;
    game.seams.particleDrift = [](Game& g) { g.particlePool.driftWind(gameRandom(g)); };
    auto heights = std::make_shared<std::map<int, float>>();
    game.seams.particleTick = [heights](Game& g) { g.particlePool.tick(particleEnv(g, *heights), gameRandom(g)); };

    game.seams.sceneLists.effectDraws = [](const std::vector<gfx::effects::Effect>& effects,
                                           const gfx::M4& viewProjection, int64_t ms, const ModelPathFn& modelPath,
                                           gfx::SceneFrame& frame, const gfx::effects::DrawEnv& env) {
        const gfx::effects::EffectModelFn modelOf = [&modelPath](int32_t type, std::string& model, std::string&) {
            if (!modelPath) return false;
            model = modelPath(type);
            return !model.empty();
        };
        gfx::effects::collectDraws(effects, viewProjection, ms, modelOf, frame, env);
    };
}

void installRendererParticles(gfx::Renderer& renderer) {
    gfx::Renderer::EffectEngineHooks& hooks = renderer.effectEngine;
    hooks.driftWind = [](gfx::ParticlePool& pool, const gfx::RandomSource& random) { pool.driftWind(random); };
    // The renderer's particles know only the ground, and only on maps with
    // terrain under them.
    hooks.tick = [](gfx::ParticlePool& pool, const gfx::Renderer::GroundHeight* ground,
                    const gfx::RandomSource& random) {
        gfx::ParticleEnv env;
        if (ground) env.groundHeight = *ground;
        pool.tick(env, random);
    };
    hooks.collectSprites = [](const gfx::ParticlePool& pool, std::vector<gfx::SpriteDraw>& out) {
        pool.collectSprites(out);
    };
}

}  // namespace ovira::client
