// The tracer itself: the context checks, the extra entry points, the six
// programs, the single failure report, the GL error checks, the guard the
// risky steps run under, and the release of everything it made.
#include "gfx/raytrace/ray_tracer.h"

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "gfx/raytrace/rt_programs.h"
#include "gfx/rt/parameters.h"

namespace ovira::gfx {

namespace {

constexpr GLint kMinStorageBlock = 16777216;  // 16 MiB
// Log buffers hold one character more, for the terminator.
constexpr int kLogChars = 4095;
// Bounds drainGlErrors, since a context that keeps reporting errors would otherwise hold it in an
// endless loop.
constexpr int kMaxErrorReads = 32;

// The guard's way back from a fault signal, one per thread.
thread_local sigjmp_buf* tGuardJump = nullptr;
// Written inside the signal handler and read after the jump, hence the volatile sig_atomic_t.
thread_local volatile sig_atomic_t tGuardSignal = 0;
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// With a guard armed on this thread, control returns to sigsetjmp in runGuarded and the rest of
// the step never runs. Otherwise the default action is restored and the signal raised again, so a
// fault outside any guard still ends the process.
void onFault(int signal) {
    if (tGuardJump) {
        tGuardSignal = signal;
        siglongjmp(*tGuardJump, 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The system exception codes the faults stand for.
unsigned long codeOfSignal(int signal) {
    switch (signal) {
        case SIGSEGV: return 0xC0000005ul;  // access violation
        case SIGBUS: return 0xC0000006ul;   // in-page error
        case SIGFPE: return 0xC0000094ul;   // integer division by zero
        default: return 0xC000001Dul;       // illegal instruction
    }
}

// Turns any C++ exception into a text in step.error. The text must never be empty, because
// stepWent takes an empty error for success; that is why an empty what() is replaced. bad_alloc is
// caught first since it is itself a std::exception.
void runCatching(GuardedStep& step) {
    try {
        step.run(step.context);
    } catch (const std::bad_alloc&) {
        step.error = "sem mem\xC3\xB3ria";
    } catch (const std::exception& e) {
        step.error = *e.what() ? e.what() : "exce\xC3\xA7\xC3\xA3o";
    } catch (...) {
        step.error = "exce\xC3\xA7\xC3\xA3o desconhecida";
    }
}

// Looks at the first character only, so '1' matches "1" and "10" alike. An unset or empty variable
// matches neither '0' nor '1'.
bool envStartsWith(const char* name, char first) {
    const char* value = std::getenv(name);
    return value && value[0] == first;
}

// Owns the tracers given to abandonRayTracer for the rest of the run: entries are only ever added,
// so none is destroyed while the program is working.
std::vector<std::unique_ptr<RayTracer>>& abandonedTracers() {
    static std::vector<std::unique_ptr<RayTracer>> list;
    return list;
}

}  // namespace

// Keeps looking after a miss, so `missing` ends up naming every absent function, separated by
// spaces. A null getProc clears all the slots and returns false.
bool loadGl43Functions(Gl43Functions& out, GetProcFunction getProc, std::string* missing) {
    bool all = true;
    auto find = [&](auto& slot, const char* name) {
        // decltype(slot) is a reference type here, so the reference is stripped to get the
        // function pointer type to cast to.
        slot = getProc ? reinterpret_cast<std::remove_reference_t<decltype(slot)>>(getProc(name)) : nullptr;
        if (slot) return;
        all = false;
        if (!missing) return;
        if (!missing->empty()) *missing += ' ';
        *missing += name;
    };
// Each entry of the list becomes one find call, with the member as the slot and its spelling as
// the name looked up.
#define OVIRA_GL43_FIND(name, type) find(out.name, #name);
    OVIRA_GL43_FUNCTIONS(OVIRA_GL43_FIND)
#undef OVIRA_GL43_FIND
    return all;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty pattern is found at every position and the loop would never end.
    if (from.empty()) return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Steps past the inserted text, so replacing "a" with "aa" does not find its own output
        // again.
        at += to.size();
    }
    return text;
}

// Builds both tracing programs from one source. The placeholders in the traversal are filled
// first, then the traversal is pasted into the trace body, and PASSO_AO selects the variant.
std::string assembleTraceSource(bool occlusion) {
    std::string walk(rtprog::kTraversal);
    walk = replaceAll(walk, "$NOS", "nos");
    walk = replaceAll(walk, "$TRIS", "tris");
    walk = replaceAll(walk, "$INSTS", "insts");
    std::string text = std::string(rtprog::kHeader) + replaceAll(std::string(rtprog::kTrace), "$TRAVESSIAS", walk);
    const std::string define = occlusion ? "#define PASSO_AO 1\n" : "#define PASSO_AO 0\n";
    // The define goes below the first line because GLSL allows no other directive ahead of
    // #version.
    const size_t line = text.find('\n');
    text.insert(line == std::string::npos ? 0 : line + 1, define);
    return text;
}

std::string forcedFailureName() {
    const char* value = std::getenv("OVIRA_RT_FORCAR_FALHA");
    return value ? value : "";
}

// Runs the step with the fault handlers installed and returns 0 or the code of the fault. Zero
// alone does not mean success: an exception also returns 0 and leaves its text in step.error, so
// stepWent looks at both.
unsigned long runGuarded(GuardedStep& step) {
    struct sigaction action{};
    action.sa_handler = onFault;
    sigemptyset(&action.sa_mask);
    // The signal stays unblocked inside the handler, so the raise in onFault takes effect at once.
    action.sa_flags = SA_NODEFER;
    struct sigaction previous[std::size(kFaultSignals)];
    for (size_t i = 0; i < std::size(kFaultSignals); ++i) sigaction(kFaultSignals[i], &action, &previous[i]);
    sigjmp_buf jump;
    // Remembered so that guards can nest: a step may run another guarded step and still be covered
    // when it returns.
    sigjmp_buf* const outer = tGuardJump;
    unsigned long code = 0;
    // Returns 0 on the direct call and 1 when onFault jumps back. The second argument saves the
    // signal mask, and the jump restores it.
    if (sigsetjmp(jump, 1) == 0) {
        tGuardJump = &jump;
        runCatching(step);
    } else {
        code = codeOfSignal(tGuardSignal);
    }
    // `jump` lives in this stack frame, so the pointer must be put back before the function
    // returns.
    tGuardJump = outer;
    // Signal handlers belong to the whole process, so the earlier ones come back as soon as the
    // step is over.
    for (size_t i = 0; i < std::size(kFaultSignals); ++i) sigaction(kFaultSignals[i], &previous[i], nullptr);
    return code;
}

std::string systemExceptionText(unsigned long code) {
    char text[64];
    std::snprintf(text, sizeof text, "exce\xC3\xA7\xC3\xA3o do sistema 0x%08lx", code);
    return text;
}

void abandonRayTracer(std::unique_ptr<RayTracer> tracer) {
    if (tracer) abandonedTracers().push_back(std::move(tracer));
}

RayTracer::RayTracer(GlFunctions& table, GlObjectTracker& objects) : gl(table), tracker(objects) {}

RayTracer::~RayTracer() = default;

// Needs glGetStringi, so loadGl43Functions has to run first. Names are compared whole, and count
// stays 0 if the query writes nothing.
bool RayTracer::hasExtension(const char* name) const {
    if (!gl43.glGetStringi || !gl.glGetIntegerv) return false;
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* extension = gl43.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (extension && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0) return true;
    }
    return false;
}

// The checks run from cheap to costly, and each depends on the ones before: functions, version,
// storage limit, then the programs. On a refusal, programs already linked stay in `programs`,
// where releaseGlObjects finds them.
bool RayTracer::enable(GetProcFunction getProc, const RtSettings& requested, std::string* error) {
    auto refuse = [error](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    settings = rt::ajustesValidos(requested);
    if (envStartsWith("OVIRA_RT_FORCAR_FALHA", '1')) return refuse("OVIRA_RT_FORCAR_FALHA=1");
    if (!getProc || !gl.glGetIntegerv || !gl.glBlitFramebuffer) {
        return refuse("sem glGetIntegerv / glBlitFramebuffer");
    }
    std::string missing;
    if (!loadGl43Functions(gl43, getProc, &missing)) {
        return refuse("fun\xC3\xA7\xC3\xB5" "es do GL 4.3 ausentes: " + missing);
    }
    // These four are not required: a null one causes no refusal, and the error checks and shader
    // deletions test for it before calling.
    getError = reinterpret_cast<PFNGLGETERRORPROC>(getProc("glGetError"));
    deleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(getProc("glDeleteProgram"));
    deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(getProc("glDeleteShader"));
    deleteQueries = reinterpret_cast<PFNGLDELETEQUERIESPROC>(getProc("glDeleteQueries"));

    GLint major = 0, minor = 0;
    gl.glGetIntegerv(GL_MAJOR_VERSION, &major);
    gl.glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Version 4.3 or 5.0 passes by itself; 4.2 passes only with both extensions.
    const bool version43 = major > 4 || (major == 4 && minor >= 3);
    if (!version43 && !(hasExtension("GL_ARB_compute_shader") && hasExtension("GL_ARB_shader_storage_buffer_object"))) {
        return refuse("contexto OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " sem compute shader");
    }
    // Starts at 0, so a query that writes nothing ends in a refusal.
    GLint limit = 0;
    gl.glGetIntegerv(GL_MAX_SHADER_STORAGE_BLOCK_SIZE, &limit);
    maxStorageBlock = limit;
    if (limit < kMinStorageBlock) {
        return refuse("GL_MAX_SHADER_STORAGE_BLOCK_SIZE " + std::to_string(limit) + " abaixo de 16 MB");
    }

    const std::string header(rtprog::kHeader);
    std::string failure;
    // Each program is linked only if the one before it succeeded. The first failure therefore
    // keeps its text and leaves compose unlinked, and the single test after the chain covers all
    // six.
    programs.gbuffer = linkCompute(header + std::string(rtprog::kGbuffer), &failure);
    if (programs.gbuffer) programs.shadow = linkCompute(assembleTraceSource(false), &failure);
    if (programs.shadow) programs.occlusion = linkCompute(assembleTraceSource(true), &failure);
    if (programs.occlusion) programs.temporal = linkCompute(header + std::string(rtprog::kTemporal), &failure);
    if (programs.temporal) programs.atrous = linkCompute(header + std::string(rtprog::kAtrous), &failure);
    if (programs.atrous) {
        programs.compose =
            linkCompose(std::string(rtprog::kFullScreenVertex), std::string(rtprog::kComposite), &failure);
    }
    if (!programs.compose) return refuse(failure);
    // The position in the list is the texture unit: for the shadow program uPos is 0, uNor 1 and
    // uMasc 2. Reordering a list means changing the units its textures are bound to.
    setSamplerUnits(programs.gbuffer, {"uProf"});
    setSamplerUnits(programs.shadow, {"uPos", "uNor", "uMasc"});
    setSamplerUnits(programs.occlusion, {"uPos", "uNor", "uMasc"});
    setSamplerUnits(programs.temporal, {"uVis", "uPos", "uNor", "uHist", "uNorAnt"});
    setSamplerUnits(programs.atrous, {"uEnt", "uPos", "uNor"});
    setSamplerUnits(programs.compose, {"uProf", "uVisF", "uPosT"});
    composeShadowOnly = gl.glGetUniformLocation(programs.compose, "uSoSombra");
    // setSamplerUnits leaves its last program current.
    gl.glUseProgram(0);

    // A core profile context draws nothing without a bound vertex array, even when no attributes
    // are read.
    gl.glGenVertexArrays(1, &emptyVertexArray);
    gl.glGenBuffers(1, &uniformBuffer);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffer);
    // Reserves the space only; the contents are undefined until the uniforms are written.
    gl.glBufferData(GL_UNIFORM_BUFFER, sizeof(RtUniforms), nullptr, GL_DYNAMIC_DRAW);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);

    // On by default: only a value starting with 0 turns it off.
    traceActors = !envStartsWith("OVIRA_RT_ATORES", '0');
    const int quality = settings.quality;
    std::printf("rt: ligado (OpenGL %d.%d, qualidade %s, resolucao %s, sombras %d, oclusao %d, forca %.2f, raio %.0f, "
                "atores %d)\n",
                major, minor, quality == 0 ? "baixa" : quality == 1 ? "media" : "alta",
                settings.fullResolution ? "cheia" : "meia", settings.shadows ? 1 : 0, settings.occlusion ? 1 : 0,
                static_cast<double>(settings.strength), static_cast<double>(settings.aoRadius), traceActors ? 1 : 0);
    std::fflush(stdout);
    return true;
}

void RayTracer::setSamplerUnits(GLuint program, std::initializer_list<const char*> names) {
    gl.glUseProgram(program);
    GLint unit = 0;
    // glUniform1i acts on the current program, hence the glUseProgram above. A name the linker
    // removed has location -1, which GL ignores, yet the unit still advances so the later names
    // keep theirs.
    for (const char* name : names) gl.glUniform1i(gl.glGetUniformLocation(program, name), unit++);
}

// Returns a shader the caller must delete, or 0 with the compiler's log in error, in which case
// the shader is already gone.
GLuint RayTracer::compileStage(GLenum type, const std::string& source, std::string* error) {
    const GLuint shader = gl.glCreateShader(type);
    const GLchar* text = source.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    // Zero-filled, so the text is terminated even if the driver writes no log.
    std::vector<char> log(kLogChars + 1, '\0');
    gl.glGetShaderInfoLog(shader, kLogChars, nullptr, log.data());
    if (error) *error = log.data();
    if (deleteShader) deleteShader(shader);
    return 0;
}

GLuint RayTracer::linkCompute(const std::string& source, std::string* error) {
    std::string log;
    const GLuint shader = compileStage(GL_COMPUTE_SHADER, source, &log);
    if (!shader) {
        if (error) *error = "compute: " + log;
        return 0;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, shader);
    gl.glLinkProgram(program);
    // The program keeps what it needs; the shader goes when the program does.
    if (deleteShader) deleteShader(shader);
    return linked(program, error);
}

// The header is put before the fragment body only; the vertex source is compiled as given.
GLuint RayTracer::linkCompose(const std::string& vertexSource, const std::string& fragmentBody, std::string* error) {
    std::string vertexLog, fragmentLog;
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, &vertexLog);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, std::string(rtprog::kHeader) + fragmentBody, &fragmentLog);
    // Both stages compile before either result is looked at: the fragment
    // stage's text wins when both fail.
    if (!fragment) {
        if (error) *error = "composi\xC3\xA7\xC3\xA3o: " + fragmentLog;
    } else if (!vertex) {
        if (error) *error = "composi\xC3\xA7\xC3\xA3o: " + vertexLog;
    }
    if (!vertex || !fragment) {
        // One of the two stages may have compiled and must not be left behind.
        if (deleteShader && vertex) deleteShader(vertex);
        if (deleteShader && fragment) deleteShader(fragment);
        return 0;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    gl.glLinkProgram(program);
    if (deleteShader) {
        deleteShader(vertex);
        deleteShader(fragment);
    }
    return linked(program, error);
}

// Takes over the program: it either comes back linked or is dropped here and 0 returned.
GLuint RayTracer::linked(GLuint program, std::string* error) {
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    std::vector<char> text(kLogChars + 1, '\0');
    gl.glGetProgramInfoLog(program, kLogChars, nullptr, text.data());
    if (error) *error = std::string("link: ") + text.data();
    dropProgram(program);
    return 0;
}

// The fault code is tested first because a step cut short by a signal has had no chance to fill in
// its error.
bool RayTracer::stepWent(unsigned long code, const GuardedStep& step, const char* what) {
    if (code != 0) {
        // The fault interrupted work on the tracer's own members.
        abandoned = true;
        fail(what + systemExceptionText(code));
        return false;
    }
    if (!step.error.empty()) {
        fail(what + step.error);
        return false;
    }
    return true;
}

void RayTracer::dropProgram(GLuint program) { releaseGlPrograms(deleteProgram, tracker, {program}); }

void RayTracer::fail(const std::string& text) {
    // Only the first failure counts, so one root cause is reported once and its text is not
    // overwritten by what follows from it.
    if (failed) return;
    failed = true;
    sceneReady = false;
    failureText = text.empty() ? "falha desconhecida" : text;
    std::fprintf(stderr, "aviso: ray tracing desligado no mapa %d: %s; usando o caminho OpenGL 3.3 com a sombra planar\n",
                 mapNumber, failureText.c_str());
    std::fflush(stderr);
}

void RayTracer::drainGlErrors() {
    if (!getError) return;
    for (int i = 0; i < kMaxErrorReads && getError() != GL_NO_ERROR; ++i) {
    }
}

// Reports the first error code and drains the others, so the next check does not blame a later
// step for them. Returns true only when it has called fail; without glGetError it reports nothing.
bool RayTracer::checkGlError(const char* where) {
    if (!getError) return false;
    const GLenum code = getError();
    if (code == GL_NO_ERROR) return false;
    drainGlErrors();
    char text[112];
    // A long `where` is cut to fit the buffer.
    std::snprintf(text, sizeof text, "erro do OpenGL 0x%04x%s %s", code,
                  code == GL_OUT_OF_MEMORY ? " (sem mem\xC3\xB3ria de v\xC3\xAD" "deo)" : "", where);
    fail(text);
    return true;
}

// Needs the GL context current. Names are reset once released, so a second call finds nothing to
// delete again.
void RayTracer::releaseGlObjects() {
    releaseTargets();
    const Programs& p = programs;
    // p refers to the member itself, so the names must be read before the reset that follows.
    releaseGlPrograms(deleteProgram, tracker, {p.gbuffer, p.shadow, p.occlusion, p.temporal, p.atrous, p.compose});
    programs = {};
    // The gfx:: prefix is needed because the member function of the same name hides the free one.
    gfx::releaseGlObjects(gl, tracker, GlObjectKind::Buffer,
                          {uniformBuffer, nodeBuffer, triangleBuffer, instanceBuffer, terrainBuffer});
    uniformBuffer = nodeBuffer = triangleBuffer = instanceBuffer = terrainBuffer = 0;
    gfx::releaseGlObjects(gl, tracker, GlObjectKind::VertexArray, {emptyVertexArray});
    emptyVertexArray = 0;
    gfx::releaseGlObjects(gl, tracker, GlObjectKind::Texture, {maskArray});
    maskArray = 0;
    uploadedMasks = -1;
    // These flags tell which queries exist, so they are read before timing is cleared.
    if (timing.mode == 1) releaseGlQueries(deleteQueries, tracker, timing.queries);
    if (timing.perPassReady) releaseGlQueries(deleteQueries, tracker, timing.passQueries);
    timing = {};
    sceneReady = false;
}

}  // namespace ovira::gfx
