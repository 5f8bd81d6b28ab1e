// The sample glow table: embers of orange at the middle levels, a magenta
// and ice pair from +11, violet and white at the top; lights from +9, rising
// embers from +11, tongues from +13; wing rows for every generation and the
// set ring from +9.
#include "content.h"
#include "support/glow_writer.h"

namespace ovira::demo_data {

namespace {

gfx::weaponaura::NivelChave glowKey(int level, gfx::V3 rim, gfx::V3 core, float strength, float pulse, float flow,
                                    float sparks) {
    gfx::weaponaura::NivelChave k;
    k.nivel = level;
    k.corBorda = rim * (1.0f / 255);
    k.corNucleo = core * (1.0f / 255);
    k.forca = strength;
    k.pulsoHz = pulse;
    k.fluxoVel = flow;
    k.faiscasS = sparks;
    return k;
}

}  // namespace

gfx::weaponaura::Tabela sampleGlowTable() {
    gfx::weaponaura::Tabela t;
    t.luz = 9;
    t.brasas = 11;
    t.linguas = 13;
    t.varredura = 10;
    t.lampejo = 9;
    t.cintila = true;
    t.aneisAncient = true;
    t.pecas = 7;
    t.anelSet = 9;
    t.auraCorpo = 13;
    t.niveis = {
        glowKey(2, {90, 150, 255}, {200, 230, 255}, 0.25f, 0.8f, 0.4f, 0),
        glowKey(7, {255, 120, 40}, {255, 220, 120}, 0.55f, 1.2f, 0.7f, 4),
        glowKey(11, {255, 60, 200}, {120, 220, 255}, 0.85f, 1.6f, 1.0f, 14),
        glowKey(15, {180, 90, 255}, {255, 255, 255}, 1.0f, 2.0f, 1.3f, 24),
    };
    const gfx::V3 wings[5][2] = {{},
                                 {{150, 200, 255}, {230, 240, 255}},
                                 {{120, 255, 160}, {220, 255, 230}},
                                 {{255, 200, 80}, {255, 245, 200}},
                                 {{220, 120, 255}, {250, 220, 255}}};
    const float kWingStrength[5] = {0, 0.45f, 0.6f, 0.75f, 0.9f};
    for (int g = 1; g <= 4; ++g) {
        gfx::weaponaura::AsaChave& w = t.asas[static_cast<size_t>(g)];
        w.definida = true;
        w.corBorda = wings[g][0] * (1.0f / 255);
        w.corNucleo = wings[g][1] * (1.0f / 255);
        w.forca = kWingStrength[g];
        w.plumasS = 2.0f * static_cast<float>(g);
    }
    return t;
}

void writeGlow(Output& out) { out.table("brilho_armas.txt", test::writeGlowTable(sampleGlowTable())); }

}  // namespace ovira::demo_data
