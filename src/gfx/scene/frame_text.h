// A frame as plain text: the interface's draw list and the scene record,
// one line per quad or drawn thing, with the values that say what is shown
// (keys, places rounded to whole units, colours, actions) and without the
// clock's (animation frames, the game time). Two runs that show the same
// state write the same lines; a run's "--despejo" writes them beside each
// shot.
#pragma once

#include <string>
#include <string_view>

#include "gfx/draw_list.h"
#include "gfx/scene/scene_frame.h"

namespace ovira::gfx {

// "quad KEY X0 Y0 X1 Y1 U0 V0 U1 V1 COLOUR [add]" per quad, in drawing
// order; pixels rounded to whole ones, texture coordinates to thousandths.
// The quads of atlasKey, an atlas that places each glyph where the run
// first drew it, leave their texture coordinates out.
std::string drawListText(const DrawList& list, std::string_view atlasKey);
// The header values, then one line per model, ground item, flare, decal,
// effect model, sprite, quad batch, trail, light and shining item, each
// list in the frame's order; world places rounded to whole units.
std::string sceneFrameText(const SceneFrame& frame);

}  // namespace ovira::gfx
