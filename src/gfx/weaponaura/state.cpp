/*
 * Turns a weapon's level, its flags and the time into the full set of glow values for a frame, and
 * derives colours, tints and the blade axis from them. calcular interpolates the key rows and
 * applies the level thresholds; atenuar then trims that result for quality, ownership settings and
 * distance, so it has to run second. The remaining helpers read the finished state or work from
 * plain numbers. No state is kept between calls: animation comes from the time argument.
 */
#include "gfx/weaponaura/state.h"

#include <algorithm>
#include <cmath>

namespace ovira::gfx {

bool isWeaponModel(int modelId) { return modelId >= 505 && modelId <= 696 && modelId != 640 && modelId != 648; }

}  // namespace ovira::gfx

namespace ovira::gfx::weaponaura {

namespace {

constexpr double kStatePi = 3.14159265358979323846;

V3 auraLerp(V3 a, V3 b, float t) { return a + (b - a) * t; }
float auraLerp(float a, float b, float t) { return a + (b - a) * t; }
float largestChannel(V3 c) { return std::max({c.x, c.y, c.z}); }

// The key values at a level: between two rows, the first row below them,
// grown past the last one.
NivelChave keyValues(const Tabela& t, int32_t level) {
    // Needs at least one row, which calcular checks first, and rows in ascending level order.
    const std::vector<NivelChave>& rows = t.niveis;
    const NivelChave& last = rows.back();
    if (level >= last.nivel) {
        NivelChave k = last;
        const auto d = static_cast<float>(level - last.nivel);
        // Strength stops growing at `teto`, while pulse and sparks go on to their own caps. With a
        // last row at 15, `teto` 20 and level 25, strength grows by 1 + 0.25 ln 6, about 1.45, and
        // the pulse by 1.5. At level 15 every factor is 1, so there is no jump.
        const auto grown = static_cast<float>(std::max(std::min(t.teto, level) - last.nivel, 0));
        k.forca = last.forca * (1.0f + 0.25f * std::log(1.0f + grown));
        k.pulsoHz = std::min(last.pulsoHz * (1.0f + 0.05f * d), 3.0f);
        k.faiscasS = std::min(last.faiscasS * (1.0f + 0.08f * d), 120.0f);
        return k;
    }
    if (level < rows.front().nivel) return rows.front();
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const NivelChave& a = rows[i];
        const NivelChave& b = rows[i + 1];
        // Two rows with the same level never match here, so the division below cannot be by zero.
        // Between rows at 10 and 12, level 11 gives f = 0.5.
        if (level < a.nivel || level >= b.nivel) continue;
        const float f = static_cast<float>(level - a.nivel) / static_cast<float>(b.nivel - a.nivel);
        NivelChave k = a;
        k.corBorda = auraLerp(a.corBorda, b.corBorda, f);
        k.corNucleo = auraLerp(a.corNucleo, b.corNucleo, f);
        k.forca = auraLerp(a.forca, b.forca, f);
        k.pulsoHz = auraLerp(a.pulsoHz, b.pulsoHz, f);
        k.fluxoVel = auraLerp(a.fluxoVel, b.fluxoVel, f);
        k.faiscasS = auraLerp(a.faiscasS, b.faiscasS, f);
        k.duasCores = auraLerp(a.duasCores, b.duasCores, f);
        return k;
    }
    return last;
}

// Everything but the rim and cover is switched off.
void rimOnly(Estado& e) {
    e.auraLigada = false;
    e.faiscasLigadas = false;
    e.fluxoLigado = false;
    // -1 lies outside the -0.1 to 1.1 that calcular writes for a running sweep.
    e.varre = -1.0f;
    e.cintila = 0;
    e.aneis = 0;
    e.inscr = 0;
    e.brasas = 0;
}

}  // namespace

