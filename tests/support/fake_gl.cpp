/*
 * Answers OpenGL entry points by name with functions that log their arguments and return what the
 * test has set up. getProc searches a table built once from the renderer's function lists: generic
 * recorders go in first, then hand-written fakes replace those that must fill outputs, keep bytes
 * or give a chosen answer. GL functions carry no context argument, so they find the test's
 * settings and log through gCurrent, which the newest FakeGl sets. The query methods read the log
 * afterwards, and drawnVertexBytes replays it to rebuild buffer contents.
 */
#include "support/fake_gl.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "gfx/gl/gl_functions.h"
#include "gfx/raytrace/ray_tracer.h"

namespace ovira::test {

namespace {

// Not owned. While it is null the fakes record nothing and answer with defaults, so function
// pointers handed out earlier can still be called after the fake is gone.
FakeGl* gCurrent = nullptr;

// One index per entry point. It selects the name in kNames and, as a template argument, gives each
// entry point a function of its own. Both lists must keep the same order.
enum FakeId {
#define OVIRA_FAKE_ID(name, type, required) id_##name,
    // The list macro applies its argument to each entry, so a function added to the renderer's
    // list gets its id, name and recorder without an edit here.
    OVIRA_GL_FUNCTIONS(OVIRA_FAKE_ID)
#undef OVIRA_FAKE_ID
    id_glGetFloatv,
    id_glDeleteProgram,
    id_glGetQueryObjectivEXT,
    id_glGetQueryObjectui64vEXT,
#define OVIRA_FAKE_ID43(name, type) id_##name,
    OVIRA_GL43_FUNCTIONS(OVIRA_FAKE_ID43)
#undef OVIRA_FAKE_ID43
    id_glDeleteShader,
    id_glDeleteQueries,
    id_count
};

const char* const kNames[] = {
#define OVIRA_FAKE_NAME(name, type, required) #name,
    OVIRA_GL_FUNCTIONS(OVIRA_FAKE_NAME)
#undef OVIRA_FAKE_NAME
    "glGetFloatv",
    "glDeleteProgram",
    "glGetQueryObjectivEXT",
    "glGetQueryObjectui64vEXT",
#define OVIRA_FAKE_NAME43(name, type) #name,
    OVIRA_GL43_FUNCTIONS(OVIRA_FAKE_NAME43)
#undef OVIRA_FAKE_NAME43
    "glDeleteShader",
    "glDeleteQueries",
};
// Catches an entry added to only one of the two lists. It compares counts, not order: swapped
// names would compile and log calls under the wrong name.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == id_count);

template <typename T>
double toArg(T v) {
    // The branch must be constexpr, because the cast below does not compile for pointers. A
    // pointer is reduced to set or null, as what it points to may be gone when the log is read.
    if constexpr (std::is_pointer_v<T>) {
        return v ? 1.0 : 0.0;
    } else {
        // Whole numbers stay exact up to 2 to the power 53, which covers any 32-bit name or enum.
        return static_cast<double>(v);
    }
}

// Calls are kept unless the current fake is quiet.
bool recording() { return gCurrent && !gCurrent->quiet; }

// The specialisation below splits a function pointer type into result and arguments, so that call
// gets the very signature the renderer calls through. Id keeps two entry points with equal
// signatures apart.
template <int Id, typename F>
struct Recorder;

template <int Id, typename R, typename... A>
struct Recorder<Id, R (*)(A...)> {
    static R APIENTRY call(A... a) {
        if (recording()) gCurrent->record(GlCall{kNames[Id], {toArg(a)...}, {}, {}, {}});
        // Entry points without a fake of their own answer zero, false or null.
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

void record(const char* name, std::initializer_list<double> args) {
    if (recording()) gCurrent->record(GlCall{name, std::vector<double>(args), {}, {}, {}});
}

// Names are handed out before the recording check, so a quiet fake still gives usable ones. On a
// fresh fake, glGenBuffers with n = 2 writes 1 and 2 and logs args {2} and names {1, 2}.
template <int Id>
void APIENTRY genNames(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n && names; ++i) names[i] = gCurrent ? gCurrent->nextName() : 0;
    if (!recording()) return;
    GlCall call{kNames[Id], {static_cast<double>(n)}, {}, {}, {}};
    // A negative n counts as zero here, since the end of the range must not lie before its start.
    if (names) call.names.assign(names, names + std::max<GLsizei>(n, 0));
    gCurrent->record(std::move(call));
}

// Copies the names into the log, where a plain recorder would only note that the pointer was set.
template <int Id>
void APIENTRY deleteNames(GLsizei n, const GLuint* names) {
    if (!recording()) return;
    GlCall call{kNames[Id], {static_cast<double>(n)}, {}, {}, {}};
    for (GLsizei i = 0; i < n && names; ++i) call.names.push_back(names[i]);
    gCurrent->record(std::move(call));
}

GLuint APIENTRY fakeCreateProgram() {
    GLuint name = gCurrent ? gCurrent->nextName() : 0;
    // The real call takes no arguments; the new name is logged as one so that tests can match
    // later calls to this program.
    record("glCreateProgram", {static_cast<double>(name)});
    return name;
}

GLuint APIENTRY fakeCreateShader(GLenum stage) {
    GLuint name = gCurrent ? gCurrent->nextName() : 0;
    record("glCreateShader", {static_cast<double>(stage), static_cast<double>(name)});
    return name;
}


// Joins the pieces and stores them even when quiet, because shaderCompiles judges the text later.
// The lengths argument is ignored, so each piece must end in a null character.
void APIENTRY fakeShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint*) {
    std::string source;
    for (GLsizei i = 0; i < count; ++i) source += strings[i];
    if (gCurrent) gCurrent->shaderSources[shader] = source;
    record("glShaderSource", {static_cast<double>(shader), static_cast<double>(count)});
}

bool shaderCompiles(GLuint shader) {
    if (!gCurrent || !gCurrent->compiles) return true;
    GLenum stage = GL_VERTEX_SHADER;
    // A shader that never got a source is entered here with an empty one, and so counts as a
    // fragment shader.
    auto& src = gCurrent->shaderSources[shader];
    // The stage is not kept per shader; sources say which by their outputs.
    if (src.find("gl_Position") == std::string::npos) stage = GL_FRAGMENT_SHADER;
    // Tested last to override the fragment guess, which a compute source without gl_Position has
    // just received.
    if (src.find("local_size_x") != std::string::npos) stage = GL_COMPUTE_SHADER;
    return gCurrent->compiles(stage, src);
}

void APIENTRY fakeGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
    record("glGetShaderiv", {static_cast<double>(shader), static_cast<double>(pname)});
    // The compiles callback runs at each status query, not when the shader is compiled. Other
    // queries, GL_INFO_LOG_LENGTH among them, answer 0.
    if (params) *params = pname == GL_COMPILE_STATUS ? (shaderCompiles(shader) ? GL_TRUE : GL_FALSE) : 0;
}

void APIENTRY fakeGetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log) {
    record("glGetShaderInfoLog", {static_cast<double>(shader), static_cast<double>(size)});
    std::string text = "fake compile error in " + std::to_string(shader);
    if (log && size > 0) {
        // One byte is kept for the terminator: with size 8 the log holds "fake co" and length is
        // 7.
        size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(log, text.data(), n);
        log[n] = 0;
        if (length) *length = static_cast<GLsizei>(n);
    }
}

