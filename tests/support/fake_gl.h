// A recording stand-in for the OpenGL driver: its get-proc function answers
// every entry point of the renderer's table (and the few fetched by name)
// with functions that log each call, so call sequences can be checked
// without a GL context. One FakeGl is current at a time.
#pragma once

#include <GL/glcorearb.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ovira::test {

struct GlCall {
    std::string name;
    std::vector<double> args;  // numbers as given; pointers as 1 (set) or 0
    std::string text;          // the name argument of glGetUniformLocation
    std::vector<uint32_t> names;  // the names of glGen*/glDelete* calls
    std::vector<uint8_t> data;    // the bytes of glBufferData and glBufferSubData
};

class FakeGl {
public:
    FakeGl();
    ~FakeGl();
    FakeGl(const FakeGl&) = delete;
    FakeGl& operator=(const FakeGl&) = delete;

    // The get-proc function to hand to the renderer.
    static void* getProc(const char* name);
    static FakeGl* current();

    // Entry points that getProc answers with null.
    std::set<std::string> hidden;
    std::string version = "4.5 (Core Profile) Fake 1.0";
    std::string rendererName = "fake renderer";
    std::string extensions;
    // Decides whether a shader compiles, by its (adapted) source.
    std::function<bool(GLenum stage, const std::string& source)> compiles;
    bool links = true;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    float maxAnisotropy = 16.0f;
    GLint maxSamples = 8;  // what glGetIntegerv answers for GL_MAX_SAMPLES
    // What glGetIntegerv answers for the version and the storage block
    // limit, and the names glGetStringi lists (GL_NUM_EXTENSIONS of them).
    GLint majorVersion = 4, minorVersion = 5;
    GLint maxStorageBlock = 134217728;
    std::vector<std::string> extensionList;
    // Uniform names every program lacks (location -1).
    std::set<std::string> missingUniforms;
    // Names handed out by the next glGen* calls before the counter's.
    std::deque<GLuint> nextNames;
    // glGetError answers failingError when the call recorded before it was
    // named failingCall (an allocation the driver refuses, say); else no
    // error.
    std::string failingCall;
    GLenum failingError = GL_OUT_OF_MEMORY;
    // Calls are answered but not recorded: for benchmarks that count what
    // the program itself allocates.
    bool quiet = false;
    // What glClientWaitSync answers; fences are named like other objects
    // (GlCall::names holds the fence of glFenceSync, glClientWaitSync and
    // glDeleteSync).
    GLenum waitResult = GL_ALREADY_SIGNALED;

    std::vector<GlCall> calls;
    std::map<GLuint, std::string> shaderSources;

    void clearCalls() { calls.clear(); }
    int count(const std::string& name) const;
    std::vector<GlCall> named(const std::string& name) const;
    // Names of the calls, in order, for sequence checks.
    std::vector<std::string> sequence() const;
    // The vertex bytes each glDrawArrays read, `stride` bytes a vertex: the
    // array buffer bound at the draw as the calls before it filled it,
    // whether whole (glBufferData) or in parts (glBufferSubData).
    std::vector<std::vector<uint8_t>> drawnVertexBytes(size_t stride) const;

    // Used by the recording functions.
    void record(GlCall call);
    GLuint nextName();
    GLint uniformLocation(GLuint program, const std::string& name);

private:
    GLuint counter_ = 0;
    std::map<std::pair<GLuint, std::string>, GLint> locations_;
    std::map<GLuint, GLint> nextLocation_;
};

}  // namespace ovira::test
