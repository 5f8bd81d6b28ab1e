#include "app/trail_hooks.h"

#include <memory>

#include "app/graphics_hooks.h"
#include "game/game.h"
#include "gfx/render/renderer.h"
#include "gfx/weaponaura/state.h"
#include "gfx/weaponaura/table.h"

namespace ovira::client {

namespace {

// The trail colours follow the copy of the glow table that the trail
// setting keeps; an empty copy leaves every trail its own colour.
struct TrailTable {
    gfx::weaponaura::Tabela table;
};

}  // namespace

void wireWeaponTrailHooks(GraphicsSeams& seams, Game& game, gfx::Renderer& renderer) {
    auto kept = std::make_shared<TrailTable>();
    seams.setWeaponTrail = [kept, &game, &renderer](bool on) {
        kept->table = on ? renderer.glowTable : gfx::weaponaura::Tabela{};
        game.smoothTrails = !kept->table.niveis.empty();
    };
    game.seams.sceneLists.weaponTrailColours = [kept](int32_t, int32_t level, bool excellent, int64_t ms,
                                                      gfx::V3 base, gfx::V3& first, gfx::V3& second) {
        if (kept->table.niveis.empty()) return false;
        const gfx::weaponaura::Estado glow =
            gfx::weaponaura::calcular(kept->table, level, excellent, false, static_cast<double>(ms));
        return gfx::weaponaura::coresDoEfeito(glow, base, first, second);
    };
}

}  // namespace ovira::client
