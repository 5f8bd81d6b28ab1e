// What a glowing weapon throws besides its aura: embers rising from the
// blade, sparks around it and a light on its surroundings. Embers and
// sparks are hashed layouts of the time and a seed, so they need no state
// between frames; a per-frame budget by glow quality bounds them, and the
// frame caps the weapon lights.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/weaponaura/state.h"

namespace ovira::gfx::weaponaura {

struct Brasa {
    V3 posicao;  // model space, where this cycle started
    float subida = 0;
    float balancoX = 0;
    float balancoY = 0;
    float tamanho = 0;
    float alfa = 0;
    float idade = 0;  // 0..1 in the cycle
};

struct Faisca {
    V3 posicao;  // model space
    float tamanho = 0;
    float alfa = 0;
};

struct LuzDaArma {
    float x = 0, y = 0;  // filled by the caller
    float raio = 2.0f;
    V3 cor;
    float intensidade = 0;
    bool manter = false;  // never dropped by the cap
};

// The mixing hash of the generators and its unit value in [0, 1).
float hashUnit(uint32_t x);

void gerarBrasas(const Estado& e, const EixoLamina& a, double timeMs, int32_t seed, std::vector<Brasa>& out);
void gerarFaiscas(const Estado& e, const EixoLamina& a, double timeMs, int32_t seed, std::vector<Faisca>& out);
bool luzDaArma(const Tabela& t, const Estado& e, LuzDaArma& out);
// Keeps every light with `manter` and the `maximum` strongest others, in
// their order.
void limitarLuzes(std::vector<LuzDaArma>& lights, int32_t maximum);
int32_t cotaDeBrilhos(int32_t quality);
int32_t caberNaCota(int32_t n, int32_t used, int32_t budget);

}  // namespace ovira::gfx::weaponaura
