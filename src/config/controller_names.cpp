#include "config/controller_names.h"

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

// A: contexto, B: skill3, X: skill1, Y: skill2, LB: pegar, RB: skill4,
// LT: modificador, RT: skill5, Select: inventario, Start: menu, L3: autocaca,
// R3: travaralvo, D-pad: the three potions and the target switch.
constexpr ControllerBindings kDefaultBindings = {1, 4, 2, 3, 17, 5, 25, 6, 19, 18, 22, 16, 12, 14, 15, 13};

}  // namespace

const char* controllerButtonName(int button) { return kButtonNames[button & 15]; }

std::string controllerBindingKey(int button) { return std::string("Controle") + controllerButtonName(button); }

const char* controllerActionKey(int action) {
    const int r = action % kControllerActionCount;
    return kActionNames[r < 0 ? r + kControllerActionCount : r];
}

void defaultControllerBindings(ControllerBindings& bindings) { bindings = kDefaultBindings; }

}  // namespace ovira::client
