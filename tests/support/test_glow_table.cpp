/*
 * Builds a glow table of two levels in code, in ascending order, so its users need no table file.
 */
#include "support/test_glow_table.h"

namespace ovira::test {

gfx::weaponaura::Tabela bladeGlowTable() {
    gfx::weaponaura::Tabela t;
    gfx::weaponaura::NivelChave low;
    low.nivel = 2;
    low.corBorda = {0.2f, 0.5f, 1.0f};
    low.corNucleo = {0.6f, 0.8f, 1.0f};
    low.forca = 0.3f;
    low.pulsoHz = 1;
    low.fluxoVel = 0.5f;
    // Copied from low, so corNucleo, pulsoHz and fluxoVel stay the same at both levels.
    gfx::weaponaura::NivelChave high = low;
    high.nivel = 11;
    high.corBorda = {1.0f, 0.3f, 0.8f};
    high.forca = 0.9f;
    high.faiscasS = 12;
    t.niveis = {low, high};
    return t;
}

}  // namespace ovira::test
