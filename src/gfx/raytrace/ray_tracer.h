// The ray tracer on the graphics card: sun shadows and ambient occlusion
// traced by compute programs against the map's and the actors' hierarchies
// on an OpenGL 4.3 context, multiplied into the frame after the opaque
// geometry. The renderer owns at most one; every failure switches it off
// for good with one warning, and the frame falls back to planar shadows.
// Its GL objects are made through the renderer's function table (so the
// renderer's tracker records them) and deleted when it is released.
#pragma once

#include <GL/glcorearb.h>

#include <array>
#include <initializer_list>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl/gl_functions.h"
#include "gfx/math/math3d.h"
#include "gfx/render/shadow_caster.h"
#include "gfx/rt/buffers_gpu.h"
#include "gfx/rt/scene.h"
#include "gfx/rt_settings.h"

namespace ovira::data {
struct World;
}

namespace ovira::gfx {

class Assets;

// The entry points beyond the renderer's table, in this order.
#define OVIRA_GL43_FUNCTIONS(X)                              \
    X(glDispatchCompute, PFNGLDISPATCHCOMPUTEPROC)           \
    X(glMemoryBarrier, PFNGLMEMORYBARRIERPROC)               \
    X(glBindBufferBase, PFNGLBINDBUFFERBASEPROC)             \
    X(glBindImageTexture, PFNGLBINDIMAGETEXTUREPROC)         \
    X(glGetTexImage, PFNGLGETTEXIMAGEPROC)                   \
    X(glGetStringi, PFNGLGETSTRINGIPROC)                     \
    X(glFinish, PFNGLFINISHPROC)                             \
    X(glQueryCounter, PFNGLQUERYCOUNTERPROC)

struct Gl43Functions {
#define OVIRA_GL43_SLOT(name, type) type name = nullptr;
    OVIRA_GL43_FUNCTIONS(OVIRA_GL43_SLOT)
#undef OVIRA_GL43_SLOT
};

// Looks every name up, also after a miss; the missing names are appended
// to `missing` separated by blanks. True when all eight were found.
bool loadGl43Functions(Gl43Functions& out, GetProcFunction getProc, std::string* missing = nullptr);

// Every occurrence replaced, searching on after each inserted text.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);
// The text of a trace program: shadow rays, or occlusion rays.
std::string assembleTraceSource(bool occlusion);

// The value of OVIRA_RT_FORCAR_FALHA, empty when unset.
std::string forcedFailureName();

// What the world frame hands the tracer.
struct RtFrameInput {
    GLuint target = 0;  // framebuffer with the frame's colour, depth and stencil
    uint32_t frameWidth = 0, frameHeight = 0;
    int32_t viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    M4 viewProjection;
    V3 eye;
    const std::vector<ShadowCaster>* casters = nullptr;
    const std::vector<float>* objectFade = nullptr;    // per placed object
    const std::vector<uint8_t>* objectShown = nullptr;  // 0 hidden, 1 shown, 255 unknown
};

// The uniform block "Quadro" (std140, 256 bytes) all six programs share.
struct RtUniforms {
    float invVP[16];
    float prevVP[16];
    float sol[4];
    float cam[4];
    float camAnt[4];
    float vista[4];
    float traco[4];
    int32_t n[4];
    int32_t m[4];
    float forca[4];
};
static_assert(sizeof(RtUniforms) == 256);

// A step run under the guard: the function, its context and the error
// text that it or the guard fills.
struct GuardedStep {
    void (*run)(void* context) = nullptr;
    void* context = nullptr;
    std::string error;
};

// Runs the step; an exception it throws becomes its error text ("sem
// memória" for an allocation failure). A fault signal (segmentation, bus,
// arithmetic, illegal instruction) raised inside it unwinds to here and is
// answered as the matching system exception code; 0 when none was raised.
// A step cut short by a fault leaves its own objects as they were: the
// caller gives them up without touching them again.
unsigned long runGuarded(GuardedStep& step);
// The system exception code's text, "exceção do sistema 0x%08lx".
std::string systemExceptionText(unsigned long code);

class RayTracer {
public:
    // The renderer's table and the tracker that records what is made through it.
    RayTracer(GlFunctions& gl, GlObjectTracker& tracker);
    ~RayTracer();
    RayTracer(const RayTracer&) = delete;
    RayTracer& operator=(const RayTracer&) = delete;

    // Checks the context, loads the entry points and builds the programs;
    // false with the reason.
    bool enable(GetProcFunction getProc, const RtSettings& settings, std::string* error = nullptr);
    bool hasExtension(const char* name) const;

    // The map's scene: built, packed and uploaded; a failure fails the tracer.
    void buildMapScene(const Assets& assets, const data::World& world);
    // One traced frame composed into the input's target.
    void traceFrame(const RtFrameInput& input);

    // Deletes every GL object the tracer made (programs, buffers, the mask
    // array, targets, queries) and drops their names from the tracker.
    void releaseGlObjects();

    // The only way anything marks the tracer failed; the first text stays.
    void fail(const std::string& text);
    // True when an error was found (and reported as a failure).
    bool checkGlError(const char* where);
    void drainGlErrors();

