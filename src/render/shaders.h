// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GLSL 3.30 sources of the stage's passes.

namespace vw::shaders {

extern const char* const kMeshVertex;   // shared by the lit and unlit passes
extern const char* const kLitFragment;  // metalness/roughness shading, shadows, fog
extern const char* const kUnlitFragment;
extern const char* const kDepthVertex;  // the key light's shadow map
extern const char* const kDepthFragment;
extern const char* const kContactDepthFragment;  // with kDepthVertex
extern const char* const kFullScreenVertex;
extern const char* const kBlurFragment;
extern const char* const kContactPlaneFragment;  // with kGridVertex
extern const char* const kGridVertex;
extern const char* const kGridFragment;

}  // namespace vw::shaders