void APIENTRY fakeGetProgramiv(GLuint program, GLenum pname, GLint* params) {
    record("glGetProgramiv", {static_cast<double>(program), static_cast<double>(pname)});
    // Linking depends on the links flag alone; a shader that failed to compile does not make it
    // fail.
    if (params) *params = pname == GL_LINK_STATUS ? ((gCurrent && !gCurrent->links) ? GL_FALSE : GL_TRUE) : 0;
}

void APIENTRY fakeGetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log) {
    record("glGetProgramInfoLog", {static_cast<double>(program), static_cast<double>(size)});
    const char text[] = "fake link error";
    if (log && size > 0) {
        // sizeof counts the terminator, 16 bytes here, so at most the 15 characters of the text
        // are copied.
        size_t n = std::min(sizeof text - 1, static_cast<size_t>(size - 1));
        std::memcpy(log, text, n);
        log[n] = 0;
        if (length) *length = static_cast<GLsizei>(n);
    }
}

const GLubyte* APIENTRY fakeGetString(GLenum name) {
    record("glGetString", {static_cast<double>(name)});
    if (!gCurrent) return nullptr;
    const std::string* s = nullptr;
    if (name == GL_VERSION) s = &gCurrent->version;
    if (name == GL_RENDERER) s = &gCurrent->rendererName;
    if (name == GL_EXTENSIONS) s = &gCurrent->extensions;
    // The pointer leads into the fake's own string, so it holds only until the test changes that
    // string or the fake goes away.
    return s ? reinterpret_cast<const GLubyte*>(s->c_str()) : nullptr;
}

