// The glow state of one glowing weapon in one frame, derived from the glow
// table, the item level, its excellent and ancient flags and the time; the
// gains of each drawing context; the blade axis of a weapon mesh; and the
// small rules around them (which models are weapons, the reductions per
// viewer, the body tint, the strike flash, the heat by level, the tinting of
// effect colours). Pure functions.
#pragma once

#include <cstdint>

#include "gfx/math/math3d.h"
#include "gfx/weaponaura/table.h"

namespace ovira::gfx {
// Item models whose blades get the improved glow.
bool isWeaponModel(int modelId);
}  // namespace ovira::gfx

namespace ovira::gfx::weaponaura {

struct Estado {
    bool ativo = false;
    bool bordaLigada = false;
    bool fluxoLigado = false;
    bool auraLigada = false;
    bool faiscasLigadas = false;
    V3 borda;
    V3 nucleo;
    V3 corAura;
    V3 corpo;
    float duasCores = 0;
    float forca = 0;
    float pulso = 0;
    float pulsoHz = 0;
    float fluxoVel = 0;
    float faiscasS = 0;
    int32_t nivel = 0;
    double fase = 0;
    float respira = 0;
    float varre = -1.0f;
    float branco = 0;
    int32_t marcas = 0;
    float escalaAura = 1.0f;
    float inscr = 0;
    float revela = 0;
    float brasas = 0;
    float linguas = 0;
    bool lampejo = false;
    float impulso = 0;
    float cintila = 0;
    float aneis = 0;
    V3 corAneis{0.1f, 0.6f, 1.0f};
};

// Gains of a drawing context.
struct Ganho {
    float forcaLamina = 1.0f;
    float forcaAura = 1.0f;
    float inflar = 1.0f;
    float expoenteBorda = 2.0f;
    float tingir = 0;
    float cobertura = 0;
    bool alfa = false;
    bool tingirComGanho = false;
    float sulco = 1.0f;
    float inflarNormal = 0;
};

// The blade axis of one weapon mesh, in model space.
struct EixoLamina {
    V3 origem;
    V3 direcao{0, 0, 1};
    float comprimento = 0;
    V3 lado{1, 0, 0};
    float meiaLargura = 0;
};

// The player's glow settings as the renderer holds them.
struct DrawSettings {
    int32_t qualidade = 2;  // 0 "baixa", 1 "media", 2 otherwise
    bool outros = false;    // other players' glow in full
};

Estado calcular(const Tabela& t, int32_t level, bool excellent, bool ancient, double timeMs);
// Reduces the state for the settings, the exemption and the distance.
Estado atenuar(Estado& e, const DrawSettings& settings, bool isento, float distance);
void corDoModelo(Estado& e, int modelId);
V3 corAncient(int modelId);
EixoLamina eixoDaLamina(V3 min, V3 max);
// 0 model pass, 1 actor draws of the frame, 2 item icon.
Ganho ganhoPara(int context);
V3 tingirCorpo(const Estado& e, const Ganho& g);
V3 girarMatiz(V3 colour, float degrees);
int32_t quantasMarcas(const Tabela& t, int32_t level);
float envelopeImpulso(double ms);
float calorDoNivel(int32_t level);
// The rim and body colours of an effect of the weapon; false (outputs
// untouched) when the state does not glow.
bool coresDoEfeito(const Estado& e, V3 base, V3& rim, V3& body);

}  // namespace ovira::gfx::weaponaura
