/*
 * Turns the glow table into text, fixed rows first, then the wings, then the level keys. Two
 * helpers format the values: reals come back exactly when read, while colours are rounded to whole
 * channel steps.
 */
#include "support/glow_writer.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace ovira::test {

namespace {

std::string glowReal(float v) {
    char text[32];
    // Without a precision, to_chars gives the shortest digits that read back as the same float. It
    // adds no closing zero, so the string is cut at result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

std::string glowColour(gfx::V3 c) {
    // Clamping first keeps the channel within 0 to 255; 0.5 gives 127.5, which lround takes to
    // 128.
    auto channel = [](float v) { return std::to_string(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return channel(c.x) + "," + channel(c.y) + "," + channel(c.z);
}

}  // namespace

std::string writeGlowTable(const gfx::weaponaura::Tabela& t) {
    std::string out = "# brilho das armas: limiares, extras, asas e niveis-chave\n";
    const std::pair<const char*, int32_t> levels[] = {
        {"inicio", t.inicio},       {"fluxo", t.fluxo},         {"aura", t.aura},       {"faiscas", t.faiscas},
        {"teto", t.teto},           {"prisma", t.prisma},       {"varredura", t.varredura}, {"marcas", t.marcas},
        {"luz", t.luz},             {"nivel_max", t.nivelMax},  {"inscricao", t.inscricao}, {"brasas", t.brasas},
        {"linguas", t.linguas},     {"lampejo", t.lampejo},     {"pecas", t.pecas},     {"anel_set", t.anelSet},
        {"aura_corpo", t.auraCorpo}};
    for (const auto& [key, value] : levels) out += std::string(key) + "\t" + std::to_string(value) + "\n";
    out += "excellent\tfaiscas_extra=" + glowReal(t.faiscasExtra) + "\n";
    out += "ancient\ttom2=" + glowColour(t.tom2) + "\n";
    out += std::string("cintila\t") + (t.cintila ? "1" : "0") + "\n";
    out += std::string("aneis_ancient\t") + (t.aneisAncient ? "1" : "0") + "\n";
    // The index is written as the wing's number and starts at 1, so entry 0 gets no row.
    for (size_t g = 1; g < t.asas.size(); ++g) {
        const gfx::weaponaura::AsaChave& w = t.asas[g];
        // An undefined entry is left out rather than written with zeros, so the remaining rows
        // keep their own numbers.
        if (!w.definida) continue;
        out += "asa\t" + std::to_string(g) + "\t" + glowColour(w.corBorda) + "\t" + glowColour(w.corNucleo) + "\t" +
               glowReal(w.forca) + "\t" + glowReal(w.plumasS) + "\n";
    }
    out += "# nivel\tborda\tnucleo\tforca\tpulso_hz\tfluxo_vel\tfaiscas_s\n";
    for (const gfx::weaponaura::NivelChave& k : t.niveis) {
        out += std::to_string(k.nivel) + "\t" + glowColour(k.corBorda) + "\t" + glowColour(k.corNucleo) + "\t" +
               glowReal(k.forca) + "\t" + glowReal(k.pulsoHz) + "\t" + glowReal(k.fluxoVel) + "\t" +
               glowReal(k.faiscasS) + "\n";
    }
    return out;
}

}  // namespace ovira::test
