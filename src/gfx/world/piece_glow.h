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
    float plumasS = 0;
    int32_t geracao = 0;
    float amplitudeLuz = 0;
};

// The set ring and its body aura.
struct Prisma {
    bool ativo = false;
    int32_t nivel = 0;
    V3 borda, nucleo;
    float duasCores = 0;
    float forcaAnel = 0;
    int32_t aneis = 1;   // concentric rings, 1..3
    int32_t marcas = 0;  // level rings
    float rotacao = 0;   // degrees
    float tamanho = 0;   // world units, times the actor's scale when drawn
    float respira = 0;
    float forcaCorpo = 0;  // 0: no body aura
    V3 corCorpo;
};

// One falling feather, in the space of the points it was emitted from.
struct Pluma {
    V3 posicao;
    float tamanho = 0;
    float alfa = 0;
};

EstadoDaAsa estadoDaAsa(const Tabela& t, int32_t generation, int32_t level, double timeMs);
EstadoDaAsa atenuarAsa(EstadoDaAsa& e, const Ajustes& settings, bool own, float distance);
Estado estadoDaPeca(const Tabela& t, int32_t level, bool excellent, bool ancient, double timeMs);
Estado atenuarPeca(Estado& e, const Ajustes& settings, float distance);
Prisma estadoDoPrisma(const Tabela& t, int32_t setLevel, double timeMs);
Prisma atenuarPrisma(Prisma& p, const Ajustes& settings, bool own, float distance);
Estado auraDoCorpo(const Prisma& p);
Ganho ganhoDaAsa();
Ganho ganhoDaPeca();
// Every third point near either end of the longer horizontal axis.
void pontosDaBorda(const std::vector<V3>& points, std::vector<V3>& out);
void plumas(const EstadoDaAsa& e, const std::vector<V3>& points, double timeMs, int32_t seed, bool own,
            std::vector<Pluma>& out);
float pulsoDaLuz(const EstadoDaAsa& e, double timeMs);

}  // namespace ovira::gfx::weaponaura
