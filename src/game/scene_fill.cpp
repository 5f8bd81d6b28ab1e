/*
 * Computes what a frame shows around actors and items: cloth pieces, brightness flicker, body
 * tints, buff sprites, the hop of an item and blended positions. The results depend on the
 * arguments alone, mostly an id, a step count or a time in milliseconds, so drawing the same
 * moment twice gives the same picture. Only ActorRandom carries state, and its draws must be taken
 * in the same order to repeat a pattern. buffSprites and buffGroundRing share the halo bit and
 * buffScale, so ring and sprites appear together and grow alike.
 */
#include "game/scene_fill.h"

#include <algorithm>
#include <cmath>

#include "data/content_catalog.h"
#include "game/blend.h"

namespace ovira::client {

std::vector<gfx::ClothInstance> armourClothPieces(const ContentCatalog& catalog, const Appearance& appearance) {
    constexpr int32_t kArmourSection = 8;  // the item section of body armour
    if (appearance.armour >= 0) return gfx::tablePiecesFor(kArmourSection, appearance.armour, appearance.armourLevel);
    // A negative armour number means no classic armour, so the extension code decides; a code the
    // catalog does not know yields no pieces.
    if (const ItemIdEntry* entry = catalog.findItemIdEntry(appearance.pieceExtCode[1])) {
        return gfx::tablePiecesFor(entry->group, entry->index, appearance.armourLevel);
    }
    return {};
}


namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Bit positions in the buff word.
constexpr uint64_t stateBit(int bit) { return uint64_t{1} << bit; }
constexpr uint64_t kStunBit = stateBit(32);
constexpr uint64_t kRedFlareBit = stateBit(34);
constexpr uint64_t kBlueFlareBit = stateBit(35);
constexpr uint64_t kTwinFlareBit = stateBit(38);
constexpr uint64_t kHaloBit = stateBit(41);

// 1.0 for a head 170 units up; heights below 102 all get 0.6, so small actors keep visible
// sprites.
float buffScale(float headHeight) { return std::max(0.6f, headHeight / 170.0f); }

}  // namespace

// Unsigned arithmetic lets the products wrap, and the last constant keeps id 0 at step 0 from
// seeding with 0.
ActorRandom::ActorRandom(uint32_t id, int32_t worldTicks)
    : state_(id * 0x9E37u ^ static_cast<uint32_t>(worldTicks) * 0x9E3779B1u ^ 0x5F3759DFu) {}

int ActorRandom::next() {
    state_ = state_ * 214013u + 2531011u;
    // The low 16 bits of such a generator repeat in short cycles, so the draw comes from bits
    // 16..30.
    return static_cast<int>((state_ >> 16) & 0x7FFF);
}

// A draw of 45 gives 15 + 70 = 85, so 0.85, and 0.425 from halfFlicker. Draws must not be
// negative, or the remainder falls below 0.
float flicker(int draw) { return static_cast<float>(draw % 30 + 70) * 0.01f; }
float halfFlicker(int draw) { return static_cast<float>(draw % 30 + 70) * 0.005f; }

uint32_t stepHash(uint32_t id, int32_t worldTicks) {
    return (id * 0x9E37u ^ static_cast<uint32_t>(worldTicks) * 0x9E3779B1u) >> 8;
}

float stepFlicker(uint32_t id, int32_t worldTicks) {
    return static_cast<float>(stepHash(id, worldTicks) % 30 + 70) * 0.01f;
}

bool stateTint(uint32_t flags, gfx::V3& out) {
    const bool poison = (flags & 1) != 0;
    const bool frozen = (flags & 2) != 0;
    if (poison) {
        // Both states together keep the poison green and only raise blue from 0.5 to 0.8.
        out = frozen ? gfx::V3{0.3f, 1.0f, 0.8f} : gfx::V3{0.3f, 1.0f, 0.5f};
        return true;
    }
    if (frozen) {
        out = {0.3f, 0.5f, 1.0f};
        return true;
    }
    return false;
}

