/*
 * Turns the text of the glow table into a Tabela. carregar fetches the text and hands it to
 * interpretar, which cuts it into lines, splits each at TABs and picks the row kind from the first
 * field; the small readers then convert whole fields. Rows gather in a local table that replaces
 * the caller's only after the final checks, so a failed read leaves the old values in use. The
 * first bad line ends the parse.
 */
#include "gfx/weaponaura/table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "data/read_file.h"
#include "plataforma/ascii.h"

namespace ovira::gfx::weaponaura {

namespace {

constexpr std::string_view kLevelRowMessage =
    "esperado 'nivel cor_borda cor_nucleo forca pulso_hz fluxo_vel faiscas_s'";

// TAB, CR and LF are absent because the line and field splitting has already consumed them.
bool isTableBlank(char c) { return c == ' ' || c == '\v' || c == '\f'; }

// Skips leading blanks and one sign; answers whether the sign was a minus.
std::string_view tableSign(std::string_view field, bool& negative) {
    size_t i = 0;
    while (i < field.size() && isTableBlank(field[i])) ++i;
    negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    // Blanks after the sign stay in the result, so "- 5" leaves " 5", which from_chars refuses.
    return field.substr(i);
}

std::string keyMessage(std::string_view key, bool offNote) {
    std::string text = "esperado '" + std::string(key) + "<TAB>nivel'";
    if (offNote) text += " (0 desliga)";
    return text;
}

// The threshold and switch rows whose value is one level.
int32_t* levelField(Tabela& t, std::string_view key, bool& offNote) {
    offNote = false;
    if (key == "inicio") return &t.inicio;
    if (key == "fluxo") return &t.fluxo;
    if (key == "aura") return &t.aura;
    if (key == "faiscas") return &t.faiscas;
    if (key == "teto") return &t.teto;
    // The keys below are switches, so their error text gains the note that 0 turns them off; the
    // five thresholds above go without it.
    offNote = true;
    if (key == "prisma") return &t.prisma;
    if (key == "varredura") return &t.varredura;
    if (key == "marcas") return &t.marcas;
    if (key == "luz") return &t.luz;
    if (key == "nivel_max") return &t.nivelMax;
    if (key == "inscricao") return &t.inscricao;
    if (key == "brasas") return &t.brasas;
    if (key == "linguas") return &t.linguas;
    if (key == "lampejo") return &t.lampejo;
    if (key == "pecas") return &t.pecas;
    if (key == "anel_set") return &t.anelSet;
    if (key == "aura_corpo") return &t.auraCorpo;
    // Null sends interpretar on to the other row kinds.
    return nullptr;
}

// substr clamps to the field's length, so a field shorter than the prefix just compares unequal.
// The rest may be empty; the value readers refuse that.
bool prefixedValue(std::string_view field, std::string_view prefix, std::string_view& rest) {
    if (field.substr(0, prefix.size()) != prefix) return false;
    rest = field.substr(prefix.size());
    return true;
}

}  // namespace

bool erroDeLinha(std::string* error, int line, const std::string& message) {
    if (error) *error = "brilho_armas.txt linha " + std::to_string(line) + ": " + message;
    return false;
}

// Starts with one empty field and opens another at each TAB: "a<TAB><TAB>b" gives three fields,
// the middle one empty, while a line without characters ends with none and is skipped by
// interpretar.
std::vector<std::string> dividirCampos(std::string_view line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\r') continue;
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
}

// Accepts 0 to 2147483647 and leaves the output alone on failure. "+7" reads as 7 and "-0" as 0,
// but "-5" fails the range check and "7 " fails because the conversion must reach the end of the
// field.
bool lerInteiro(std::string_view field, int32_t& out) {
    bool negative = false;
    const std::string_view digits = tableSign(field, negative);
    // One sign at most: the conversion below would take a second one.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') return false;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    if (negative) value = -value;
    if (value < 0 || value > 2147483647) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// Takes decimal, exponent and 0x hexadecimal forms, and writes the output only on success.
bool lerReal(std::string_view field, float& out) {
    bool negative = false;
    std::string_view body = tableSign(field, negative);
    if (body.empty() || body.front() == '+' || body.front() == '-') return false;
    auto format = std::chars_format::general;
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        format = std::chars_format::hex;
        // from_chars wants hexadecimal digits without the prefix: "0x1.8" becomes "1.8" and reads
        // as 1.5. The sign test is repeated because "0x-1" would otherwise pass.
        body.remove_prefix(2);
        if (body.empty() || body.front() == '+' || body.front() == '-') return false;
    }
    float value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, format);
    // from_chars also accepts "inf" and "nan", hence the finite test; the range checks in
    // interpretar rely on it, since NaN compares false with everything.
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) return false;
    out = negative ? -value : value;
    return true;
}

