/*
 * Lays out glow particles and weapon lights for one instant from the weapon state, the blade axis,
 * the time and a seed. Each particle slot runs through repeating cycles; hashing slot, seed and
 * cycle number gives its place, so equal inputs give equal frames and a new cycle moves the
 * particle. The light function writes the strength by which the light cap later ranks, so it must
 * run before the cap.
 */
#include "gfx/weaponaura/emitters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ovira::gfx::weaponaura {

namespace {

constexpr float kEmitterTwoPi = 6.28318530717958647692f;

// The two axes across the blade.
void bladeFrame(V3 direction, V3& b1, V3& b2) {
    // (y, -x, 0) is perpendicular to the blade but shrinks to nothing as the blade nears the z
    // axis, where normalizing would break down; there the x axis is used instead.
    b1 = std::fabs(direction.z) < 0.9f ? normalize(V3(direction.y, -direction.x, 0)) : V3(1, 0, 0);
    b2 = cross(b1, direction);
}

// Where a particle is in its cycle: its age 0..1 and the cycle's hash base.
void cyclePhase(uint32_t key, double w, float& age, uint32_t& c) {
    // `w` is the time in cycles and the hash shifts each particle's start. A hash of 0.25 with w =
    // 3.9 gives 4.15: cycle 4, age 0.15. Callers clamp time to zero or more, which keeps the later
    // unsigned conversion defined.
    const double p = static_cast<double>(hashUnit(key)) + w;
    const double cycle = std::floor(p);
    age = static_cast<float>(p - cycle);
    c = static_cast<uint32_t>(static_cast<uint64_t>(cycle)) * 0xC2B2AE3Du;
}

}  // namespace

float hashUnit(uint32_t x) {
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    // 24 bits fit a float exactly, so the largest result, 16777215/16777216, stays below 1.
    return static_cast<float>(x & 0xFFFFFFu) / 16777216.0f;
}

void gerarBrasas(const Estado& e, const EixoLamina& a, double timeMs, int32_t seed, std::vector<Brasa>& out) {
    out.clear();
    if (!e.ativo || !(e.brasas > 0) || !(a.comprimento > 0)) return;
    const double t = std::max(timeMs, 0.0);
    // A rate times the 1.4 second life gives the number of slots: 2 per second gives 2.8, rounded
    // to 3.
    const auto n = static_cast<int>(std::clamp(std::lround(e.brasas * 1.4f), 1L, 16L));
    V3 b1, b2;
    bladeFrame(a.direcao, b1, b2);
    const uint32_t v = (static_cast<uint32_t>(seed) ^ 0xB5A5u) * 0x9E3779B1u;
    const double w = t / 1000.0 / 1.4;
    // Each slot has a fixed key, stepped at the end of the loop, so an ember keeps its identity
    // from frame to frame.
    uint32_t u = 0xC1CF3FC3u;
    for (int i = 0; i < n; ++i) {
        Brasa b;
        float age = 0;
        uint32_t c = 0;
        cyclePhase(u ^ v ^ 0x4823032Du, w, age, c);
        const float along = (hashUnit((c - 0x6FC4F21Cu) ^ u ^ v) * 0.7f + 0.3f) * a.comprimento;
        const float angle = hashUnit((c - 0x5A2F8034u) ^ u ^ v) * kEmitterTwoPi;
        const float r = 0.03f * a.comprimento;
        b.posicao = a.origem + a.direcao * along + b1 * (std::cos(angle) * r) + b2 * (std::sin(angle) * r);
        // The rise is kept apart from the position and speeds up with age: 28 at age 0.5, 70 at
        // age 1.
        b.subida = (0.4f * age + 0.6f) * 70.0f * age;
        const float phi = (hashUnit((c + 0x15A06A5Eu) ^ u ^ v) + 1.3f * age) * kEmitterTwoPi;
        b.balancoX = 8.0f * age * std::sin(phi);
        b.balancoY = 8.0f * age * std::cos(0.7f * phi);
        // Opacity climbs to 1 at age 0.15, where both curves meet, then falls smoothly; age 0.575
        // gives 0.5. At the ends it keeps its default of 0, which hides the jump to a new place.
        if (age > 0 && age < 1) {
            if (age < 0.15f) {
                const float k = age / 0.15f;
                b.alfa = k * (2 - k);
            } else {
                const float k = 1 - (age - 0.15f) / 0.85f;
                b.alfa = (3 - 2 * k) * k * k;
            }
        }
        b.tamanho = (1 - 0.45f * age) * 0.022f * a.comprimento;
        b.idade = age;
        out.push_back(b);
        u -= 0x7A143589u;
    }
}

