// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/shaders.h"

namespace vw::shaders {

// Tone mapping and output encoding shared by the fragment shaders.
#define VW_OUTPUT_GLSL                                                             \
  "uniform float uExposure;\n"                                                     \
  "uniform vec3 uFogColor;\n"                                                      \
  "uniform float uFogNear;\n"                                                      \
  "uniform float uFogFar;\n"                                                       \
  "vec3 rrtAndOdtFit(vec3 v) {\n"                                                  \
  "  vec3 a = v * (v + 0.0245786) - 0.000090537;\n"                                \
  "  vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;\n"                        \
  "  return a / b;\n"                                                              \
  "}\n"                                                                            \
  "vec3 acesFilmic(vec3 c) {\n"                                                    \
  "  const mat3 inputMat = mat3(vec3(0.59719, 0.07600, 0.02840),\n"                \
  "      vec3(0.35458, 0.90834, 0.13383), vec3(0.04823, 0.01566, 0.83777));\n"     \
  "  const mat3 outputMat = mat3(vec3(1.60475, -0.10208, -0.00327),\n"             \
  "      vec3(-0.53108, 1.10813, -0.07276), vec3(-0.07367, -0.00605, 1.07602));\n" \
  "  c *= uExposure / 0.6;\n"                                                      \
  "  c = outputMat * rrtAndOdtFit(inputMat * c);\n"                                \
  "  return clamp(c, 0.0, 1.0);\n"                                                 \
  "}\n"                                                                            \
  "vec3 linearToSrgb(vec3 c) {\n"                                                  \
  "  c = clamp(c, 0.0, 1.0);\n"                                                    \
  "  return mix(pow(c, vec3(1.0 / 2.4)) * 1.055 - 0.055, c * 12.92,\n"             \
  "             vec3(lessThanEqual(c, vec3(0.0031308))));\n"                       \
  "}\n"                                                                            \
  "vec3 finish(vec3 linearColor, bool toneMapped, float viewDepth) {\n"            \
  "  vec3 c = linearToSrgb(toneMapped ? acesFilmic(linearColor) : linearColor);\n" \
  "  return mix(c, uFogColor, smoothstep(uFogNear, uFogFar, viewDepth));\n"        \
  "}\n"

// Shared by the lit and unlit mesh programs. The per-instance attributes follow
// Renderer::Instance: the mat4 at location 3 fills locations 3 to 6, so the tint comes next at 7.
// Emissive is read as a vec3, so the fourth float of that vec4 is ignored. Normals are turned by
// the model matrix itself, not its inverse transpose, so a model that stretches an item unevenly
// would tilt its shading. vViewDepth is the distance in front of the eye, since view space looks
// down −z, and finish() fades fog in by it. vLight is divided by w per fragment in shadowFactor().
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aInstance;  // placed in the world
layout(location = 7) in vec4 aTint;  // linear colour, and how much of the material it replaces
layout(location = 8) in vec4 aColor;     // the material's linear colour and opacity
layout(location = 9) in vec3 aEmissive;  // and its linear emissive light
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uLightSpace;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
out float vViewDepth;
out vec4 vTint;
flat out vec4 vColor;
flat out vec3 vEmissive;
void main() {
  vTint = aTint;
  vColor = aColor;
  vEmissive = aEmissive;
  vec4 world = aInstance * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aInstance) * aNormal;  // rotations and uniform scales only
  vUv = aUv;
  vLight = uLightSpace * world;
  vec4 view = uView * world;
  vViewDepth = -view.z;
  gl_Position = uProjection * view;
}
)";

