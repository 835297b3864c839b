// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3D scene as plain data: items with meshes and materials, lights, labels. The renderer
// draws a Scene; nothing in here knows about a graphics API.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scene/color.h"
#include "scene/mesh.h"

namespace vw {

// Text drawn into an image that a material shows as its colour map.
struct TextPicture {
  int width = 256;
  int height = 96;
  Color background;
  std::string text;
  Color textColor;
  std::string fontFamily;  // first choice; a monospace fallback is used without it
  int fontWeight = 700;
  int fontPixelSize = 56;
  double baselineX = 128;  // the line is centred on this x
  double baselineY = 64;
  // A display's pixels instead of the text: rows of ' ' (dark) and '#' (lit in textColor),
  // each stretched over the picture.
  std::vector<std::string> pixels;
  friend bool operator==(const TextPicture&, const TextPicture&) = default;
};

struct LitMaterial {
  Color color{255, 255, 255};
  double metalness = 0;
  double roughness = 1;
  Color emissive;
  double emissiveIntensity = 1;
  double opacity = 1;
  bool transparent = false;
  bool depthWrite = true;
  std::optional<TextPicture> picture;
  friend bool operator==(const LitMaterial&, const LitMaterial&) = default;
};

struct UnlitMaterial {
  Color color{255, 255, 255};
  double opacity = 1;
  bool transparent = false;
  bool additive = false;
  bool depthWrite = true;
  bool toneMapped = true;
  friend bool operator==(const UnlitMaterial&, const UnlitMaterial&) = default;
};

using Material = std::variant<LitMaterial, UnlitMaterial>;

enum class PickKind { None, Floor, Hole, Wire, Part };

// What a pointer press on an item reaches; Hole picks resolve by instance number.
struct PickTarget {
  PickKind kind = PickKind::None;
  std::string id;  // wire or part id
  // A part's piece with its own pointer handling: "knob", "switch", "button", "motor".
  std::string control;
  friend bool operator==(const PickTarget&, const PickTarget&) = default;
};

struct SceneItem {
  std::string name;
  MeshDesc mesh;
  std::string meshKey;  // meshKey(mesh), kept so the renderer never recomputes it
  Material material;
  glm::mat4 transform{1.0f};
  // Instanced items draw the mesh once per matrix (each after `transform`).
  bool instanced = false;
  std::vector<glm::mat4> instances;
  // Names this content of `instances`, so that a change shows without comparing them: copies of
  // the item keep it, new content takes a new one (`nextSceneVersion`); 0 for content that
  // changes from frame to frame.
  std::uint64_t instanceVersion = 0;
  // Per instance, a colour that takes the place of the material's colour by its strength (w);
  // empty for none. Renamed by `tintVersion` like the instances.
  std::vector<glm::vec4> instanceTints;
  std::uint64_t tintVersion = 0;
  bool visible = true;
  bool castShadow = false;
  bool receiveShadow = false;
  // A closed body seen only from outside: its back faces are never drawn.
  bool solid = false;
  int renderOrder = 0;    // later orders draw later within their pass
  bool animated = false;  // instances or material change from frame to frame
  PickTarget pick;
};

struct DirectionalLight {
  Color color{255, 255, 255};
  double intensity = 1;
  glm::dvec3 position{0, 1, 0};  // shines from here toward the origin
  bool castShadow = false;
  int shadowMapSize = 1024;
  double shadowLeft = -8, shadowRight = 8, shadowTop = 8, shadowBottom = -8;
  double shadowNear = 0.5, shadowFar = 24;
};

struct PointLight {
  Color color{255, 255, 255};
  double intensity = 1;
  glm::dvec3 position{0, 0, 0};
  double distance = 0;  // 0: no range limit
  double decay = 2;
};

struct HemisphereLight {
  Color sky{255, 255, 255};
  Color ground;
  double intensity = 0;
};

struct Fog {
  Color color;
  double near = 12, far = 28;
};

// An infinite grid on a horizontal plane, fading out with distance from the camera.
struct Grid {
  double y = 0.001;
  double cellSize = 0.5, cellThickness = 0.6;
  Color cellColor;
  double sectionSize = 2, sectionThickness = 1.1;
  Color sectionColor;
  double fadeDistance = 22, fadeStrength = 1.4;
};

// Soft shadows on the plane y = 0 under everything above it, seen from below and blurred.
struct ContactShadows {
  double width = 18, height = 18;  // centred on the origin
  double opacity = 0.45;
  double blur = 2.2;
  double far = 3;  // objects higher than this above the plane cast nothing
  int resolution = 512;
};

enum class LabelStyle { Caption, Tag, Print, State };

// Screen-facing text centred on a 3D anchor, scaled like the scene around it.
struct FloatingLabel {
  glm::dvec3 anchor;
  double distanceFactor = 1;
  std::string text;
  LabelStyle style = LabelStyle::Caption;
  std::string fontFamily;  // empty: the style's face
  int fontPixelSize = 10;
  int fontWeight = 800;
  Color color{255, 255, 255};
  double opacity = 1;
  double letterSpacingEm = 0;
  bool shadow = true;
  double shadowOffset = 2;  // pixels down
  double shadowBlur = 5;    // pixels
  double shadowAlpha = 1;
  // Several rows (split at line breaks), left-aligned, spaces kept.
  bool multiline = false;
  double lineHeight = 1.2;         // times the font size
  std::optional<Color> glowColor;  // a soft halo of this colour around the letters
  double glowAlpha = 0;
  double rotationDegrees = 0;  // counter-clockwise on screen
  std::string owner;  // the part whose model carries the label: its own pieces never hide it
};

struct Scene {
  std::uint64_t revision = 0;  // changes whenever items, labels or lights are replaced
  // Changes when the still shapes change (the contact shadows follow it), and when moving
  // pieces that cast shadows moved (the key light's shadow map follows both).
  std::uint64_t shapeRevision = 0;
  std::uint64_t motionRevision = 0;
  Color background;
  Fog fog;
  HemisphereLight hemisphere;
  Color ambientColor{255, 255, 255};
  double ambientIntensity = 0;
  std::vector<DirectionalLight> directionalLights;
  std::vector<PointLight> pointLights;
  std::optional<Grid> grid;
  std::optional<ContactShadows> contactShadows;
  std::vector<SceneItem> items;
  std::vector<FloatingLabel> labels;
};

// A new number for `SceneItem::instanceVersion` and `tintVersion`, never 0.
std::uint64_t nextSceneVersion();

// An item with its mesh key filled in.
SceneItem makeItem(std::string name, MeshDesc mesh, Material material,
                   const glm::mat4& transform = glm::mat4(1.0f));

// The point lights a frame can afford, at most `limit`: the lit ones that reach the view most
// (intensity over the squared distance from the eye: the nearest and the brightest) first,
// so that with many lit parts those near the camera still light what is around them.
std::vector<std::size_t> chooseLights(const std::vector<PointLight>& lights, const glm::dvec3& eye,
                                      std::size_t limit);

// On-screen scale of a floating label: distanceFactor / (2 tan(fov / 2) distance).
double labelScale(double distanceFactor, double verticalFovRadians, double distance);

}  // namespace vw
