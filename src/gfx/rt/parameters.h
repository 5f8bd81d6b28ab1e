// The small rules that turn the player's ray-tracing choices into what one
// traced frame uses: the settings held to their limits, the sun, the number
// of occlusion rays and filter passes, the trace size and how far a ray
// starts off its surface. Pure.
#pragma once

#include <cstdint>
#include <utility>

#include "gfx/math/math3d.h"
#include "gfx/rt_settings.h"

namespace ovira::rt {

// Reach of a shadow ray in world units.
inline constexpr float kAlcanceSombra = 4000.0f;
// Tangent of half a degree: the angular radius of the sun disc at high quality.
inline constexpr float kSoftSunRadius = 0.0087268677f;

// Strength held to 0..1 (a NaN becomes 0.7), the occlusion radius to
// 50..800; `on` cleared when neither shadows nor occlusion is asked for.
// Quality and resolution are left as they are.
gfx::RtSettings ajustesValidos(gfx::RtSettings settings);
// On, with shadows or occlusion.
bool rtPedido(const gfx::RtSettings& settings);
// Unit vector toward the sun: (2500 on map 30, else 2000; 0; 4000),
// the same offset the planar shadows lean by.
gfx::V3 direcaoDoSol(int map);
// Only the high quality traces the sun as a disc (soft shadows).
bool solSuave(int quality);
// Occlusion rays per traced pixel: 1, 2, then 4.
int amostrasAo(int quality);
// Filter passes: 3 at high quality, else 2.
int passosAtrous(int quality);
// Full size, or half of it rounded up.
std::pair<int, int> tamanhoTraco(bool fullResolution, int width, int height);
// A ray starts this far along the surface normal: further away from the
// eye the depth-rebuilt position is less precise.
float vies(float distance);

}  // namespace ovira::rt
