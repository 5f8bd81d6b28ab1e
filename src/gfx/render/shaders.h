// The GLSL texts of the renderer's programs, all written for
// "#version 330 core" (the ES header is swapped in when the program is built).
#pragma once

#include <array>
#include <string_view>

namespace ovira::gfx::shaders {

struct ProgramSource {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

extern const std::string_view kUiVertex, kUiFragment;
extern const std::string_view kFlatVertex, kFlatFragment;
extern const std::string_view kBillboardVertex, kBillboardFragment;
extern const std::string_view kTerrainVertex, kTerrainFragment;
extern const std::string_view kGrassVertex, kGrassFragment;
extern const std::string_view kVertexColourVertex, kVertexColourFragment;
extern const std::string_view kModelVertex, kModelFragment;
extern const std::string_view kAuraVertex, kAuraFragment;

// Post-processing: a full-screen triangle from the vertex index alone, the
// bloom's down and up filters, its composite, and the heat haze.
extern const std::string_view kFullScreenVertex;
extern const std::string_view kBloomDownFragment, kBloomUpFragment, kBloomCompositeFragment, kHeatFragment;
// The post-processing programs in the order they are built, on demand.
const std::array<ProgramSource, 4>& postPrograms();

// Names of the weapon-aura uniforms, in the order of their location slots.
inline constexpr std::array<const char*, 37> kAuraUniformNames = {
    "uVP",     "uModel",   "uEye",    "uAxis",      "uDir",    "uBorda",   "uNucleo", "uForca",
    "uPulso",  "uTempo",   "uFluxoVel", "uInflate", "uMask",   "uRimExp",  "uCobertura",
    "uAlfa",   "uCorpo",   "uDuas",   "uRespira",   "uVarre",  "uBranco",  "uMarcas", "uLado",
    "uInscr",  "uRevela",  "uLarg",   "uLinguas",   "uImpulso", "uCintila", "uAneis", "uCorAneis",
    "uCalor",  "uUsaRest", "uInflaN", "uTex",       "uAlfaTex", "uSulco"};

}  // namespace ovira::gfx::shaders
