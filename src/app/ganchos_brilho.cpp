/*
 * Connects the glow table to the renderer through two seams that share one table object. Reading
 * fills the shared table only; installing copies it into the renderer and sets the callback that
 * turns a set level into ring values. A read therefore shows nothing until the install that
 * follows it.
 */
#include "app/ganchos_brilho.h"

#include <memory>
#include <string>

#include "app/ganchos_graficos.h"
#include "gfx/render/renderer.h"
#include "gfx/weaponaura/tabela.h"
#include "gfx/world/brilho_pecas.h"

namespace ovira::client {

namespace {

// The rings under a character of a set level, as the renderer asks for them.
bool setRingFor(const gfx::Renderer& renderer, int32_t level, double ms, bool full, float distance,
                gfx::RingRequest& ring) {
    namespace aura = gfx::weaponaura;
    aura::Prisma prism = aura::estadoDoPrisma(renderer.glowTable, level, ms);
    // Runs before the test of ativo, so both the test and the copied values see the prism as this
    // step leaves it.
    aura::atenuarPrisma(prism, renderer.glowSettings, full, distance);
    // On false the caller's ring is left as it was.
    if (!prism.ativo) return false;
    ring.radius = prism.tamanho;
    ring.colourA = prism.borda;
    ring.colourB = prism.nucleo;
    ring.mix = prism.duasCores;
    ring.intensity = prism.forcaAnel;
    ring.rings = prism.aneis;
    ring.marks = prism.marcas;
    ring.angle = prism.rotacao;
    return true;
}

}  // namespace

void wireGlowTableHooks(GraphicsSeams& seams, gfx::Renderer& renderer) {
    // One filled seam is enough to keep the earlier wiring, and its renderer.
    if (seams.readGlowTable || seams.installGlowTable) return;
    auto table = std::make_shared<gfx::weaponaura::Tabela>();
    seams.readGlowTable = [table](const std::string& path, std::string* error) {
        return gfx::weaponaura::carregar(path, *table, error);
    };
    seams.installGlowTable = [table, &renderer] {
        renderer.glowTable = *table;
        renderer.setRingState = [&renderer](int32_t level, double ms, bool full, float distance,
                                            gfx::RingRequest& ring) {
            return setRingFor(renderer, level, ms, full, distance, ring);
        };
        // False means a table without levels; the copy and the callback are in place even then.
        return !renderer.glowTable.niveis.empty();
    };
}

}  // namespace ovira::client
