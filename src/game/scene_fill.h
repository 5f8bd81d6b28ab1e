// The small rules with which the game describes an actor's state to the
// renderer while it fills a frame: the per-actor sparkle source, the state
// tint, the sprites and the ground ring of buffs over the head, the hop of
// an item refused for a full bag, and the blend of tracked effect objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/appearance.h"
#include "game/game_records.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/sprite_draw.h"
#include "gfx/cloth_table.h"
#include "gfx/world/cloth_pieces.h"

namespace ovira::client {

class ContentCatalog;

// The worn armour's own cloth pieces from the cloth table, by its item key
// (a classic armour by its number, an extension armour by its code): the
// world's figures and the character list's wear the same.
std::vector<gfx::ClothInstance> armourClothPieces(const ContentCatalog& catalog, const Appearance& appearance);

// A 32-bit generator seeded by actor and world step, so that an actor's
// sparkle pattern is the same in every frame drawn within one step and
// changes from step to step.
class ActorRandom {
public:
    ActorRandom(uint32_t id, int32_t worldTicks);
    int next();  // 0..32767

private:
    uint32_t state_;
};

// 0.70..0.99 and half of it, from one draw.
float flicker(int draw);
float halfFlicker(int draw);
// 0.70..0.99 from the hash of an id and the world step, as the flares of
// pets and animated attachments pick their brightness.
float stepFlicker(uint32_t id, int32_t worldTicks);
// The hash of an id and the world step behind that brightness, which the
// glows of ambient creatures read too.
uint32_t stepHash(uint32_t id, int32_t worldTicks);

// A grey spark of the loose sparks and the helper's sparkles: the spark
// picture at a point, its size, as bright as given.
gfx::SpriteDraw sparkSprite(gfx::V3 position, float size, float brightness);

// The colour a state flag word gives the body (poisoned, frozen); false
// when none applies.
bool stateTint(uint32_t flags, gfx::V3& out);

// A sprite over an actor's head; the offset is from the actor's position.
struct BuffSprite {
    gfx::V3 offset;
    float size = 0;
    std::string texture;
    float r = 1, g = 1, b = 1, a = 1;
};
// The sprites of the buff bits of a 64-bit state word at `ms`, around a
// head `headHeight` units up.
std::vector<BuffSprite> buffSprites(uint64_t stateBits, double ms, float headHeight);

struct GroundRing {
    std::string texture;
    float size = 0;
    float rotation = 0;  // degrees
    gfx::V3 colour;
};
bool buffGroundRing(uint64_t stateBits, double ms, float headHeight, GroundRing& out);

// The height of an item hopping after `ticks` ticks of 1/25 s, starting at
// 3 units; -1 once it has come back down to `hoverHeight`.
float dropArc(int ticks, float hoverHeight);

// The folder of a model path, "Item" when the path has none.
std::string folderOf(const std::string& path);

// The position of a tracked object (an effect, a pet, a creature) between
// two steps: blended from its previous snapshot only while the object is
// alive and the snapshot is valid and of the same kind and owner, and not
// across a jump of more than 200 units.
gfx::V3 blendTrackedPosition(const TrackedSnapshot& prev, bool alive, gfx::V3 current, int32_t kind, uint32_t owner,
                             float t);

}  // namespace ovira::client
