// The tuning table of the improved weapon glow, read from "brilho_armas.txt":
// level-key rows (colours and strengths at chosen item levels), the levels
// at which each part of the glow starts, the extras of excellent and ancient
// items, the optional features and the wing rows. The reader parses into a
// fresh table and hands it over only when the whole text is valid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx::weaponaura {

// One level-key row.
struct NivelChave {
    int32_t nivel = 0;
    V3 corBorda;   // rim colour, 0..1
    V3 corNucleo;  // core colour, 0..1
    float forca = 0;     // 0..1
    float pulsoHz = 0;   // >= 0
    float fluxoVel = 0;  // >= 0, flow speed
    float faiscasS = 0;  // >= 0, sparks per second
    // 1 when rim and core read as two distinct colours; computed, never read.
    float duasCores = 0;
};

// One wing row, by wing generation.
struct AsaChave {
    bool definida = false;
    V3 corBorda;
    V3 corNucleo;
    float forca = 0;    // 0..1
    float plumasS = 0;  // 0..20 feathers per second
};

// Every level of a switch: 0 is off.
struct Tabela {
    int32_t inicio = 2;
    int32_t fluxo = 5;
    int32_t aura = 7;
    int32_t faiscas = 9;
    int32_t teto = 40;
    std::vector<NivelChave> niveis;
    float faiscasExtra = 0.5f;
    V3 tom2{60.0f / 255.0f, 1.0f, 180.0f / 255.0f};
    int32_t prisma = 0;
    int32_t varredura = 0;
    int32_t marcas = 0;
    int32_t luz = 0;
    int32_t nivelMax = 0;
    int32_t inscricao = 0;
    int32_t brasas = 0;
    int32_t linguas = 0;
    int32_t lampejo = 0;
    bool cintila = false;
    bool aneisAncient = false;
    int32_t pecas = 0;
    int32_t anelSet = 0;
    int32_t auraCorpo = 0;
    std::array<AsaChave, 5> asas{};  // by generation 1..4; slot 0 unused
};

// Reads the file at `path`; false with the reason in `error` (when given)
// and the table unchanged.
bool carregar(const std::string& path, Tabela& out, std::string* error = nullptr);
// Parses a whole text; the output changes only when every line is valid.
bool interpretar(std::string_view text, Tabela& out, std::string* error = nullptr);

// The fields of one line: split at TABs, CRs dropped, blanks kept, empty
// fields at the end removed.
std::vector<std::string> dividirCampos(std::string_view line);
// Whole-field readers, independent of the process locale.
bool lerInteiro(std::string_view field, int32_t& out);
bool lerReal(std::string_view field, float& out);
bool lerCor(std::string_view field, V3& out);
// "brilho_armas.txt linha N: message" into `error` when given; always false.
bool erroDeLinha(std::string* error, int line, const std::string& message);

// Hue in degrees and saturation of an RGB colour (HSV).
void matizSaturacao(V3 colour, float& hue, float& saturation);
// Whether a rim and a core read as two colours rather than one.
bool duasCoresDistintas(V3 borda, V3 nucleo);

}  // namespace ovira::gfx::weaponaura
