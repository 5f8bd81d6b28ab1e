// The castle siege's tactical map on the castle map: the panel's sprites
// become quads, and presses on the panel go to the map's input.
#include <algorithm>
#include <vector>

#include "game/siege_state.h"
#include "game/social/siege/siege_map.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

uint32_t siegeMapChannel(float value) {
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

int32_t siegeMapKind(int32_t actorKind) {
    switch (actorKind) {
        case kActorPlayer: return 1;
        case kActorMonster: return 2;
        case kActorNpc: return 4;
        default: return 0;
    }
}

}  // namespace

void Ui::siegeHud(gfx::DrawList& list) {
    siege::State& state = siege::of(game.session.world);
    // The map needs a siege role, the castle map, a shown panel and no open window.
    if (state.role < 0 || game.mapNumber != siege::kCastleMap || openWindowMask() != 0 || !state.panel.shown) return;
    const float sx = scaleX(), sy = scaleY();

    std::vector<siegewin::SiegeMapActor> actors;
    for (const auto& [id, actor] : game.actors) {
        // The hero is left out because his tile is passed separately below, as 0, 0 if there is no
        // hero actor.
        if (actor.isHero || !actorAlive(actor)) continue;
        actors.push_back({actor.tileX, actor.tileY, siegeMapKind(actor.kind), actor.monsterIndex, actor.flags});
    }
    const Actor* hero = game.heroActor();
    const siegewin::SiegeMapSprites sprites = siegewin::siegeMapSprites(
        state.panel, state.role, hero ? hero->tileX : 0, hero ? hero->tileY : 0,
        game.heroStateFlags(), actors, state.markers,
        static_cast<int32_t>(static_cast<float>(mouseX) / sx), static_cast<int32_t>(static_cast<float>(mouseY) / sy));
    for (const siegewin::SiegeMapSprite& s : sprites) {
        // Alpha sits in the top byte and red in the lowest: r = 1, g = 0.5, b = 0, a = 1 gives
        // 0xFF0080FF.
        const uint32_t colour = siegeMapChannel(s.a) << 24 | siegeMapChannel(s.b) << 16 | siegeMapChannel(s.g) << 8 |
                                siegeMapChannel(s.r);
        if (s.texture.empty()) {
            list.rect(s.x * sx, s.y * sy, s.w * sx, s.h * sy, colour);
        } else {
            list.quad("tex:" + s.texture, s.x * sx, s.y * sy, s.w * sx, s.h * sy, colour, s.u0, s.v0, s.u1, s.v1);
        }
    }

    const float x = static_cast<float>(state.panel.x + 1) * sx, y = static_cast<float>(state.panel.y + 1) * sy;
    const float w = 151.0f * sx, h = 172.0f * sy;
    frameLife.windowRects.push_back(WindowRect{x, y, w, h});
    // Both regions cover the same rectangle; their last argument, 1 or 3, selects which flag
    // siegeMapInput receives.
    addHitRegion(x, y, w, h, [this] { siegeMapInput(true, false, false); }, 1);
    addHitRegion(x, y, w, h, [this] { siegeMapInput(false, true, false); }, 3);
}

}  // namespace ovira::client