GLint APIENTRY fakeGetUniformLocation(GLuint program, const GLchar* name) {
    std::string n = name ? name : "";
    GLint location = gCurrent ? gCurrent->uniformLocation(program, n) : -1;
    // The uniform's name goes into text, because args holds numbers only.
    if (recording()) gCurrent->record(GlCall{"glGetUniformLocation", {static_cast<double>(program)}, n, {}, {}});
    return location;
}

GLenum APIENTRY fakeCheckFramebufferStatus(GLenum target) {
    record("glCheckFramebufferStatus", {static_cast<double>(target)});
    return gCurrent ? gCurrent->framebufferStatus : GL_FRAMEBUFFER_COMPLETE;
}

void APIENTRY fakeBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    // Leaves before the call entry is built, so that a quiet fake adds no allocation of its own.
    if (!recording()) return;
    GlCall call{"glBufferData", {static_cast<double>(target), static_cast<double>(size), data ? 1.0 : 0.0,
                                 static_cast<double>(usage)},
                {}, {}, {}};
    // With null data the entry has no bytes, but args still holds the requested size;
    // drawnVertexBytes relies on that.
    if (data && size > 0) {
        auto* bytes = static_cast<const uint8_t*>(data);
        call.data.assign(bytes, bytes + size);
    }
    gCurrent->record(std::move(call));
}

void APIENTRY fakeBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    GlCall call{"glBufferSubData", {static_cast<double>(target), static_cast<double>(offset),
                                    static_cast<double>(size), data ? 1.0 : 0.0},
                {}, {}, {}};
    if (data && size > 0) {
        auto* bytes = static_cast<const uint8_t*>(data);
        call.data.assign(bytes, bytes + size);
    }
    if (gCurrent) gCurrent->record(std::move(call));
}

// Fences are handed out as the counter's names, so calls can name them.
GLsync APIENTRY fakeFenceSync(GLenum condition, GLbitfield flags) {
    const GLuint name = gCurrent ? gCurrent->nextName() : 0;
    GlCall call{"glFenceSync", {static_cast<double>(condition), static_cast<double>(flags)}, {}, {name}, {}};
    if (gCurrent) gCurrent->record(std::move(call));
    // The fence is its name in the shape of a pointer and must never be dereferenced. The wait and
    // delete fakes cast it back, so fence 3 shows up as 3 in their names.
    return reinterpret_cast<GLsync>(static_cast<uintptr_t>(name));
}

GLenum APIENTRY fakeClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout) {
    const auto name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(sync));
    GlCall call{"glClientWaitSync", {static_cast<double>(flags), static_cast<double>(timeout)}, {}, {name}, {}};
    if (gCurrent) gCurrent->record(std::move(call));
    return gCurrent ? gCurrent->waitResult : GL_ALREADY_SIGNALED;
}

void APIENTRY fakeDeleteSync(GLsync sync) {
    const auto name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(sync));
    if (gCurrent) gCurrent->record(GlCall{"glDeleteSync", {}, {}, {name}, {}});
}

