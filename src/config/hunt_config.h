// The auto-hunt settings and the touch options kept beside them: the plain
// record and its "caca.ini" text form, which the program writes only into the
// preferences but reads from a hand-kept file too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovira::client {

struct HuntSkillRule {
    int32_t key = 0;        // character code of a digit key; 0 = rule off
    bool condicao = false;  // false: monsters within range; true: within 2 cells
    int32_t minimo = 0;     // below 1 acts as 1
    double atraso = 0.0;    // seconds between two uses
};

struct HuntConfig {
    bool autoPocao = false;
    int32_t autoPocaoHp = 50;
    int32_t autoPocaoMp = 30;
    double potionCooldown = 1.2;
    bool enabled = false;
    int32_t alcance = 6;
    bool ataqueDistante = false;
    int32_t alcanceSkill = 5;
    int32_t skillBasica = 0;
    HuntSkillRule skillRules[2];
    std::vector<int32_t> buffs;
    double buffIntervalo = 60.0;
    double actionCooldown = 0.5;
    bool voltarInicio = true;
    double voltarSegundos = 10.0;
    bool coleta = false;
    int32_t coletaAlcance = 4;
    bool coletaTudo = false;
    bool coletaZen = true;
    bool coletaJoias = true;
    bool coletaExcelentes = true;
    bool coletaAncient = true;
    int32_t coletaNivel = 0;
    std::vector<std::string> coletaNomes;
    double manualPause = 3.0;
    int32_t joystick = 0;
    int32_t toqueOpacidade = 100;
    int32_t skillsLayout = 1;
};

std::string formatHuntConfig(const HuntConfig& config);

// True with the record replaced by the defaults overlaid with the text; false
// at the first bad line, with the record untouched and the message set.
bool parseHuntConfig(const std::string& text, HuntConfig& config, std::string* error = nullptr);

// Why the text's reader would refuse this one key=value pair (the message
// without a line number), empty when it takes it.
std::string huntValueError(const std::string& key, const std::string& value);

std::string huntBoolText(bool on);
std::string huntKeyText(int32_t key);
std::string huntDecimalText(double value);
bool parseHuntOnOff(const std::string& value, bool& out);
bool parseHuntKey(const std::string& value, int32_t& out);
bool parseHuntDecimal(const std::string& value, double minimum, double maximum, double& out);
bool huntTextError(int line, const std::string& message, std::string* error);

}  // namespace ovira::client
