/*
 * Opens a hidden SDL window with an OpenGL or OpenGL ES context of the requested version and makes
 * it current. A failed step stores SDL's message and returns normally, so the destructor still
 * runs and releases just what was reached, the context before its window and the video subsystem
 * last.
 */
#include "support/gl_context.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "plataforma/library.h"

namespace ovira::test {

namespace {

// Counts successful creations over the whole process and does not go down when a context is
// destroyed.
int gContextsMade = 0;

}  // namespace

GlContext::GlContext(int major, int minor, int width, int height, bool es) {
    // The test environment sets the driver; a test run by hand gets the same.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    sdlStarted_ = true;
    // Clears what an earlier context asked for. The attributes have to be set before the window is
    // created, because SDL chooses the window's pixel format from them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("ovira-test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error_ = SDL_GetError();
        return;
    }
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error_ = SDL_GetError();
        return;
    }
    context_ = context;
    SDL_GL_MakeCurrent(window, context);
    plataforma::keepLoadedLibraries();
    ++gContextsMade;
}

GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string GlContext::version() const {
    if (!context_) return {};
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so nothing here links to GL directly. The call answers for the
    // current context, so this one must be current.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* v = getString ? getString(0x1F02) : nullptr;
    return v ? reinterpret_cast<const char*>(v) : std::string();
}

int GlContext::contextsMade() { return gContextsMade; }

void* GlContext::getProc(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace ovira::test
