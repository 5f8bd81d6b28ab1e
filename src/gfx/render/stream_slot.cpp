// Streaming: vertex arrays with one buffer each, set up for 32-byte model
// vertices and refilled every frame, so posed meshes are drawn without new
// GL objects once the first frames have made enough of them; and vertex
// streams, one buffer a pass that draws fill one after another.
#include <algorithm>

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

void Renderer::makeVertexStream(VertexStream& stream, GLsizei stride, std::initializer_list<FloatAttribute> attributes) {
    makeFloatVertexArray(gl, stream.vertexArray, stream.buffer, nullptr, 0, GL_STREAM_DRAW, stride, attributes);
    stream.capacity = 0;
    stream.used = 0;
}

GLint Renderer::streamVertices(VertexStream& stream, const void* vertices, size_t bytes, size_t stride) {
    gl.glBindVertexArray(stream.vertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
    size_t offset = (stream.used + stride - 1) / stride * stride;
    if (offset + bytes > stream.capacity) {
        size_t capacity = std::max(stream.capacity, kVertexStreamStartBytes);
        if (stream.renewedInFrame == frameNumber && capacity < kVertexStreamMostBytes) capacity *= 2;
        while (capacity < bytes) capacity *= 2;
        // Storage given without data: the driver orphans the old one, which
        // draws already made may still be reading.
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        stream.capacity = capacity;
        stream.renewedInFrame = frameNumber;
        offset = 0;
    }
    gl.glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), vertices);
    stream.used = offset + bytes;
    return static_cast<GLint>(offset / stride);
}

void Renderer::drawShadowTriangles(std::span<const ModelVertex> vertices) {
    if (vertices.empty()) return;
    if (!shadowStream.vertexArray) {
        makeVertexStream(shadowStream, sizeof(ModelVertex),
                         {kModelVertexAttributes[0], kModelVertexAttributes[1], kModelVertexAttributes[2]});
    }
    const GLint first = streamVertices(shadowStream, vertices.data(), vertices.size_bytes(), sizeof(ModelVertex));
    gl.glDrawArrays(GL_TRIANGLES, first, static_cast<GLsizei>(vertices.size()));
}

}  // namespace ovira::gfx
