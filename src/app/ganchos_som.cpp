#include "app/ganchos_som.h"

#include <string>

#include "audio/sound_rules.h"
#include "game/game.h"

namespace ovira::client {

namespace {

constexpr int kStoneEffect = 9;
constexpr float kStoneHeight = 800.0f;

void heroFootsteps(Game& game, Actor& hero) {
    if (hero.action < 0 || !isWalkAction(static_cast<unsigned>(hero.action))) return;
    const int marks = footstepMarks(hero.frame, hero.stepMarks[0], hero.stepMarks[1]);
    if (marks == 0) return;
    const std::string sound = footstepSound(static_cast<unsigned>(game.mapNumber), game.heroGroundTexture(),
                                            game.heroInSafeZone(), static_cast<unsigned>(hero.action));
    if (sound.empty()) return;
    for (int i = 0; i < marks; ++i) game.playSound(sound, nullptr, 1.0f);
}

// The particle that marks where a stone may fall needs the effects
// engine's particle service; until the game has one no hook is passed,
// which leaves the draws of the rule unchanged.
void revavoAmbience(Game& game, Actor& hero) {
    const RevavoAmbience ambience = revavoAmbientSounds(
        static_cast<unsigned>(game.mapNumber), game.worldTicks, hero.appearance.cls,
        static_cast<int>(game.charLevel()), hero.tileX, hero.tileY, static_cast<int>(game.actorList.size()),
        [&game] { return game.random(); }, {});
    for (const std::string& sound : ambience.sounds) game.playSound(sound, nullptr, 1.0f);
    if (ambience.stone) {
        const gfx::V3 at = hero.position() + gfx::V3(ambience.stoneOffsetX, ambience.stoneOffsetY, kStoneHeight);
        game.spawnEffect(kStoneEffect, 0, at, 0, gfx::V3());
    }
}

}  // namespace

void installSoundHooks(Game& game) {
    game.seams.footsteps = heroFootsteps;
    game.seams.revavoSounds = revavoAmbience;
}

}  // namespace ovira::client