GLenum APIENTRY fakeGetError() {
    // Must look at the last call before glGetError itself is recorded. With failingCall
    // "glBufferData", the first glGetError after that call reports failingError; the next one
    // finds glGetError as the last call and reports none, so a loop that drains errors ends.
    const bool failed = gCurrent && !gCurrent->failingCall.empty() && !gCurrent->calls.empty() &&
                        gCurrent->calls.back().name == gCurrent->failingCall;
    record("glGetError", {});
    return failed ? gCurrent->failingError : GL_NO_ERROR;
}

void APIENTRY fakeGetFloatv(GLenum pname, GLfloat* v) {
    record("glGetFloatv", {static_cast<double>(pname)});
    if (v) *v = pname == 0x84FF && gCurrent ? gCurrent->maxAnisotropy : 0.0f;
}

void APIENTRY fakeGetIntegerv(GLenum pname, GLint* v) {
    record("glGetIntegerv", {static_cast<double>(pname)});
    if (!v) return;
    *v = 0;
    // Zero has been written by now, so a query without a current fake, or one not listed below,
    // still gives a defined value.
    if (!gCurrent) return;
    switch (pname) {
        case GL_MAX_SAMPLES: *v = gCurrent->maxSamples; break;
        case GL_MAJOR_VERSION: *v = gCurrent->majorVersion; break;
        case GL_MINOR_VERSION: *v = gCurrent->minorVersion; break;
        case GL_MAX_SHADER_STORAGE_BLOCK_SIZE: *v = gCurrent->maxStorageBlock; break;
        // fakeGetStringi serves the same list, so each index below this count has a name.
        case GL_NUM_EXTENSIONS: *v = static_cast<GLint>(gCurrent->extensionList.size()); break;
        default: break;
    }
}

// Reads extensionList, which is separate from the extensions string glGetString answers with;
// filling one does not change the other.
const GLubyte* APIENTRY fakeGetStringi(GLenum name, GLuint index) {
    record("glGetStringi", {static_cast<double>(name), static_cast<double>(index)});
    if (!gCurrent || name != GL_EXTENSIONS || index >= gCurrent->extensionList.size()) return nullptr;
    return reinterpret_cast<const GLubyte*>(gCurrent->extensionList[index].c_str());
}

// name points to a string literal and is not owned. fn has lost its type, so the caller must cast
// it back to the entry point's signature.
struct Entry {
    const char* name;
    void* fn;
};

template <typename F>
void* asVoid(F f) {
    // This conversion is only conditionally supported in C++, but loaders that return void* depend
    // on it.
    return reinterpret_cast<void*>(f);
}

// Built on first use and then shared by each later fake, which works because the functions look up
// gCurrent when called and the table holds no state of a fake.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = [] {
        std::vector<Entry> v;
#define OVIRA_FAKE_ENTRY(name, type, required) v.push_back({#name, asVoid(&Recorder<id_##name, type>::call)});
        OVIRA_GL_FUNCTIONS(OVIRA_FAKE_ENTRY)
#undef OVIRA_FAKE_ENTRY
        v.push_back({"glGetQueryObjectivEXT",
                     asVoid(&Recorder<id_glGetQueryObjectivEXT, PFNGLGETQUERYOBJECTIVPROC>::call)});
        // The EXT query functions have the same signatures as the core ones, so the core pointer
        // types serve for both.
        v.push_back({"glGetQueryObjectui64vEXT",
                     asVoid(&Recorder<id_glGetQueryObjectui64vEXT, PFNGLGETQUERYOBJECTUI64VPROC>::call)});
        v.push_back({"glDeleteProgram", asVoid(&Recorder<id_glDeleteProgram, PFNGLDELETEPROGRAMPROC>::call)});
#define OVIRA_FAKE_ENTRY43(name, type) v.push_back({#name, asVoid(&Recorder<id_##name, type>::call)});
        OVIRA_GL43_FUNCTIONS(OVIRA_FAKE_ENTRY43)
