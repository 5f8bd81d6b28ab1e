// The texts of the ray tracer's GPU programs: a header shared by all of
// them (records, the frame's uniform block, hashes, sequences, the depth to
// world rebuild), the bodies of the five compute programs and the two
// stages of the full-screen composition.
#pragma once

#include <string>
#include <string_view>

namespace ovira::gfx::rtprog {

// "#version 430 core", the node, triangle and instance records, the
// uniform block "Quadro" at binding 0 and the shared functions.
extern const std::string_view kHeader;
// Positions and normals of the traced pixels, rebuilt from the depth copy.
extern const std::string_view kGbuffer;
// The walk through the instance and model hierarchies, written with
// "$NOS", "$TRIS" and "$INSTS" where the storage arrays go.
extern const std::string_view kTraversal;
// Storage blocks, samplers, the shared stack, the terrain walk and `main`
// of both trace programs; "$TRAVESSIAS" is where the walk goes, PASSO_AO
// chooses shadow (0) or occlusion (1) rays.
extern const std::string_view kTrace;
extern const std::string_view kTemporal;
extern const std::string_view kAtrous;
// A complete vertex shader: one triangle over the view from gl_VertexID.
extern const std::string_view kFullScreenVertex;
extern const std::string_view kComposite;

}  // namespace ovira::gfx::rtprog
