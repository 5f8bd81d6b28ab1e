/*
 * Fills the table of OpenGL entry points, then swaps some slots for functions that do extra work
 * around the driver's own. The creation hooks call the saved driver function and write the new
 * names into the current tracker, from which objects are deleted singly while running or all
 * together at teardown. On ES, uniform lookups go through a cache in the same manner. The saved
 * driver pointers, the current tracker and the cache are shared by the whole process, so the table
 * must be loaded before either install function runs.
 */
#include "gfx/gl/gl_functions.h"

#include <algorithm>

#include "gfx/gl/gl_caps.h"

namespace ovira::gfx {

namespace {

// Process-wide: one renderer records at a time.
GlObjectTracker* gTracker = nullptr;

// The driver entry points behind the hooks. They are globals because a hook must have the plain
// OpenGL signature, which leaves no room to pass a table.
PFNGLCREATEPROGRAMPROC gDriverCreateProgram = nullptr;
PFNGLGENBUFFERSPROC gDriverGenBuffers = nullptr;
PFNGLGENFRAMEBUFFERSPROC gDriverGenFramebuffers = nullptr;
PFNGLGENRENDERBUFFERSPROC gDriverGenRenderbuffers = nullptr;
PFNGLGENTEXTURESPROC gDriverGenTextures = nullptr;
PFNGLGENVERTEXARRAYSPROC gDriverGenVertexArrays = nullptr;
PFNGLGENQUERIESPROC gDriverGenQueries = nullptr;
PFNGLGETUNIFORMLOCATIONPROC gDriverGetUniformLocation = nullptr;

// Runs after the driver has filled the array. Without a tracker nothing is recorded, though the
// objects still exist.
void record(std::vector<uint32_t> GlObjectTracker::*list, GLsizei count, const GLuint* names) {
    if (!gTracker || !names) return;
    for (GLsizei i = 0; i < count; ++i) {
        if (names[i] != 0) (gTracker->*list).push_back(names[i]);
    }
}

// Needs a hook of its own because glCreateProgram returns a single name instead of filling an
// array.
GLuint APIENTRY recordCreatedProgram() {
    GLuint name = gDriverCreateProgram ? gDriverCreateProgram() : 0;
    if (gTracker && name != 0) gTracker->programs.push_back(name);
    return name;
}

// One hook per generating slot, each with its own driver entry point and list.
template <auto* Driver, std::vector<uint32_t> GlObjectTracker::*List>
void APIENTRY recordGeneratedNames(GLsizei count, GLuint* names) {
    if (*Driver) (*Driver)(count, names);
    record(List, count, names);
}

// Each pair of driver pointer and list makes a distinct function, whose address hookSlot can
// compare with what a slot holds.
constexpr auto hookBuffers = &recordGeneratedNames<&gDriverGenBuffers, &GlObjectTracker::buffers>;
constexpr auto hookFramebuffers =
    &recordGeneratedNames<&gDriverGenFramebuffers, &GlObjectTracker::framebuffers>;
constexpr auto hookRenderbuffers =
    &recordGeneratedNames<&gDriverGenRenderbuffers, &GlObjectTracker::renderbuffers>;
constexpr auto hookTextures = &recordGeneratedNames<&gDriverGenTextures, &GlObjectTracker::textures>;
constexpr auto hookVertexArrays =
    &recordGeneratedNames<&gDriverGenVertexArrays, &GlObjectTracker::vertexArrays>;
constexpr auto hookQueries = &recordGeneratedNames<&gDriverGenQueries, &GlObjectTracker::queries>;

// A slot that holds a driver function (not our hook) hands it over; the hook
// goes in only when some driver function is known, so a null slot stays null.
template <typename F>
void hookSlot(F& slot, F& saved, F hook) {
    // On a second install the slot already holds the hook. Saving it as the driver function would
    // make the hook call itself without end.
    if (slot && slot != hook) saved = slot;
    if (saved) slot = hook;
}

template <typename F>
void deleteAll(F fn, std::vector<uint32_t>& names) {
    if (fn && !names.empty()) fn(static_cast<GLsizei>(names.size()), names.data());
}

}  // namespace

bool loadGlFunctions(GlFunctions& gl, GetProcFunction getProc) {
    bool ok = true;
// The slot name doubles as the lookup string through #name. A missing required function only
// clears ok, so the remaining slots are still filled; with a null getProc every slot becomes null
// and the result is false.
#define OVIRA_GL_LOAD(name, type, required)                                      \
    gl.name = getProc ? reinterpret_cast<type>(getProc(#name)) : nullptr;         \
    if (required && !gl.name) ok = false;
    OVIRA_GL_FUNCTIONS(OVIRA_GL_LOAD)
#undef OVIRA_GL_LOAD
    return ok;
}

void installGlObjectTracker(GlFunctions& gl, GlObjectTracker* tracker) {
    // Set before the null check, so that passing null stops the recording while the table stays as
    // it is.
    gTracker = tracker;
    if (!tracker) return;
    hookSlot<PFNGLCREATEPROGRAMPROC>(gl.glCreateProgram, gDriverCreateProgram, &recordCreatedProgram);
    hookSlot<PFNGLGENBUFFERSPROC>(gl.glGenBuffers, gDriverGenBuffers, hookBuffers);
    hookSlot<PFNGLGENFRAMEBUFFERSPROC>(gl.glGenFramebuffers, gDriverGenFramebuffers, hookFramebuffers);
    hookSlot<PFNGLGENRENDERBUFFERSPROC>(gl.glGenRenderbuffers, gDriverGenRenderbuffers,
                                        hookRenderbuffers);
    hookSlot<PFNGLGENTEXTURESPROC>(gl.glGenTextures, gDriverGenTextures, hookTextures);
    hookSlot<PFNGLGENVERTEXARRAYSPROC>(gl.glGenVertexArrays, gDriverGenVertexArrays, hookVertexArrays);
    hookSlot<PFNGLGENQUERIESPROC>(gl.glGenQueries, gDriverGenQueries, hookQueries);
}

GlObjectTracker* currentGlObjectTracker() { return gTracker; }

void deleteTrackedGlObjects(GlFunctions& gl, GetProcFunction getProc, GlObjectTracker& tracker) {
    deleteAll(gl.glDeleteFramebuffers, tracker.framebuffers);
    deleteAll(gl.glDeleteRenderbuffers, tracker.renderbuffers);
    deleteAll(gl.glDeleteTextures, tracker.textures);
    deleteAll(gl.glDeleteVertexArrays, tracker.vertexArrays);
    deleteAll(gl.glDeleteBuffers, tracker.buffers);
    // glDeleteProgram takes one name per call, unlike the array deleters, hence the loop.
    if (getProc && !tracker.programs.empty()) {
        auto deleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(getProc("glDeleteProgram"));
        if (deleteProgram) {
            for (uint32_t p : tracker.programs) deleteProgram(p);
        }
    }
    if (getProc) deleteAll(reinterpret_cast<PFNGLDELETEQUERIESPROC>(getProc("glDeleteQueries")), tracker.queries);
    // The lists are emptied whether or not a deleter was found, so a second call has nothing left
    // to delete.
    tracker.framebuffers.clear();
    tracker.renderbuffers.clear();
    tracker.textures.clear();
    tracker.vertexArrays.clear();
    tracker.buffers.clear();
    tracker.programs.clear();
    tracker.queries.clear();
    // Detaches the tracker only if it is the one in use, so another tracker installed meanwhile
    // keeps recording. Hooks called afterwards do not write into a tracker its owner may have
    // destroyed.
    if (gTracker == &tracker) gTracker = nullptr;
}

void releaseGlObjects(GlFunctions& gl, GlObjectTracker& tracker, GlObjectKind kind,
                      std::initializer_list<GLuint> names) {
    std::vector<uint32_t>* list = nullptr;
    PFNGLDELETETEXTURESPROC remove = nullptr;  // the four deleters share one signature
    switch (kind) {
        case GlObjectKind::Texture: list = &tracker.textures; remove = gl.glDeleteTextures; break;
        case GlObjectKind::Buffer: list = &tracker.buffers; remove = gl.glDeleteBuffers; break;
        case GlObjectKind::VertexArray: list = &tracker.vertexArrays; remove = gl.glDeleteVertexArrays; break;
        case GlObjectKind::Framebuffer: list = &tracker.framebuffers; remove = gl.glDeleteFramebuffers; break;
    }
    for (GLuint name : names) {
        if (name == 0) continue;
        // std::remove moves the kept names forward and erase cuts off the tail, so duplicates go
        // too. The name leaves the list even when the deleter is null.
        list->erase(std::remove(list->begin(), list->end(), name), list->end());
        if (remove) remove(1, &name);
    }
}

void releaseGlPrograms(PFNGLDELETEPROGRAMPROC deleteProgram, GlObjectTracker& tracker,
                       std::initializer_list<GLuint> names) {
    for (GLuint name : names) {
        if (name == 0) continue;
        std::erase(tracker.programs, name);
        if (deleteProgram) deleteProgram(name);
    }
}

void releaseGlQueries(PFNGLDELETEQUERIESPROC deleteQueries, GlObjectTracker& tracker, std::span<const GLuint> names) {
    for (GLuint name : names) {
        if (name == 0) continue;
        std::erase(tracker.queries, name);
        if (deleteQueries) deleteQueries(1, &name);
    }
}

UniformLocationCache& uniformLocationCache() {
    static UniformLocationCache cache;
    return cache;
}

GLint APIENTRY cachedGetUniformLocation(GLuint program, const GLchar* name) {
    UniformLocationCache& cache = uniformLocationCache();
    // The key owns a copy of the name, so the cache does not depend on the caller's string. A null
    // name becomes an empty string, and the driver is given that copy rather than null.
    std::pair<uint32_t, std::string> key{program, name ? name : ""};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    const GLint location = gDriverGetUniformLocation ? gDriverGetUniformLocation(program, key.second.c_str()) : -1;
    // The key is moved only here, after the driver call has read its string.
    cache.emplace(std::move(key), location);
    return location;
}

void installGlesFunctions(GlFunctions& gl, GetProcFunction getProc, const GlCaps& caps) {
    if (!caps.isEs) return;
    uniformLocationCache().clear();
    // Saves the driver function only while the slot does not yet hold the cached version;
    // otherwise a repeated call would store the cache function as its own driver and recurse on
    // the first miss.
    if (gl.glGetUniformLocation != &cachedGetUniformLocation) {
        gDriverGetUniformLocation = gl.glGetUniformLocation;
        gl.glGetUniformLocation = &cachedGetUniformLocation;
    }
    // Replaces whatever the loader put in both slots with the EXT entry points. Without the
    // extension or a lookup function they become null, even if the loader had found the core
    // names.
    if (caps.timerQuery && getProc) {
        gl.glGetQueryObjectiv = reinterpret_cast<PFNGLGETQUERYOBJECTIVPROC>(getProc("glGetQueryObjectivEXT"));
        gl.glGetQueryObjectui64v =
            reinterpret_cast<PFNGLGETQUERYOBJECTUI64VPROC>(getProc("glGetQueryObjectui64vEXT"));
    } else {
        gl.glGetQueryObjectiv = nullptr;
        gl.glGetQueryObjectui64v = nullptr;
    }
}

std::string adaptShaderSource(const char* source, bool isEs) {
    if (!source) return {};
    std::string text(source);
    if (!isEs) return text;
    static constexpr std::string_view kDesktop = "#version 330 core";
    static constexpr std::string_view kEsHeader =
        "#version 300 es\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "precision highp sampler2D;\n"
        "precision highp sampler2DArray;\n";
    // Counts the characters of the desktop version line to drop, including its line ending: 17 for
    // the text itself, 18 with "\n", 19 with "\r\n". The ES header ends in a newline of its own,
    // so the body starts on a fresh line. Source that does not begin with the desktop line is kept
    // whole after the header.
    size_t skip = 0;
    if (std::string_view(text).substr(0, kDesktop.size()) == kDesktop) {
        skip = kDesktop.size();
        if (skip < text.size() && text[skip] == '\r') ++skip;
        if (skip < text.size() && text[skip] == '\n') ++skip;
    }
    return std::string(kEsHeader) + text.substr(skip);
}

}  // namespace ovira::gfx
