// The running joints of the world: beams, lightning, trails, spirit streaks,
// laser lines, chains and flashes. A joint is a ribbon with a moving head and
// a tail of up to 50 cross-sections left behind it. The game owns one list
// of 500 slots for the whole run, starts joints through create, steps the
// list once per 40 ms game step with a JointEnv of callbacks into the world,
// and turns the live joints into ribbons when it fills the scene. Everything
// runs on the main thread; nothing here allocates after the list is built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx {
struct SceneFrame;
}

namespace ovira::gfx::joints {

// A sprite a joint asks for, shown for one step.
struct SpriteCall {
    int32_t texture = 0;  // a texture id of jointTexture
    V3 pos;
    float size = 1.0f;
    float color[3] = {1, 1, 1};
    float rotation = 0;  // degrees
};

// The step's callbacks into the game; an empty one is skipped and counts as
// a neutral answer (false, nothing).
struct JointEnv {
    std::function<bool(int id, V3& out)> objectPos;
    std::function<bool(int actorId, V3& out)> actorAltPos;
    int32_t step = 0;
    std::function<bool(int slot, V3& pos, V3& point)> effectPos;
    std::function<void(int slot, V3 pos)> effectHitAt;
    std::function<void(int soundId)> playSound;
    std::function<bool(int actorId, V3& out)> monsterPos;
    int64_t timeMs = 0;
    std::function<void(const SpriteCall&)> addSprite;
    std::function<void(int type, int sub, V3 pos, V3 angle, const float* rgb)> spawnEffect;
    std::function<void(int variant, V3 pos, float radius, int aux, int param, int flag)> areaHit;
    std::function<bool(V3)> attrBit8At;
    std::function<float(float x, float y)> heightAt;
    std::function<void(V3 pos, const float* rgb, int range)> addLight;
    int32_t heroId = -1;
    std::function<void(int type, V3 pos, V3 angle, const float* rgb, int sub, float scale, int owner)>
        createParticle;
    std::function<bool(int slot, V3& out)> effectDir;
    std::function<bool(int actorId, int bone, M4& world, M4& local)> boneMatrix;
    std::function<void(int slot, V3 pos, bool level)> moveEffect;
    // The generation of the effect a slot holds now (raised each time the
    // slot takes a new one).
    std::function<uint32_t(int slot)> effectGeneration;
};

}  // namespace ovira::gfx::joints

