/*
 * Gives action codes the Portuguese text shown for them and rebuilds the button bindings from the
 * settings, keeping the default wherever a stored value is no action code.
 */
#include "input/controller_buttons.h"

#include "config/settings.h"

namespace ovira::client {

namespace {

// Indexed by action code, so the order must follow the codes. One letter is written \x61 because a
// plain a would be read as part of the hex escape before it.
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

}  // namespace

const char* controllerActionLabel(int action) {
    // The remainder keeps the sign in C++: -1 stays -1, and adding 27 gives 26, the last label.
    const int r = action % kControllerActionCount;
    return kActionLabels[r < 0 ? r + kControllerActionCount : r];
}

ControllerBindings loadControllerBindings(const Settings& settings) {
    ControllerBindings bindings;
    defaultControllerBindings(bindings);
    for (int b = 0; b < kControllerButtonCount; ++b) {
        const int32_t value = settings.get(controllerBindingKey(b));
        // The range test precedes the narrowing, since 256 would otherwise turn into 0.
        if (value >= 0 && value < kControllerActionCount) bindings[b] = static_cast<uint8_t>(value);
    }
    return bindings;
}

}  // namespace ovira::client
