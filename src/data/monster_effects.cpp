/*
 * Parses a tab-separated script into effect units, each holding a list of delayed steps, and works
 * out the ground points around a caster where effects are placed. A unit is opened by a header
 * line, and the step lines that follow find it again by its id. Parsing fills a local map that
 * replaces the script's units only after the last check, so a failed read keeps the previous ones.
 * The geometry functions keep no state and share one convention for headings, so a result of
 * headingDegrees can serve as the heading that fxTargetPoints works from.
 */
#include "data/monster_effects.h"

#include <cmath>
#include <cstdlib>

#include "data/read_file.h"
#include "data/data_roots.h"
#include "data/tsv_tables.h"

namespace ovira::client {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// A C integer literal with automatic base that uses the whole word.
bool intLiteral(std::string_view word, int64_t& value) {
    // With base 0 the prefix decides: "16", "0x10" and "020" all give 16. A number too large for
    // 64 bits comes back as the nearest limit, so callers rely on their own range check to reject
    // it.
    if (word.empty()) return false;
    std::string text(word);
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (end == text.c_str() || *end != '\0') return false;
    value = v;
    return true;
}

// Leaves out untouched on failure, so a field keeps its default until a valid word arrives.
bool intIn(std::string_view word, int64_t low, int64_t high, int32_t& out) {
    int64_t v = 0;
    if (!intLiteral(word, v) || v < low || v > high) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Checks for finiteness twice because 1e300 is a fine double but too large for a float. Words such
// as "inf" and "nan", which strtod accepts, fail at the first check.
bool finiteNumber(std::string_view word, float& out) {
    if (word.empty()) return false;
    std::string text(word);
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

// The position in kNames is the code stored in the step, so reordering the words would change what
// existing scripts mean.
bool targetWord(std::string_view word, int32_t& out) {
    static constexpr std::string_view kNames[] = {"monstro", "alvo", "mira", "frente", "area"};
    for (int32_t i = 0; i < 5; ++i) {
        if (word == kNames[i]) {
            out = i;
            return true;
        }
    }
    return false;
}

// The three named actions are negative to stay clear of the plain numbers 0..63. A script cannot
// write -1 itself, since the numeric form starts at 0.
bool parseFxAction(std::string_view word, int32_t& out) {
    if (word == "ataque") out = -1;
    else if (word == "magia") out = -2;
    else if (word == "nenhuma") out = -3;
    else if (word == "ataque1") out = 3;
    else if (word == "ataque2") out = 4;
    else return intIn(word, 0, 63, out);
    return true;
}

// Empty fields are kept, so "a", two tabs and "b" give three words and the column positions hold.
// Even an empty line gives one empty word. The views point into line, which must outlive them.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (true) {
        size_t tab = line.find('\t', pos);
        words.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
        if (tab == std::string_view::npos) break;
        pos = tab + 1;
    }
    return words;
}

}  // namespace

