// The glow points of items, their levels and full armour sets.
#include "gfx/effects/item_glow.h"

#include <cmath>
#include <numbers>

#include "gfx/math/clock_phase.h"
#include "gfx/scene/item_rules.h"

namespace ovira::gfx {

namespace {

// These ids travel in the type of a glow point, and glowTexture maps them to pictures. A new id
// needs a case there, or its texture name comes back empty.
constexpr int kFlare = 1452;
constexpr int kSpark = 1477;
constexpr int kLightning = 1493;
constexpr int kShiny = 1533;
constexpr int kShinyBig = 1534;

// The milliseconds the pulses below see: every one of them is a sine of
// 0.001, 0.002, 0.004 or 0.01 times the clock, so all repeat every 2000 pi ms.
float pulseMs(double timeMs) { return phaseWithin(timeMs, 2000.0 * std::numbers::pi); }

// R(n): the next draw of the caller's source modulo n; no source draws 0.
int drawMod(const RandomSource& random, int n) { return random ? random() % n : 0; }

// An offset drawn across `span` units centred on 0 (span 20: -10 to 9).
float centredDraw(const RandomSource& random, int span) { return float(drawMod(random, span) - span / 2); }

// Appends points to one list; `item` chooses whose bones they hang on.
struct GlowWriter {
    // Held by reference, so the list must outlive the writer; points are added after whatever it
    // already holds.
    std::vector<ItemGlowPoint>& out;