// Reads three integers of 0 to 255 and scales them to 0..1, so "255,128,0" gives about (1, 0.502,
// 0). An empty piece between commas is kept and then refused by lerInteiro.
bool lerCor(std::string_view field, V3& out) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t comma = field.find(',', start);
        pieces.push_back(field.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // "R,G,B," is tolerated: one comma after the third piece.
    if (pieces.size() == 4 && pieces[3].empty()) pieces.pop_back();
    if (pieces.size() != 3) return false;
    float channel[3];
    for (size_t i = 0; i < 3; ++i) {
        int32_t v = 0;
        if (!lerInteiro(pieces[i], v) || v > 255) return false;
        channel[i] = static_cast<float>(v) / 255.0f;
    }
    out = {channel[0], channel[1], channel[2]};
    return true;
}

void matizSaturacao(V3 c, float& hue, float& saturation) {
    const float mx = std::max({c.x, c.y, c.z});
    const float mn = std::min({c.x, c.y, c.z});
    const float chroma = mx - mn;
    saturation = mx > 0 ? chroma / mx : 0.0f;
    // Greys have no hue; leaving here also avoids dividing by zero below.
    if (chroma == 0) {
        hue = 0;
        return;
    }
    float h = 0;
    if (mx == c.x) {
        h = std::fmod((c.y - c.z) / chroma, 6.0f);
    } else if (mx == c.y) {
        h = (c.z - c.x) / chroma + 2.0f;
    } else {
        h = (c.x - c.y) / chroma + 4.0f;
    }
    hue = 60.0f * h;
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -30, which wraps to 330.
    if (hue < 0) hue += 360.0f;
}

bool duasCoresDistintas(V3 borda, V3 nucleo) {
    float h1 = 0, s1 = 0, h2 = 0, s2 = 0;
    matizSaturacao(borda, h1, s1);
    matizSaturacao(nucleo, h2, s2);
    if (s1 >= 0.5f && s2 >= 0.5f) {
        const float d = std::fabs(h1 - h2);
        // Hue is a circle, so the shorter way round counts: 350 and 20 differ by 330 but lie only
        // 30 apart.
        return std::min(d, 360.0f - d) >= 90.0f;
    }
    // A pale rim around a vivid core also counts as two colours. The test is one-sided: a vivid
    // rim around a pale core does not.
    return s1 < 0.25f && s2 >= 0.7f;
}

