/*
 * Reads, checks and writes the hunt settings as "key=value" text. parseHuntConfig cleans each line
 * and passes it to applyKey, which holds every key's range and accepted words; huntValueError
 * sends a single pair through the same rules. formatHuntConfig writes the record back with the
 * text helpers, whose output the matching parse helpers accept. A key added to one direction
 * therefore has to be added to the other.
 */
#include "config/hunt_config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include "data/integers.h"
#include "plataforma/ascii.h"

namespace ovira::client {

namespace {

// The whole text must be used up, so "8x" fails although it starts with a number. out is written
// only on success.
bool parseInteger(const std::string& value, int32_t minimum, int32_t maximum, int32_t& out) {
    size_t pos = 0;
    int64_t number = 0;
    if (!scanInt(value, pos, minimum, maximum, IntOverflow::Fail, number) || pos != value.size()) return false;
    out = static_cast<int32_t>(number);
    return true;
}

// A mode outside 0 to 2 is written as "fixo", so the file still holds a word applyKey accepts.
const char* joystickName(int32_t mode) {
    switch (mode) {
        case 1: return "flutuante";
        case 2: return "desligado";
        default: return "fixo";
    }
}

// Applies one key; returns an empty text on success, else the message.
std::string applyKey(HuntConfig& c, const std::string& key, const std::string& value) {
    // Quotes the value as typed, not lowered, so that the player recognises it.
    const std::string invalid = "valor inv\xC3\xA1lido para " + key + ": " + value;
    // These helpers turn a parser's true or false into applyKey's convention, where empty text
    // means success. A failed parse leaves the field as it was.
    const auto onOff = [&](bool& field) { return parseHuntOnOff(value, field) ? std::string() : invalid; };
    const auto integer = [&](int32_t& field, int32_t lo, int32_t hi) {
        return parseInteger(value, lo, hi, field) ? std::string() : invalid;
    };
    const auto decimal = [&](double& field, double lo, double hi) {
        return parseHuntDecimal(value, lo, hi, field) ? std::string() : invalid;
    };
    const auto keyCode = [&](int32_t& field) { return parseHuntKey(value, field) ? std::string() : invalid; };
    // Serves the comparisons with fixed words; the item names below use value, which keeps their
    // case.
    const std::string lowered = toLower(value);

    if (key == "autopocao") return onOff(c.autoPocao);
    if (key == "autopocaohp") return integer(c.autoPocaoHp, 0, 95);
    if (key == "autopocaomp") return integer(c.autoPocaoMp, 0, 95);
    if (key == "alcance") return integer(c.alcance, 1, 8);
    if (key == "ataquedistante") return onOff(c.ataqueDistante);
    if (key == "alcanceskill") return integer(c.alcanceSkill, 1, 8);
    if (key == "skillbasica") {
        // Has to come before keyCode, which would read "0" as the digit key, code 48. Here 0
        // stands for the normal attack, so that key cannot be chosen as skillBasica.
        if (lowered == "0" || lowered == "normal") {
            c.skillBasica = 0;
            return {};
        }
        return keyCode(c.skillBasica);
    }
    if (key == "buffintervalo") return decimal(c.buffIntervalo, 5, 3600);
    if (key == "voltarinicio") return onOff(c.voltarInicio);
    if (key == "voltarsegundos") return decimal(c.voltarSegundos, 1, 600);
    if (key == "coleta") return onOff(c.coleta);
    if (key == "coletaalcance") return integer(c.coletaAlcance, 1, 8);
    if (key == "coletatudo") return onOff(c.coletaTudo);
    if (key == "coletazen") return onOff(c.coletaZen);
    if (key == "coletajoias") return onOff(c.coletaJoias);
    if (key == "coletaexcelentes") return onOff(c.coletaExcelentes);
    if (key == "coletaancient") return onOff(c.coletaAncient);
    if (key == "coletanivel") return integer(c.coletaNivel, 0, 15);
    if (key == "toqueopacidade") return integer(c.toqueOpacidade, 30, 100);
    if (key == "skills") {
        if (lowered == "arco") c.skillsLayout = 1;
        else if (lowered == "colunas") c.skillsLayout = 0;
        else return invalid;
        return {};
    }
    if (key == "joystick") {
        if (lowered == "fixo") c.joystick = 0;
        else if (lowered == "flutuante") c.joystick = 1;
        else if (lowered == "desligado") c.joystick = 2;
        else return invalid;
        return {};
    }
    if (key == "coletanomes") {
        // Cleared first, so a repeated key replaces the list instead of extending it, and an empty
        // value leaves no names.
        c.coletaNomes.clear();
        size_t pos = 0;
        for (;;) {
            const size_t end = value.find(';', pos);
            const std::string piece = std::string(trimAscii(value.substr(pos, end == std::string::npos ? std::string::npos : end - pos)));
            // Blank pieces are dropped: "a; ;b" gives two names.
            if (!piece.empty()) c.coletaNomes.push_back(piece);
            if (end == std::string::npos) break;
            pos = end + 1;
        }
        return {};
    }
    if (key == "buffs") {
        c.buffs.clear();
        if (value.empty()) return {};
        size_t pos = 0;
        for (;;) {
            const size_t end = value.find(',', pos);
            const std::string raw = value.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            int32_t code = 0;
            // Codes before the bad piece are already in c.buffs by now; both callers then discard
            // the record they passed.
            if (!parseHuntKey(std::string(trimAscii(raw)), code)) return "tecla de buff inv\xC3\xA1lida: " + raw;
            // A blank piece or "nenhuma" parses as 0 and is left out: "1,,2" stores 49 and 50.
            if (code != 0) c.buffs.push_back(code);
            if (end == std::string::npos) break;
            pos = end + 1;
        }
        return {};
    }
    // The digit picks the rule and the rest names its field: "skill2minimo" sets minimo of rule 1,
    // counted from 0. "skill10" leaves the suffix "0", which matches nothing and ends as an
    // unknown key.
    if (key.size() >= 6 && key.compare(0, 5, "skill") == 0 && (key[5] == '1' || key[5] == '2')) {
        HuntSkillRule& rule = c.skillRules[key[5] - '1'];
        const std::string suffix = key.substr(6);
        if (suffix.empty()) return keyCode(rule.key);
        if (suffix == "condicao") {
            if (lowered == "alcance") rule.condicao = false;
            else if (lowered == "atacando") rule.condicao = true;
            else return invalid;
            return {};
        }
        if (suffix == "minimo") return integer(rule.minimo, 0, 5);
        if (suffix == "atraso") return decimal(rule.atraso, 0, 600);
    }
    // Unlike the profile reader, which ignores unknown keys, this one reports them.
    return "chave desconhecida " + key;
}

}  // namespace


std::string huntBoolText(bool on) { return on ? "1" : "0"; }

// A key code is the character itself, so 53 gives "5". 0 gives empty text, which parseHuntKey
// reads back as 0.
std::string huntKeyText(int32_t key) {
    if (key == 0) return {};
    return std::string(1, static_cast<char>(key));
}

std::string huntDecimalText(double value) {
    // "%f" writes every digit before the point, over 300 for the largest doubles, hence the
    // generous size.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    std::string text = buffer;
    // Without a point the trailing zeros are part of the number, and stripping them would turn
    // "30" into "3". With one, "2.500000" becomes "2.5" and "30.000000" becomes "30".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    for (char& c : text) {
        // Written with a comma; parseHuntDecimal takes a comma or a point.
        if (c == '.') c = ',';
    }
    return text;
}