    void add(bool item, int bone, V3 offset, int type, float scale, V3 colour, float rotation = 0) {
        ItemGlowPoint p;
        p.bone = bone;
        p.onItem = item ? 1 : 0;
        p.offset = offset;
        p.type = type;
        p.scale = scale;
        p.color = colour;
        p.rotation = rotation;
        out.push_back(p);
    }
};

V3 levelColour(int level, float c) {
    V3 base{0.3f, 0.3f, 0.3f};
    // Tested from the highest threshold down, so the first match wins: level 6 takes the blue
    // tint, and with c = 0.5 becomes 0.15, 0.15, 0.25.
    if (level >= 7) base = {0.5f, 0.4f, 0.3f};
    else if (level >= 5) base = {0.3f, 0.3f, 0.5f};
    else if (level >= 3) base = {0.5f, 0.3f, 0.3f};
    return base * c;
}

}  // namespace

std::string glowTexture(int type) {
    switch (type) {
        case kFlare: return "Effect/flare01.jpg";
        case kSpark: return "Effect/Spark02.jpg";
        case kLightning: return "Effect/lightning2.jpg";
        case kShiny: return "Effect/Shiny02.jpg";
        case kShinyBig: return "Effect/Shiny03.jpg";
        default: return {};
    }
}

// Slot 4 is the reference the other pieces are compared with. The result is 0 unless all checked
// pieces match and have level 9 or more, so a non-zero result is at least 9.
int fullSetLevel(const std::array<int, 5>& ids, const std::array<int, 5>& levels, int appearance) {
    // Appearance 3 leaves slot 0 out of the check. Levels 9, 11, 10, 12, 11 then give 10 instead
    // of 9.
    const int last = appearance == 3 ? 1 : 0;
    int lowest = levels[4];
    for (int i = 4; i >= last; --i) {
        const size_t k = static_cast<size_t>(i);
        // A negative id fails the set. Pieces match when the low five bits of their ids agree, so
        // 5 and 37 belong together, as 37 & 31 is 5.
        if (ids[k] < 0 || levels[k] < 9 || (ids[k] & 31) != (ids[4] & 31)) return 0;
        if (levels[k] < lowest) lowest = levels[k];
    }
    return lowest;
}

void fullSetGlowPoints(int modelCode, float strength, const std::array<int, 2>& bones,
                       std::vector<ItemGlowPoint>& out) {
    V3 colour;
    // One colour, taken at half the strength, serves all the points below.
    itemLightColor(modelCode, strength * 0.5f, false, colour);
    GlowWriter w{out};
    for (const int b : bones) {
        // Two more character bones are found by fixed distance from the given one: 20 also lights
        // 14 and 13. A bone below 7 would make an index negative.
        for (const int bone : {b, b - 6, b - 7}) w.add(false, bone, {}, kFlare, 1.3f, colour);
    }
}

void weaponGlowPoints(int modelCode, int level, int bone, float c, double timeMs, const RandomSource& random,
                      std::vector<ItemGlowPoint>& out) {
    GlowWriter w{out};
    // The phase wraps at the common period, so a new sine here needs a rate that is a whole
    // multiple of 0.001, or it jumps at each wrap.
    const float t = pulseMs(timeMs);
    const V3 l = levelColour(level, c);
    // Points added through this hang on the character's bone; the cases that light the weapon's
    // own bones call w.add with true instead.
    auto hand = [&](V3 offset, int type, float scale, V3 colour) { w.add(false, bone, offset, type, scale, colour); };
    switch (modelCode) {
        case 509: case 510: case 518: hand({0, -110, 5}, kFlare, 1.4f, l); break;
        case 512: case 515: hand({0, -110, 0}, kFlare, 1.4f, l); break;
        case 513: case 514: hand({0, -110, -5}, kFlare, 1.4f, l); break;
        case 516: case 519: hand({0, -150, 0}, kFlare, 1.4f, l); break;
        case 517: hand({0, -160, 0}, kFlare, 1.4f, {c, c, c}); break;
        case 523: {
            // h swings from 0 to 0.6 and drives size and colour together, so at its peak the scale
            // is 1.6 and the blue 0.6.
            const float h = 0.3f * (std::sin(0.004f * t) + 1.0f);
            hand({0, -20, 15}, kShiny, h + 1.0f, {0.2f * h, 0.2f * h, h});
            break;
        }
        case 574:
            // Eight places from y = -30 to -170, each kept with a chance of about three in four,
            // which makes the row flicker. Without a random source the draw is 0 and all eight
            // appear.
            for (int n = 0; n >= -140; n -= 20) {
                if (drawMod(random, 4) < 3) hand({0, float(n - 30), 0}, kFlare, 1.0f, {c, 0.6f * c, 0.4f * c});
            }
            break;
        case 575: {
            // g runs from 0.4 to 1, so this glow dims but never goes out. It follows the clock
            // alone and ignores c.
            const float g = 0.3f * std::sin(0.004f * t) + 0.7f;
            const V3 colour{g, 0.2f * g, 0.1f * g};
            hand({0, -84, 0}, kShiny, g + 1.5f, colour);
            for (int n = 0; n >= -4; --n) hand({0, float(20 * n - 10), 0}, kShiny, 1.0f, colour);
            w.add(true, 2, {}, kShiny, 1.0f, colour * 0.5f);
            w.add(true, 6, {}, kShiny, 1.0f, colour * 0.5f);
            break;
        }
        case 646: case 647: {
            const V3 colour = modelCode == 646 ? V3{0.2f * c, 0.4f * c, 0.6f * c} : V3{0.6f * c, 0.4f * c, 0.2f * c};
            for (int n = 0; n >= -100; n -= 20) hand({0, -20, float(n)}, kFlare, 2.0f, colour);
            break;
        }
        case 649:
            for (int n = 0; n >= -5; --n) hand({0, -10, float(20 * n)}, kFlare, 2.0f, {0.4f * c, 0.6f * c, c});
            break;
        case 669: hand({0, -90, 0}, kShiny, 2.0f, {0.4f * c, 0.8f * c, 0.6f * c}); break;
        case 670:
            hand({0, -145, 0}, kShiny, 1.5f, {0.4f * c, 0.6f * c, c});
            hand({0, -145, 0}, kLightning, 0.3f, {0.4f * c, 0.6f * c, c});
            break;
        case 671:
            hand({0, -145, 0}, kSpark, 3.0f, {c, 0.6f * c, 0.4f * c});
            hand({0, -145, 0}, kShinyBig, 1.5f, {c, 0.6f * c, 0.4f * c});
            // Ten places from y = 60 down to -120, thinned by the same three in four draw.
            for (int n = 0; n >= -180; n -= 20) {
                if (drawMod(random, 4) < 3) hand({0, float(n + 60), 0}, kFlare, 1.0f, {c, 0.2f * c, 0.1f * c});
            }
            break;
        case 672:
            w.add(true, 27, {}, kShiny, 2.0f, {0.4f * c, 0.6f * c, c});
            for (int b = 28; b <= 37; ++b) w.add(true, b, {}, kFlare, 1.5f, {0.4f * c, 0.6f * c, c});
            break;
        case 674: {
            // Blue may exceed 1 here; the value is stored as it is, without clamping.
            const V3 colour{0.6f * c, 0.6f * c, 2.0f * c};
            hand({0, -120, 5}, kShiny, 1.5f, colour);
            hand({0, -120, 5}, kFlare, c + 1.0f, colour);
            hand({0, 100, 10}, kFlare, c + 1.0f, colour);
            break;
        }
        case 711: hand({20, 0, 0}, kShiny, 1.5f, {0.4f * c, 0.6f * c, 1.5f * c}); break;
        default: break;
    }
}

void modelGlowPoints(int modelCode, double timeMs, bool safeZone, float c, const RandomSource& random,
                     std::vector<ItemGlowPoint>& out) {
    GlowWriter w{out};
    const float t = pulseMs(timeMs);
    // Unlike the hand points of weaponGlowPoints, all of these hang on the item's own bones.
    auto at = [&](int bone, V3 offset, int type, float scale, V3 colour, float spin = 0) {
        w.add(true, bone, offset, type, scale, colour, spin);
    };
    const V3 grey{0.5f, 0.5f, 0.5f};
    switch (modelCode) {
        case 524:
            for (int b = 2; b <= 8; ++b) {
                // The spin is drawn only when the one in three draw succeeds, so the number of
                // draws taken from the source varies from call to call.
                if (drawMod(random, 3) == 0) {
                    const float spin = float(drawMod(random, 360));
                    at(b, {}, kShiny, 0.6f, {0.4f, 0.4f, 0.4f}, spin);
                }
                at(b, {}, kFlare, 2.0f, {c, 0.3f * c, 0.1f * c});
            }
            break;
        case 525: {
            const float s = std::sin(0.002f * t);
            const float d = 0.35f * s + 0.65f;
            for (const int b : {1, 2}) {
                at(b, {}, kFlare, 0.9f * d, {0.43f * d, 0.14f * d, 0.6f * d});
                at(b, {}, kFlare, 0.5f * s + 0.4f, {0.3f, 0.3f, 0.3f});
            }
            break;
        }
        case 576:
            at(1, {}, kFlare, 2.0f, {c, 0.9f * c, 0});
            at(1, {}, kFlare, std::sin(0.002f * t) + 0.5f, grey);
            break;
        case 577: {
            const float s1 = std::sin(0.001f * t) + 1.0f;
            // The angle swings between -360 and 360. Using e for one sprite and 360 - e for the
            // other makes the two turn in opposite directions.
            const float e = 360.0f * std::sin(0.01f * t);
            at(1, {-15, 0, 0}, kFlare, s1, {0.2f * c, 0.1f * c, 3.0f * c});
            at(1, {10, 0, 0}, kFlare, s1, {0.2f * c, 0.1f * c, 3.0f * c});
            at(1, {10, 0, 0}, kShiny, 0.6f, {s1 / 2, s1 / 2, s1 / 2}, 360.0f - e);
            at(1, {10, 0, 0}, kShiny, 0.6f, {s1 / 2, s1 / 2, s1 / 2}, e);
            break;
        }
        case 578: {
            const float q = 0.35f * std::sin(0.002f * t) + 0.65f;
            for (int b = 1; b <= 4; ++b) {
                at(b, {-10, 0, 0}, kFlare, 1.0f, {0.6f * q, 0.8f * q, q});
                if (b == 3) at(3, {-10, 0, 0}, kShiny, 0.6f, grey, float(drawMod(random, 360)));
            }
            break;
        }
        case 579: {
            // g moves between 0.2 and 1.2, and also slides the bone 1 points along x from -2 to
            // -12.
            const float g = 0.5f * std::sin(0.001f * t) + 0.7f;
            at(2, {}, kFlare, 1.5f, {g, 0.8f * g, 0.6f * g});
            at(2, {}, kShiny, 0.5f * g, {g, 0.8f * g, 0.6f * g});
            const float a = float(drawMod(random, 360));
            const V3 blue{0.6f, 0.8f, 1.0f};
            at(1, {-10 * g, 0, 0}, kFlare, 0.7f, blue);
            at(1, {-10 * g, 0, 0}, kShiny, 0.5f, blue, a);
            at(1, {-10 * g, 0, 0}, kShiny, 0.4f, blue, 360.0f - a);
            break;
        }
        case 580: {
            const V3 orange{1.0f, 0.6f, 0.3f};
            at(1, {}, kFlare, 1.3f, orange);
            for (int k = 0; k < 3; ++k) {
                const float x = float(15 * k - 10);
                at(2, {x, 0, 0}, kFlare, 1.3f, orange);
                at(2, {x, 0, 0}, kShiny, 0.4f, orange, float(drawMod(random, 360)));
            }
            break;
        }
        case 581: {
            // One draw shared by both sprites keeps them mirrored: 90 for the first gives 270 for
            // the second. Two separate draws would lose that.
            const float a = float(drawMod(random, 360));
            const float k = 0.3f * std::sin(0.002f * t) + 0.7f;
            at(1, {}, kFlare, 2.0f, {0, k / 2, k});
            at(1, {}, kShiny, 1.0f, grey, a);
            at(1, {}, kShiny, 1.0f, grey, 360.0f - a);
            break;
        }
        case 611:
            for (int b = 1; b <= 8; ++b) at(b, {}, kFlare, 1.3f, {0.2f * c, 0.1f * c, 0.8f * c});
            break;
        case 637: case 638:
            for (const int b : {2, 6}) at(b, {}, kShiny, 1.0f, {c, 0.6f * c, 0.2f * c});
            break;
        case 639:
            for (int b = 13; b <= 18; ++b) at(b, {}, kShiny, 1.0f, {0.6f * c, c, 0.8f * c});
            break;
        case 650:
            for (int b = 13; b <= 18; ++b) at(b, {}, kShiny, 1.0f, {0.5f * c, 0.5f * c, 0.8f * c});
            for (int b = 5; b <= 8; ++b) at(b, {}, kShiny, 1.0f, {0.5f * c, 0.5f * c, 0.8f * c});
            break;
        case 652:
            for (int b = 1; b <= 5; ++b) {
                const V3 colour{0.5f * c, 0.5f * c, 0.8f * c};
                at(b, {0, 0, 10}, kShiny, 1.0f, colour);
                // Bone 5 gets a white flare that does not dim with c, while the other four use the
                // shared colour.
                at(b, {0, 0, 10}, kFlare, 2.0f, b == 5 ? V3{1, 1, 1} : colour);
            }
            break;
        case 653: {
            const float s = (std::sin(0.001f * t) + 1.0f) * 0.8f;
            at(6, {}, kFlare, s, {3.0f * c, c, c});
            at(2, {}, kFlare, s, {3.0f * c, c, c});
            // In a safe zone the bone 9 points are left out, and the two flares above remain.
            if (!safeZone) {
                const float k = 0.3f * std::sin(0.001f * t) + 0.3f;
                const float e = std::sin(0.01f * t);
                at(9, {10, 0, 0}, kFlare, s, {k, k, k});
                at(9, {10, 0, 0}, kShiny, 0.8f, {3.0f * k, k, k}, 360.0f - 360.0f * e);
                at(9, {10, 0, 0}, kShiny, 0.8f, {3.0f * k, k, k}, 360.0f * e);
            }
            break;
        }
        case 675:
            for (int i = 0; i < 10; ++i) {
                // Ten points spaced 30 apart along x on bone 0, from -180 to 90.
                const V3 offset{float(30 * i - 180), -40, 0};
                if (drawMod(random, 3) == 0) {
                    const float spin = float(drawMod(random, 360));
                    at(0, offset, kShiny, 0.6f, {0.4f, 0.4f, 0.4f}, spin);
                }
                at(0, offset, kFlare, 2.0f, {c, 0.3f * c, 0.1f * c});
            }
            break;
        case 676: {
            const float k = 0.3f * std::sin(0.002f * t) + 0.7f;
            const float a = float(drawMod(random, 360));
            // Each pair is a bone and its flare scale; the two counter-turned sprites use half of
            // it, so bone 8 is twice the size of 5 and 6.
            for (const auto& [b, f] : {std::pair{5, 1.0f}, std::pair{6, 1.0f}, std::pair{8, 2.0f}}) {
                at(b, {}, kFlare, f, {0, k / 2, k});
                at(b, {}, kShiny, f / 2, grey, a);
                at(b, {}, kShiny, f / 2, grey, 360.0f - a);
            }
            break;
        }
        case 712: {
            const V3 colour{0.6f * c, 0.6f * c, 2.0f * c};
            at(1, {15, -15, 0}, kShiny, 1.5f, colour);
            at(1, {15, -15, 0}, kFlare, c + 1.5f, colour);
            break;
        }
        default: break;
    }
}

FullSetSparkle fullSetSparkle(int level, int stepCount, const RandomSource& random) {
    FullSetSparkle out;
    // A set of level 9 passes fullSetLevel but still gets no sparkle.
    if (level < 10) return out;
    // Lets about one call in twenty through for all levels from 10 up. With no random source the
    // draw is 0, so the gate is open on each call.
    if (drawMod(random, 20) != 0) return out;
    if (level == 10) {
        out.flare = 1;
    } else if (level == 11) {
        if (drawMod(random, 8) == 0) {
            out.trail = 1;
        } else {
            out.flare = 1;
        }
    } else if (level == 12) {
        // Six must be tested before three, since multiples of 6 are also multiples of 3. Step 6
        // gives swirls, step 9 a flare and step 4 nothing.
        if (stepCount % 6 == 0) {
            out.swirls = 2;
        } else if (stepCount % 3 == 0) {
            out.flare = 1;
        }
    } else {
        // Levels from 13 up use two independent tests, so both can fire: step 12 gives swirls, a
        // flare and a circle, step 6 only the swirls.
        if (stepCount % 6 == 0) out.swirls = 2;
        if (stepCount % 4 == 0) {
            out.flare = 1;
            out.circle = 1;
        }
    }
    return out;
}

void weaponJointRequests(int modelCode, double timeMs, std::vector<WeaponJointRequest>& out) {
    const float t = pulseMs(timeMs);
    if (modelCode == 522) {
        // The width pulses between 10 and 30, and both joints share it so that they swell
        // together.
        const float w = 10.0f * std::sin(0.004f * t) + 20.0f;
        out.push_back({1552, 4, {0, -20, -40}, {0, -160, -10}, w, 1});
        out.push_back({1552, 4, {0, -10, 28}, {0, -145, 18}, w, 1});
    } else if (modelCode == 523) {
        // Runs from 20 to 32, as the sine term adds at most 2 * 0.3 * 20 = 12.
        const float v = (std::sin(0.004f * t) + 1.0f) * 0.3f * 20.0f + 20.0f;
        // The three requests are identical on purpose of count alone: the loop index does not
        // enter any of their values.
        for (int i = 0; i < 3; ++i) out.push_back({1556, 10, {0, -20, 15}, {0, -133, 7}, v, 0});
    }
}

void weaponParticleRequests(int modelCode, const RandomSource& random, std::vector<WeaponParticleRequest>& out) {
    if (modelCode != 671) return;
    for (int i = 0; i < 4; ++i) {
        WeaponParticleRequest r;
        r.type = kSpark;
        r.subType = 1;
        r.offset.x = centredDraw(random, 20);
        // The draw of -10 to 9 is moved down the weapon, giving y from -100 to -81, while x and z
        // stay centred on 0.
        r.offset.y = centredDraw(random, 20) - 90;
        r.offset.z = centredDraw(random, 20);
        r.useYaw = 1;
        out.push_back(r);
    }
}

WeaponSparks weaponSparks(int modelCode, int action, int mapNumber, const RandomSource& random) {
    WeaponSparks out;
    // Model, action and map are checked before drawing, so a call that cannot spark leaves the
    // random source where it was.
    if ((modelCode != 526 && modelCode != 536) || action != 98 || mapNumber == 10) return out;
    // About half of the remaining calls return here with on still unset.
    if (drawMod(random, 2) != 0) return out;
    out.on = 1;
    out.offset.x = centredDraw(random, 30);
    out.offset.y = centredDraw(random, 30);
    out.offset.z = 20;
    // Each angle gets its own draw, from 150 to 209 degrees.
    for (float& a : out.angles) a = float(drawMod(random, 60) + 150);
    return out;
}

V3 shinyOffset(V3 angles, int a, int b) {
    // For non-negative a and b both distances fall in 16 to 47, so the offset keeps clear of the
    // origin: a = 40 gives 24 and b = 70 gives 22. The remainder of a negative number is negative
    // in C++, which would allow smaller values. The offset is built in local x and z, then turned
    // by the angles.
    return rotate(anglesToMatrix(angles), {static_cast<float>(a % 32 + 16), 0, static_cast<float>(b % 32 + 16)});
}

}  // namespace ovira::gfx