Estado calcular(const Tabela& t, int32_t level, bool excellent, bool ancient, double timeMs) {
    Estado e;
    // A `nivelMax` of 0 means no cap; otherwise every threshold below sees the capped level.
    const int32_t L = t.nivelMax > 0 && t.nivelMax < level ? t.nivelMax : level;
    const bool marcasAbaixo = t.marcas > 0 && L >= t.marcas && L < t.inicio;
    const bool especial = (excellent && t.cintila) || (ancient && t.aneisAncient);
    // Marks, or an excellent or ancient weapon whose table enables its effect, can activate the
    // state below `inicio`. The rim then stays off, and with it the block of rim extras further
    // down.
    if (t.niveis.empty() || (L < t.inicio && !marcasAbaixo && !especial)) return e;

    e.ativo = true;
    e.nivel = L;
    e.marcas = t.marcas > 0 && L >= t.marcas ? L % 10 : 0;

    const NivelChave k = keyValues(t, L);
    e.borda = k.corBorda;
    e.nucleo = k.corNucleo;
    e.forca = k.forca;
    e.pulsoHz = std::min(k.pulsoHz, 3.0f);
    e.fluxoVel = k.fluxoVel;

    e.bordaLigada = L >= t.inicio;
    e.fluxoLigado = L >= t.fluxo;
    e.auraLigada = L >= t.aura;

    // An excellent weapon gets sparks from the aura level on, without waiting for `faiscas`, and
    // at least 4 per second before its multiplier.
    if (L >= t.faiscas || (excellent && L >= t.aura)) {
        e.faiscasLigadas = true;
        e.faiscasS = std::max(4.0f, k.faiscasS);
    } else {
        e.faiscasLigadas = false;
        e.faiscasS = 0;
    }

    if (excellent) {
        e.faiscasS = std::min((t.faiscasExtra + 1.0f) * e.faiscasS, 120.0f);
        // Excellent weapons pulse at a fixed 2 radians per second, about 3.1 seconds a cycle,
        // whatever the rows say; the others follow `pulsoHz`.
        e.fase = 0.002 * timeMs;
    } else {
        e.fase = std::min(3.0, static_cast<double>(e.pulsoHz)) * 2.0 * kStatePi * timeMs / 1000.0;
    }
    e.pulso = static_cast<float>(0.5 + 0.5 * std::sin(e.fase));
    e.respira = static_cast<float>(0.5 + 0.5 * std::sin(e.fase / 2.0));

    if (t.varredura > 0 && L >= t.varredura && L >= t.inicio) {
        // One sweep period spans four pulses and the sweep runs in its first 40%. Halfway through
        // that, s = 0.5 gives 0.75 * 1.2 - 0.1 = 0.8; it starts at -0.1 and slows towards 1.1.
        const double p = e.fase / (8.0 * kStatePi);
        const double f = p - std::floor(p);
        if (f < 0.4) {
            const double s = f / 0.4;
            e.varre = static_cast<float>((1.0 - (1.0 - s) * (1.0 - s)) * 1.2 - 0.1);
        }
    }

    // Zero up to level 12 and full from 25. Cubing the pulse narrows the flash: a pulse of 0.5
    // leaves 0.125.
    e.branco = std::clamp(static_cast<float>(L - 12) / 13.0f, 0.0f, 1.0f) * e.pulso * e.pulso * e.pulso;

    if (t.prisma > 0 && L >= t.prisma && timeMs > 0) {
        // A full turn of the hue takes four seconds, so 1000 ms gives 90 degrees. It has to happen
        // before the body and aura colours below, which are mixed from the turned ones.
        const auto hue = static_cast<float>(std::fmod(timeMs / 1000.0 * 0.25, 1.0) * 360.0);
        e.borda = girarMatiz(e.borda, hue);
        e.nucleo = girarMatiz(e.nucleo, hue);
    }

    e.duasCores = k.duasCores;
    e.corpo = e.borda + (e.nucleo - e.borda) * e.duasCores;
    e.corAura = ancient ? e.borda + (t.tom2 - e.borda) * e.pulso : e.borda;

    e.pulsoHz = std::min(e.pulsoHz, 3.0f);
    // Caps the sparks of weapons that are not excellent as well, since values interpolated between
    // rows have no cap of their own.
    e.faiscasS = std::min(e.faiscasS, 120.0f);
    if (!std::isfinite(e.fluxoVel)) e.fluxoVel = 0;
    e.forca = std::min(e.forca, 2.0f);

    if (e.bordaLigada) {
        if (t.inscricao > 0 && L >= t.inscricao) {
            // Starts at 0.55 and gains 0.09 a level, reaching 1 five levels later.
            e.inscr = std::min(static_cast<float>(std::min(L - t.inscricao, 5)) * 0.45f / 5.0f + 0.55f, 1.0f);
        }
        if (e.inscr > 0) {
            // The quarter-turn offset makes the reveal start at its lowest, 0.42, at time 0; it
            // peaks at 1.05 and repeats every eight pulses.
            e.revela = static_cast<float>((0.5 + 0.5 * std::sin(e.fase * 0.125 - kStatePi / 2)) * 0.63 + 0.42);
        }
        if (t.brasas > 0 && L >= t.brasas) {
            const int32_t d = L - t.brasas;
            // Linear from 2 to 6 over five levels, then logarithmic up to 10. Both forms give 6 at
            // d = 5, so the switch is smooth.
            e.brasas = d <= 5 ? static_cast<float>(d) * 0.8f + 2.0f
                              : std::min(std::log(1.0f + static_cast<float>(d - 5)) * 1.2f + 6.0f, 10.0f);
        }
        if (t.linguas > 0 && L >= t.linguas) {
            e.linguas = std::min(static_cast<float>(std::min(L - t.linguas, 2)) * 0.2f + 0.6f, 1.0f);
        }
        e.lampejo = t.lampejo > 0 && L >= t.lampejo;
    }
    e.cintila = excellent && t.cintila ? 1.0f : 0.0f;
    e.aneis = ancient && t.aneisAncient ? 1.0f : 0.0f;
    return e;
}

