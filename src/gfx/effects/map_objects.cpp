/*
 * Runs the rules of the collapsing castle: server messages and the timer set the stage, and the
 * stage decides which placed objects show, spark, smoke or sink. onMessage stores timer values and
 * starts collapses; stageFromTimer turns the stored values into the waiting stages 0, 3 and 6,
 * without which a collapse message does nothing. During a collapse collapseTick reads the shared
 * countdown and fallSpeed for an object, and collapseStep, called once after the objects, advances
 * them. Effects go into the caller's Frame, game requests into a CastleMessage.
 */
#include "gfx/effects/map_objects.h"

namespace ovira::gfx::mapfx {
namespace {

constexpr int32_t kSparkJoint = 1557;
constexpr int32_t kSmokeParticle = 1526;
constexpr int32_t kSparkCounter = 10;
// A spark lasts six ticks: the counter goes from 10 down to 4, where objectTick clears the flag.
// The joint and its sound come on the first of them.
constexpr int32_t kSparkEnd = 4;

constexpr int32_t kWallFallSound = 97;
constexpr int32_t kLabyrinthState = 153;
constexpr int32_t kChaosState = 158;
constexpr int32_t kChaosEndSound = 159;
// The objects see 40..30 as eleven steps of smoke, 29..1 as the sinking and 0 as the step that
// hides them.
constexpr int32_t kCollapseTicks = 40;

using Rect = TileRect;

// The ground that falls in each collapse, in tiles.
constexpr Rect kFallingGround[3][4] = {
    {{23, 75, 22, 2}, {43, 77, 2, 32}, {23, 107, 20, 2}, {23, 77, 2, 30}},
    {{25, 77, 18, 2}, {41, 79, 2, 28}, {25, 105, 16, 2}, {25, 79, 2, 26}},
    {{27, 79, 14, 2}, {39, 81, 2, 24}, {27, 103, 12, 2}, {27, 81, 2, 22}},
};

bool castleMap(int32_t map) { return map >= 18 && map <= 23; }
bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
int draw(const Random& random) { return random ? random() : 0; }

void show(ObjectFx& fx) { fx.state = kObjectShown; }
void hide(ObjectFx& fx) { fx.state = kObjectGone; }

}  // namespace

void CastleState::onMessage(const uint8_t* body, size_t length, int32_t currentMap, CastleMessage& out) {
    if (length < 4) return;
    // The timer's values are 16-bit, each 0 when the message stops short of it.
    const auto value = [&](size_t at) { return length >= at + 2 ? int32_t(body[at] | (body[at + 1] << 8)) : 0; };
    switch (body[3]) {
        case 5:
            started = 1;
            stage = 255;
            out.pose = true;
            out.states.push_back(kChaosState);
            out.state = kLabyrinthState;
            break;
        case 6:
            timerKind = 7;
            timerLength = 900;
            // The values are low byte first. A body of 7 bytes still gives the first value, from
            // bytes 4 and 5, but the second needs 8 bytes and becomes 0.
            timerValue = value(4);
            timerSecond = value(6);
            timerThird = value(8);
            break;
        case 7:
            timerKind = 0;
            timerLength = timerValue = timerSecond = timerThird = -1;
            out.states.push_back(kLabyrinthState);
            if (castleMap(currentMap)) {
                out.state = kChaosState;
                out.sounds.push_back(kChaosEndSound);
            }
            break;
        case 8:
            // Starting only from the waiting stage means that a repeated message finds stage 1 and
            // does not restart the fall. The next two cases work alike.
            if (stage == 0) beginCollapse(1, currentMap, out);
            break;
        case 9:
            if (stage == 3) beginCollapse(4, currentMap, out);
            break;
        case 10:
            if (stage == 6) beginCollapse(7, currentMap, out);
            break;
        default: break;
    }
}

void CastleState::beginCollapse(int32_t collapseStage, int32_t currentMap, CastleMessage& out) {
    stage = collapseStage;
    map = currentMap;
    active = 1;
    countdown = kCollapseTicks;
    fallSpeed = 1.0f;
    // Stages 1, 4 and 7 divide to rows 0, 1 and 2. A row is four strips that form a ring, and each
    // later ring lies two tiles further in. Another stage such as 255 would index past the table.
    for (const Rect& r : kFallingGround[collapseStage / 3]) out.walls.push_back(r);
    out.sounds.push_back(kWallFallSound);
}

void initObject(int32_t type, float height, ObjectFx& fx) {
    fx = ObjectFx{};
    fx.baseZ = fx.z = height;
    if (within(type, 18, 21) || within(type, 24, 35)) fx.state = kObjectGone;
}

// Only the third timer value picks the stage: 33 gives 3, while 38 falls between the ranges and
// leaves the stage as it is. After message 7 timerKind is 0, so the stage is left alone.
void CastleState::stageFromTimer(int32_t currentMap) {
    if (!castleMap(currentMap) || timerKind < 6 || timerKind > 8 || timerValue <= 0) return;
    if (within(timerThird, 41, 46)) stage = 0;
    else if (within(timerThird, 31, 36)) stage = 3;
    else if (within(timerThird, 21, 26)) stage = 6;
}

void CastleState::objectTick(int32_t type, V3 pos, V3 angle, ObjectFx& fx, const Random& random,
                             Frame& frame) const {
    if (within(type, 0, 3) && fx.flag && fx.state != kObjectGone) {
        if (fx.counter == kSparkCounter) {
            const float width = static_cast<float>(draw(random) % 10 + 60);
            frame.joints.push_back({kSparkJoint, 2, pos, pos, angle, width, -1});
            frame.sounds.push_back((draw(random) & 1) ? 157 : 156);
        }
        if (--fx.counter <= kSparkEnd) fx.flag = 0;
    }
    // 255 is the start of the event, before any collapse.
    const bool running = stage != 255;
    // Stage 1 is left out because these objects are still falling then; hiding them here would cut
    // off collapseTick's smoke and sinking.
    if ((within(type, 0, 5) || within(type, 13, 17)) && running && stage > 1) hide(fx);
    if (within(type, 18, 21) && (stage == 7 || stage == 8)) show(fx);
    if (within(type, 24, 29)) {
        // Types 24..29 appear at stage 4, fall at 7 and are gone from 8. Stages 6 and 7 change
        // nothing here, so the objects keep their state. The running test is needed because 255 is
        // also at least 8.
        if (stage == 4 || stage == 5) show(fx);
        else if (running && stage >= 8) hide(fx);
    }
    if (within(type, 30, 35)) {
        if (stage == 1 || stage == 2) show(fx);
        else if (running && stage >= 5) hide(fx);
    }
}

bool CastleState::collapsing(int32_t currentMap) const {
    // A collapse belongs to the map it began on, so one begun on map 18 does not run on 19. The
    // value -1 in these fields means that none is running.
    return castleMap(currentMap) && map == currentMap && active >= 0 && countdown >= 0;
}

void CastleState::collapseTick(int32_t currentMap, int32_t type, V3 pos, float heroHeight, ObjectFx& fx,
                               const Random& random, Frame& frame) const {
    if (!collapsing(currentMap)) return;
    int32_t group = -1;
    if (type < 6 || within(type, 13, 17)) group = 1;
    else if (within(type, 24, 29)) group = 7;
    else if (within(type, 30, 35)) group = 4;
    // Only the group that falls in the present stage goes on: 30..35, brought in at stage 1, fall
    // at stage 4.
    if (group != stage) return;
    if (countdown >= 30) {
        Particle smoke;
        smoke.type = kSmokeParticle;
        smoke.pos = {pos.x + static_cast<float>(draw(random) % 300 - 150), pos.y, heroHeight};
        smoke.scale = 1.5f;
        frame.particles.push_back(smoke);
        frame.setQuake = 1;
        frame.quake = static_cast<float>(draw(random) % 3 - 3) * 0.1f;
    } else if (countdown > 0) {
        // The height is worked out afresh from baseZ, so an object that was out of view for some
        // steps comes back at the right depth. It is 1 below at countdown 29, 2 * 1.4 = 2.8 at 28
        // and 29 * 12.2 = 353.8 at 1.
        fx.z = fx.baseZ - static_cast<float>(30 - countdown) * fallSpeed;
    } else {
        hide(fx);
    }
}

void CastleState::collapseStep(int32_t currentMap) {
    if (!collapsing(currentMap)) return;
    // The objects have already seen countdown 0 in this step and been hidden, so the collapse can
    // end here.
    if (countdown == 0) {
        // The server's timer may have told another stage meanwhile; that
        // one stands.
        if (stage == 1 || stage == 4 || stage == 7) stage += 1;
        fallSpeed = -1.0f;
        map = active = countdown = -1;
        return;
    }
    if (countdown < 30) fallSpeed += 0.4f;
    --countdown;
}

void CastleState::countSparks(int32_t type, int& pending, int& counter, ObjectFx& fx) {
    if (type != 3) return;
    ++counter;
    // The start message is used up by the first pillar that arrives, before any pending spark is
    // taken.
    if (started) {
        fx.counter = kSparkCounter;
        fx.flag = 1;
        started = 0;
    } else if (pending > 0) {
        --pending;
        fx.counter = kSparkCounter;
        // objectTick looks at the counter only while the flag is set, and here the call that takes
        // the last pending spark sets it. With 2 pending, the first pillar only gets its counter
        // and the second also gets the flag.
        if (pending == 0) fx.flag = 1;
    }
}

void CastleState::groundSmoke(int32_t currentMap, int32_t tileX, int32_t tileY, float height, const Random& random,
                              Frame& frame) const {
    if (!castleMap(currentMap) || (draw(random) & 7) != 0) return;
    // This must come before the table is read, since stage 255 would give row 85.
    if (stage != 0 && stage != 3 && stage != 6) return;
    bool inside = false;
    for (const Rect& r : kFallingGround[stage / 3])
        inside = inside || (within(tileX, r.x, r.x + r.width) && within(tileY, r.y, r.y + r.height));
    if (!inside) return;
    Particle smoke;
    smoke.type = kSmokeParticle;
    // A tile is 100 units wide, so tile 23 puts the smoke at 2285 to 2314.
    smoke.pos.x = static_cast<float>(tileX * 100 + draw(random) % 30 - 15);
    smoke.pos.y = static_cast<float>(tileY * 100 + draw(random) % 30 - 15);
    smoke.pos.z = height;
    smoke.scale = 1.5f;
    frame.particles.push_back(smoke);
    if (draw(random) % 5 == 0) {
        frame.setQuake = 1;
        frame.quake = static_cast<float>(draw(random) % 3 - 3) * 0.1f;
    }
}

// 153 and 158 have paths here too, although onMessage sends them as state numbers and not in its
// sound list.
std::string soundFile(int32_t id) {
    switch (id) {
        case 97: return "Sound/eWallFall.wav";
        case 153: return "Sound/iLabirinto.wav";
        case 156: return "Sound/eElec1.wav";
        case 157: return "Sound/eElec2.wav";
        case 158: return "Sound/aChaos.wav";
        case 159: return "Sound/aChaosEnd.wav";
        default: return {};
    }
}

}  // namespace ovira::gfx::mapfx
