// Streaming slots: vertex arrays with one buffer each, set up for 32-byte
// model vertices and refilled every frame, so posed meshes are drawn without
// new GL objects once the first frames have made enough of them.
#include "gfx/render/renderer.h"

namespace ovira::gfx {

Renderer::StreamSlot Renderer::streamSlot(size_t n) {
    while (streamSlots.size() <= n) {
        StreamSlot slot;
        gl.glGenVertexArrays(1, &slot.vertexArray);
        gl.glGenBuffers(1, &slot.buffer);
        gl.glBindVertexArray(slot.vertexArray);
        gl.glBindBuffer(GL_ARRAY_BUFFER, slot.buffer);
        setModelVertexAttributes(gl);
        streamSlots.push_back(slot);
    }
    return streamSlots[n];
}

Renderer::StreamSlot Renderer::streamVertices(std::span<const ModelVertex> vertices) {
    const StreamSlot slot = streamSlot(streamSlotCounter++);
    gl.glBindVertexArray(slot.vertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, slot.buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)),
                    vertices.data(), GL_DYNAMIC_DRAW);
    return slot;
}

Renderer::StreamSlot Renderer::drawStreamedTriangles(std::span<const ModelVertex> vertices) {
    if (vertices.empty()) return {};
    const StreamSlot slot = streamVertices(vertices);
    gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    return slot;
}

}  // namespace ovira::gfx
