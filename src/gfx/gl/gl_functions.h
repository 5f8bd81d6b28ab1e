// The table of OpenGL entry points through which every GL call of the
// renderer is made, the record of every GL object created through it, the
// OpenGL ES adaptations and the GLSL header swap.
#pragma once

#include <GL/glcorearb.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ovira::gfx {

// The platform's OpenGL lookup (SDL's): the entry point of a name, or null
// when the driver lacks it. Stateless; may be called again at teardown.
using GetProcFunction = void* (*)(const char* name);

// Extensions of ES contexts that we look for; desktop values come from the
// core headers.
inline constexpr GLenum kGlMaxTextureMaxAnisotropy = 0x84FF;
inline constexpr GLenum kGlTextureMaxAnisotropy = 0x84FE;

// Every slot in its fixed order: X(name, pointer type, required).
#define OVIRA_GL_FUNCTIONS(X)                                              \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC, true)                       \
    X(glAttachShader, PFNGLATTACHSHADERPROC, true)                         \
    X(glBindBuffer, PFNGLBINDBUFFERPROC, true)                             \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC, true)                   \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC, true)                 \
    X(glBindTexture, PFNGLBINDTEXTUREPROC, true)                           \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC, true)                   \
    X(glBlendFunc, PFNGLBLENDFUNCPROC, true)                               \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC, true)               \
    X(glBufferData, PFNGLBUFFERDATAPROC, true)                             \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC, true)                       \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC, true)     \
    X(glClear, PFNGLCLEARPROC, true)                                       \
    X(glClearColor, PFNGLCLEARCOLORPROC, true)                             \
    X(glCompileShader, PFNGLCOMPILESHADERPROC, true)                       \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC, true)                       \
    X(glCreateShader, PFNGLCREATESHADERPROC, true)                         \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC, true)                       \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC, true)                     \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC, true)             \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC, true)                               \
    X(glDepthMask, PFNGLDEPTHMASKPROC, true)                               \
    X(glDisable, PFNGLDISABLEPROC, true)                                   \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC, true)                             \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC, true)                         \
    X(glEnable, PFNGLENABLEPROC, true)                                     \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC, true)   \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC, true)   \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC, true)         \
    X(glGenBuffers, PFNGLGENBUFFERSPROC, true)                             \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC, true)                   \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC, true)                 \
    X(glGenTextures, PFNGLGENTEXTURESPROC, true)                           \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC, true)                   \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC, true)                     \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC, true)               \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC, true)                         \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC, true)                 \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC, true)                           \
    X(glGetString, PFNGLGETSTRINGPROC, true)                               \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC, true)             \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC, true)                           \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC, true)                           \
    X(glReadPixels, PFNGLREADPIXELSPROC, true)                             \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC, true)           \
    X(glShaderSource, PFNGLSHADERSOURCEPROC, true)                         \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC, true)                             \
    X(glTexImage3D, PFNGLTEXIMAGE3DPROC, true)                             \
    X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC, true)                       \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC, true)                       \
    X(glUniform1f, PFNGLUNIFORM1FPROC, true)                               \
    X(glUniform1i, PFNGLUNIFORM1IPROC, true)                               \
    X(glUniform3f, PFNGLUNIFORM3FPROC, true)                               \
    X(glUniform2f, PFNGLUNIFORM2FPROC, true)                               \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC, true)                             \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC, true)                             \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC, true)                             \
    X(glUniform4f, PFNGLUNIFORM4FPROC, true)                               \
    X(glStencilFunc, PFNGLSTENCILFUNCPROC, true)                           \
    X(glStencilOp, PFNGLSTENCILOPPROC, true)                               \
    X(glStencilMask, PFNGLSTENCILMASKPROC, true)                           \
    X(glClearStencil, PFNGLCLEARSTENCILPROC, true)                         \
    X(glScissor, PFNGLSCISSORPROC, true)                                   \
    X(glPolygonOffset, PFNGLPOLYGONOFFSETPROC, true)                       \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC, true)             \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC, true)           \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC, true)                 \
    X(glUseProgram, PFNGLUSEPROGRAMPROC, true)                             \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC, true)           \
    X(glViewport, PFNGLVIEWPORTPROC, true)                                 \
    X(glGenQueries, PFNGLGENQUERIESPROC, false)                            \
    X(glBeginQuery, PFNGLBEGINQUERYPROC, false)                            \
    X(glEndQuery, PFNGLENDQUERYPROC, false)                                \
    X(glGetQueryObjectiv, PFNGLGETQUERYOBJECTIVPROC, false)                \
    X(glGetQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VPROC, false)          \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC, false)                  \
    X(glRenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, false) \
    X(glColorMask, PFNGLCOLORMASKPROC, false)                              \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC, false)      \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC, false)                          \
    X(glGetError, PFNGLGETERRORPROC, false)                                \
    X(glFenceSync, PFNGLFENCESYNCPROC, false)                              \
    X(glClientWaitSync, PFNGLCLIENTWAITSYNCPROC, false)                    \
    X(glDeleteSync, PFNGLDELETESYNCPROC, false)

