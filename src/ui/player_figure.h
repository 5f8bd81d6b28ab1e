// The standing player figures of the screens before the world: one figure
// built from an appearance, as the login and character-select scenes draw
// it.
#pragma once

#include "data/appearance.h"
#include "gfx/scene/model_draw.h"

namespace ovira::client {

class ContentCatalog;

// A figure standing idle (action 1, six frames a second, looping) at the
// origin, facing angle 0, at its class's scale; t is the game clock in
// seconds and sets the animation phase and the glow of what it carries.
gfx::ModelDraw playerFigure(const ContentCatalog& catalog, const Appearance& appearance, double t);

}  // namespace ovira::client