namespace {

// Variants rather than branches on uniforms: a software rasteriser runs both sides of a
// branch that samples a texture, for every fragment.
const char* const kLitFragmentBody = VW_OUTPUT_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
in float vViewDepth;
in vec4 vTint;
flat in vec4 vColor;
flat in vec3 vEmissive;
out vec4 fragColor;

const float PI = 3.141592653589793;
const int MAX_DIRECTIONAL = 2;
const int MAX_POINT = 8;

uniform float uMetalness;
uniform float uRoughness;
uniform sampler2D uMap;
uniform vec3 uCameraPosition;
uniform vec3 uHemiSky;
uniform vec3 uHemiGround;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[MAX_DIRECTIONAL];  // toward the light
uniform vec3 uDirectionalColor[MAX_DIRECTIONAL];
uniform int uShadowLight;  // index of the light with the shadow map, or -1
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uShadowKernel;  // 1, 2 or 3: kernel x kernel filter taps
uniform int uPointCount;
uniform vec3 uPointPosition[MAX_POINT];
uniform vec3 uPointColor[MAX_POINT];
uniform float uPointDistance[MAX_POINT];
uniform float uPointDecay[MAX_POINT];

float dGgx(float alpha, float nh) {
  float a2 = alpha * alpha;
  float d = nh * nh * (a2 - 1.0) + 1.0;
  return a2 / (PI * d * d);
}

float vSmithCorrelated(float alpha, float nl, float nv) {
  float a2 = alpha * alpha;
  float gv = nl * sqrt(a2 + (1.0 - a2) * nv * nv);
  float gl = nv * sqrt(a2 + (1.0 - a2) * nl * nl);
  return 0.5 / max(gv + gl, 1e-6);
}

vec3 fSchlick(vec3 f0, float vh) {
  float f = pow(1.0 - vh, 5.0);
  return f0 * (1.0 - f) + vec3(f);
}

vec3 specularGgx(vec3 l, vec3 v, vec3 n, vec3 f0, float roughness) {
  float alpha = roughness * roughness;
  vec3 h = normalize(l + v);
  float nl = clamp(dot(n, l), 0.0, 1.0);
  float nv = clamp(dot(n, v), 0.0, 1.0);
  float nh = clamp(dot(n, h), 0.0, 1.0);
  float vh = clamp(dot(v, h), 0.0, 1.0);
  return fSchlick(f0, vh) * (vSmithCorrelated(alpha, nl, nv) * dGgx(alpha, nh));
}

float shadowFactor() {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float lit = 0.0;
  float reach = 0.5 * float(uShadowKernel - 1);  // taps centred on the point
  for (int x = 0; x < uShadowKernel; ++x)
    for (int y = 0; y < uShadowKernel; ++y)
      lit += texture(uShadowMap,
                     vec3(p.xy + (vec2(x, y) - reach) * uShadowTexel, p.z - 0.0008));
  return lit / float(uShadowKernel * uShadowKernel);
}

void main() {
  vec3 albedo = mix(vColor.rgb, vTint.rgb, vTint.a);
#if TEXTURED
  vec3 texel = texture(uMap, vUv).rgb;
  albedo *= mix(pow((texel + 0.055) / 1.055, vec3(2.4)), texel / 12.92,
                vec3(lessThanEqual(texel, vec3(0.04045))));
#endif
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCameraPosition - vWorld);
  float roughness = clamp(uRoughness, 0.0525, 1.0);
  vec3 diffuseColor = albedo * (1.0 - uMetalness);
  vec3 f0 = mix(vec3(0.04), albedo, uMetalness);

  vec3 diffuse = vec3(0.0);
  vec3 specular = vec3(0.0);
  for (int i = 0; i < uDirectionalCount; ++i) {
    vec3 l = normalize(uDirectionalDirection[i]);
    float nl = clamp(dot(n, l), 0.0, 1.0);
#if SHADOWED
    float shadow = i == uShadowLight ? shadowFactor() : 1.0;
#else
    float shadow = 1.0;
#endif
    vec3 irradiance = nl * uDirectionalColor[i] * shadow;
    diffuse += irradiance * diffuseColor / PI;
    specular += irradiance * specularGgx(l, v, n, f0, roughness);
  }
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPosition[i] - vWorld;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-6);
    float falloff = 1.0 / max(pow(d, uPointDecay[i]), 0.01);
    if (uPointDistance[i] > 0.0) {
      float r = clamp(1.0 - pow(d / uPointDistance[i], 4.0), 0.0, 1.0);
      falloff *= r * r;
    }
    float nl = clamp(dot(n, l), 0.0, 1.0);
    vec3 irradiance = nl * uPointColor[i] * falloff;
    diffuse += irradiance * diffuseColor / PI;
    specular += irradiance * specularGgx(l, v, n, f0, roughness);
  }

  // Hemisphere and ambient light reach the diffuse part only (there is no environment map).
  vec3 irradiance = mix(uHemiGround, uHemiSky, 0.5 * n.y + 0.5) + uAmbient;
  diffuse += irradiance * diffuseColor / PI;

  // A tint also glows a little, so tinted holes read on the dark bench.
  vec3 color = diffuse + specular + vEmissive + 0.35 * vTint.a * vTint.rgb;
  fragColor = vec4(finish(color, true, vViewDepth), vColor.a);
}
)";

}  // namespace

// Builds one of the four lit variants that Renderer::litVariant indexes. For example, textured and
// not shadowed gives "TEXTURED 1" and "SHADOWED 0", which is index 2. With a 0, the #if blocks
// drop the texture sample or the shadow-map lookup entirely, so no fragment pays for them.
// Branching on a uniform would not avoid that cost.
std::string litFragment(bool textured, bool shadowed) {
  // GLSL requires #version to be the first line, so the two defines are put after it.
  // kLitFragmentBody therefore carries no #version of its own.
  return std::string("#version 330 core\n#define TEXTURED ") + (textured ? "1" : "0") +
         "\n#define SHADOWED " + (shadowed ? "1" : "0") + "\n" + kLitFragmentBody;
}

