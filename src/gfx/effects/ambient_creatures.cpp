/*
 * Steps the small creatures around the hero, held in two slot tables, one for fliers and one for
 * ground creatures. A tick walks the slots its map allows, tries to fill empty ones near the hero,
 * moves live ones by kind, frees those that stray too far or run out of time, and fades the rest.
 * Headings come partly from flock, which reads the look-ahead points that neighbours stored when
 * they last moved. Sounds, effects, joints and light are handed to the caller as requests. Chance
 * and terrain come from the environment, so the order of the random draws affects the outcome.
 */
#include "gfx/effects/ambient_creatures.h"

#include <algorithm>
#include <cmath>

namespace ovira::gfx::ambient {

namespace {

constexpr int32_t kBird = 173, kButterfly = 174, kBat = 175, kRat = 176, kBug = 177, kFish = 178, kCrow = 188;
constexpr int32_t kWisp = 268, kSkyFlyer = 350, kRevavoFlyer = 352;
constexpr float kRadians = 3.14159265358979f / 180.0f;

bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool revavoMap(int32_t map) { return within(map, 24, 29); }

float flatDistance(V3 a, V3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// With a span of 1024 and non-negative draws, the result runs from 512 below the centre to 511
// above it.
float around(const AmbientEnv& env, float centre, int span) {
    return centre + static_cast<float>(env.rnd() % span - span / 2);
}

// A new action, the old pose kept to blend from.
void setAction(ambient::Creature& c, int32_t action) {
    // Asking for the running action again leaves its frame alone; otherwise a call on each step
    // would hold the model at frame 0.
    if (c.action == action) return;
    c.prevAction = c.action;
    c.prevFrame = c.frame;
    c.action = action;
    c.frame = 0;
}

void animate(ambient::Creature& c, const AmbientEnv& env, float step) {
    if (env.animate) env.animate(c, step);
}

V3 along(const ambient::Creature& c, V3 local) { return rotate(anglesToMatrix(c.angles), local); }

// Yaw turned half a circle, kept in 0..360.
void turnBack(ambient::Creature& c) {
    // A yaw of 270 becomes 450 and wraps to 90. The count matters too: the ordinary step of either
    // table frees a creature once it passes 1.
    c.angles.z = std::fmod(c.angles.z + 180.0f, 360.0f);
    c.turns += 1;
}

// The record a flier starts from.
void freshFlier(ambient::Creature& c) {
    c = ambient::Creature{};
    c.live = true;
    c.colour = {0.5f, 0.5f, 0.5f};
    c.turn = 13;
    c.gait = 1.0f;
    c.alphaTarget = 1.0f;
    c.alpha = 0;
}

// Called on each ground step that needs no turn-back, so a ground creature is freed after two
// turn-backs in a row, while separate ones are forgiven.
void groundTurnsDown(ambient::Creature& c) { c.turns = std::max(0, c.turns - 1); }

// The start every small creature shares: fading in by steps at 0.8 of its
// size, a phase of its own and a place within 512 of the hero (x and y).
std::array<float, 2> startNearHero(ambient::Creature& c, const AmbientEnv& env) {
    c.stepFade = true;
    c.scale = 0.8f;
    c.drawMode = -1;
    c.phase = static_cast<float>(env.rnd() % 314) * 0.01f;
    const float x = around(env, env.hero.x, 1024);
    const float y = around(env, env.hero.y, 1024);
    return {x, y};
}

}  // namespace

uint16_t tileIndex(float x, float y) {
    // The mask wraps x at 256 tiles, and the 16-bit result wraps y the same way. The point (12850,
    // 300) gives column 128 and row 3, so index 3 * 256 + 128 = 896.
    const int tx = static_cast<int>(x / 100.0f) & 255;
    const int ty = static_cast<int>(y / 100.0f);
    return static_cast<uint16_t>(ty * 256 + tx);
}

// Turns the ids that the tick functions put in their sound requests into files; an unknown id
// gives an empty string.
std::string creatureSound(int32_t id) {
    switch (id) {
        case 12: return "Sound/aBird1.wav";
        case 13: return "Sound/aBird2.wav";
        case 14: return "Sound/aBat.wav";
        case 15: return "Sound/aMouse.wav";
        case 66: return "Sound/eMeteorite.wav";
        case 138: return "Sound/eCrow.wav";
        case 334: return "Sound/mBullAttack1.wav";
        default: return {};
    }
}

void fadeStep(ambient::Creature& c) {
    if (c.stepFade) {
        // Going from 0 to 1 takes about 20 steps, and the min and max stop the last step from
        // passing the target.
        if (c.alpha < c.alphaTarget) c.alpha = std::min(c.alpha + 0.05f, c.alphaTarget);
        else if (c.alpha > c.alphaTarget) c.alpha = std::max(c.alpha - 0.05f, c.alphaTarget);
        c.alpha = std::clamp(c.alpha, 0.0f, 1.0f);
    } else {
        // Covers a tenth of the remaining gap, so the change is quick at first and then slows.
        c.alpha += (c.alphaTarget - c.alpha) * 0.1f;
    }
    // The pulsing deep fish draw their own pulse; every other creature draws
    // as opaque as it has faded in (a draw alpha that could only fall would
    // leave a creature that spawned transparent unseen for good).
    const bool pulses = c.type == 185 || c.type == 186;
    c.drawAlpha = std::min(pulses ? c.drawAlpha : 1.0f, c.alpha);
}

void spawnEventFlier(ambient::Creature& c, const AmbientEnv& env) {
    c.type = kSkyFlyer;
    c.live = true;
    c.alpha = c.alphaTarget = 1.0f;
    c.gait = 0.5f;
    c.lit = true;
    c.stepFade = false;
    c.turns = env.skyEvent == 3 ? 1 : 0;
    c.drawMode = -1;
    c.scale = static_cast<float>(env.rnd() % 3 + 6) * 0.1f;
    // A life of 128 to 255 steps, counted down by the sky branch of tickFliers.
    c.counter = 128 + env.rnd() % 128;
    c.angles = {0, 0, -90};
    c.phase = static_cast<float>(env.rnd() % 10) * 0.1f;
    const float x = env.hero.x + static_cast<float>(env.rnd() % 600 - 100);
    const float y = env.hero.y + static_cast<float>(env.rnd() % 400 + 200);
    // This height holds just until the same tick moves the flyer, which sets z from the terrain.
    c.position = {x, y, env.hero.z + 300.0f};
}

// The result tells whether this map belongs to the function, not whether a creature appeared; the
// reef and Revavo spawners below answer in the same way, even when they leave the slot empty.
bool spawnSkyCreature(ambient::Creature& c, int index, const AmbientEnv& env) {
    if (env.map != 10) return false;
    // With the limit of 13 that tickFliers sets for map 10, slots 0 to 2 hold flyers and slots 3
    // to 12 hold wisps.
    if (index >= 3) {
        c.type = kWisp;
        c.colour = {1, 1, 1};
        c.gait = 2.2f;
        c.lit = false;
        c.counter = 9600;
        // State 2 makes flyStep return at once, so the wisp is moved by its own case in tickFliers
        // and takes no part in turning with the flock.
        c.state = 2;
        const auto [x, y] = startNearHero(c, env);
        c.position = {x, y, env.hero.z};
        c.angles = {0, 0, static_cast<float>(env.rnd() % 360)};  // radians, as the wisp turns
        return true;
    }
    c.type = kSkyFlyer;
    c.alpha = c.alphaTarget = 1.0f;
    c.scale = static_cast<float>(env.rnd() % 3 + 6) * 0.05f;
    c.gait = static_cast<float>(env.rnd() % 10 + 10) * 0.02f;
    c.lit = true;
    c.stepFade = false;
    c.turns = 0;
    c.action = 7;
    c.drawMode = -1;
    c.turn = static_cast<float>(env.rnd() % 10 + 10) * 0.05f;
    c.angles = {0, 0, static_cast<float>(env.rnd() % 360)};
    const float x = env.hero.x + static_cast<float>(env.rnd() % 4000 - 2000);
    const float y = env.hero.y + static_cast<float>(env.rnd() % 4000 - 2000);
    c.position = {x, y, env.hero.z - 600.0f};
    return true;
}

bool spawnReefFish(ambient::Creature& c, const AmbientEnv& env) {
    if (env.map != 7) return false;
    // No new reef fish once the hero is at tile row 128 or beyond (y of 12800); tickGround uses
    // the same line to choose its deep kinds.
    if (env.hero.y / 100.0f >= 128.0f) {
        c.live = false;
        return true;
    }
    c.type = 179 + (env.rnd() & 1);
    c.turn = 15;
    c.stepFade = true;
    c.scale = 0.8f;
    c.drawMode = -1;
    c.phase = static_cast<float>(env.rnd() % 314) * 0.01f;
    // Ten draws in a hundred give the slower gait.
    c.gait = env.rnd() % 100 > 89 ? 0.25f : 0.3f;
    c.lit = false;
    c.colour = {1, 1, 1};
    c.angles = {};
    const float x = around(env, env.hero.x, 1024);
    const float y = around(env, env.hero.y, 1024);
    c.position = {x, y, env.height(x, y) + 150.0f + static_cast<float>(env.rnd() % 200)};
    return true;
}

bool spawnRevavoFlyer(ambient::Creature& c, const AmbientEnv& env) {
    if (!revavoMap(env.map)) return false;
    // freshFlier has already marked the slot live, so a step that is not a multiple of 100 has to
    // clear it again.
    if (env.step % 100 != 0) {
        c.live = false;
        return true;
    }
    c.type = kRevavoFlyer;
    c.alpha = c.alphaTarget = 1.0f;
    c.scale = static_cast<float>(env.rnd() % 3 + 6) * 0.05f + 2.5f;
    c.gait = static_cast<float>(env.rnd() % 10 + 10) * 0.04f;
    c.lit = true;
    c.stepFade = false;
    c.turns = 0;
    c.drawMode = -1;
    // Counted down once a step; below 20 the flyer speeds up and fades, and below 0 it is freed.
    c.counter = 200;
    c.action = 2;
    // One of -1.5, -0.5 or 0.5 degrees a step.
    c.turn = static_cast<float>(env.rnd() % 3) - 1.5f;
    c.angles = {0, 0, 75.0f - static_cast<float>(env.rnd() % 30)};
    const float x = env.hero.x - 1000.0f - static_cast<float>(env.rnd() % 200);
    const float y = env.hero.y - 500.0f + static_cast<float>(env.rnd() % 200);
    c.position = {x, y, env.hero.z - 800.0f};
    return true;
}

void spawnFlier(ambient::Creature& c, int index, const AmbientEnv& env) {
    // The slot is wiped before the map is looked at, so nothing of its last creature carries over
    // into the fields a branch does not set.
    freshFlier(c);
    const int32_t map = env.map;
    if (map == 0) {
        c.type = kBird;
    } else if (map == 1 || map == 4) {
        c.type = kBat;
    } else if (map == 3) {
        c.type = kButterfly;
        c.colour = {1, 1, 1};
        c.gait = 0.3f;
        c.lit = false;
    } else if (within(map, 11, 17)) {
        c.type = kCrow;
    } else {
        // At most one of the three accepts the map, and it sets its own position, hence the return
        // before the shared placement below. A map that none of them accepts leaves the slot
        // empty.
        if (!spawnSkyCreature(c, index, env) && !spawnReefFish(c, env) && !spawnRevavoFlyer(c, env)) c.live = false;
        return;
    }
    const auto [x, y] = startNearHero(c, env);
    c.angles = {};
    c.position = {x, y, env.height(x, y) + 150.0f + static_cast<float>(env.rnd() % 200)};
}

void birdStep(ambient::Creature& c, const AmbientEnv& env) {
    if (c.state == 0) {
        const float d = flatDistance(c.position, env.hero);
        // A dive can begin just in the first quarter of each 8192-long cycle of env.ms, and with
        // the hero between 200 and 400 away on the ground plane.
        if (env.ms % 8192 < 2048 && d >= 200.0f && d <= 400.0f) {
            c.state = 1;
        } else {
            c.gait = 1.0f;
            c.position.z += static_cast<float>(env.rnd() % 16 - 8);
            // Between 200 and 600 the climb is left as it was, so a bird that started rising at
            // 200 goes on until it passes 600, and then sinks in the same way.
            if (c.position.z < 200.0f) c.climb = 10;
            else if (c.position.z > 600.0f) c.climb = -10;
        }
    } else if (c.state == 1) {
        c.climb = -20;
        // The dive ends when the bird has gone below the terrain; it then climbs at 20 a step.
        if (env.height(c.position.x, c.position.y) > c.position.z) {
            c.state = 3;
            setAction(c, 0);
            c.gait = 1.1f;
            c.climb = 20;
        }
    }
    // Not an else, so the first decrease happens on the very step the dive ends. From 1.1 at 0.005
    // a step, the gait is back at 1.0 after about 20 steps, and the bird cruises again.
    if (c.state == 3) {
        c.gait -= 0.005f;
        c.position.z += static_cast<float>(env.rnd() % 16 - 8);
        if (c.gait <= 1.0f) c.state = 0;
    }
}

void butterflyStep(ambient::Creature& c, const AmbientEnv& env) {
    if (env.rnd() % 32 == 0) {
        c.angles.z = static_cast<float>(env.rnd() % 360);
        c.climb = static_cast<float>(env.rnd() % 15 - 7);
    }
    c.climb += static_cast<float>(env.rnd() % 15 - 7) * 0.2f;
    const float h = env.height(c.position.x, c.position.y);
    if (c.position.z < h + 50.0f) {
        // Repeated, this pulls the climb towards 5, as 5 * 0.8 + 1 is 5 again; the branch above
        // the upper bound pulls it towards -5. The random part keeps it from settling exactly.
        c.climb = c.climb * 0.8f + 1.0f;
    } else if (c.position.z > h + 300.0f) {
        c.climb = c.climb * 0.8f - 1.0f;
    }
    c.position.z += static_cast<float>(env.rnd() % 15 - 7) * 0.3f;
}

// Turns one creature towards the average direction of the live ones within 400 of it, by at most
// its own turn. It changes the yaw alone; the caller moves the creature afterwards.
void flock(std::vector<ambient::Creature>& table, int count, int index) {
    ambient::Creature& c = table[size_t(index)];
    float sumX = 0, sumY = 0;
    int neighbours = 0;
    for (int j = 0; j < count && size_t(j) < table.size(); ++j) {
        const ambient::Creature& o = table[size_t(j)];
        if (j == index || !o.live) continue;
        const float d = flatDistance(c.position, o.position);
        if (d > 400.0f) continue;
        float mx = 0, my = 0;
        if (d >= 80.0f) {
            // Towards where it is going.
            mx = (o.lookAhead[0] - c.position.x) + (o.lookAhead[0] - o.position.x);
            my = (o.lookAhead[1] - c.position.y) + (o.lookAhead[1] - o.position.y);
        } else {
            // Away from one too close.
            mx = c.position.x - o.position.x;
            my = c.position.y - o.position.y;
        }
        ++neighbours;
        const float len = std::hypot(mx, my);
        // Each direction is cut to length 1, so a far neighbour weighs no more than a near one.
        // Two creatures on the same spot have no direction, and dividing by zero is avoided.
        if (len > 0.0f) {
            sumX += mx / len;
            sumY += my / len;
        }
    }
    if (neighbours == 0) return;
    const float ax = sumX / static_cast<float>(neighbours), ay = sumY / static_cast<float>(neighbours);
    // The y part is negated here and undone by the 360 - target below. An average of (1, 1) gives
    // about -45, which wraps to 315 and comes back as a wanted yaw of 45.
    int target = ax == 0.0f ? 0 : static_cast<int>(std::atan(-ay / ax) / kRadians);
    // atan covers just the right half of the circle, so directions to the left need half a turn
    // more.
    if (ax < 0.0f) target += 180;
    while (target < 0) target += 360;
    const int wanted = (360 - target) % 360;
    const int heading = static_cast<int>(c.angles.z);
    if (wanted == heading) return;
    const int step = std::min(static_cast<int>(c.turn), std::abs(heading - wanted));
    // For a heading of 350 and a wanted yaw of 10 this is 20, so the yaw grows: with a turn of 13
    // it reaches 363, stored as 3.
    const int up = ((wanted - heading) % 360 + 360) % 360;  // the way of growing angles
    bool growing = up < 180;
    if (up == 180) growing = heading > wanted;  // both ways are half a circle: the one through 0
    c.angles.z = static_cast<float>(((growing ? heading + step : heading - step) + 360) % 360);
}

void flyStep(std::vector<ambient::Creature>& fliers, int index, const AmbientEnv& env) {
    ambient::Creature& c = fliers[size_t(index)];
    if (c.state == 2) return;
    // Butterflies follow the flock on about one step in four, which leaves them their own
    // wandering. The draw is made for them alone.
    if (c.type != kButterfly || env.rnd() % 4 == 0) flock(fliers, static_cast<int>(fliers.size()), index);
    float length = c.gait * 25.0f;
    if (env.map == 7) {
        // On map 7 the phase is a clock of about 100 steps: in its first half the fish swim slowly
        // and turn sharply, in its second they dart ahead and turn little.
        if (c.phase >= 5.0f) {
            length = static_cast<float>(32 + env.rnd() % 32) * c.gait;
            c.turn = 5;
        } else {
            const int base = index >= 35 ? 16 : 8;
            length = static_cast<float>(base + env.rnd() % 16) * c.gait;
            c.turn = 15;
        }
        c.phase += 0.1f;
        if (c.phase >= 10.0f) c.phase = 0;
    }
    const V3 v = along(c, {length, 0, c.climb});
    c.position = c.position + v;
    // The point three steps ahead is what flock reads from this creature when it steers the
    // others.
    c.lookAhead = {c.position.x + 3 * v.x, c.position.y + 3 * v.y};
    float range = 1500.0f;
    if (c.type == kSkyFlyer) {
        range = 4000.0f;
    } else if (c.type == kRevavoFlyer) {
        // Kinds other than the two large flyers also vanish at random, about once in 512 steps,
        // which frees slots for new ones.
        range = 3000.0f;
    } else if (env.rnd() % 512 == 0) {
        c.live = false;
    }
    if (flatDistance(c.position, env.hero) >= range) c.live = false;
}

void tickFliers(std::vector<ambient::Creature>& fliers, const AmbientEnv& env, AmbientRequests& requests) {
    const bool sky = env.skyEvent != 0;
    const V3 hero = env.hero;
    if (sky) {
        requests.light = true;
        if (env.rnd() % 40 == 0) {
            // A meteor falls about the hero.
            const float x = hero.x + static_cast<float>(env.rnd() % 600 - 200);
            const float y = hero.y + static_cast<float>(env.rnd() % 400 + 200);
            requests.effects.push_back({194, 3, {x, y, hero.z + 300.0f}});
            requests.sounds.push_back({66, hero});
        }
    }
    const int32_t map = env.map;
    int limit = 5;
    if (map == 7) limit = 40;
    else if (map == 10) limit = 13;
    else if (revavoMap(map)) limit = 2;
    const uint16_t heroTile = tileIndex(hero.x, hero.y);
    const bool spawnMap = map == 0 || map == 1 || map == 3 || map == 4 || map == 10 || within(map, 11, 17) ||
                          revavoMap(map) || map == 7;
    for (int i = 0; i < static_cast<int>(fliers.size()); ++i) {
        bool eligible = i < limit;
        // The chance of one in ten joins the rule in spawnRevavoFlyer that the step be a multiple
        // of 100, so an empty slot waits about 1000 steps on average.
        if (revavoMap(map) && i <= 2) eligible = env.rnd() % 10 == 0 && i < 2;  // the third draw ends the loop
        if (i >= limit) break;
        ambient::Creature& c = fliers[size_t(i)];
        if (!c.live) {
            // During a sky event no ordinary creature is spawned, though those already live go on
            // with their usual step.
            if (sky) {
                // Event flyers come only into the slots the map may fill now.
                if (eligible && env.rnd() % 300 == 0) spawnEventFlier(c, env);
            } else if (eligible && spawnMap) {
                const int water = env.attribute(heroTile);
                // Only map 7 looks at the hero's tile before spawning; its fish need attribute 0
                // or 2 there.
                if (map != 7 || water == 0 || water == 2) {
                    spawnFlier(c, i, env);
                    // Sent once, at the spawn, with the slot number so that the joint can be
                    // matched to its creature.
                    if (c.live && c.type == kWisp)
                        requests.joints.push_back({kWisp, within(map, 11, 17) ? 3 : 1, 25.0f, i, false});
                }
            }
            if (!c.live) continue;
        }
        if (sky && c.type == kSkyFlyer) {
            const int actions = env.actionCount ? env.actionCount(kSkyFlyer) : -1;
            // Action 7 needs a model with at least eight actions; an unknown count (-1) is taken
            // as enough.
            if (actions < 0 || actions > 7) setAction(c, 7);
            animate(c, env, 0.5f);
            c.position = c.position + along(c, {c.scale * 40.0f, 0, 0});
            // Swoops between 300 and 400 above the terrain; the sine's absolute value makes the
            // top a sharp turn and the bottom a smooth one.
            c.position.z = env.height(c.position.x, c.position.y) + 400.0f - 100.0f * std::fabs(std::sin(c.phase));
            c.phase += c.scale * 0.05f;
            c.counter -= 1;
            // Flyers of map 10 start with a counter of 0, so the first step of a sky event frees
            // them.
            if (c.counter <= 0) c.live = false;
            if (env.rnd() % 128 == 0) requests.sounds.push_back({334, hero});
        } else {
            animate(c, env, c.type == kSkyFlyer || c.type == kRevavoFlyer ? 0.5f : 1.0f);
            switch (c.type) {
                case kBird:
                case kCrow: birdStep(c, env); break;
                case kButterfly: butterflyStep(c, env); break;
                case kBat:
                    // Bobs between 200 and 350 above the terrain, one dip taking about 16 steps.
                    c.position.z = env.height(c.position.x, c.position.y) + 350.0f - 150.0f * std::fabs(std::sin(c.phase));
                    c.phase += 0.2f;
                    break;
                case kWisp: {
                    const float yaw = c.angles.z;
                    // The yaw goes straight into sin and cos because a wisp keeps it in radians,
                    // unlike the creatures moved through along.
                    c.position.x += std::sin(yaw) * c.gait;
                    c.position.y -= std::cos(yaw) * c.gait;
                    const double s = static_cast<double>(env.step);
                    // The product changes the yaw by at most 0.01 a step, and the slot number
                    // shifts both waves so that wisps do not turn in unison.
                    c.angles.z += static_cast<float>(std::cos((s + 41273.0 * i + 34571.0) * 0.0003) *
                                                     std::sin((s + 5161.0 * i + 17732.0) * 0.0003) * 0.01);
                    if (flatDistance(c.position, hero) >= 1500.0f || env.rnd() % 5120 == 0 ||
                        (within(map, 11, 17) && c.counter < 1)) {
                        c.live = false;
                    }
                    break;
                }
                case kRevavoFlyer:
                    c.angles.z += c.turn;
                    if (env.rnd() % 5 == 0) c.turn = -c.turn;
                    if (c.counter < 20) {
                        // fadeStep later in the same step moves alpha a tenth of the way back to
                        // 1, so the two together bring it towards 0.4 until the counter frees the
                        // slot.
                        c.alpha *= 0.8333333f;
                        c.gait += 0.5f;
                        c.angles.x += 2.0f;
                    }
                    if (c.counter < 0) c.live = false;
                    break;
                default: break;
            }
            flyStep(fliers, i, env);
            // The new counter gives the fish ten steps before it can turn back again. Fliers have
            // no lowering of the count, so the second turn-back frees them just below.
            if (map == 7 && c.counter < 1 && env.attribute(heroTile) == 1) {
                turnBack(c);
                c.counter = 10;
            }
            if (c.turns > 1) c.live = false;
            c.counter -= 1;
            // Calls are heard from creatures within 600 of the hero, each with its own draw, so a
            // bird may make both of its sounds in one step.
            if (c.live && flatDistance(c.position, hero) < 600.0f) {
                if (c.type == kBird) {
                    if (env.rnd() % 512 == 0) requests.sounds.push_back({12, c.position});
                    if (env.rnd() % 512 == 0) requests.sounds.push_back({13, c.position});
                } else if (c.type == kBat) {
                    if (env.rnd() % 256 == 0) requests.sounds.push_back({14, c.position});
                } else if (c.type == kCrow && env.attribute(heroTile) == 1) {
                    if (env.rnd() % 128 == 0) requests.sounds.push_back({138, c.position});
                }
            }
        }
        if (c.live) fadeStep(c);
    }
}

// Returns true for the maps that use ten slots and false for those that use three.
bool tickGround(std::vector<ambient::Creature>& ground, const AmbientEnv& env, AmbientRequests& requests) {
    const int32_t map = env.map;
    const bool all = map == 7 || map == 8 || revavoMap(map);
    const int count = std::min<int>(all ? 10 : 3, static_cast<int>(ground.size()));
    for (int i = 0; i < count; ++i) {
        ambient::Creature& c = ground[size_t(i)];
        if (!c.live) {
            const float x = around(env, env.hero.x, 1024);
            const float y = around(env, env.hero.y, 1024);
            const uint16_t tile = tileIndex(x, y);
            bool fits = false;
            if (map == 0) fits = env.layer(tile) == 5;
            else if (map == 1 || map == 6) fits = env.attribute(tile) < 8;
            else if (map == 7 || map == 8 || revavoMap(map)) fits = env.attribute(tile) == 0 || env.attribute(tile) == 2;
            // The place is drawn anew on each step, so an empty slot keeps trying until a tile
            // suits; on maps with no rule above it stays empty.
            if (!fits) continue;
            c.position = {x, y, env.hero.z};
            c.live = true;
            c.alphaTarget = 1.0f;
            c.alpha = 0;
            c.drawMode = -1;
            c.colour = {0.5f, 0.5f, 0.5f};
            c.angles = {};
            c.lit = true;
            c.stepFade = true;
            c.turns = 0;
            c.counter = env.rnd() % 128;
            c.turn = 13;
            c.scale = static_cast<float>(env.rnd() % 4 + 4) * 0.1f;
            if (map == 0 || map == 1 || map == 6) {
                c.type = map == 0 ? kFish : map == 1 ? kRat : kBug;
                // Dividing by the scale gives smaller creatures a longer stride for their size and
                // a faster animation: 0.4 gives a gait of 1.5, and 0.6 gives 1.
                c.gait = 0.6f / c.scale;
                // These fish stay translucent, as the fade stops at 0.2 or 0.3.
                if (map == 0) c.alphaTarget = static_cast<float>(env.rnd() % 2 + 2) * 0.1f;
            } else if (map == 7) {
                const bool deep = env.hero.y / 100.0f >= 128.0f;
                c.type = deep ? 185 + (env.rnd() & 1) : 181 + env.rnd() % 4;
                c.scale = static_cast<float>(env.rnd() % 2 + 8) * 0.1f;
                if (deep) {
                    c.drawMode = 0;
                    c.drawAlpha = 1.0f;
                    c.gait = 0.5f / c.scale;
                    c.turn = (env.rnd() & 1) ? 2.0f : 1.0f;
                } else {
                    c.gait = 1.0f / c.scale;
                    c.turn = (env.rnd() & 1) ? 3.0f : 2.0f;
                }
                c.phase = static_cast<float>(env.rnd() % 32) * 0.1f;
                c.position.z = env.height(x, y) + 50.0f + static_cast<float>(env.rnd() % 150);
            } else {
                // The bugs of map 8 and the sea's lights: carried by joints.
                c.type = map == 8 ? kFish : -1;
                if (map == 8) c.recorded = c.position;
                c.turn = 9;
                c.counter = map == 8 ? 100 : 70;
                c.scale = static_cast<float>(env.rnd() % 4 + 8) * 0.1f;
                c.gait = 2.5f / c.scale;
                requests.joints.push_back(map == 8 ? JointRequest{1560, 4, 30.0f, i, true}
                                                   : JointRequest{1552, 8, 50.0f, i, true});
            }
        }
        if (c.type >= 0) {
            animate(c, env, c.gait * 0.5f);
            if (c.type == 185 || c.type == 186) {
                // Pulses between 0.1 and 0.9, about 63 steps a beat; fadeStep then holds it at or
                // below alpha.
                c.drawAlpha = std::sin(c.phase) * 0.4f + 0.5f;
                c.phase += 0.1f;
            }
        }
        const int actions = env.actionCount && c.type >= 0 ? env.actionCount(c.type) : -1;
        // Kinds 178 to 188 move on every step, while the others walk as long as the counter lasts
        // and then rest.
        if (within(c.type, 178, 188) || c.counter > 0) {
            const int32_t first = c.type == kBug ? 1 : 0;
            if (actions == -1 || actions > first) setAction(c, first);
            flock(ground, 10, i);
            const V3 v = along(c, {static_cast<float>(env.rnd() % 4 + 6) * c.gait, 0, 0});
            c.position = c.position + v;
            c.position.z = env.height(c.position.x, c.position.y);
            c.lookAhead = {c.position.x + 3 * v.x, c.position.y + 3 * v.y};
            const uint16_t tile = tileIndex(c.position.x, c.position.y);
            const int attribute = env.attribute(tile);
            if (map == 8 || revavoMap(map)) {
                if (attribute == 1 || attribute >= 8) turnBack(c);
                else groundTurnsDown(c);
                // Freed at a counter of 1, before the refill at the end of the loop could give it
                // more steps.
                if (revavoMap(map) && c.counter < 2) c.live = false;
            } else {
                // Fish turn at the edge of layer 5, the one they spawn on in map 0, and rats where
                // the attribute passes 7, the limit their spawn tile had to meet.
                const bool back = (c.type == kFish && env.layer(tile) != 5) || (c.type == kRat && attribute > 7) ||
                                  (map == 7 && (attribute == 1 || attribute > 7));
                if (back) turnBack(c);
                else groundTurnsDown(c);
            }
            if (c.turns > 1) c.live = false;
            // Has to follow the move, so that the joint trails the place the fish has now.
            if (c.type == kFish) c.recorded = c.position;
            const float d = flatDistance(c.position, env.hero);
            if (d >= 1500.0f) c.live = false;
            if (c.type == kRat && d < 600.0f && env.rnd() % 256 == 0) requests.sounds.push_back({15, c.position});
        } else if (actions > 0) {
            setAction(c, 0);
        }
        c.counter -= 1;
        // A rested creature has one chance in 64 a step to get up to 127 new steps. kBug is left
        // out and stays at rest once its steps run out.
        if (c.counter < 1 && c.type != kBug && env.rnd() % 64 == 0) c.counter = env.rnd() % 128;
        if (c.live) fadeStep(c);
    }
    return all;
}

}  // namespace ovira::gfx::ambient
