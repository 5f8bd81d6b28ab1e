// A linked shader program together with the locations of its uniforms. Each
// location is asked of the driver once per name and kept, misses included.
// The cache lives and dies with the program object: a program built again
// (the renderer is rebuilt when textures reload) starts with an empty one,
// so a program name the driver hands out again never meets stale locations.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gfx/gl/gl_functions.h"

namespace ovira::gfx {

class ShaderProgram {
public:
    ShaderProgram() = default;
    // A newly linked program, or 0 for none; none of its locations is known yet.
    ShaderProgram(GLuint name) : name_(name) {}  // NOLINT: a built program is assigned as its name
    // GL takes the program by its name.
    operator GLuint() const { return name_; }  // NOLINT

    // The uniform's location (-1 when the program has none of that name).
    GLint uniform(const GlFunctions& gl, const char* name) const;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    GLuint name_ = 0;
    mutable std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

}  // namespace ovira::gfx
