/*
 * Converts a draw's placement into one matrix and a catalogue attachment into the record the model
 * pass takes.
 */
#include "gfx/scene/model_draw.h"

#include "data/catalog_records.h"

namespace ovira::gfx {

M4 modelMatrix(const ModelDraw& draw) {
    // The stored angles are (z, x, y); the rotation takes them as (x, y, z).
    const M4 rotation = anglesToMatrix({draw.rotX, draw.rotY, draw.rotZ});
    const M4 local = multiply(multiply(translation(draw.position), rotation), scaleMatrix(draw.scale));
    // The parent is the outer factor, so position, angles and scale are then relative to it.
    return draw.hasParent ? multiply(draw.parentMatrix, local) : local;
}

ModelAttachment attachmentDraw(const client::ModelAttachment& part, int32_t glowModel) {
    // Fields not set below keep their defaults: rest pose, no bright mesh and no bone sprites
    // until the caller adds them.
    ModelAttachment m;
    m.modelPath = part.path;
    m.glowModel = glowModel;
    m.level = part.spec.level;
    m.excellent = part.spec.excellent;
    m.ancient = part.spec.ancient;
    m.bone = part.bone;
    m.scale = part.scale;
    m.offset = {part.offset[0], part.offset[1], part.offset[2]};
    m.angles = {part.angles[0], part.angles[1], part.angles[2]};
    m.wingGeneration = part.wingGeneration;
    m.wingLevel = part.wingsLevel;
    return m;
}

}  // namespace ovira::gfx