#undef OVIRA_FAKE_ENTRY43
        v.push_back({"glDeleteShader", asVoid(&Recorder<id_glDeleteShader, PFNGLDELETESHADERPROC>::call)});
        v.push_back({"glDeleteQueries", asVoid(&deleteNames<id_glDeleteQueries>)});
        // These take the place of recorders that would log pointers as 1 or 0, leave output
        // arguments unwritten and return zero.
        const std::pair<const char*, void*> special[] = {
            {"glGenTextures", asVoid(&genNames<id_glGenTextures>)},
            {"glGenBuffers", asVoid(&genNames<id_glGenBuffers>)},
            {"glGenVertexArrays", asVoid(&genNames<id_glGenVertexArrays>)},
            {"glGenFramebuffers", asVoid(&genNames<id_glGenFramebuffers>)},
            {"glGenRenderbuffers", asVoid(&genNames<id_glGenRenderbuffers>)},
            {"glGenQueries", asVoid(&genNames<id_glGenQueries>)},
            {"glDeleteTextures", asVoid(&deleteNames<id_glDeleteTextures>)},
            {"glDeleteBuffers", asVoid(&deleteNames<id_glDeleteBuffers>)},
            {"glDeleteVertexArrays", asVoid(&deleteNames<id_glDeleteVertexArrays>)},
            {"glDeleteFramebuffers", asVoid(&deleteNames<id_glDeleteFramebuffers>)},
            {"glDeleteRenderbuffers", asVoid(&deleteNames<id_glDeleteRenderbuffers>)},
            {"glCreateProgram", asVoid(&fakeCreateProgram)},
            {"glCreateShader", asVoid(&fakeCreateShader)},
            {"glShaderSource", asVoid(&fakeShaderSource)},
            {"glGetShaderiv", asVoid(&fakeGetShaderiv)},
            {"glGetShaderInfoLog", asVoid(&fakeGetShaderInfoLog)},
            {"glGetProgramiv", asVoid(&fakeGetProgramiv)},
            {"glGetProgramInfoLog", asVoid(&fakeGetProgramInfoLog)},
            {"glGetString", asVoid(&fakeGetString)},
            {"glGetUniformLocation", asVoid(&fakeGetUniformLocation)},
            {"glCheckFramebufferStatus", asVoid(&fakeCheckFramebufferStatus)},
            {"glBufferData", asVoid(&fakeBufferData)},
            {"glBufferSubData", asVoid(&fakeBufferSubData)},
            {"glFenceSync", asVoid(&fakeFenceSync)},
            {"glClientWaitSync", asVoid(&fakeClientWaitSync)},
            {"glDeleteSync", asVoid(&fakeDeleteSync)},
            {"glGetError", asVoid(&fakeGetError)},
            {"glGetFloatv", asVoid(&fakeGetFloatv)},
            {"glGetIntegerv", asVoid(&fakeGetIntegerv)},
            {"glGetStringi", asVoid(&fakeGetStringi)},
        };
        for (const auto& [name, fn] : special) {
            bool replaced = false;
            for (Entry& e : v) {
                // Compares the text, since equal literals need not share an address. There is no
                // break, so a name listed twice is replaced in both places.
                if (std::strcmp(e.name, name) == 0) {
                    e.fn = fn;
                    replaced = true;
                }
            }
            // glGetFloatv comes in this way, as neither list contains it.
            if (!replaced) v.push_back({name, fn});
        }
        return v;
    }();
    return list;
}

}  // namespace

FakeGl::FakeGl() { gCurrent = this; }

FakeGl::~FakeGl() {
    // A fake that a newer one has replaced must not clear the newer one. The earlier fake does not
    // become current again when the newer one goes.
    if (gCurrent == this) gCurrent = nullptr;
}

FakeGl* FakeGl::current() { return gCurrent; }

