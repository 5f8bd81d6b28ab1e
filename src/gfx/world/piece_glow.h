// The glow states of what shines besides weapons: wings by their
// generation and the table's wing rows (with falling feathers and a pulsing
// light), armour pieces (a quieter copy of the weapon state), and the ring
// under a character whose set reaches the table's ring level, with its body
// aura; their reductions per viewer and the gains they are drawn with. Pure
// functions of the table, the level and the time in milliseconds.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/weaponaura/state.h"
#include "gfx/weaponaura/table.h"

namespace ovira::gfx::weaponaura {

struct EstadoDaAsa : Estado {
    float feathersPerSecond = 0;
    int32_t generation = 0;
    float lightPulseAmplitude = 0;
};

// The set ring and its body aura.
struct Prisma {
    bool on = false;
    int32_t level = 0;
    V3 rim, core;
    float twoTone = 0;
    float ringStrength = 0;
    int32_t ringCount = 1;   // concentric rings, 1..3
    int32_t levelRings = 0;  // level rings
    float rotation = 0;      // degrees
    float size = 0;          // world units, times the actor's scale when drawn
    float breath = 0;
    float bodyStrength = 0;  // 0: no body aura
    V3 bodyColour;
};

// One falling feather, in the space of the points it was emitted from.
struct Feather {
    V3 position;
    float size = 0;
    float alpha = 0;
};

EstadoDaAsa estadoDaAsa(const Tabela& t, int32_t generation, int32_t level, double timeMs);
EstadoDaAsa atenuarAsa(EstadoDaAsa& e, const DrawSettings& settings, bool own, float distance);
Estado estadoDaPeca(const Tabela& t, int32_t level, bool excellent, bool ancient, double timeMs);
Estado atenuarPeca(Estado& e, const DrawSettings& settings, float distance);
Prisma estadoDoPrisma(const Tabela& t, int32_t setLevel, double timeMs);
Prisma atenuarPrisma(Prisma& p, const DrawSettings& settings, bool own, float distance);
Estado auraDoCorpo(const Prisma& p);
Ganho ganhoDaAsa();
Ganho ganhoDaPeca();
// Every third point near either end of the longer horizontal axis.
void pontosDaBorda(const std::vector<V3>& points, std::vector<V3>& out);
void plumas(const EstadoDaAsa& e, const std::vector<V3>& points, double timeMs, int32_t seed, bool own,
            std::vector<Feather>& out);
float pulsoDaLuz(const EstadoDaAsa& e, double timeMs);

}  // namespace ovira::gfx::weaponaura