    // ---- read by the renderer
    bool sceneReady = false;
    int32_t mapNumber = -1;
    bool traceActors = true;
    RtSettings settings;
    bool failed = false;
    bool abandoned = false;  // a fault cut a step on its own state short
    std::string failureText;
    int32_t dumpFrame = -1;
    std::string dumpFolder;
    // Texture name -> the folder of its item's textures, noted by the model
    // pass for the meshes it hands over as shadow casters; one entry per
    // texture name the content has, at most.
    std::map<std::string, std::string> textureFolders;

    // ---- internals, open to the tests
    struct Programs {
        GLuint gbuffer = 0, shadow = 0, occlusion = 0, temporal = 0, atrous = 0, compose = 0;
    };
    struct Targets {
        int32_t frameWidth = 0, frameHeight = 0;
        int32_t traceWidth = 0, traceHeight = 0;
        GLuint depthCopy = 0, depthFramebuffer = 0, positions = 0, visibility = 0;
        std::array<GLuint, 2> normals{}, history{}, filter{};
    };
    struct PassTiming {
        int8_t mode = -1;  // -1 undecided, 0 off, 1 on
        std::array<GLuint, 4> queries{};
        std::array<bool, 4> pending{};
        int ring = 0, frames = 0;
        double gpuMs = 0, actorsMs = 0, emitMs = 0;
        bool perPass = false;
        bool perPassReady = false;
        std::array<GLuint, 28> passQueries{};
        std::array<bool, 4> passPending{};
        int passRing = 0, passFrames = 0;
        std::array<double, 6> passMs{};
    };

    Programs programs;
    // "uSoSombra" of the composition, looked up once after linking (the
    // samplers' units never change, so they are set then too).
    GLint composeShadowOnly = -1;
    GLuint emptyVertexArray = 0;
    GLuint uniformBuffer = 0;
    GLuint nodeBuffer = 0, triangleBuffer = 0, instanceBuffer = 0, terrainBuffer = 0;
    GLuint maskArray = 0;
    uint64_t nodeCapacity = 0, triangleCapacity = 0, instanceCapacity = 0;
    int32_t uploadedMasks = -1;
    int32_t maxStorageBlock = 0;
    std::unique_ptr<rt::Cena> scene;
    rt::CenaGpu staticArrays;
    std::vector<uint32_t> enabledMirror;  // bits word of each static instance slot
    std::vector<int32_t> slotOfInstance;  // instance number -> its slot, -1 none
    int32_t actorsRoot = -1;
    std::map<std::string, int32_t> maskOfPath;  // actor texture path -> mask layer; emptied with each map
    const Assets* assets = nullptr;
    Targets targets;
    const RtFrameInput* stepInput = nullptr;  // the frame being stepped under the guard
    int pingPong = 0;
    uint32_t frameCounter = 0;
    bool historyValid = false;
    M4 previousViewProjection;
    V3 previousEye;
    std::array<int32_t, 4> previousView{};
    PassTiming timing;

    void uploadScene();
    void allocateSceneBuffers(uint64_t nodes, uint64_t triangles, uint64_t instances);
    void uploadStorageBuffer(GLuint& buffer, size_t bytes, const void* data, size_t copyBytes);
    void updateStorageRange(GLuint buffer, size_t offset, const void* data, size_t bytes);
    void uploadMasks();
    void updateObjectVisibility(const RtFrameInput& input);
    void updateActors(const RtFrameInput& input);
    void createTargets(int width, int height);
    void releaseTargets();
    void gpuTimer(bool begin);
    void passTimestamp(int pass);
    // Sets this frame's traced shadow and occlusion beside the processor's
    // trace of the same pixels: five pictures ("rt-dump-N-gpu-sombra.png",
    // "-cpu-sombra", "-gpu-oclusao", "-cpu-oclusao", "-divergentes") into
    // dumpFolder and one line with the share of pixels that disagree.
    void debugDump(const RtFrameInput& input, const RtUniforms& uniforms);

private:
    GLuint linkCompute(const std::string& source, std::string* error);
    GLuint linkCompose(const std::string& vertexSource, const std::string& fragmentBody, std::string* error);
    GLuint compileStage(GLenum type, const std::string& source, std::string* error);
    // The program when it linked; else 0, the log in the error, the
    // program deleted.
    GLuint linked(GLuint program, std::string* error);
    // A program that failed to link leaves at once.
    void dropProgram(GLuint program);
    // The outcome of a step on the tracer's own state: a fault abandons the
    // tracer, either failure is reported with `what` in front; true when
    // the step went through.
    bool stepWent(unsigned long code, const GuardedStep& step, const char* what);
    // Sets each sampler of a program to its unit, once.
    void setSamplerUnits(GLuint program, std::initializer_list<const char*> names);
    void fillUniforms(const RtFrameInput& input, RtUniforms& out) const;
    void bindSceneForTrace();

    GlFunctions& gl;
    GlObjectTracker& tracker;
    Gl43Functions gl43;
    PFNGLGETERRORPROC getError = nullptr;
    PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
    PFNGLDELETESHADERPROC deleteShader = nullptr;
    PFNGLDELETEQUERIESPROC deleteQueries = nullptr;
};

// Keeps a tracer that a fault cut short: allocated and never touched
// again, as its members may be half-written.
void abandonRayTracer(std::unique_ptr<RayTracer> tracer);

}  // namespace ovira::gfx