// Changes `e` itself and also returns a copy. `isento` skips the middle step, but quality 0 and
// distance still apply.
Estado atenuar(Estado& e, const DrawSettings& settings, bool isento, float distance) {
    if (!e.ativo) return e;
    if (settings.qualidade == 0) rimOnly(e);
    if (!isento && !settings.outros) {
        e.escalaAura = 0.5f;
        if (e.nivel < 13) {
            e.faiscasLigadas = false;
            e.brasas = 0;
        }
        if (settings.qualidade == 1) e.auraLigada = false;
    }
    if (distance > 1500.0f) {
        rimOnly(e);
        e.linguas = 0;
    }
    // These run last because the steps above clear the switches; the dependent amounts must follow
    // whichever step turned them off.
    if (!e.auraLigada) e.linguas = 0;
    if (!e.faiscasLigadas) e.faiscasS = 0;
    return e;
}

V3 corAncient(int m) {
    if (m >= 729 && m <= 888) {
        // The range covers whole blocks of 32 counted from 505. Model 732 gives 227 % 32 = 3 and
        // takes the warm colour.
        const int r = (m - 505) % 32;
        if (r == 3 || r == 9 || r == 17) return {1.0f, 0.7f, 0.2f};
    }
    return {0.1f, 0.6f, 1.0f};
}

// calcular does not set the ring colour, since it knows no model; this fills it in separately.
void corDoModelo(Estado& e, int modelId) { e.corAneis = corAncient(modelId); }

EixoLamina eixoDaLamina(V3 mn, V3 mx) {
    EixoLamina a;
    const float d[3] = {mx.x - mn.x, mx.y - mn.y, mx.z - mn.z};
    const float lo[3] = {mn.x, mn.y, mn.z};
    const float hi[3] = {mx.x, mx.y, mx.z};
    int axis = 2;
    // The longest side is the blade, with ties going to x, then y. A box from (-2, -1, -10) to (2,
    // 1, 90) gives z, the grip at (0, 0, -10), direction +z, length 100, side x and half width 2.
    if (d[0] >= d[1] && d[0] >= d[2]) {
        axis = 0;
    } else if (d[1] >= d[2]) {
        axis = 1;
    }
    auto unit = [](int i, float s) {
        V3 v;
        (i == 0 ? v.x : i == 1 ? v.y : v.z) = s;
        return v;
    };
    // The grip is the end nearer the model's origin.
    const bool lowGrip = std::fabs(lo[axis]) < std::fabs(hi[axis]);
    const float grip = lowGrip ? lo[axis] : hi[axis];
    a.direcao = unit(axis, lowGrip ? 1.0f : -1.0f);
    float centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    centre[axis] = grip;
    a.origem = {centre[0], centre[1], centre[2]};
    a.comprimento = hi[axis] - lo[axis];
    // The wider of the two other axes; the lower axis wins ties.
    int side = -1;
    for (int i = 0; i < 3; ++i) {
        if (i == axis) continue;
        if (side < 0 || d[i] > d[side]) side = i;
    }
    a.lado = unit(side, 1.0f);
    a.meiaLargura = d[side] / 2;
    return a;
}