// Paired with kMeshVertex, whose outputs it declares. It shows the instance's colour and opacity
// as they are, with no lights, tint or emissive. uToneMapped chooses whether the colour passes
// through the filmic curve before sRGB encoding. Fog by view depth is applied either way.
const char* const kUnlitFragment = "#version 330 core\n" VW_OUTPUT_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
in float vViewDepth;
flat in vec4 vColor;
out vec4 fragColor;
uniform bool uToneMapped;
void main() {
  fragColor = vec4(finish(vColor.rgb, uToneMapped, vViewDepth), vColor.a);
}
)";

// Reads only the position and the instance matrix, at the same locations as kMeshVertex, so it can
// draw the same vertex arrays and instance buffers. uLightSpace must be the same matrix the lit
// programs get as uLightSpace. That way the depths it stores compare with the vLight depth used in
// shadowFactor().
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aInstance;
uniform mat4 uLightSpace;
void main() { gl_Position = uLightSpace * aInstance * vec4(aPosition, 1.0); }
)";

// Writes no colour. The depth comes from gl_Position alone, which is all a depth-only target
// keeps.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Nearer the plane is darker; the depth test keeps the lowest surface.
const char* const kContactDepthFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0 - gl_FragCoord.z); }
)";

// Takes no vertex attributes, so three vertices with no buffers are enough. gl_VertexID 0, 1 and 2
// give p = (0,0), (2,0) and (0,2), which become clip positions (−1,−1), (3,−1) and (−1,3). That is
// one triangle covering the whole screen. Over the visible part, vUv runs from 0 to 1.
const char* const kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Nine-tap Gaussian along one axis.
const char* const kBlurFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;
void main() {
  const float w[5] = float[](0.1633, 0.1531, 0.12245, 0.0918, 0.051);
  vec4 sum = texture(uSource, vUv) * w[0];
  for (int i = 1; i < 5; ++i) {
    sum += texture(uSource, vUv + uStep * float(i)) * w[i];
    sum += texture(uSource, vUv - uStep * float(i)) * w[i];
  }
  fragColor = sum;
}
)";

// Maps world x and z onto a square texture centred on the origin with half-extent uHalfSize. For
// example, uHalfSize (0.5, 0.5) and vWorld.xz (0.25, −0.5) give uv (0.75, 0). Only the texture's
// alpha is used, scaled by uOpacity. The output is black with that alpha, so the shadow darkens
// whatever it is blended over.
const char* const kContactPlaneFragment = R"(#version 330 core
in vec3 vWorld;
out vec4 fragColor;
uniform sampler2D uShadow;
uniform vec2 uHalfSize;
uniform float uOpacity;
void main() {
  vec2 uv = (vWorld.xz + uHalfSize) / (2.0 * uHalfSize);
  fragColor = vec4(0.0, 0.0, 0.0, texture(uShadow, uv).a * uOpacity);
}
)";

// The grid is one surface placed by uModel, not instanced. The world position is passed on because
// the fragment shader draws the lines from world x and z.
const char* const kGridVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uProjection * uView * world;
}
)";

// lines() measures, in cells, how far the point is from the nearest line, then divides by fwidth
// to turn that into pixels. With thickness 1, a pixel on the line gives 1 − min(0 + 0, 1) = 1, and
// one two pixels off gives 1 − min(2, 1) = 0. With thickness 2, pixels up to one pixel off stay at
// full strength. The fade d falls from 1 at the camera to 0 at uFadeDistance and is then raised to
// uFadeStrength. Cell lines away from section lines keep 0.75 of their alpha. The colours are used
// as given, in sRGB, with no tone mapping or fog. Fully faded fragments are discarded.
const char* const kGridFragment = R"(#version 330 core
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uCameraPosition;
uniform float uCellSize;
uniform float uCellThickness;
uniform vec3 uCellColor;  // sRGB
uniform float uSectionSize;
uniform float uSectionThickness;
uniform vec3 uSectionColor;
uniform float uFadeDistance;
uniform float uFadeStrength;

// 1 on a line of the given spacing, measured in screen pixels so lines stay crisp.
float lines(float size, float thickness) {
  vec2 r = vWorld.xz / size;
  vec2 g = abs(fract(r - 0.5) - 0.5) / fwidth(r);
  return 1.0 - min(min(g.x, g.y) + 1.0 - thickness, 1.0);
}

void main() {
  float cell = lines(uCellSize, uCellThickness);
  float section = lines(uSectionSize, uSectionThickness);
  float d = 1.0 - min(distance(uCameraPosition.xz, vWorld.xz) / uFadeDistance, 1.0);
  vec3 color = mix(uCellColor, uSectionColor, min(1.0, uSectionThickness * section));
  float alpha = (cell + section) * pow(d, uFadeStrength);
  alpha = mix(0.75 * alpha, alpha, section);
  if (alpha <= 0.0) discard;
  fragColor = vec4(color, alpha);
}
)";

#undef VW_OUTPUT_GLSL

}  // namespace vw::shaders
