#include "gfx/scene/model_draw.h"

namespace ovira::gfx {

M4 modelMatrix(const ModelDraw& draw) {
    // The stored angles are (z, x, y); the rotation takes them as (x, y, z).
    const M4 rotation = anglesToMatrix({draw.rotX, draw.rotY, draw.rotZ});
    const M4 local = multiply(multiply(translation(draw.position), rotation), scaleMatrix(draw.scale));
    return draw.hasParent ? multiply(draw.parentMatrix, local) : local;
}

}  // namespace ovira::gfx