std::vector<BuffSprite> buffSprites(uint64_t bits, double ms, float h) {
    std::vector<BuffSprite> out;
    const float s = buffScale(h);
    const double msInt = std::floor(ms);
    if (bits & kStunBit) {
        // One turn takes 1200 ms: at 300 ms the three sprites stand at 90, 210 and 330 degrees.
        const float turn = static_cast<float>(std::fmod(msInt, 1200.0) / 1200.0) * 360.0f;
        for (int i = 0; i < 3; ++i) {
            const float angle = (static_cast<float>(i) * 120.0f + turn) * kDegrees;
            out.push_back({{26 * s * std::cos(angle), 26 * s * std::sin(angle), 3 * std::sin(2 * angle) + h + 18},
                           26 * s, "Effect/Shiny01.OZJ", 1.0f, 0.9f, 0.3f, 1.0f});
        }
    }
    if (bits & kHaloBit) {
        const float turn = static_cast<float>(std::fmod(msInt, 3000.0) / 3000.0) * 360.0f;
        const float pulse = 0.75f + 0.25f * static_cast<float>(std::sin(ms * 0.004));
        for (int i = 0; i < 6; ++i) {
            const float angle = (static_cast<float>(i) * 60.0f + turn) * kDegrees;
            // Heights cycle through 0.25, 0.45 and 0.65 of h, so sprites i and i + 3 share a
            // height on opposite sides.
            const float up = (static_cast<float>(i % 3) * 0.2f + 0.25f) * h;
            out.push_back({{48 * s * std::cos(angle), 48 * s * std::sin(angle), up}, 60 * s, "Effect/flare01.OZJ",
                           1.0f, 0.85f, 0.4f, pulse});
        }
        out.push_back({{0, 0, 0.5f * h}, 220 * pulse * s, "Effect/Flare.OZJ", 1.0f, 0.8f, 0.3f, 0.45f});
    }
    if (bits & (kRedFlareBit | kBlueFlareBit)) {
        // Red wins when both flare bits are set; only one sprite is added.
        const char* texture = (bits & kRedFlareBit) ? "Effect/flarered.ozj" : "Effect/flareblue.ozj";
        out.push_back({{0, 0, 12}, 110 * s, texture, 1, 1, 1, 0.7f + 0.2f * static_cast<float>(std::sin(ms * 0.005))});
    }
    if (bits & kTwinFlareBit) {
        const float alpha = 0.7f + 0.3f * static_cast<float>(std::sin(ms * 0.008));
        out.push_back({{-24 * s, 0, 0.6f * h}, 44 * s, "Effect/flarered.ozj", 1.0f, 0.3f, 0.3f, alpha});
        out.push_back({{24 * s, 0, 0.5f * h}, 44 * s, "Effect/flarered.ozj", 1.0f, 0.3f, 0.3f, alpha});
    }
    return out;
}

bool buffGroundRing(uint64_t bits, double ms, float h, GroundRing& out) {
    if (!(bits & kHaloBit)) return false;
    out.texture = "Effect/Magic_Ground2.jpg";
    out.size = buffScale(h) * 180.0f;
    // 0.06 degrees per ms is one turn in 6000 ms, half the speed of the halo sprites.
    out.rotation = static_cast<float>(std::fmod(ms * 0.06, 360.0));
    out.colour = {1.0f, 0.8f, 0.3f};
    return true;
}

float dropArc(int ticks, float hoverHeight) {
    float height = 3;
    float velocity = 50;
    for (int i = 0; i < ticks; ++i) {
        height += velocity;
        velocity -= 6;
        // The velocity test lets the item leave the ground: with a hoverHeight of 60 the first
        // tick reaches only 53 but is still rising. The peak is 237 at tick 9, and tick 17 falls
        // to 37 and ends the hop.
        if (velocity < 0 && height <= hoverHeight) return -1;
    }
    return height;
}

gfx::V3 blendTrackedPosition(const TrackedSnapshot& prev, bool alive, gfx::V3 current, int32_t kind, uint32_t owner,
                             float t) {
    // A different kind or owner means the snapshot belongs to another object, and blending would
    // slide the new one over from the old one's place.
    if (!alive || !prev.valid || prev.kind != kind || prev.owner != owner) return current;
    return blendPose({prev.position, 0, true}, {current, 0, true}, t).position;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string("Item") : path.substr(0, slash);
}

gfx::SpriteDraw sparkSprite(gfx::V3 position, float size, float brightness) {
    gfx::SpriteDraw d;
    d.texture = "Effect/Spark02.jpg";
    d.position = position;
    d.size = size;
    d.colour[0] = d.colour[1] = d.colour[2] = brightness;
    return d;
}

}  // namespace ovira::client