// Stops at the first bad line and reports its number.
bool MonsterSkillFxScript::parse(std::string_view text, std::string* error) {
    std::map<int32_t, FxUnit> result;
    auto fxError = [&](int line, const std::string& message) {
        if (error) *error = "monster_skill_fx.txt linha " + std::to_string(line) + ": " + message;
        return false;
    };
    for (const data::TsvLine& tsv : data::splitTsvLines(text, false)) {
        const int number = tsv.number;
        std::string line;
        // A carriage return left at the line's end would become part of the last word, and a delay
        // such as "100" would no longer read as a number.
        for (char c : tsv.text)
            if (c != '\r') line.push_back(c);
        std::vector<std::string_view> w = splitWords(line);
        if (w.size() < 2) return fxError(number, "campos de menos");
        const std::string_view head = w[0];
        const std::string_view u = w[1];
        int32_t id = 0;
        // A legacy unit is declared with a bare number but its steps name it with an L: "legado 7"
        // opens the unit that "efeito L7" adds to. Without the L, 7 means the ordinary unit 7.
        if (head == "legado") {
            int32_t s = 0;
            if (!intIn(u, 0, 255, s)) return fxError(number, "legado: skill do 42.17 0..255");
            id = kFxLegacyBase + s;
        } else if (u.size() >= 2 && u[0] == 'L') {
            int32_t s = 0;
            if (!intIn(u.substr(1), 0, 255, s))
                return fxError(number, "passo de legado invalido '" + std::string(u) + "'");
            id = kFxLegacyBase + s;
        } else if (!intIn(u, 0, 99999, id)) {
            return fxError(number, "unidade invalida '" + std::string(u) + "'");
        }

        if (head == "unidade" || head == "sem" || head == "legado") {
            // Tested before the fields are read, and on the id, not the text: "unidade 16" and
            // "unidade 0x10" are the same unit.
            if (result.count(id)) return fxError(number, "unidade " + std::string(u) + " repetida");
            FxUnit unit;
            unit.id = id;
            if (head == "unidade") {
                int32_t delay = 0;
                // The word count must be tested first, since the later operands index up to w[4].
                if (w.size() != 5 || !parseFxAction(w[2], unit.action) || !intIn(w[3], 0, INT32_MAX, delay) ||
                    w[4].empty())
                    return fxError(number, "unidade: U ACAO ATRASO NOME");
                unit.delay = delay;
                unit.name = std::string(w[4]);
            } else if (head == "legado") {
                if (w.size() != 4 || !parseFxAction(w[2], unit.action) || w[3].empty())
                    return fxError(number, "legado: S ACAO NOME");
                unit.name = std::string(w[3]);
            } else {
                if (w.size() != 4 || w[2].empty() || w[3].empty()) return fxError(number, "sem: U NOME MOTIVO");
                // The same action value that the word "nenhuma" gives.
                unit.action = -3;
                unit.noEffect = true;
                unit.name = std::string(w[2]);
                unit.reason = std::string(w[3]);
            }
            result.emplace(id, std::move(unit));
            continue;
        }

        // Each step names its own unit, so steps of several units may be interleaved as long as
        // each header came earlier.
        auto found = result.find(id);
        if (found == result.end())
            return fxError(number, "passo antes da linha 'unidade' da unidade " + std::to_string(id));
        if (found->second.noEffect) return fxError(number, "passo numa unidade 'sem'");

        FxStep step;
        // Steps that take an optional trailing xN: base word count, else 0.
        size_t base = 0;
        std::string usage;
        if (head == "efeito") {
            step.kind = kFxEffect;
            base = 6;
            usage = "efeito: U TIPO SUB ONDE ATRASO [xN]";
        } else if (head == "skill42") {
            step.kind = kFxSkillCall;
            base = 5;
            usage = "skill42: U SKILL ONDE ATRASO [xN]";
        } else if (head == "modelo") {
            step.kind = kFxModel;
            base = 9;
            usage = "modelo: U ARQUIVO ONDE ESCALA VIDA ATRASO ALTURA aditivo|opaco [xN]";
        } else if (head == "faisca") {
            step.kind = kFxSpark;
            base = 4;
            usage = "faisca: U ONDE ATRASO [xN]";
        } else if (head == "junta") {
            step.kind = kFxJoint;
            usage = "junta: U TIPO SUB DE PARA LARGURA ATRASO";
        } else if (head == "som") {
            step.kind = kFxSound;
            usage = "som: U ARQUIVO ATRASO";
        } else {
            return fxError(number, "palavra desconhecida '" + std::string(head) + "'");
        }
        // This count check is what lets the switch below index its words freely: "efeito" has base
        // 6 and reads up to w[5]. With seven words the last must be a repeat, so "x3" sets 3 and
        // "x17" fails. Kinds with base 0 check their own count in the switch.
        if (base > 0) {
            if (w.size() < base || w.size() > base + 1) return fxError(number, usage);
            if (w.size() == base + 1) {
                std::string_view last = w[base];
                if (last.size() < 2 || last[0] != 'x' || !intIn(last.substr(1), 1, 16, step.repeat))
                    return fxError(number, usage);
            }
        }
        std::string_view delayWord;
        bool ok = true;
        switch (step.kind) {
            case kFxEffect:
                ok = intIn(w[2], INT32_MIN, INT32_MAX, step.type) && intIn(w[3], INT32_MIN, INT32_MAX, step.sub) &&
                     targetWord(w[4], step.where);
                delayWord = w[5];
                break;
            // There is no repeat here, so the count must match exactly; delayWord is taken only
            // once w[7] is known to exist.
            case kFxJoint:
                ok = w.size() == 8 && intIn(w[2], INT32_MIN, INT32_MAX, step.type) &&
                     intIn(w[3], INT32_MIN, INT32_MAX, step.sub) && targetWord(w[4], step.where) &&
                     targetWord(w[5], step.to) && finiteNumber(w[6], step.width);
                if (ok) delayWord = w[7];
                break;
            case kFxSkillCall:
                ok = intIn(w[2], 1, 255, step.type) && targetWord(w[3], step.where);
                delayWord = w[4];
                break;
            // The delay comes before the height in the line, hence w[6] after w[7]. Fields may be
            // filled even when ok is false, because the step is then dropped with the error.
            case kFxModel:
                ok = !w[2].empty() && targetWord(w[3], step.where) && finiteNumber(w[4], step.scale) &&
                     step.scale > 0 && intIn(w[5], 1, INT32_MAX, step.life) && finiteNumber(w[7], step.height) &&
                     (w[8] == "aditivo" || w[8] == "opaco");
                step.file = std::string(w[2]);
                step.additive = w[8] == "aditivo";
                delayWord = w[6];
                break;
            case kFxSound:
                ok = w.size() == 4 && !w[2].empty();
                if (ok) {
                    step.file = std::string(w[2]);
                    delayWord = w[3];
                }
                break;
            case kFxSpark:
                ok = targetWord(w[2], step.where);
                delayWord = w[3];
                break;
        }
        int64_t delay = 0;
        // A delay that is not a number gets the usage text; one that is a number but out of range
        // gets its own message below.
        if (!ok || !intLiteral(delayWord, delay)) return fxError(number, usage);
        // Model and sound files are looked up below the data roots: the same
        // path rules as every other data path (relative, no "..", no "\\").
        if (step.kind == kFxModel &&
            (!ovira::data::caminhoAceito(step.file) || step.file.find("..") != std::string::npos))
            return fxError(number, "modelo: caminho relativo a Data/ com '/'");
        if (step.kind == kFxSound && !ovira::data::caminhoAceito(step.file))
            return fxError(number, "som: caminho relativo a Data/ com '/'");
        if (delay < 0 || delay > 60000) return fxError(number, "atraso fora de 0..60000 ms");
        step.delay = static_cast<int32_t>(delay);
        // Steps stay in the order of the script's lines.
        found->second.steps.push_back(std::move(step));
    }
    for (const auto& [id, unit] : result)
        if (unit.steps.empty() && !unit.noEffect)
            return fxError(0, "unidade " + std::to_string(id) + " sem nenhum passo (use 'sem' com o motivo)");
    units = std::move(result);
    return true;
}

