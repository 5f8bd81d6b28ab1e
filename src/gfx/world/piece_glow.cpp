/*
 * Derives the glow of wings, armour pieces and the set ring from the table, a level and a time,
 * and keeps nothing between calls. The builders return an inactive state when the table has no
 * levels. The atenuar functions change the state they are given and also return a copy, so they
 * belong between the builder and whatever reads the state. auraDoCorpo turns the ring's remaining
 * body strength into a state of its own, while plumas and pulsoDaLuz read the wing state.
 */
#include "gfx/world/piece_glow.h"

#include <algorithm>
#include <cmath>

#include "gfx/weaponaura/emitters.h"

namespace ovira::gfx::weaponaura {

namespace {

constexpr double kPiecePi = 3.14159265358979323846;

// A nivelMax of 0 or less means no cap; with 15, level 20 becomes 15 and level 9 stays 9.
int32_t cappedLevel(const Tabela& t, int32_t level) { return t.nivelMax > 0 && t.nivelMax < level ? t.nivelMax : level; }


}  // namespace

// Generations above 4 count as 4, and a generation without a defined row borrows the nearest
// defined one below. With only rows 1 and 2 defined, generation 4 takes the colours, strength and
// feather rate of row 2 but keeps the flow and pulse of 4.
EstadoDaAsa estadoDaAsa(const Tabela& t, int32_t generation, int32_t level, double timeMs) {
    EstadoDaAsa e;
    if (t.niveis.empty() || generation <= 0) return e;
    const int32_t c = std::min(generation, 4);
    int32_t n = c;
    while (n >= 1 && !t.asas[static_cast<size_t>(n)].definida) --n;
    if (n < 1) return e;
    const AsaChave& row = t.asas[static_cast<size_t>(n)];
    e.ativo = true;
    e.bordaLigada = true;
    e.generation = c;
    e.borda = row.corBorda;
    e.nucleo = row.corNucleo;
    e.forca = row.forca;
    e.fluxoLigado = c > 2;
    e.fluxoVel = c < 4 ? 0.6f : 0.9f;
    e.pulsoHz = 0.25f + 0.05f * static_cast<float>(c);
    // The level's colours replace the row's only when its state is active with the rim on.
    // Strength and pulse can only rise here: a row strength of 0.5 against a level strength of 2
    // gives max(0.5, 0.7 x 1) = 0.7.
    if (level > 0) {
        const Estado s = calcular(t, level, false, false, timeMs);
        if (s.ativo && s.bordaLigada) {
            e.borda = s.borda;
            e.nucleo = s.nucleo;
            e.duasCores = s.duasCores;
            e.forca = std::max(row.forca, 0.7f * std::min(s.forca, 1.0f));
            e.pulsoHz = std::max(e.pulsoHz, 0.5f * s.pulsoHz);
        }
    }
    // Mixed after the level step, which may have replaced both colours: duasCores 0 gives the rim
    // colour, 1 the core colour.
    e.corpo = e.borda + (e.nucleo - e.borda) * e.duasCores;
    e.corAura = e.borda;
    // Generation 4 without a level pulses at 0.45 Hz, about 2.2 s a cycle; respira takes half the
    // phase and so twice as long.
    e.fase = static_cast<double>(e.pulsoHz) * 2.0 * kPiecePi * timeMs / 1000.0;
    e.pulso = static_cast<float>(0.5 + 0.5 * std::sin(e.fase));
    e.respira = static_cast<float>(0.5 + 0.5 * std::sin(e.fase / 2.0));
    e.nivel = level;
    e.feathersPerSecond = row.plumasS;
    e.lightPulseAmplitude = 1.0f;
    return e;
}

// The rim and body colours stay whatever the settings. The halved feather rate for other players
// comes on top of the 0.35 factor that plumas applies to them.
EstadoDaAsa atenuarAsa(EstadoDaAsa& e, const DrawSettings& settings, bool own, float distance) {
    if (!e.ativo) return e;
    if (settings.qualidade == 0) {
        e.fluxoLigado = false;
        e.feathersPerSecond = 0;
    }
    if (!own && !settings.outros) e.feathersPerSecond *= 0.5f;
    if (distance > 1500.0f) {
        e.fluxoLigado = false;
        e.feathersPerSecond = 0;
    }
    return e;
}

Estado estadoDaPeca(const Tabela& t, int32_t level, bool excellent, bool ancient, double timeMs) {
    if (t.niveis.empty() || t.pecas <= 0) return Estado{};
    const int32_t e = cappedLevel(t, level);
    Estado s = calcular(t, e, excellent, ancient, timeMs);
    if (!s.ativo) return s;
    // Compared after the cap, so a nivelMax below pecas keeps rim, flow and marks off at any
    // level. The shimmer values cintila and aneis pass this test and can keep a low piece active.
    if (e < t.pecas) {
        s.bordaLigada = false;
        s.fluxoLigado = false;
        s.marcas = 0;
    }
    s.auraLigada = false;
    s.faiscasLigadas = false;
    s.forca *= 0.4f;
    s.faiscasS = 0;
    s.brasas = 0;
    s.linguas = 0;
    s.branco *= 0.5f;
    s.inscr = 0;
    s.lampejo = false;
    s.impulso = 0;
    s.cintila *= 0.5f;
    s.aneis *= 0.5f;
    s.varre = -1.0f;
    // Has to follow the cuts above, because it asks whether anything is left to show.
    if (!s.bordaLigada && !s.fluxoLigado && s.marcas == 0 && !(s.cintila > 0) && !(s.aneis > 0)) s.ativo = false;
    return s;
}

// Distance also removes the marks, which quality 0 leaves alone; the rim survives both.
Estado atenuarPeca(Estado& e, const DrawSettings& settings, float distance) {
    if (!e.ativo) return e;
    if (settings.qualidade == 0) {
        e.fluxoLigado = false;
        e.cintila = 0;
        e.aneis = 0;
    }
    if (distance > 1500.0f) {
        e.fluxoLigado = false;
        e.cintila = 0;
        e.aneis = 0;
        e.marcas = 0;
    }
    return e;
}

// The raw set level decides whether there is a ring, the capped level how it looks. The cap may
// therefore lie below anelSet, which is why the difference further down is held at 0.
Prisma estadoDoPrisma(const Tabela& t, int32_t setLevel, double timeMs) {
    Prisma p;
    if (t.niveis.empty() || t.anelSet <= 0 || setLevel < t.anelSet) return p;
    const int32_t d = cappedLevel(t, setLevel);
    const Estado s = calcular(t, d, false, false, timeMs);
    if (!s.ativo) return p;
    p.on = true;
    p.level = d;
    p.rim = s.borda;
    p.core = s.nucleo;
    p.twoTone = s.duasCores;
    p.breath = static_cast<float>(0.5 + 0.5 * std::sin(s.fase / 2.0));
    p.ringCount = d >= 20 ? 3 : d >= 13 ? 2 : 1;
    const float breath = 0.85f + 0.15f * p.breath;
    // With anelSet 10, level 14 gives 0.22 + 0.035 x 4 = 0.36 before the breath factor of 0.85 to
    // 1. From level 15 the growth is logarithmic, starting at 0.44, and both branches stop at
    // 0.62.
    if (d <= 14) {
        p.ringStrength = std::min(0.22f + 0.035f * static_cast<float>(std::max(d - t.anelSet, 0)), 0.62f) * breath;
    } else {
        p.ringStrength =
            std::min(0.44f + 0.04f * std::log(1.0f + static_cast<float>(std::max(d - 15, 0))), 0.62f) * breath;
    }
    p.levelRings = quantasMarcas(t, d);
    // Nine degrees a second, a full turn in 40 s; the remainder is taken in double before
    // narrowing, so a large clock value does not make the rotation jerk.
    p.rotation = static_cast<float>(std::fmod(timeMs / 1000.0 * 9.0, 360.0));
    p.size = 78.0f;
    // Strength runs from 0.3 at auraCorpo to 0.55 at 85 levels above it, where the logarithm
    // reaches log(86).
    if (t.auraCorpo > 0 && d >= t.auraCorpo) {
        p.bodyStrength =
            0.3f + 0.25f * std::min(std::log(1.0f + static_cast<float>(d - t.auraCorpo)) / std::log(86.0f), 1.0f);
        // The colour moves at most halfway to the core, and does so at the bottom of the breath.
        const float k = (1.0f - p.breath) * p.twoTone * 0.5f;
        p.bodyColour = p.rim + (p.core - p.rim) * k;
    }
    return p;
}

Prisma atenuarPrisma(Prisma& p, const DrawSettings& settings, bool own, float distance) {
    if (!p.on) return p;
    if (settings.qualidade == 0) p.bodyStrength = 0;
    if (!own && !settings.outros) p.bodyStrength = settings.qualidade == 1 ? 0.0f : p.bodyStrength * 0.5f;
    if (distance > 1500.0f) {
        p.bodyStrength = 0;
        p.levelRings = 0;
        p.ringCount = std::min(p.ringCount, 2);
    }
    return p;
}

// Call it after atenuarPrisma: a body strength cleared there yields an inactive state here.
Estado auraDoCorpo(const Prisma& p) {
    Estado e;
    if (!p.on || !(p.bodyStrength > 0)) return e;
    e.ativo = true;
    e.auraLigada = true;
    e.borda = p.bodyColour;
    e.corAura = p.bodyColour;
    e.corpo = p.bodyColour;
    e.nucleo = p.core;
    e.forca = p.bodyStrength;
    e.pulso = p.breath;
    e.respira = p.breath;
    e.nivel = p.level;
    return e;
}

Ganho ganhoDaAsa() {
    Ganho g;
    g.forcaLamina = 1.0f;
    g.forcaAura = 0;
    g.inflar = 0;
    g.expoenteBorda = 2.2f;
    g.cobertura = 0;
    g.sulco = 0;
    g.inflarNormal = 0;
    return g;
}

Ganho ganhoDaPeca() {
    Ganho g;
    g.forcaLamina = 1.6f;
    g.forcaAura = 0.9f;
    g.inflar = 0;
    g.expoenteBorda = 2.6f;
    g.cobertura = 0.1f;
    g.sulco = 0.55f;
    g.inflarNormal = 1.6f;
    return g;
}

// The output is cleared before the input is read, so the two must be different vectors. The extent
// comes from all points, though only every third is tested. For an extent of 0 to 100 it keeps
// values up to 20 and from 80; a zero extent keeps none.
void pontosDaBorda(const std::vector<V3>& points, std::vector<V3>& out) {
    out.clear();
    if (points.empty()) return;
    V3 lo = points[0], hi = points[0];
    for (const V3& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const bool alongX = hi.x - lo.x >= hi.y - lo.y;
    const float mn = alongX ? lo.x : lo.y;
    const float mx = alongX ? hi.x : hi.y;
    const float margin = 0.2f * (mx - mn);
    if (!(margin > 0)) return;
    for (size_t i = 0; i < points.size(); i += 3) {
        const float v = alongX ? points[i].x : points[i].y;
        if (v <= mn + margin || v >= mx - margin) out.push_back(points[i]);
    }
}

// No feather is stored: each call recomputes them from time and seed, so a steady seed and an
// unchanged point list are what make them move smoothly.
void plumas(const EstadoDaAsa& e, const std::vector<V3>& points, double timeMs, int32_t seed, bool own,
            std::vector<Feather>& out) {
    out.clear();
    if (!e.ativo || !(e.feathersPerSecond > 0) || points.empty()) return;
    // Held at 0 so that negative time cannot push the cycle below zero, where the cast to an
    // unsigned integer is undefined.
    const double t = std::max(timeMs, 0.0);
    // A rate of 4 gives 6 feathers for the own character and 2 for others; a positive rate never
    // gives fewer than one or more than ten.
    const auto n =
        static_cast<int>(std::clamp(std::lround(e.feathersPerSecond * (own ? 1.0f : 0.35f) * 1.6f), 1L, 10L));
    uint32_t a = 0xC1CF3FC3u;
    const uint32_t b = (static_cast<uint32_t>(seed) ^ 0x9E11u) * 0x9E3779B1u;
    const auto count = static_cast<float>(points.size());
    for (int i = 0; i < n; ++i) {
        // A feather lives 1.6 s. The whole part of the phase numbers its lives and enters the
        // hashes below, so each life draws a new point and angle; the fraction f is its age.
        const double phase = static_cast<double>(hashUnit(a ^ b ^ 0x4823032Du)) + t / 1000.0 / 1.6;
        const double cycle = std::floor(phase);
        const auto f = static_cast<float>(phase - cycle);
        const uint32_t c = static_cast<uint32_t>(static_cast<uint64_t>(cycle)) * 0xC2B2AE3Du;
        // The cap at count - 1 keeps a product that rounds up to count inside the vector.
        const auto pick = static_cast<size_t>(
            std::min(std::floor(hashUnit((c + 0x903B0DE4u) ^ a ^ b) * count), count - 1));
        const float angle = hashUnit((c + 0x9B05C6D8u) ^ a ^ b) * 6.2831853f;
        const V3 p = points[pick];
        Feather feather;
        feather.position = {p.x + 6 * f * std::sin(4 * f + angle), p.y + 6 * f * std::cos(3 * f + angle),
                           p.z - 30 * f * f};
        feather.size = 9 * (1 - 0.4f * f);
        // Fades in over the first fifth and out over the rest: f = 0.1 gives 0.75, f = 0.2 gives
        // 1, f = 0.6 gives 0.5.
        if (f > 0 && f < 1) {
            if (f < 0.2f) {
                const float g = f / 0.2f;
                feather.alpha = g * (2 - g);
            } else {
                const float g = 1 - (f - 0.2f) / 0.8f;
                feather.alpha = g * g * (3 - 2 * g);
            }
        }
        out.push_back(feather);
        a += 0x85EBCA77u;
    }
}

// A factor around 1: at amplitude 1 it swings between 0.85 and 1.15 every 3.3 s, and wings without
// a pulse leave the light unchanged.
float pulsoDaLuz(const EstadoDaAsa& e, double timeMs) {
    if (!e.ativo || !(e.lightPulseAmplitude > 0)) return 1.0f;
    return static_cast<float>(1.0 + 0.15 * e.lightPulseAmplitude * std::sin(0.6 * kPiecePi * timeMs / 1000.0));
}

}  // namespace ovira::gfx::weaponaura