bool interpretar(std::string_view text, Tabela& out, std::string* error) {
    Tabela t;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so messages give the line's real
        // position in the text.
        ++lineNumber;
        if (lineNumber == 1) line = withoutByteOrderMark(line);
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string> f = dividirCampos(line);
        if (f.empty()) continue;
        const std::string& key = f[0];

        bool offNote = false;
        // A repeated key is accepted and its last row wins, unlike the level rows.
        if (int32_t* field = levelField(t, key, offNote)) {
            int32_t v = 0;
            if (f.size() != 2 || !lerInteiro(f[1], v)) return erroDeLinha(error, lineNumber, keyMessage(key, offNote));
            *field = v;
            continue;
        }
        if (key == "excellent") {
            std::string_view rest;
            float v = 0;
            if (f.size() != 2 || !prefixedValue(f[1], "faiscas_extra=", rest) || !lerReal(rest, v) || v < 0) {
                return erroDeLinha(error, lineNumber, "esperado 'excellent<TAB>faiscas_extra=N'");
            }
            t.faiscasExtra = v;
            continue;
        }
        if (key == "ancient") {
            std::string_view rest;
            V3 v;
            if (f.size() != 2 || !prefixedValue(f[1], "tom2=", rest) || !lerCor(rest, v)) {
                return erroDeLinha(error, lineNumber, "esperado 'ancient<TAB>tom2=R,G,B'");
            }
            t.tom2 = v;
            continue;
        }
        if (key == "cintila" || key == "aneis_ancient") {
            int32_t v = 0;
            // lerInteiro has already refused negatives, so this leaves just 0 and 1.
            if (f.size() != 2 || !lerInteiro(f[1], v) || v > 1) {
                return erroDeLinha(error, lineNumber, "esperado '" + key + "<TAB>0|1'");
            }
            (key == "cintila" ? t.cintila : t.aneisAncient) = v == 1;
            continue;
        }
        if (key == "asa") {
            int32_t generation = 0;
            AsaChave row;
            row.definida = true;
            // The generation is used directly as the slot in asas, so its bounds must hold before
            // the row is stored.
            if (f.size() != 6 || !lerInteiro(f[1], generation) || generation < 1 || generation > 4 ||
                !lerCor(f[2], row.corBorda) || !lerCor(f[3], row.corNucleo) || !lerReal(f[4], row.forca) ||
                row.forca < 0 || row.forca > 1 || !lerReal(f[5], row.plumasS) || row.plumasS < 0 ||
                row.plumasS > 20) {
                return erroDeLinha(error, lineNumber,
                                   "esperado 'asa<TAB>geracao 1..4<TAB>cor_borda<TAB>cor_nucleo<TAB>forca "
                                   "0..1<TAB>plumas_s 0..20'");
            }
            t.asas[static_cast<size_t>(generation)] = row;
            continue;
        }

        // A level row.
        NivelChave row;
        // An unknown key also ends up here and gets the level-row message.
        if (f.size() != 7 || !lerInteiro(f[0], row.nivel) || !lerCor(f[1], row.corBorda) ||
            !lerCor(f[2], row.corNucleo) || !lerReal(f[3], row.forca) || !lerReal(f[4], row.pulsoHz) ||
            !lerReal(f[5], row.fluxoVel) || !lerReal(f[6], row.faiscasS)) {
            return erroDeLinha(error, lineNumber, std::string(kLevelRowMessage));
        }
        if (row.forca < 0 || row.forca > 1 || row.pulsoHz < 0 || row.fluxoVel < 0 || row.faiscasS < 0) {
            return erroDeLinha(error, lineNumber, "forca 0..1 e demais valores >= 0");
        }
        if (!t.niveis.empty()) {
            // Keeps niveis strictly ascending and free of duplicates, with forca never falling
            // from one row to the next.
            if (row.nivel <= t.niveis.back().nivel) {
                return erroDeLinha(error, lineNumber, "niveis em ordem crescente, sem repetir");
            }
            if (row.forca < t.niveis.back().forca) return erroDeLinha(error, lineNumber, "a forca nao pode diminuir");
        }
        row.duasCores = duasCoresDistintas(row.corBorda, row.corNucleo) ? 1.0f : 0.0f;
        t.niveis.push_back(row);
    }
    if (t.niveis.empty()) return erroDeLinha(error, lineNumber, "nenhum nivel-chave");
    // Checked after the last line because rows come in any order and missing ones keep their
    // defaults: setting aura to 10 alone fails, as faiscas is still 9.
    if (t.inicio > t.fluxo || t.fluxo > t.aura || t.aura > t.faiscas || t.faiscas > t.teto) {
        return erroDeLinha(error, lineNumber, "limiares fora de ordem (inicio <= fluxo <= aura <= faiscas <= teto)");
    }
    out = std::move(t);
    return true;
}

bool carregar(const std::string& path, Tabela& out, std::string* error) {
    // Through the content packages like every other table: a tables package
    // holds it too.
    std::string text;
    if (!data::readText(path, text)) {
        if (error) *error = "brilho_armas.txt ausente: " + path;
        return false;
    }
    return interpretar(text, out, error);
}

}  // namespace ovira::gfx::weaponaura