void gerarFaiscas(const Estado& e, const EixoLamina& a, double timeMs, int32_t seed, std::vector<Faisca>& out) {
    out.clear();
    if (!e.faiscasLigadas || !(e.faiscasS > 0) || !(a.comprimento > 0)) return;
    const double t = std::max(timeMs, 0.0);
    // Sparks live 0.6 seconds, so the cap of 120 per second gives 72 slots.
    const auto n = static_cast<int>(std::clamp(std::lround(std::min(e.faiscasS, 120.0f) * 0.6f), 1L, 73L));
    V3 b1, b2;
    bladeFrame(a.direcao, b1, b2);
    const uint32_t v = static_cast<uint32_t>(seed) * 0x9E3779B1u;
    const double w = t / 1000.0 / 0.6;
    uint32_t u = 0xC1CF3FC3u;
    for (int i = 0; i < n; ++i) {
        Faisca f;
        float age = 0;
        uint32_t c = 0;
        cyclePhase(v ^ u ^ 0x4823032Du, w, age, c);
        const float along =
            (hashUnit((c + 0x0AD5B16Au) ^ v ^ u) * 0.85f + 0.15f) * a.comprimento + 0.1f * age * a.comprimento;
        const float angle = hashUnit((c - 0x64FA3928u) ^ v ^ u) * kEmitterTwoPi;
        const float r = (0.06f * age + 0.02f) * a.comprimento;
        f.posicao = a.origem + a.direcao * along + b1 * (std::cos(angle) * r) + b2 * (std::sin(angle) * r);
        if (age > 0 && age < 1) {
            if (age < 0.2f) {
                const float k = age / 0.2f;
                f.alfa = k * (2 - k);
            } else {
                const float k = 1 - (age - 0.2f) / 0.8f;
                f.alfa = k * k;
            }
        }
        f.tamanho = (1 - 0.5f * age) * 0.04f * a.comprimento;
        out.push_back(f);
        u -= 0x7A143589u;
    }
}

bool luzDaArma(const Tabela& t, const Estado& e, LuzDaArma& out) {
    if (!e.ativo || t.luz <= 0 || e.nivel < t.luz) return false;
    // The pulse moves the light between 80% and 100%, and strength above 1 adds nothing: strength
    // 1.5 with pulse 0.5 gives 0.9.
    const float d = (0.2f * e.pulso + 0.8f) * std::min(e.forca, 1.0f);
    out.cor = e.borda * (d * 0.45f);
    out.raio = 2.0f;
    out.intensidade = std::max({out.cor.x, out.cor.y, out.cor.z});
    return true;
}

void limitarLuzes(std::vector<LuzDaArma>& lights, int32_t maximum) {
    std::vector<size_t> others;
    for (size_t i = 0; i < lights.size(); ++i) {
        if (!lights[i].manter) others.push_back(i);
    }
    const auto keep = static_cast<size_t>(std::max(maximum, 0));
    if (others.size() <= keep) return;
    // A stable sort lets the earlier of two equally strong lights win, so ties do not flicker
    // between frames with the same order.
    std::stable_sort(others.begin(), others.end(),
                     [&](size_t a, size_t b) { return lights[a].intensidade > lights[b].intensidade; });
    std::vector<bool> drop(lights.size(), false);
    for (size_t k = keep; k < others.size(); ++k) drop[others[k]] = true;
    size_t w = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
        // `w` never passes `i`, so survivors can be moved down in place without overwriting one
        // not yet read.
        if (!drop[i]) lights[w++] = lights[i];
    }
    lights.resize(w);
}

int32_t cotaDeBrilhos(int32_t quality) { return quality == 2 ? 300 : quality == 1 ? 150 : 0; }

int32_t caberNaCota(int32_t n, int32_t used, int32_t budget) {
    // Wanting 10 with 145 of 150 used gives 5. Negative inputs count as 0, which also keeps the
    // clamp's bounds in order.
    return std::clamp(budget - std::max(used, 0), 0, std::max(n, 0));
}

}  // namespace ovira::gfx::weaponaura