Ganho ganhoPara(int context) {
    Ganho g;
    if (context == 0 || context == 1) {
        g.forcaLamina = 1.6f;
        g.forcaAura = 1.5f;
        g.tingir = 0.5f;
        g.cobertura = 0.3f;
    } else if (context == 2) {
        g.forcaLamina = 2.5f;
        g.forcaAura = 2.5f;
        g.inflar = 1.6f;
        g.expoenteBorda = 1.0f;
        g.tingir = 0.8f;
        g.cobertura = 0.55f;
        g.alfa = true;
        g.tingirComGanho = true;
    }
    // Any other context keeps the defaults of Ganho.
    return g;
}

V3 tingirCorpo(const Estado& e, const Ganho& g) {
    if (!e.ativo || !e.bordaLigada || !(g.tingir > 0)) return {1, 1, 1};
    // The gain can push a weak glow up to full tint. With strength 1, `tingir` 0.5 and `duasCores`
    // 0, d is 0.5 and k is 0.6, so a body channel of 1 gives 0.8 and one of 0 gives 0.5.
    const float s = g.tingirComGanho ? std::max(g.forcaLamina, 1.0f) * e.forca : e.forca;
    const float d = std::sqrt(std::min(s, 1.0f)) * g.tingir;
    const float k = (1.0f - e.duasCores) * 0.6f;
    return {1.0f - (1.0f - k * e.corpo.x) * d, 1.0f - (1.0f - k * e.corpo.y) * d, 1.0f - (1.0f - k * e.corpo.z) * d};
}

V3 girarMatiz(V3 c, float degrees) {
    const float mx = std::max({c.x, c.y, c.z});
    const float mn = std::min({c.x, c.y, c.z});
    const float C = mx - mn;
    // Grey has no hue to turn, so it comes back unchanged.
    if (C <= 0) return c;
    float h = 0, s = 0;
    matizSaturacao(c, h, s);
    float hp = std::fmod(h + degrees, 360.0f);
    // fmod keeps the sign of a negative turn, so the angle is brought back into 0 to 360 before a
    // sector is chosen. Red turned by 120 lands in sector 2 and becomes green.
    if (hp < 0) hp += 360.0f;
    const float sector = hp / 60.0f;
    const float X = C * (1.0f - std::fabs(std::fmod(sector, 2.0f) - 1.0f));
    V3 r;
    if (sector < 1) {
        r = {C, X, 0};
    } else if (sector < 2) {
        r = {X, C, 0};
    } else if (sector < 3) {
        r = {0, C, X};
    } else if (sector < 4) {
        r = {0, X, C};
    } else if (sector < 5) {
        r = {X, 0, C};
    } else {
        r = {C, 0, X};
    }
    return r + V3(mn, mn, mn);
}

int32_t quantasMarcas(const Tabela& t, int32_t level) {
    // Takes the last digit, so 13 gives 3 and 20 gives none. Unlike calcular, it does not apply
    // `nivelMax`.
    return t.marcas > 0 && level >= t.marcas && level >= 0 ? level % 10 : 0;
}

float envelopeImpulso(double ms) {
    // Rises over 30 ms, holds until 90 and fades by 200: 15 ms gives 0.5 and 145 ms gives 0.25.
    // NaN is caught first because it would pass every comparison.
    if (std::isnan(ms) || ms < 0 || ms >= 200) return 0;
    if (ms < 30) return static_cast<float>(ms / 30);
    if (ms < 90) return 1;
    const double k = 1 - (ms - 90) / 110;
    return static_cast<float>(k * k);
}

float calorDoNivel(int32_t level) {
    if (level <= 20) return 0;
    // Level 21 starts at 0.35 and level 50 reaches 1.
    return std::min(static_cast<float>(level - 21) * 0.65f / 29.0f + 0.35f, 1.0f);
}

bool coresDoEfeito(const Estado& e, V3 base, V3& rim, V3& body) {
    if (!e.ativo || !e.bordaLigada) return false;
    // The floors keep the divisions away from zero and give a black base some glow. A white base
    // with rim (0.5, 0, 0) gives (1, 0.2, 0.2): four fifths rim hue, one fifth base, at the base's
    // brightness.
    const float b = std::max(largestChannel(base), 0.35f);
    const float h = std::max(largestChannel(e.borda), 0.001f);
    const V3 k = e.borda + (e.nucleo - e.borda) * e.duasCores;
    const float o = std::max(largestChannel(k), 0.001f);
    rim = (e.borda * (0.8f / h) + base * (0.2f / b)) * b;
    body = (k * (0.8f / o) + base * (0.2f / b)) * b;
    return true;
}

}  // namespace ovira::gfx::weaponaura