void* FakeGl::getProc(const char* name) {
    // hidden is consulted only at lookup, so fill it before the renderer loads its functions;
    // pointers already handed out keep working.
    if (!name || !gCurrent || gCurrent->hidden.count(name)) return nullptr;
    for (const Entry& e : entries()) {
        if (std::strcmp(e.name, name) == 0) return e.fn;
    }
    return nullptr;
}

void FakeGl::record(GlCall call) { calls.push_back(std::move(call)); }

// One counter serves all kinds of objects, so a texture and a buffer do not share a counted name.
// With nextNames {40} on a fresh fake, two calls give 40 and then 1.
GLuint FakeGl::nextName() {
    if (!nextNames.empty()) {
        GLuint n = nextNames.front();
        nextNames.pop_front();
        return n;
    }
    // Incremented first, so counting starts at 1; 0 means no object in GL.
    return ++counter_;
}

GLint FakeGl::uniformLocation(GLuint program, const std::string& name) {
    // Checked before the remembered locations, so a name added later goes missing even if it was
    // found before.
    if (missingUniforms.count(name)) return -1;
    auto key = std::make_pair(program, name);
    auto it = locations_.find(key);
    if (it != locations_.end()) return it->second;
    // Each program counts from 0 in the order of asking: "a", "b", "a" gives 0, 1, 0.
    GLint location = nextLocation_[program]++;
    locations_.emplace(key, location);
    return location;
}

int FakeGl::count(const std::string& name) const {
    int n = 0;
    for (const GlCall& c : calls) n += c.name == name;
    return n;
}

// Returns copies, which stay valid after clearCalls.
std::vector<GlCall> FakeGl::named(const std::string& name) const {
    std::vector<GlCall> out;
    for (const GlCall& c : calls) {
        if (c.name == name) out.push_back(c);
    }
    return out;
}

std::vector<std::string> FakeGl::sequence() const {
    std::vector<std::string> out;
    for (const GlCall& c : calls) out.push_back(c.name);
    return out;
}

// Replays the log from its start, so clearCalls between filling a buffer and drawing from it loses
// the contents and the binding.
std::vector<std::vector<uint8_t>> FakeGl::drawnVertexBytes(size_t stride) const {
    std::map<double, std::vector<uint8_t>> contents;  // by buffer name
    double bound = 0;
    std::vector<std::vector<uint8_t>> out;
    for (const GlCall& c : calls) {
        if (c.name == "glBindBuffer" && c.args[0] == GL_ARRAY_BUFFER) bound = c.args[1];
        if (c.name == "glBufferData" && c.args[0] == GL_ARRAY_BUFFER) {
            std::vector<uint8_t>& bytes = contents[bound];
            // Zeros come first, so an allocation with null data has its full size: 64 bytes asked
            // for give 64 zeros.
            bytes.assign(static_cast<size_t>(c.args[1]), 0);
            std::copy(c.data.begin(), c.data.end(), bytes.begin());
        }
        if (c.name == "glBufferSubData" && c.args[0] == GL_ARRAY_BUFFER) {
            std::vector<uint8_t>& bytes = contents[bound];
            const size_t offset = static_cast<size_t>(c.args[1]);
            // Grows only when the part runs past the end; the other bytes stay as they were.
            if (bytes.size() < offset + c.data.size()) bytes.resize(offset + c.data.size());
            std::copy(c.data.begin(), c.data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        }
        if (c.name == "glDrawArrays") {
            const std::vector<uint8_t>& bytes = contents[bound];
            // args[1] is the first vertex and args[2] the count: with stride 20, first 2 and count
            // 3, bytes 40 up to 100 are taken.
            const size_t first = static_cast<size_t>(c.args[1]) * stride;
            const size_t end = first + static_cast<size_t>(c.args[2]) * stride;
            // Both ends are held to the buffer's size, so a draw past the end gives a shorter or
            // empty entry. The bytes are copied now, so later refills leave this draw's entry
            // alone.
            out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(first, bytes.size())),
                             bytes.begin() + static_cast<std::ptrdiff_t>(std::min(end, bytes.size())));
        }
    }
    return out;
}

}  // namespace ovira::test