// A file that cannot be read is an error here, and the script then keeps its units.
bool readMonsterSkillFx(MonsterSkillFxScript& script, const std::string& path, std::string* error) {
    std::string text;
    if (!data::readText(path, text)) {
        if (error) *error = path + ": nao encontrado";
        return false;
    }
    return script.parse(text, error);
}

// Returns exactly n points, at least one even for a count of zero or less, all at height 0.
std::vector<FxPoint> fxTargetPoints(int32_t code, int32_t count, const FxContext& x) {
    const int32_t n = count < 1 ? 1 : count;
    auto flat = [](const FxPoint& p) { return FxPoint{p[0], p[1], 0.0f}; };
    // Heading 0 points towards negative y and 90 towards positive x: from (0, 0) at distance 100
    // they give (0, -100) and (100, 0).
    auto along = [&](float degrees, float distance) {
        const float r = degrees * kPi / 180.0f;
        return FxPoint{x.caster[0] + std::sin(r) * distance, x.caster[1] - std::cos(r) * distance, 0.0f};
    };
    std::vector<FxPoint> points;
    auto repeat = [&](const FxPoint& p) { points.assign(static_cast<size_t>(n), p); };
    switch (code) {
        case kFxMonster: repeat(flat(x.caster)); break;
        // Without a target the aimed point stands in for it.
        case kFxTarget: repeat(flat(x.hasTarget ? x.target : x.aim)); break;
        case kFxAim: repeat(flat(x.aim)); break;
        case kFxFront: repeat(along(x.heading, 150.0f)); break;
        case kFxArea: {
            // An area without a size, or with a shape not handled below, falls back to the aimed
            // point.
            const float d = static_cast<float>(x.areaSize) * 100.0f;
            if (d <= 0 || (x.shape != 0 && x.shape != 1 && x.shape != 4)) {
                repeat(flat(x.aim));
            } else if (x.shape == 0) {
                if (n == 1) {
                    repeat(flat(x.caster));
                } else {
                    // An even ring starting at the heading. With areaSize 5 and n = 4, d is 500
                    // and the points lie 300 away, at 0, 90, 180 and 270 degrees from the heading.
                    for (int32_t i = 0; i < n; ++i)
                        points.push_back(along(x.heading + static_cast<float>(i) * 360.0f / static_cast<float>(n), 0.6f * d));
                }
            } else if (x.shape == 1) {
                // Counting from 1 keeps the caster's own spot free and puts the last point at the
                // full distance: d = 400 and n = 4 give 100, 200, 300 and 400.
                for (int32_t i = 1; i <= n; ++i)
                    points.push_back(along(x.heading, static_cast<float>(i) * d / static_cast<float>(n)));
            } else {
                const float g = x.coneAngle > 0 ? static_cast<float>(x.coneAngle) : 90.0f;
                // A single point goes down the middle, because the spread below divides by n - 1.
                if (n == 1) {
                    points.push_back(along(x.heading, 0.7f * d));
                } else {
                    // Both edges of the cone get a point: 90 degrees and n = 3 give -45, 0 and +45
                    // from the heading.
                    for (int32_t i = 0; i < n; ++i)
                        points.push_back(along(x.heading - g / 2 + static_cast<float>(i) * g / static_cast<float>(n - 1), 0.7f * d));
                }
            }
            break;
        }
        default: repeat(FxPoint{0.0f, 0.0f, 0.0f}); break;
    }
    return points;
}

// The inverse of the direction rule in fxTargetPoints, with results from -180 to 180. Points less
// than one unit apart on both axes give no useful direction, so the default is returned.
float headingDegrees(const FxPoint& from, const FxPoint& to, float defaultHeading) {
    const float dx = to[0] - from[0];
    const float dy = to[1] - from[1];
    if (std::fabs(dx) < 1.0f && std::fabs(dy) < 1.0f) return defaultHeading;
    return std::atan2(dx, -dy) * 180.0f / kPi;
}

}  // namespace ovira::client
