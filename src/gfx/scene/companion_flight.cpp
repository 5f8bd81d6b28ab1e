/*
 * Moves a flying companion, its sparks and an actor's head by simple per-step rules. A flight step
 * steers, moves with the speeds chosen earlier, and only then draws new speeds, so those show from
 * the next step. Its random numbers come from the caller's state, and the number and order of
 * draws shape everything that later uses that state. Angles are in degrees and are brought to a
 * common range before being compared.
 */
#include "gfx/scene/companion_flight.h"

#include <cmath>

#include "gfx/math/scene_random.h"

namespace ovira::gfx {

namespace {

// 150 units, squared: inside it the companion roams, outside it heads home.
constexpr float kRoamRadiusSquared = 22500.0f;
constexpr float kMaxTurnPerStep = 20.0f;

float addTurnIfNegative(float degrees) { return degrees < 0 ? degrees + 360.0f : degrees; }

// The draw of a state that has just been stepped.
int32_t drawOf(uint32_t state) { return static_cast<int32_t>(state >> 8); }

}  // namespace

CompanionFlight newCompanionFlight(V3 home, float heading, uint32_t a, uint32_t b, uint32_t c) {
    CompanionFlight f;
    f.x = home.x + static_cast<float>(static_cast<int32_t>(a & 511) - 256);
    f.y = home.y + static_cast<float>(static_cast<int32_t>(b & 511) - 256);
    f.z = home.z + 128.0f + static_cast<float>(c & 127);
    f.heading = heading;
    return f;
}

void CompanionFlight::step(V3 home, uint32_t& state) {
    const float dx = home.x - x, dy = home.y - y;
    // Measured before the move and used again for the new speed below. Height does not count.
    const bool nearHome = dx * dx + dy * dy < kRoamRadiusSquared;
    if (!nearHome) {
        const float toHome = addTurnIfNegative(facingAngle(x, y, home.x, home.y));
        const float current = addTurnIfNegative(heading);
        // The loops below bring the difference into (-180, 180] to turn the shorter way: from 350
        // to 10 is -340, which becomes 20.
        float turn = toHome - current;
        while (turn > 180.0f) turn -= 360.0f;
        while (turn <= -180.0f) turn += 360.0f;
        if (std::fabs(turn) <= kMaxTurnPerStep) {
            heading = toHome;
        } else {
            heading = current + (turn > 0 ? kMaxTurnPerStep : -kMaxTurnPerStep);
            if (heading >= 360.0f) heading -= 360.0f;
            if (heading < 0.0f) heading += 360.0f;
        }
    }
    const V3 move = rotate(anglesToMatrix({0, 0, heading}), {side, forward, up});
    x += move.x;
    y += move.y;
    z += move.z;

    // A step advances the state twice, four times when a new speed is picked, and five times when
    // that happens near home.
    state = nextSceneState(state);
    z += static_cast<float>((drawOf(state) & 15) - 8);

    state = nextSceneState(state);
    // True for one value in 32 of the masked draw.
    if ((drawOf(state) & 31) == 0) {
        state = nextSceneState(state);
        const int32_t w = drawOf(state) & 63;
        if (nearHome) {
            // Speeds run from -1.6 to -7.9 near home, and from -12.8 to -19.1 outside, which
            // brings the companion back faster.
            forward = static_cast<float>(w + 16) * -0.1f;
            state = nextSceneState(state);
            heading = static_cast<float>(drawOf(state) % 360);
        } else {
            forward = static_cast<float>(w + 128) * -0.1f;
        }
        side = 0;
        state = nextSceneState(state);
        up = static_cast<float>((drawOf(state) & 63) - 32) * 0.1f;
    }

    // The correction changes the climb speed, not the height, and adds up for each step spent
    // outside the band.
    if (z < home.z + 100.0f) up += 1.5f;
    if (z > home.z + 200.0f) up -= 1.5f;
}

CompanionSpark newCompanionSpark(V3 point, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    CompanionSpark s;
    s.x = point.x + static_cast<float>(static_cast<int32_t>(a & 15) - 8);
    s.y = point.y + static_cast<float>(static_cast<int32_t>(b & 15) - 8);
    s.z = point.z + static_cast<float>(static_cast<int32_t>(c & 15) - 8);
    s.size = static_cast<float>((d & 3) + 4) * 0.1f;
    s.alpha = 0.4f;
    s.life = 2;
    return s;
}

void CompanionSpark::step() {
    // Alpha follows the reduced life: a new spark goes from 0.4 to 0.0625, then to 0. The height
    // uses fall before it grows, so the first step leaves z alone and the second lowers it by 2.
    life -= 1;
    alpha = static_cast<float>(life) * 0.0625f;
    z += fall;
    fall -= 2.0f;
}

void stepCompanionSparks(std::vector<CompanionSpark>& sparks) {
    for (CompanionSpark& spark : sparks) spark.step();
    std::erase_if(sparks, [](const CompanionSpark& s) { return s.life < 1; });
}

void headTurnAngles(V3 position, float facing, V3 target, float& yaw, float& pitch) {
    const float toTarget = facingAngle(position.x, position.y, target.x, target.y);
    float off = std::fabs(addTurnIfNegative(facing) - addTurnIfNegative(toTarget));
    off = std::fmod(off, 360.0f);
    // Folds the gap to at most 180: 350 against 10 differs by 340, which is really 20.
    if (off > 180.0f) off = 360.0f - off;
    if (off >= 90.0f) {
        yaw = pitch = 0;
        return;
    }
    yaw = addTurnIfNegative(facing - toTarget);
    // Measured from 50 units above the position at 0.2 degrees per unit: a target 100 higher gives
    // 10, one level with the position gives -10 and so 350.
    pitch = addTurnIfNegative((target.z - (position.z + 50.0f)) * 0.2f);
}

}  // namespace ovira::gfx