bool parseHuntOnOff(const std::string& value, bool& out) {
    const std::string v = toLower(value);
    if (v == "1" || v == "sim" || v == "ligado") {
        out = true;
        return true;
    }
    // The escaped word is "não" in UTF-8, accepted beside the unaccented spelling.
    if (v == "0" || v == "nao" || v == "n\xC3\xA3o" || v == "desligado") {
        out = false;
        return true;
    }
    return false;
}

bool parseHuntKey(const std::string& value, int32_t& out) {
    const std::string v = toLower(value);
    if (v.empty() || v == "nenhuma") {
        out = 0;
        return true;
    }
    if (v.size() == 1 && v[0] >= '0' && v[0] <= '9') {
        // Stores the character code, so the key "0" is 48 and stays distinct from 0, which means
        // no key.
        out = v[0];
        return true;
    }
    return false;
}

bool parseHuntDecimal(const std::string& value, double minimum, double maximum, double& out) {
    if (value.empty()) return false;
    std::string v = value;
    for (char& c : v) {
        if (c == ',') c = '.';
    }
    const char* begin = v.c_str();
    char* end = nullptr;
    const double number = std::strtod(begin, &end);
    // Fails when nothing was read or when text follows the number, as in "5s".
    if (end == begin || *end != '\0') return false;
    // Phrased as a negation so that NaN, which strtod accepts as a word, fails as well.
    if (!(number >= minimum && number <= maximum)) return false;
    out = number;
    return true;
}

// Returns false in every case so that the parser can report and leave in one statement; error may
// be null.
bool huntTextError(int line, const std::string& message, std::string* error) {
    if (error) *error = "caca.ini linha " + std::to_string(line) + ": " + message;
    return false;
}

