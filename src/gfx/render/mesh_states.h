// How a model mesh is drawn with the model program: the seven render modes
// and the rule that picks one from a mesh's render flags, the chrome and
// shine textures of the flags, the texture-name classes, the codes that
// decide whether an item or effect mesh is drawn, hidden or additive, the
// inflated-shell bone scale and the animated chrome uniform. No GL calls.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gfx/gl/gl_functions.h"
#include "gfx/math/math3d.h"

namespace ovira::gfx {

// Render flags of glow and mesh passes (and of an effect model's render
// mode) that the rules below and the program's uUvMode read.
inline constexpr uint32_t kMeshFlagNoDepthTest = 0x2000;

struct MeshRenderState {
    bool blend = false;
    GLenum source = GL_ONE;
    GLenum destination = GL_ZERO;
    bool cull = true;
    bool depthWrite = true;
    bool alphaTest = false;
};

inline constexpr int kMeshRenderModeCount = 7;
// Modes 0..6, in mode order.
extern const std::array<MeshRenderState, kMeshRenderModeCount> kMeshRenderStates;

// Any value outside 0..6 is mode 0.
MeshRenderState meshRenderState(int mode);

// Render mode 0..4 of a mesh, or -1 when it is not drawn at all.
int meshStateForFlags(uint32_t flags, float alpha, bool textureHasAlpha, bool bright);

// "Effect/Chrome02.jpg", "Effect/Chrome01.jpg", "Effect/Shiny01.jpg" or empty.
std::string_view chromeTextureFor(uint32_t flags);

inline constexpr int kTextureClassPlain = 0;
inline constexpr int kTextureClassHidden = 1;
inline constexpr int kTextureClassSkin = 2;
inline constexpr int kTextureClassHair = 3;
// Case-sensitive prefixes of the texture name.
int meshTextureClass(std::string_view textureName);

inline constexpr int kItemMeshPlain = 0;
inline constexpr int kItemMeshAdditive = 1;
inline constexpr int kItemMeshBrightTexture = 2;
inline constexpr int kItemMeshHidden = 3;
// The item mesh table's letter for the mesh and level when the model has a
// row long enough; otherwise the letters of the texture name decide.
int itemMeshCode(std::string_view modelPath, std::string_view textureName, int mesh, int brightMesh, int level);

// -1 skip, 1 bright, 0 plain. A pass on one mesh (passMesh >= 0) skips every
// other mesh and ignores the texture's letters.
int effectMeshCode(int passMesh, int passBrightMesh, int mesh, std::string_view textureName);

// The bone matrices with their rotation part scaled by s and their
// translation kept: vertices skinned with them move away from each bone's
// origin by s (the inflated outline shells).
std::vector<M4> scaledBoneMatrices(const std::vector<M4>& bones, float s);

// 1 when the pass has no alpha of its own, else the value clamped to 0..1.
float passAlpha(bool hasAlpha, float value);

// The program's uChrome at a renderer time in seconds: two saw waves of 10 s
// and 5 s, and a sine and cosine of the milliseconds.
std::array<float, 4> chromeUniform(double seconds);

}  // namespace ovira::gfx
