// The per-object state that the map effects keep for the placed objects of
// the collapsing-castle maps, which object types take part in the event's
// stages, the castle event's state with the per-step rules the game runs on
// those maps, and the frame record the map effects write their requests
// into. Plain records; the game applies the frame, the scene filling reads
// the object states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx::mapfx {

inline constexpr int32_t kObjectShown = -1;
inline constexpr int32_t kObjectGone = -2;  // fallen: only its effects remain

// One placed object of a castle map.
struct ObjectFx {
    int32_t state = kObjectShown;
    int32_t counter = 0;
    uint8_t flag = 0;
    float baseZ = 0;  // where the object stood when the map started
    float z = 0;      // where it is drawn now
};

// An object of a castle map as the map starts: shown at its own height,
// except types 18..21 and 24..35, which a later stage brings.
void initObject(int32_t type, float height, ObjectFx& fx);

// Object types that the castle event's stages move or hide: 0..5, 13..21
// and 24..35; the others keep their own rule.
constexpr bool isStageObject(int32_t type) {
    return (type >= 0 && type <= 5) || (type >= 13 && type <= 21) || (type >= 24 && type <= 35);
}

// A particle request of a map-effect frame.
struct Particle {
    int32_t type = 0;
    int32_t subType = 0;
    V3 pos;
    V3 angle;
    float light[3] = {1, 1, 1};
    float scale = 1.0f;
};

// What the map effects ask for in one step; the game applies the lists in
// the order lights, effects, joints, sprites, sounds, quake, particles.
struct Frame {
    struct Light {
        float x = 0, y = 0;
        float red = 0, green = 0, blue = 0;
        int32_t range = 0;
    };
    struct Effect {
        int32_t type = 0;
        int32_t subType = 0;
        V3 pos;
        float light[3] = {1, 1, 1};
    };
    struct Joint {
        int32_t kind = 0;
        int32_t sub = 0;
        V3 pos;
        V3 targetPos;
        V3 angle;
        float width = 0;
        int32_t source = -1;
    };
    struct Sprite {
        int32_t id = 0;
        V3 pos;
        float size = 1.0f;
        float color[3] = {1, 1, 1};
    };
    std::vector<Light> lights;
    std::vector<Effect> effects;
    std::vector<Joint> joints;
    std::vector<Particle> particles;
    std::vector<Sprite> sprites;
    std::vector<int32_t> sounds;  // sound ids, see soundFile
    uint8_t setQuake = 0;
    float quake = 0;
};

// The game's random source; an empty one draws 0.
using Random = std::function<int()>;

// A rectangle of tiles: the corner and the size.
struct TileRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const TileRect&, const TileRect&) = default;
};

// What one castle message of the server asks of the game: the ground a
// collapse turns into walls, the event's state (-1 when the message names
// none), the state numbers and sound ids it carries, and whether the
// figures strike the event's opening pose.
struct CastleMessage {
    std::vector<TileRect> walls;
    int32_t state = -1;
    std::vector<int32_t> states;
    std::vector<int32_t> sounds;
    bool pose = false;
};

// The collapsing castle event of maps 18..23.
struct CastleState {
    int32_t stage = 255;  // 0, 3, 6 before a collapse, 1, 4, 7 during, 2, 5, 8 after; 255 at the start
    uint8_t started = 0;
    int32_t map = -1;
    int32_t active = -1;
    int32_t countdown = -1;
    float fallSpeed = -1.0f;
    int32_t timerKind = 0;
    int32_t timerLength = -1;
    int32_t timerValue = -1;
    int32_t timerSecond = -1;
    int32_t timerThird = -1;

    // The server's castle message: `body` starts two bytes before the head
    // code, so its sub code is byte 3; a body shorter than that changes
    // nothing. `out` gathers what the game must do.
    void onMessage(const uint8_t* body, size_t length, int32_t currentMap, CastleMessage& out);
    // A wall group starts falling: stage 1, 4 or 7.
    void beginCollapse(int32_t collapseStage, int32_t currentMap, CastleMessage& out);
    // The stage the server's timer tells, on the castle maps.
    void stageFromTimer(int32_t currentMap);
    // The sparks of an object and which objects the stage shows or hides.
    void objectTick(int32_t type, V3 pos, V3 angle, ObjectFx& fx, const Random& random, Frame& frame) const;
    // One placed object while a collapse runs on `currentMap`: the falling
    // group smokes, then sinks ever faster, then is gone. It runs only for
    // the objects in view, so it moves no state of the collapse itself.
    void collapseTick(int32_t currentMap, int32_t type, V3 pos, float heroHeight, ObjectFx& fx,
                      const Random& random, Frame& frame) const;
    // The collapse's own step, once per game step after its objects: while
    // the group sinks it falls 0.4 faster each step; the countdown runs
    // down, and when it has run out the stage moves on (2, 5 or 8) and the
    // collapse ends, whether or not an object of the group was in view.
    void collapseStep(int32_t currentMap);
    // Counts a spark pillar (type 3) in view: the first after the start
    // message sparks, then one per pending spark; `counter` counts the
    // pillars seen.
    void countSparks(int32_t type, int& pending, int& counter, ObjectFx& fx);
    // Smoke over the ground that is about to fall, and the quake with it.
    void groundSmoke(int32_t currentMap, int32_t tileX, int32_t tileY, float height, const Random& random,
                     Frame& frame) const;

private:
    // A collapse runs on this map.
    bool collapsing(int32_t currentMap) const;
};

// The path of a map-effect sound id; empty for an unknown id.
std::string soundFile(int32_t id);

}  // namespace ovira::gfx::mapfx
