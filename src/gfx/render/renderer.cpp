/*
 * Brings the renderer's GL context up and down and holds the small routines that its passes share.
 * init must run first: it loads the function table, probes the capabilities, builds the programs
 * through buildProgram and compileShader, and creates the scene target that setFrameSize later
 * resizes and readFrame copies out. endFrame closes each frame by fencing it and waiting on an
 * older one. Ray-tracing failures pass from noteRtFailure to takeRtFailure through one pending
 * flag. The uniform setters skip GL calls by comparing with values remembered for each location.
 */
#include "gfx/render/renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/bmd.h"
#include "gfx/render/pass_routines.h"
#include "gfx/raytrace/ray_tracer.h"
#include "gfx/render/shaders.h"
#include "gfx/world/water_surface.h"

namespace ovira::gfx {

namespace {

// Null when GL returns no string, so callers have to test the result or replace it before building
// text from it.
const char* glString(const GlFunctions& gl, GLenum name) {
    const GLubyte* s = gl.glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : nullptr;
}

}  // namespace

// Location 0 is a valid uniform location, so the header's zero fill would not mean "absent". With
// -1 the cached setters return early when the aura program was never built.
Renderer::Renderer() { auraUniforms.fill(-1); }

Renderer::~Renderer() {
    // The tracer's GL objects go with the tracker's below.
    if (rayTracer && rayTracer->abandoned) {
        // The move leaves rayTracer null, so the reset below does nothing for an abandoned tracer
        // and destroys any other one before the tracked GL objects go.
        abandonRayTracer(std::move(rayTracer));
    }
    rayTracer.reset();
    // The fences are deleted by hand here. The function pointer can be null, when the table was
    // never loaded or the context has no sync objects.
    if (gl.glDeleteSync) {
        for (GLsync& fence : frameFences) {
            if (fence) gl.glDeleteSync(fence);
            fence = nullptr;
        }
    }
    if (gl.glDeleteTextures) {
        deleteTrackedGlObjects(gl, getProc, glObjects);
    } else if (currentGlObjectTracker() == &glObjects) {
        // No functions were loaded: only stop recording into a tracker that
        // is about to disappear. Another renderer's tracker is left alone.
        installGlObjectTracker(gl, nullptr);
    }
}

// The steps depend on each other: the tracker goes in before the first GL object is made, and the
// capabilities are known before any shader is compiled, because compileShader adapts its source to
// them. A false return leaves whatever was already created to the destructor.
bool Renderer::init(GetProcFunction proc, const RendererOptions& opts, std::string* error) {
    options = opts;
    getProc = proc;
    if (!loadGlFunctions(gl, proc)) {
        if (error) *error = "OpenGL 3.3 core functions missing";
        return false;
    }
    installGlObjectTracker(gl, &glObjects);

    const char* version = glString(gl, GL_VERSION);
    const char* rendererName = glString(gl, GL_RENDERER);
    glInfo = std::string(version ? version : "?") + " | " + (rendererName ? rendererName : "?");
    // The first probe uses the version string alone, which is enough to tell OpenGL ES. The single
    // extension string is asked for only there, since a desktop core profile answers that query
    // with an error.
    caps = probeGlCaps(version, nullptr);
    if (caps.isEs) {
        caps = probeGlCaps(version, glString(gl, GL_EXTENSIONS));
        installGlesFunctions(gl, proc, caps);
    }

    auto getFloatv = reinterpret_cast<PFNGLGETFLOATVPROC>(proc("glGetFloatv"));
    auto getError = reinterpret_cast<PFNGLGETERRORPROC>(proc("glGetError"));
    maxAnisotropy = 0.0f;
    // A software rasteriser draws faster with no anisotropy at all than with
    // any: there the HD pictures would cost far more than their pixels.
    if (getFloatv && getError && caps.anisotropic && !isSoftwareRasterizer(rendererName)) {
        // Errors left by earlier calls are drained first, so that the check after the query speaks
        // for the query alone. The loop is bounded because a broken context may report errors
        // without end.
        for (int i = 0; i < 8 && getError() != GL_NO_ERROR; ++i) {
        }
        GLfloat value = 0.0f;
        getFloatv(kGlMaxTextureMaxAnisotropy, &value);
        // A reported limit of 16 is stored as 8 and a limit of 4 stays 4. A failed query or a
        // limit of 1 leaves 0.
        if (getError() == GL_NO_ERROR && value > 1.0f) maxAnisotropy = std::min(value, 8.0f);
    }

    auto build = [&](std::string_view vs, std::string_view fs, std::string* err) {
        return buildProgram(std::string(vs).c_str(), std::string(fs).c_str(), err);
    };
    // Each program is built only when the one before it in its chain was, so
    // the error text is that of the first failure.
    terrainProgram = build(shaders::kTerrainVertex, shaders::kTerrainFragment, error);
    if (terrainProgram) modelProgram = build(shaders::kModelVertex, shaders::kModelFragment, error);
    if (modelProgram) flatProgram = build(shaders::kFlatVertex, shaders::kFlatFragment, error);
    if (flatProgram) billboardProgram = build(shaders::kBillboardVertex, shaders::kBillboardFragment, error);
    if (modelProgram) {
        // The aura is optional: its error goes to a separate string and only a warning is printed,
        // so init can still succeed and the caller's error text is not touched.
        std::string auraError;
        auraProgram = build(shaders::kAuraVertex, shaders::kAuraFragment, &auraError);
        if (!auraProgram) {
            std::fprintf(stderr, "ovira-gfx: weapon aura shader unavailable (%s)\n", auraError.c_str());
        } else {
            for (size_t i = 0; i < shaders::kAuraUniformNames.size(); ++i) {
                auraUniforms[i] = auraProgram.uniform(gl, shaders::kAuraUniformNames[i]);
            }
        }
    }
    if (billboardProgram) grassProgram = build(shaders::kGrassVertex, shaders::kGrassFragment, error);
    if (grassProgram) uiProgram = build(shaders::kUiVertex, shaders::kUiFragment, error);
    if (uiProgram) {
        vertexColourProgram = build(shaders::kVertexColourVertex, shaders::kVertexColourFragment, error);
    }
    if (!terrainProgram || !modelProgram || !flatProgram || !billboardProgram || !grassProgram ||
        !uiProgram || !vertexColourProgram) {
        return false;
    }

    // The body light of the plain (not alternative) lighting.
    gl.glUseProgram(modelProgram);
    // Uniform values stay with their program, so setting them once here lasts until something
    // writes them again. glUniform acts on the program in use, hence the bind before and the
    // unbind after.
    const V3 lightVec = bodylight::lightVector(false, 0);
    gl.glUniform3f(modelProgram.uniform(gl, "uLightVec"), lightVec.x, lightVec.y, lightVec.z);
    gl.glUniform1f(modelProgram.uniform(gl, "uLit"), 1.0f);
    gl.glUseProgram(0);

    gl.glGenFramebuffers(1, &sceneFramebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    gl.glGenTextures(1, &sceneColourTexture);
    gl.glBindTexture(GL_TEXTURE_2D, sceneColourTexture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, options.width, options.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    nullptr);
    // The default minifying filter expects mipmaps. This texture has a single level and would
    // count as incomplete without a plain filter.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glGenRenderbuffers(1, &sceneDepthStencil);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, sceneDepthStencil);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, options.width, options.height);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColourTexture, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                 sceneDepthStencil);
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "offscreen framebuffer incomplete";
        return false;
    }

    Image white;
    white.width = 1;
    white.height = 1;
    // Despite the variable's name the texel is an opaque light grey, 200 of 255 or about 0.78 per
    // channel.
    white.rgba = {200, 200, 200, 255};
    whiteTexture = uploadTexture(white, true, true, false, false);

    gl.glGenVertexArrays(1, &quadVertexArray);
    gl.glGenBuffers(1, &quadBuffer);
    // Position takes 2 floats at byte 0, texture coordinates 2 at byte 8 and colour 4 at byte 16.
    // That ends at byte 32, which is kUiVertexStride; a change to one must be matched in the
    // other.
    makeVertexStream(uiVertexArray, kUiVertexStride, {{0, 2, 0}, {1, 2, 8}, {2, 4, 16}});
    return true;
}

// Returns 0 on failure, with the driver's log in `error` when one is given. The adapted text only
// has to live until glShaderSource returns, because GL copies it.
GLuint Renderer::compileShader(GLenum stage, const char* source, std::string* error) {
    GLuint shader = gl.glCreateShader(stage);
    std::string text = adaptShaderSource(source, caps.isEs);
    const GLchar* ptr = text.c_str();
    gl.glShaderSource(shader, 1, &ptr, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        std::memset(log, 0, sizeof log);
        // The limit is one less than the zeroed buffer, so the log stays terminated however long
        // the driver's message is.
        gl.glGetShaderInfoLog(shader, 2047, nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        return 0;
    }
    return shader;
}

GLuint Renderer::buildProgram(const char* vertexSource, const char* fragmentSource, std::string* error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, error);
    std::string secondError;
    // The fragment stage is compiled even after a vertex failure, but its message then goes to a
    // spare string, so the caller keeps the first error.
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, vs ? error : &secondError);
    if (!vs || !fs) return 0;
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    gl.glLinkProgram(program);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        std::memset(log, 0, sizeof log);
        gl.glGetProgramInfoLog(program, 2047, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        return 0;
    }
    return program;
}

