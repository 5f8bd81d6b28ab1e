/*
 * Gives the renderer its glow table and the rule for the rings of a set level. The two seams own
 * one table together: the reading seam loads a file into it, the installing seam copies it to the
 * renderer, so reading has to come first. The ring callback works from the renderer's copy.
 */
#include "app/glow_hooks.h"

#include <memory>
#include <string>

#include "app/graphics_hooks.h"
#include "gfx/render/renderer.h"
#include "gfx/weaponaura/table.h"
#include "gfx/world/piece_glow.h"

namespace ovira::client {

namespace {

// The rings under a character of a set level, as the renderer asks for them.
bool setRingFor(const gfx::Renderer& renderer, int32_t level, double ms, bool full, float distance,
                gfx::SetRing& ring) {
    namespace aura = gfx::weaponaura;
    // The table is looked up on each call, so a table installed later takes effect at once.
    aura::Prisma prism = aura::estadoDoPrisma(renderer.glowTable, level, ms);
    aura::atenuarPrisma(prism, renderer.glowSettings, full, distance);
    // An inactive prism leaves ring unwritten; callers must heed the return value.
    if (!prism.on) return false;
    ring.radius = prism.size;
    ring.color = prism.rim;
    ring.color2 = prism.core;
    ring.blend = prism.twoTone;
    ring.alpha = prism.ringStrength;
    ring.rings = prism.ringCount;
    ring.nodes = prism.levelRings;
    ring.rotation = prism.rotation;
    return true;
}

}  // namespace

void wireGlowTableHooks(GraphicsSeams& seams, gfx::Renderer& renderer) {
    // A repeated call changes nothing once either seam is set, even with another renderer.
    if (seams.readGlowTable || seams.installGlowTable) return;
    auto table = std::make_shared<gfx::weaponaura::Tabela>();
    seams.readGlowTable = [table](const std::string& path, std::string* error) {
        return gfx::weaponaura::carregar(path, *table, error);
    };
    seams.installGlowTable = [table, &renderer] {
        renderer.glowTable = *table;
        // Holds the renderer by reference, as the seam itself does, so the seam must not be called
        // after the renderer is gone.
        renderer.setRingState = [&renderer](int32_t level, double ms, bool full, float distance,
                                            gfx::SetRing& ring) {
            return setRingFor(renderer, level, ms, full, distance, ring);
        };
        return !renderer.glowTable.niveis.empty();
    };
}

}  // namespace ovira::client
