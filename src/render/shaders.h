// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GLSL 3.30 sources of the stage's passes.

#include <string>

namespace vw::shaders {

extern const char* const kMeshVertex;   // shared by the lit and unlit passes
// Metalness/roughness shading and fog; with a colour map, and with the key light's shadows.
std::string litFragment(bool textured, bool shadowed);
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