// Allocates storage without contents and leaves the texture bound. Clamping keeps filtered reads
// at the border from blending in texels of the opposite edge.
GLuint Renderer::createRenderTexture(int width, int height, bool halfFloat) {
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, halfFloat ? GL_RGBA16F : GL_RGBA8, width, height, 0, GL_RGBA,
                    halfFloat ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void Renderer::setFrameSize(int width, int height) {
    if (width == options.width && height == options.height) return;
    options.width = width;
    options.height = height;
    dropItemIcons();
    // Before the target exists there is nothing to resize. Afterwards both storages are
    // respecified under their old names, so the framebuffer's attachments remain valid and need no
    // new binding.
    if (!sceneColourTexture || !sceneDepthStencil) return;
    gl.glBindTexture(GL_TEXTURE_2D, sceneColourTexture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, sceneDepthStencil);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
}

void Renderer::endFrame() {
    if (!gl.glFenceSync || !gl.glClientWaitSync || !gl.glDeleteSync) return;
    if (GLsync oldest = frameFences.front()) {
        // A driver that never signals must not hang the program: after a few
        // seconds the frame is let go unwaited.
        constexpr GLuint64 kWaitStepNs = 250'000'000;
        // Twenty steps of 250 ms give a limit of 5 seconds.
        constexpr int kWaitSteps = 20;
        // Only the first wait has to flush: without it the fence might still sit unsent in the
        // command queue and never signal. A timeout is the only result that goes round again; a
        // signal or an error ends the loop.
        GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
        for (int step = 0; step < kWaitSteps; ++step) {
            const GLenum result = gl.glClientWaitSync(oldest, flags, kWaitStepNs);
            if (result != GL_TIMEOUT_EXPIRED) break;
            flags = 0;
        }
        gl.glDeleteSync(oldest);
    }
    // With fences A and B held, A has just been waited for and deleted. The rotation gives B, A
    // and the new fence C overwrites the dead handle, leaving B, C with the oldest in front again.
    std::rotate(frameFences.begin(), frameFences.begin() + 1, frameFences.end());
    frameFences.back() = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    ++frameNumber;
}

// The flag mirrors the GL state to avoid repeated calls. Code that toggled the rasteriser discard
// directly would make a later call here return too early.
void Renderer::discardPixels(bool on) {
    if (on == pixelsDiscarded) return;
    pixelsDiscarded = on;
    if (on) {
        gl.glEnable(GL_RASTERIZER_DISCARD);
    } else {
        gl.glDisable(GL_RASTERIZER_DISCARD);
    }
}

void Renderer::setTextureLevel(int level) { textureLevel = std::clamp(level, 0, 2); }

// Leaves the scene framebuffer bound and the pack alignment at 1. With an empty size or no scene
// target it returns false and `out` is untouched.
bool Renderer::readFrame(std::vector<uint8_t>& out) {
    const int w = options.width, h = options.height;
    if (w <= 0 || h <= 0 || !sceneFramebuffer) return false;
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> pixels(row * static_cast<size_t>(h));
    gl.glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    out.resize(pixels.size());
    for (int y = 0; y < h; ++y) {
        // GL delivers the bottom row first, so the rows are reversed: with h = 3, output row 0
        // comes from row 2 and row 2 from row 0.
        std::memcpy(&out[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(h - 1 - y) * row], row);
    }
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return true;
}

void Renderer::noteRtFailure(const std::string& text) {
    rtFailureText = text;
    rtFailurePending = true;
    std::fprintf(stderr, "aviso: ray tracing desligado (%s)\n", text.c_str());
    std::fflush(stderr);
}

// Each failure is reported once, and a null `out` still consumes it. The text itself stays in
// rtFailureText.
bool Renderer::takeRtFailure(std::string* out) {
    if (!rtFailurePending) return false;
    rtFailurePending = false;
    if (out) *out = rtFailureText;
    return true;
}

// The cache is indexed by location alone, with no program in the key. It holds for the aura
// program only, which must be in use when the value is uploaded.
void Renderer::setUniform3fCached(GLint location, float x, float y, float z) {
    if (location < 0) return;
    const float v[3] = {x, y, z};
    if (uniformValuesChanged(location, v, 3)) gl.glUniform3f(location, x, y, z);
}

void Renderer::setUniform4fCached(GLint location, float x, float y, float z, float w) {
    if (location < 0) return;
    const float v[4] = {x, y, z, w};
    if (uniformValuesChanged(location, v, 4)) gl.glUniform4f(location, x, y, z, w);
}

// A true result has already stored the new values, so the caller must upload them or the cache
// will disagree with GL. Locations of 96 and above are not cached and always count as changed.
bool Renderer::uniformValuesChanged(GLint location, const void* values, int n) {
    if (location < 0) return false;
    if (location >= kUniformCacheSize) return true;
    n = std::clamp(n, 0, 16);
    UniformCacheEntry& entry = auraUniformCache[static_cast<size_t>(location)];
    const size_t bytes = static_cast<size_t>(n) * sizeof(uint32_t);
    // The comparison is by bits, so 0.0 and -0.0 count as different, which costs one extra upload.
    // Comparing the count as well keeps a 3-value entry from matching a 4-value one.
    if (entry.count == n && std::memcmp(entry.values, values, bytes) == 0) return false;
    std::memcpy(entry.values, values, bytes);
    entry.count = n;
    return true;
}

// The shift turns bytes into whole mebibytes, rounded down: 5,000,000 bytes print as 4.
std::string Renderer::reportLines() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "RENDER texturesMissing=%u modelsMissing=%u texturesLoaded=%u modelsLoaded=%u texturesHd=%u "
                  "texturasMB=%llu nivelTextura=%d\n",
                  texturesMissing, modelsMissing, texturesLoaded, modelsLoaded, texturesHd,
                  static_cast<unsigned long long>(textureBytes >> 20), textureLevel);
    std::string out = line;
    for (const std::string& m : missingAssets) out += "missing: " + m + "\n";
    return out;
}

void Renderer::noteMissing(const std::string& what) {
    // Names past the twelfth are dropped, which bounds the exit report. Repeated names are not
    // filtered here.
    if (missingAssets.size() < kMaxMissingAssets) missingAssets.push_back(what);
}

// Framebuffer 0 is the window's own.
GLuint Renderer::uiFrameTarget() const { return drawToScreen ? 0 : sceneFramebuffer; }

}  // namespace ovira::gfx