namespace ovira::gfx::effects {

inline constexpr size_t kJointSlots = 500;
inline constexpr int32_t kJointTailMax = 50;

// One cross-section of a tail: corners 0 and 1 span the head's sideways
// axis, corners 2 and 3 its up axis, so the two ribbons through them cross.
struct JointPoint {
    std::array<V3, 4> corner{};
};

// The cross-section at a point with a width, oriented by a rotation.
JointPoint crossSection(V3 point, float width, const M4& rotation);

// One slot; the defaults are the values of a never-used slot and of every
// new joint (a new joint never inherits its slot's previous joint).
struct Joint {
    bool live = false;
    int32_t kind = 0;     // the model id of the start request
    int32_t texture = 0;  // a texture id of jointTexture
    int32_t sub = 0;
    int32_t blendMode = 1;
    int32_t faces = 3;  // bit 0: the ribbon through corners 2-3; bit 1: through corners 0-1
    float width = 0;
    V3 head;
    V3 origin;  // per kind: an anchor, a start point or a displacement per step
    V3 angle;   // degrees about x, y and z
    V3 angle2;
    V3 color{1, 1, 1};
    int32_t target = -1;  // an actor id, or an effect slot when ownerIsEffect; -1 none
    V3 targetPos;
    int32_t phase = 0;
    int32_t segments = 0;  // drawable segments; -1 before the first cross-section
    int32_t maxPoints = 0;
    std::array<JointPoint, kJointTailMax> points{};  // index 0 at the head
    int32_t life = 0;                                // ticks left; ends below 0
    uint8_t special = 0;
    float speed = 0;  // forward movement per tick along the head's facing
    V3 spin;
    int32_t param = 0;
    int32_t variant = 0;
    int32_t counter = 0;
    bool tileUv = false;
    int32_t uvMode = 0;
    bool advance = true;  // every tick ends by pushing a cross-section at the head
    int32_t extra = 0;
    bool ownerIsEffect = false;
    uint32_t targetGeneration = 0;  // the generation of the effect slot in target when ownerIsEffect
    std::array<int32_t, 6> chain{-1, -1, -1, -1, -1, -1};
    int32_t chainInfo = 0;
    int32_t aux = 0;
};

// An actor a chain may strike.
struct JointTarget {
    int32_t id = 0;
    float x = 0, y = 0;
    int32_t spare = 0;
    std::array<uint8_t, 4> flags{};
};

// A start request.
struct JointSpec {
    int32_t kind = 0;
    V3 pos;
    V3 targetPos;
    V3 angle;
    int32_t sub = 0;
    int32_t owner = -1;  // actor id, or effect slot when ownerIsEffect; -1 none
    float width = 0;
    int32_t param1 = 0;  // read as signed 16-bit
    int32_t param2 = 0;  // read as unsigned 8-bit
    int32_t param3 = 0;  // read as unsigned 8-bit
    V3 ownerPos;
    V3 ownerAngle;  // (0, 0, the owner's heading)
    V3 ownerColor{1, 1, 1};
    int64_t timeMs = 0;
    bool ownerIsEffect = false;
    uint32_t ownerGeneration = 0;  // the owning effect slot's generation
    std::vector<JointTarget> targets;
    int32_t serial = 0;
    bool hasBonePos = false;
    V3 bonePos;
};

// A smooth pseudo-random unit direction that drifts as n grows, from three
// frequencies (n and the angles in double precision, so that it drifts
// alike for any n); and the same with the frequencies (0.048, 0.0613,
// 0.1113) times a scale.
V3 noiseDir(int64_t n, double fa, double fb, double fc);
V3 noiseDirWide(int64_t n, double scale);

// Whether the list starts joints of a kind and sub-type at all.
bool jointAccepted(int32_t kind, int32_t sub);

// The sparkle lines that follow an actor (kind 1561, sub-types 9 and 10):
// while their actor is there they fade once a step by kSparkleFade for each
// segment of their tail the frame draws.
bool isSparkleFollower(const Joint& j);
inline constexpr float kSparkleFade = 0.9978f;
// How many segments of its tail the frame draws for a joint.
int32_t drawnSegments(const Joint& j);

class JointList {
public:
    // Sound hook of the start rules; the tick uses the JointEnv's own.
    std::function<void(int soundId)> playSound;
    std::vector<Joint> slots = std::vector<Joint>(kJointSlots);
    uint32_t seed = 1;

    // Starts a joint in the first free slot; its index, or -1 when the kind
    // is not handled, every slot is live or the kind's start refused it.
    int create(const JointSpec& request);
    int liveCount() const;
    // Ends every joint (their world is gone); the random source and the
    // sound hook stay.
    void clear();
    // Ends every live joint of a kind on a target, of a sub-type unless sub
    // is -1.
    void kill(int32_t kind, int32_t target, int32_t sub);
    // One pass over every live slot in slot order.
    void tick(const joints::JointEnv& env);
    void tickJoint(int slot, const joints::JointEnv& env);
    // A thick bolt (width 50) and its thin core (width 10) from a to b.
    void boltPair(V3 a, V3 b, V3 angle);
    // Pushes a cross-section at the head; the oldest falls off a full tail.
    static void advanceTail(Joint& joint, const M4& rotation);
    // The next value 0..32767 of the list's one random sequence.
    int next();
    // The live joints as ribbons into the frame's trails, with their flares
    // among its sprites; `actorHeight` gives the z of a joint's target.
    void collectDraws(int64_t ms, const std::function<bool(int32_t actorId, float& z)>& actorHeight,
                      SceneFrame& frame) const;

private:
    // The kind's own start values; may refuse the start by clearing live.
    void initKind(Joint& joint, const JointSpec& request);
    // The kind's own step; may end the joint by clearing live.
    void tickKind(int slot, Joint& joint, const joints::JointEnv& env);
};

}  // namespace ovira::gfx::effects
