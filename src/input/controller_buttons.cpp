#include "input/controller_buttons.h"

#include "config/settings.h"

namespace ovira::client {

namespace {

constexpr const char* kButtonNames[kControllerButtonCount] = {
    "A", "B", "X", "Y", "LB", "RB", "LT", "RT", "Select", "Start", "L3", "R3", "Cima", "Baixo", "Esquerda", "Direita",
};

constexpr const char* kActionNames[kControllerActionCount] = {
    "nenhuma",    "contexto",   "skill1",    "skill2",     "skill3",     "skill4",     "skill5",
    "skill6",     "skill7",     "skill8",    "skill9",     "skill10",    "pocaoq",     "pocaow",
    "pocaoe",     "trocaralvo", "travaralvo", "pegar",     "menu",       "inventario", "personagem",
    "mapa",       "autocaca",   "teleporte", "chat",       "modificador", "nomeschao",
};

constexpr const char* kActionLabels[kControllerActionCount] = {
    "Nada",
    "Atacar / interagir",
    "Skill 1",
    "Skill 2",
    "Skill 3",
    "Skill 4",
    "Skill 5",
    "Skill 6",
    "Skill 7",
    "Skill 8",
    "Skill 9",
    "Skill 0",
    "Po\xC3\xA7\xC3\xA3o Q",
    "Po\xC3\xA7\xC3\xA3o W",
    "Po\xC3\xA7\xC3\xA3o E",
    "Trocar de alvo",
    "Travar o alvo",
    "Pegar item",
    "Menu",
    "Invent\xC3\xA1rio",
    "Personagem",
    "Mapa",
    "Ca\xC3\xA7\x61 autom\xC3\xA1tica",
    "Teleporte",
    "Chat",
    "Segunda fileira",
    "Nomes no ch\xC3\xA3o",
};

// A: contexto, B: skill3, X: skill1, Y: skill2, LB: pegar, RB: skill4,
// LT: modificador, RT: skill5, Select: inventario, Start: menu, L3: autocaca,
// R3: travaralvo, D-pad: the three potions and the target switch.
constexpr ControllerBindings kDefaultBindings = {1, 4, 2, 3, 17, 5, 25, 6, 19, 18, 22, 16, 12, 14, 15, 13};

int wrap(int value, int count) {
    const int r = value % count;
    return r < 0 ? r + count : r;
}

}  // namespace

const char* controllerButtonName(int button) { return kButtonNames[button & 15]; }

std::string controllerBindingKey(int button) { return std::string("Controle") + controllerButtonName(button); }

const char* controllerActionName(int action) { return kActionNames[wrap(action, kControllerActionCount)]; }

const char* controllerActionLabel(int action) { return kActionLabels[wrap(action, kControllerActionCount)]; }

void defaultControllerBindings(ControllerBindings& bindings) { bindings = kDefaultBindings; }

ControllerBindings loadControllerBindings(const Settings& settings) {
    ControllerBindings bindings;
    defaultControllerBindings(bindings);
    for (int b = 0; b < kControllerButtonCount; ++b) {
        const int32_t value = settings.get(controllerBindingKey(b));
        if (value >= 0 && value < kControllerActionCount) bindings[b] = static_cast<uint8_t>(value);
    }
    return bindings;
}

}  // namespace ovira::client