// One pointer per entry point, called with the standard OpenGL signature.
struct GlFunctions {
#define OVIRA_GL_SLOT(name, type, required) type name = nullptr;
    OVIRA_GL_FUNCTIONS(OVIRA_GL_SLOT)
#undef OVIRA_GL_SLOT
};

inline constexpr int kGlFunctionCount = 84;
inline constexpr int kGlRequiredFunctionCount = 70;

// Names of every GL object created through a table, so that teardown can
// delete them without each owner keeping its own list. Objects replaced while
// the program runs leave through releaseGlObjects; deleting a name twice is
// harmless in OpenGL. Timer queries are GL objects too: the renderer's and the
// ray tracer's go with the rest, also those of a tracer that failed.
struct GlObjectTracker {
    std::vector<uint32_t> textures;
    std::vector<uint32_t> buffers;
    std::vector<uint32_t> vertexArrays;
    std::vector<uint32_t> framebuffers;
    std::vector<uint32_t> renderbuffers;
    std::vector<uint32_t> programs;
    std::vector<uint32_t> queries;
};

struct GlCaps;

// Fills every slot by its exact name; true when all required slots are set.
bool loadGlFunctions(GlFunctions& gl, GetProcFunction getProc);

// Makes `tracker` the process-wide tracker and hooks the creation slots of
// `gl`. With null it only stops recording; the hooks stay and still forward.
void installGlObjectTracker(GlFunctions& gl, GlObjectTracker* tracker);

// Deletes everything recorded (framebuffers before what is attached to them,
// programs and queries last) and empties the lists. Without `getProc` programs
// and queries stay (their deleters are not slots of the table).
void deleteTrackedGlObjects(GlFunctions& gl, GetProcFunction getProc, GlObjectTracker& tracker);

enum class GlObjectKind { Texture, Buffer, VertexArray, Framebuffer };
// Deletes objects that are replaced while the program runs (a map's terrain,
// say) and drops their names from the tracker, so that changing maps does not
// lengthen what teardown deletes. Zero names are skipped.
void releaseGlObjects(GlFunctions& gl, GlObjectTracker& tracker, GlObjectKind kind,
                      std::initializer_list<GLuint> names);

// The same for programs, deleted through glDeleteProgram (not a slot of the
// table: the caller looks it up); without it only the names are dropped.
void releaseGlPrograms(PFNGLDELETEPROGRAMPROC deleteProgram, GlObjectTracker& tracker,
                       std::initializer_list<GLuint> names);

// The same for timer queries, deleted through glDeleteQueries (the caller
// looks it up); without it only the names are dropped.
void releaseGlQueries(PFNGLDELETEQUERIESPROC deleteQueries, GlObjectTracker& tracker, std::span<const GLuint> names);

// OpenGL ES: the EXT names of the timer results, and uniform locations
// answered from the process-wide cache below (emptied here, so a rebuilt
// renderer never meets the locations of a program name handed out before).
// Shader programs keep their own locations besides, on every context.
void installGlesFunctions(GlFunctions& gl, GetProcFunction getProc, const GlCaps& caps);

// Locations by (program, uniform name), -1 answers included; ordered by
// program, then by the name's bytes. Made on first use, kept until exit.
using UniformLocationCache = std::map<std::pair<uint32_t, std::string>, int32_t>;
UniformLocationCache& uniformLocationCache();
// The glGetUniformLocation slot on ES: the driver is asked once per key (a
// null name counts as empty); -1 when no driver entry point was saved.
GLint APIENTRY cachedGetUniformLocation(GLuint program, const GLchar* name);

// Every shader is written for "#version 330 core"; ES gets its own header.
std::string adaptShaderSource(const char* source, bool isEs);

// The tracker the hooks currently record into (null when none).
GlObjectTracker* currentGlObjectTracker();

}  // namespace ovira::gfx
