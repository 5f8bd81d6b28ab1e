/*
 * Looks a uniform up by text view first, so a std::string key is built only when a name is new.
 */
#include "gfx/gl/shader_program.h"

namespace ovira::gfx {

GLint ShaderProgram::uniform(const GlFunctions& gl, const char* name) const {
    const std::string_view key(name);
    if (const auto it = locations_.find(key); it != locations_.end()) return it->second;
    const GLint location = gl.glGetUniformLocation(name_, name);
    locations_.emplace(key, location);
    return location;
}

}  // namespace ovira::gfx
