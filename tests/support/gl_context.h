// A real OpenGL context for tests, made headless through SDL's offscreen
// video driver (Mesa's software rasteriser needs no GPU), so renderer tests
// can draw and read pixels back.
#pragma once

#include <string>

namespace ovira::test {

class GlContext {
public:
    // Asks for a core context of the given version (an OpenGL ES one with
    // `es`); `ok()` says whether one was made, `error()` why not.
    GlContext(int major, int minor, int width = 64, int height = 64, bool es = false);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    // The version string the driver reports.
    std::string version() const;

    // Contexts made so far in this process. The driver reads its settings
    // (a version override, say) only for the first one.
    static int contextsMade();

    // SDL's lookup, in the shape the renderer takes.
    static void* getProc(const char* name);

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    std::string error_;
};

}  // namespace ovira::test
