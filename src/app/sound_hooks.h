// The shell's side of the sound: the hooks in the game's step (footsteps of
// the hero's walk cycle, the one-shot ambience of the maps 24..29, the
// general ambient rule), chosen by the audio layer's sound rules since the
// game itself does not link audio; and the frame's work that keeps the
// device's loops in line with where the hero is and plays what the game
// queued.
#pragma once

#include <string>

namespace ovira::gfx {
class Assets;
}

namespace ovira::client {

class Audio;
class Game;
struct MonsterSounds;

// At start-up: opens the device on the data roots unless the run is
// headless or muted (a failure prints "audio: <error> (running silent)" and
// the game goes on without sound), then sets the level of the --volume
// option (volumeOption, negative when not given) or else the stored level.
void startAudio(Audio& audio, const gfx::Assets* dataRoots, bool headless, bool mute, int volumeOption,
                int storedLevel);

// Reads monster_sounds.txt from the tables folder into the table; prints
// "monster_sounds.txt: not found" when there is no usable table.
bool loadMonsterSoundTable(MonsterSounds& table, const std::string& tablesFolder);

// Fills the game's footsteps, revavoSounds and ambientLoop seams.
void installSoundHooks(Game& game);

// What the frame's sound work remembers from one frame to the next.
struct SoundFrameState {
    bool wasInWorld = false;
    int lastMap = -1;  // the game's map at the last frame in the world
};

struct SoundSettings {
    bool musicOn = true;   // "MusicOnOff"
    bool soundOn = true;   // "SoundOnOff"
    int weatherLevel = 0;  // the renderer's; positive while rain falls
};

// The three loops that follow where the hero is: the music (the title's
// before the world), the ambient sound and the rain; empty for none.
struct SoundLoops {
    std::string music, ambient, rain;
};
SoundLoops soundLoops(const Game& game, const SoundSettings& settings);

// Once a frame after the game's update: leaving the world keeps only the
// music, leaving the maps 18..23 stops the labyrinth's loop, the three
// loops follow the map and ground, and the game's queued sound requests are
// played (or dropped without a device or with sounds off). True on the
// frame the world was left.
bool soundFrame(Audio& audio, Game& game, SoundFrameState& state, const SoundSettings& settings);

}  // namespace ovira::client