// Section headers and blank lines are for the reader alone, since parseHuntConfig skips them. Each
// key must equal an applyKey name once lowered.
std::string formatHuntConfig(const HuntConfig& c) {
    std::string t;
    const auto line = [&](const std::string& text) { t += text + "\n"; };
    line("# caca.ini - gravado pelo painel Ajustes do ovira (docs/jogador/caca.md); pode editar \xC3\xA0 m\xC3\xA3o");
    line("");
    line("[Caca]");
    line("Alcance=" + std::to_string(c.alcance));
    line("AtaqueDistante=" + huntBoolText(c.ataqueDistante));
    line("AlcanceSkill=" + std::to_string(c.alcanceSkill));
    // Spelled as "0" because huntKeyText would write nothing for it.
    line("SkillBasica=" + (c.skillBasica == 0 ? std::string("0") : huntKeyText(c.skillBasica)));
    for (int i = 0; i < 2; ++i) {
        const HuntSkillRule& r = c.skillRules[i];
        // Counts from 1 in the file, matching the key[5] - '1' in applyKey.
        const std::string prefix = "Skill" + std::to_string(i + 1);
        line(prefix + "=" + huntKeyText(r.key));
        line(prefix + "Condicao=" + (r.condicao ? "atacando" : "alcance"));
        line(prefix + "Minimo=" + std::to_string(r.minimo));
        line(prefix + "Atraso=" + huntDecimalText(r.atraso));
    }
    std::string buffs;
    for (int32_t key : c.buffs) {
        // A 0 code would write an empty piece between two commas.
        if (key == 0) continue;
        if (!buffs.empty()) buffs += ',';
        buffs += huntKeyText(key);
    }
    line("Buffs=" + buffs);
    line("BuffIntervalo=" + huntDecimalText(c.buffIntervalo));
    line("VoltarInicio=" + huntBoolText(c.voltarInicio));
    line("VoltarSegundos=" + huntDecimalText(c.voltarSegundos));
    line("");
    line("[Pocao]");
    line("AutoPocao=" + huntBoolText(c.autoPocao));
    line("AutoPocaoHP=" + std::to_string(c.autoPocaoHp));
    line("AutoPocaoMP=" + std::to_string(c.autoPocaoMp));
    line("");
    line("[Coleta]");
    line("Coleta=" + huntBoolText(c.coleta));
    line("ColetaAlcance=" + std::to_string(c.coletaAlcance));
    line("ColetaTudo=" + huntBoolText(c.coletaTudo));
    line("ColetaZen=" + huntBoolText(c.coletaZen));
    line("ColetaJoias=" + huntBoolText(c.coletaJoias));
    line("ColetaExcelentes=" + huntBoolText(c.coletaExcelentes));
    line("ColetaAncient=" + huntBoolText(c.coletaAncient));
    line("ColetaNivel=" + std::to_string(c.coletaNivel));
    std::string names;
    for (size_t i = 0; i < c.coletaNomes.size(); ++i) {
        if (i) names += ';';
        names += c.coletaNomes[i];
    }
    line("ColetaNomes=" + names);
    line("");
    line("[Toque]");
    line(std::string("Joystick=") + joystickName(c.joystick));
    line("ToqueOpacidade=" + std::to_string(c.toqueOpacidade));
    // Any layout other than 0 is written as "arco".
    line(std::string("Skills=") + (c.skillsLayout != 0 ? "arco" : "colunas"));
    return t;
}

std::string huntValueError(const std::string& key, const std::string& value) {
    // A throwaway record takes the value, so checking changes no settings; the answer is just the
    // message, empty when the pair is valid.
    HuntConfig scratch;
    return applyKey(scratch, toLower(trimAscii(key)), std::string(trimAscii(value)));
}

// Works on a fresh record and copies it out at the end, so one bad line leaves config untouched.
// On success, keys absent from the text take their defaults, not their former values.
bool parseHuntConfig(const std::string& text, HuntConfig& config, std::string* error) {
    HuntConfig work;
    int number = 0;
    for (const std::string_view raw : splitLines(text, false)) {
        // Counted before the skips, so comments and section headers are included in the reported
        // line number.
        ++number;
        std::string_view line = trimAscii(raw);
        if (line.empty() || line[0] == '[' || line[0] == '#' || line[0] == ';') continue;
        if (line.size() >= 2) {
            // Only a '#' after a space starts a comment: "Alcance=3 # perto" is read as
            // "Alcance=3", while "a#b" stays whole.
            const size_t comment = line.find(" #");
            if (comment != std::string_view::npos) line = trimAscii(line.substr(0, comment));
        }
        const size_t eq = line.find('=');
        // A line without '=' stops the parse here, where the profile reader would pass over it.
        if (eq == std::string_view::npos) return huntTextError(number, "falta '='", error);
        const std::string key = toLower(trimAscii(line.substr(0, eq)));
        const std::string value = std::string(trimAscii(line.substr(eq + 1)));
        const std::string message = applyKey(work, key, value);
        if (!message.empty()) return huntTextError(number, message, error);
    }
    config = work;
    return true;
}

}  // namespace ovira::client
