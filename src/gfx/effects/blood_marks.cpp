/*
 * Keeps two fixed pools of blood, one flying and one lying on the ground, and turns their live
 * slots into draw records. New entries reuse dead slots, tick ages them and clears live when they
 * end, and the two collecting methods read without changing anything. The pools differ when full:
 * the drops refuse a new one, while the marks also free a slot for a later call. Since slots are
 * reused, spawning must set the fields that the later steps read.
 */
#include "gfx/effects/blood_marks.h"

#include <algorithm>

#include "gfx/effects/effect_motion.h"
#include "gfx/effects/particle_pool.h"

namespace ovira::gfx {

namespace {

// tick derives the sprite cell from this: (12 - life) / 3 stays within 0 to 3 only while the life
// is 12.
constexpr int32_t kDropLife = 12;
// Goes with the factor 0.02 in tick, which is 1 / 50; change both together, or alpha jumps when
// the fade begins.
constexpr int32_t kStainFadeSteps = 50;

}  // namespace

bool BloodList::spawn(V3 pos, V3 angle, const RandomSource& random) {
    const auto free = std::find_if(slots.begin(), slots.end(), [](const BloodDrop& d) { return !d.live; });
    if (free == slots.end()) return false;
    BloodDrop& d = *free;
    d.live = true;
    d.pos = pos;
    d.life = kDropLife;
    d.frame = 0;
    // A draw of 0 gives a scale of 0.4, a draw of 3 gives 0.55.
    d.scale = (randomBelowF(random, 4) + 8) * 0.05f;
    d.spin = randomBelowF(random, 360);
    d.angle = angle;
    const float ahead = -(randomBelowF(random, 16) + 8);
    const float up = randomBelowF(random, 6) - 3;
    // The throw is built along negative y with a little height, then turned by the angle into the
    // world.
    d.velocity = effects::tick::turnedBy(angle, {0, ahead, up});
    return true;
}

void BloodList::tick() {
    for (BloodDrop& d : slots) {
        if (!d.live) continue;
        // With a life of 12 a drop moves on 11 steps and is freed on the 12th.
        if (--d.life < 1) {
            d.live = false;
            continue;
        }
        // The drop moves twice a step: here by its velocity turned with the spin, and below by the
        // damped velocity without that turn.
        d.pos = d.pos + effects::tick::turnedBy({d.spin, d.angle.y, d.angle.z}, d.velocity);
        d.velocity = d.velocity * 0.95f;
        d.frame = (kDropLife - d.life) / 3;
        d.pos = d.pos + d.velocity;
    }
}

void BloodList::collectSprites(std::vector<SpriteDraw>& out) const {
    for (const BloodDrop& d : slots) {
        if (!d.live) continue;
        SpriteDraw s;
        s.texture = "Effect/blood.tga";
        s.position = d.pos;
        s.size = d.scale;
        s.alphaBlend = 1;
        // The picture is a sheet of two by two cells. Frame 3 gives column 1 and row 1, so both
        // offsets are 0.5.
        s.uMin = static_cast<float>(d.frame % 2) * 0.5f;
        s.vMin = static_cast<float>(d.frame / 2) * 0.5f;
        s.uSize = s.vSize = 0.5f;
        out.push_back(std::move(s));
    }
}

bool GroundMarks::add(int32_t type, V3 pos, float rotation, const float* light, float size,
                      const RandomSource& random) {
    // Matters only if the scan finds no free slot, since filling one returns from inside the loop.
    GroundMark* weakest = nullptr;
    for (GroundMark& m : slots) {
        if (m.live) {
            if (!weakest || m.life < weakest->life) weakest = &m;
            continue;
        }
        m.live = true;
        m.type = type;
        m.pos = pos;
        m.rotation = rotation;
        // A null light means full white.
        for (int i = 0; i < 3; ++i) m.light[i] = light ? light[i] : 1.0f;
        m.size = size;
        m.alpha = 1.0f;
        // Marks of the other types keep what the slot last held: they end
        // only by eviction or by shrinking.
        if (type == kSpreadingStain || type == kBloodStain || type == kFadingMark)
            m.life = static_cast<int32_t>(randomBelowF(random, 32)) + 50;
        return true;
    }
    if (weakest) weakest->live = false;
    return false;
}

// With the pool full, the first add frees a slot and fails, the second fills it, and the result is
// 1.
int GroundMarks::addDeathBlood(const std::function<V3(V3 offset)>& pointAt, const float* light,
                               const RandomSource& random) {
    int added = 0;
    for (int i = 0; i < 2; ++i) {
        const float dx = randomBelowF(random, 100) - 50;
        const float dy = randomBelowF(random, 100) - 50;
        const V3 offset{dx, dy, 0};
        const V3 p = pointAt ? pointAt(offset) : offset;
        const float size = (randomBelowF(random, 4) + 8) * 0.1f;
        const float rotation = randomBelowF(random, 360);
        if (add(kSpreadingStain, p, rotation, light, size, random)) ++added;
    }
    return added;
}

void GroundMarks::tick(const GroundLightFn& lightAt) {
    for (GroundMark& m : slots) {
        if (!m.live) continue;
        // Life falls for the other types too, even below 0. It does not end a shrinking mark, but
        // makes it an early choice for eviction.
        --m.life;
        switch (m.type) {
            case kShrinkingMark:
                m.size -= 0.05f;
                // A mark of size 1 lasts about 19 steps.
                if (m.size < 0.1f) m.live = false;
                break;
            case kSpreadingStain:
                m.size += 0.004f;  // the stain spreads
                [[fallthrough]];
            case kBloodStain:
            case kFadingMark:
                if (lightAt) {
                    // Read anew on each step, so a stain follows changes in the terrain light and
                    // loses the light given to add.
                    const V3 l = lightAt(m.pos.x, m.pos.y);
                    m.light[0] = l.x;
                    m.light[1] = l.y;
                    m.light[2] = l.z;
                }
                if (m.life < 1)
                    m.live = false;
                else if (m.life < kStainFadeSteps)
                    m.alpha = static_cast<float>(m.life) * 0.02f;
                break;
            default: break;
        }
    }
}

void GroundMarks::appendDecals(std::vector<DecalDraw>& out) const {
    for (const GroundMark& m : slots) {
        if (!m.live || (m.type != kSpreadingStain && m.type != kBloodStain)) continue;
        DecalDraw d;
        d.texture = m.type == kSpreadingStain ? "Effect/blood01.tga" : "Effect/blood.tga";
        d.x = m.pos.x;
        d.y = m.pos.y;
        // A size of 0.8 becomes a decal 80 units wide.
        d.width = d.height = m.size * 100;
        d.angle = -m.rotation;
        for (int i = 0; i < 3; ++i) d.color[i] = m.light[i];
        d.alpha = m.alpha;
        d.additive = true;
        d.additiveIfOpaque = true;
        d.heightBias = 5;
        out.push_back(std::move(d));
    }
}

}  // namespace ovira::gfx
