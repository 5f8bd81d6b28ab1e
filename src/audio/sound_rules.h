// Which sound plays where: the music, ambient and rain loops of a map, the
// hero's footsteps by ground, and the one-shot ambience of the maps 24..29.
// Pure rules that answer sound names (the empty name is silence); the
// caller plays them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ovira::client {

std::string musicFor(int map, bool safeZone, int groundTexture);
std::string ambientSoundFor(unsigned map, int groundTexture);
// Rain falls audibly only on map 0, off texture 4, while the weather level
// (the renderer's, moving one unit at a time) is above 0.
std::string rainSound(int map, int groundTexture, int weatherLevel);
std::string footstepSound(unsigned map, int groundTexture, bool safeZone, unsigned action);
bool isWalkAction(unsigned action);
// The step marks of a walk cycle (frames 1.5 and 4.5) passed for the first
// time: 0, 1 or 2. The caller keeps the two flags per actor and clears them
// whenever the animation wraps or ends.
int footstepMarks(float frame, bool& firstMark, bool& secondMark);

struct RevavoAmbience {
    std::vector<std::string> sounds;  // one-shots of this step, in order
    float stoneOffsetX = 0;           // from the hero, -400..399
    float stoneOffsetY = 0;
    bool stone = false;  // a stone falls; its sound is the last of sounds
};

// One step of the ambience of the maps 24..29 around the hero. random is
// the game's generator (0..32767); the number and order of its draws depend
// on the branches taken and are part of the rule. stoneHook, when given,
// gets the stone offsets whenever they are drawn.
RevavoAmbience revavoAmbientSounds(unsigned map, int stepCounter, int classValue, int level, int tileX, int tileY,
                                   int actorCount, const std::function<int()>& random,
                                   const std::function<void(float offsetX, float offsetY)>& stoneHook);

}  // namespace ovira::client
