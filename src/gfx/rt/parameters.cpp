/*
 * Holds the player's settings to their limits and derives one frame's ray, filter and trace sizes
 * from them; nothing is stored between calls.
 */
#include "gfx/rt/parameters.h"

#include <algorithm>
#include <cmath>

namespace ovira::rt {

gfx::RtSettings ajustesValidos(gfx::RtSettings settings) {
    // A NaN is tested first because std::clamp would hand it back unchanged.
    settings.strength = std::isnan(settings.strength) ? 0.7f : std::clamp(settings.strength, 0.0f, 1.0f);
    settings.aoRadius = std::clamp(settings.aoRadius, 50, 800);
    if (!settings.shadows && !settings.occlusion) settings.on = false;
    return settings;
}

bool rtPedido(const gfx::RtSettings& settings) { return settings.on && (settings.shadows || settings.occlusion); }

gfx::V3 direcaoDoSol(int map) { return gfx::normalize({map == 30 ? 2500.0f : 2000.0f, 0.0f, 4000.0f}); }

bool solSuave(int quality) { return quality == 2; }

int amostrasAo(int quality) { return quality == 0 ? 1 : quality == 1 ? 2 : 4; }

int passosAtrous(int quality) { return quality == 2 ? 3 : 2; }

std::pair<int, int> tamanhoTraco(bool fullResolution, int width, int height) {
    if (fullResolution) return {width, height};
    // An odd side keeps its last pixel: 1281 x 721 gives 641 x 361.
    return {(width + 1) / 2, (height + 1) / 2};
}

// At distance 1000 the offset is 3 units.
float vies(float distance) { return 1.0f + 0.002f * distance; }

}  // namespace ovira::rt
