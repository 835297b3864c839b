// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stage's forward renderer: a shadow pass for the key light, then opaque items, the
// grid, transparent items back to front and additive glows. Items are drawn in batches by
// their kinds of mesh and material (scene/draw_batches.h), each an instanced draw or a merged
// mesh. Meshes, merged meshes and pictures are uploaded once per description and released
// when no item uses them any more, a pass's instances only when they changed; the shadow maps
// are redrawn only when what casts them changed. The quality level
// sets multisampling, the shadow filter and the resolution the 3D picture is drawn at.
// Where that pays (a software rasteriser), the opaque items that stand still are kept as one
// picture while the camera and the lights rest, and only the moving ones are drawn over it.

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/gl_objects.h"
#include "scene/draw_batches.h"
#include "scene/render_quality.h"
#include "scene/scene.h"
#include "scene/still_items.h"

namespace vw {

class OrbitCamera;

struct RenderStats {
  int drawCalls = 0;
  std::size_t triangles = 0;  // handed to the driver, instances counted
  int meshUploads = 0;      // this frame, merged meshes too
  int instanceUploads = 0;  // this frame
  bool shadowsShown = false;    // the key light's shadows and the contact shadows
  bool shadowsRedrawn = false;  // the key light's shadow map, this frame
  bool contactShadowsRedrawn = false;
  bool stillPictureUsed = false;      // the still items came from the kept picture
  bool stillPictureRedrawn = false;   // which was drawn anew this frame
  bool stillPicturePatched = false;   // only where things changed, this frame
  double stillPictureShare = 0;       // of the picture drawn again, this frame
  std::size_t cachedMeshes = 0;
  std::size_t cachedPictures = 0;
};

class Renderer {
 public:
  // Compiles the programs; needs a current OpenGL 3.3 core context. False with the reason
  // in `error` when a program does not build.
  bool initialize(QString* error);
  // The level of frames in motion, and the finer one whose resolution and multisampling a
  // kept picture of the still items is drawn at (the shadows follow `quality` always).
  void setQuality(const QualityLevel& quality, const QualityLevel& resting) {
    quality_ = quality;
    restingQuality_ = resting;
  }
  void setQuality(const QualityLevel& quality) { setQuality(quality, quality); }
  const QualityLevel& quality() const { return quality_; }
  // Whether still items may be kept as a picture between frames (off by default).
  void setKeepStillPicture(bool keep) { keepStill_ = keep; }
  // How long the kept picture may show the bench under point lights a little off the frame's
  // (a lit LED's flicker, the tail of a fade) before it is brought up to them; larger changes,
  // an LED switched on or off, show in their own frame. Zero draws every change at once.
  void setLightCatchUp(std::chrono::milliseconds wait) { lightCatchUp_ = wait; }
  // Whether frames show the key light's shadows and the contact shadows (on by default); a
  // frame without them draws neither shadow map and builds nothing to draw them with.
  void setShadows(bool shown) { shadows_ = shown; }
  // Draws the scene into the bound framebuffer `target` of width x height pixels.
  void render(const Scene& scene, const OrbitCamera& camera, int width, int height, GLuint target);
  const RenderStats& stats() const { return stats_; }
  // Releases every GL object; the context must be current.
  void release();

 private:
  static constexpr int kMaxDirectionalLights = 2;  // the lit shader's MAX_DIRECTIONAL
  static constexpr int kMaxPointLights = 8;        // and its MAX_POINT
  struct LightPatch;
  // The point lights of two frames paired by where they stand and how far they reach: each
  // one's partner in the other frame, or -1.
  struct LightPairs {
    std::array<int, kMaxPointLights> kept, now;
  };
  // The frame uniforms of the lit and unlit programs; the kept picture of the still items
  // shows them under one set of these.
  struct FrameLighting {
    glm::mat4 view{1.0f}, projection{1.0f}, lightSpace{1.0f};
    glm::vec3 eye{0}, fogColor{0}, sky{0}, ground{0}, ambient{0};
    float fogNear = 0, fogFar = 0;
    int directionalCount = 0;
    std::array<glm::vec3, kMaxDirectionalLights> directionalDirection{}, directionalColor{};
    int pointCount = 0;
    std::array<glm::vec3, kMaxPointLights> pointPosition{}, pointColor{};
    std::array<float, kMaxPointLights> pointDistance{}, pointDecay{};
    int shadowLight = -1, shadowKernel = 1;
    float shadowTexel = 0;
    std::uint64_t shadowVersion = 0;  // what the shadow map holds
    std::uint64_t contactVersion = 0;  // what the contact shadows hold, 0 when not shown
    friend bool operator==(const FrameLighting&, const FrameLighting&) = default;
    bool sameCamera(const FrameLighting& other) const {
      return view == other.view && projection == other.projection && eye == other.eye;
    }
    // Whether a picture drawn under these lights still shows a frame under `now`: all the same
    // but the point lights' strengths, each within kLightTolerance of the one at its place.
    bool shows(const FrameLighting& now) const;
    // A point light's colour drawn as `drawn` still stands for `now`.
    static bool closeEnough(const glm::vec3& drawn, const glm::vec3& now);
    // This picture patched to show a frame under `now`; nothing when more than point lights
    // changed, or a changed light's reach has no bound or takes in the eye.
    std::optional<LightPatch> lightPatch(const FrameLighting& now) const;
    // Whether all that changed toward `now` are point lights, each by at most kLightStep or
    // kLightShare of its strength.
    bool nearly(const FrameLighting& now) const;
    // All the same as `now` but the point lights.
    bool samePlaceLights(const FrameLighting& now) const;
    LightPairs pairLights(const FrameLighting& now) const;
  };
  // A kept picture patched where only point lights changed: lit, gone dark, or stronger or
  // weaker than kLightTolerance.
  struct LightPatch {
    // The lights the patched picture shows: `now`'s, with the strengths of those left as
    // they were drawn (so that small changes never add up unseen).
    FrameLighting shown;
    // Where the changed lights reach in the picture (x0, y0, x1, y1 in normalised device
    // coordinates); none when no changed light reaches into the view.
    std::optional<glm::vec4> area;
  };
  static constexpr float kLightTolerance = 0.015f;
  // Changes of the point lights up to this much light (linear, the strongest channel; a lit
  // LED's is about 8), or this share of a light's strength (a lit LED's flicker), may wait for
  // the kept picture's catch-up (setLightCatchUp).
  static constexpr float kLightStep = 0.5f;
  static constexpr float kLightShare = 0.15f;
  struct GpuMesh {
    gl::VertexArray vao;
    gl::Buffer vertices;
    gl::Buffer indices;
    GLsizei count = 0;
    glm::vec3 low{0.0f}, high{0.0f};  // the vertices' bounds
    std::uint64_t lastFrame = 0;
  };
  struct GpuPicture {
    gl::Texture texture;
    std::uint64_t lastFrame = 0;
  };
  // One instance of a batch as the mesh shaders read it: where it stands in the world, a
  // hole's tint, the material's colour and opacity and its emissive light (linear).
  struct Instance {
    glm::mat4 model{1.0f};
    glm::vec4 tint{0.0f};
    glm::vec4 color{0.0f};
    glm::vec4 emissive{0.0f};
    friend bool operator==(const Instance&, const Instance&) = default;
  };
  // Each pass's instances, uploaded when they differ from those it drew last.
  enum class Pass { Shadow, Contact, Still, Opaque, Blended, Additive, Count };
  struct InstanceStream {
    gl::Buffer buffer;
    std::vector<Instance> uploaded;
  };
  // The picture drawn at the quality's resolution and samples before it reaches the target.
  struct Offscreen {
    gl::Framebuffer target;
    gl::Renderbuffer color, depth;
    int width = 0, height = 0, samples = 0;
    GLenum depthFormat = 0;
  };
  // Uniform locations looked up once per program and name.
  struct ProgramInfo {
    gl::Program program;
    std::unordered_map<const char*, GLint> locations;
    GLint at(const char* name);
  };

  GpuMesh& mesh(const SceneItem& item);
  // The item's mesh with about a quarter of the triangles on its curved surfaces.
  GpuMesh& coarseMesh(const SceneItem& item);
  // Makes `m` the mesh of `data`, drawn once per instance.
  void fill(GpuMesh& m, const MeshData& data);
  // Where and how a vertex attribute is read from the interleaved vertices.
  struct VertexAttribute {
    GLuint location;
    GLint size;
    GLenum type;
    bool normalized;
    std::size_t offset;
  };
  // Makes `m` hold the interleaved vertices, `stride` bytes each, read as `layout` says.
  void upload(GpuMesh& m, std::span<const std::byte> vertices, GLsizei stride,
              const std::vector<std::uint32_t>& indices,
              std::initializer_list<VertexAttribute> layout);
  // One mesh of the items, each placed where it stands and carrying its colours; `coarse`
  // with their coarser meshes.
  GpuMesh& mergedMesh(const Scene& scene, std::vector<std::size_t> items, bool coarse);
  GLuint picture(const TextPicture& picture);
  // The colours an instance of the material carries.
  static Instance shading(const Material& material);
  // Draws the items of `order` in batches: shaded with their materials, or for the shadow
  // passes with the depth program in use.
  void drawBatches(const Scene& scene, const std::vector<std::size_t>& order, Pass pass);
  // Counts triangles handed to the driver, and waits for it to draw them once there are
  // `kTrianglesInFlight`: a software rasteriser keeps every triangle it has sorted into its tiles
  // until it draws them, and a bench of thousands of parts would otherwise queue gigabytes.
  void submitted(std::size_t triangles);
  // Makes `o` a framebuffer of the size, samples and depth format; false when the driver
  // refuses it.
  bool prepareOffscreen(Offscreen& o, int width, int height, int samples,
                        GLenum depthFormat = GL_DEPTH_COMPONENT24);
  FrameLighting frameLighting(const Scene& scene, const glm::mat4& view,
                              const glm::mat4& projection, const glm::vec3& eye) const;
  void setFrameUniforms(ProgramInfo& p, const FrameLighting& lighting);
  void shadowPass(const Scene& scene);
  // Where in the picture (x0, y0, x1, y1 in normalised device coordinates) the casters that
  // changed since the shadow map was last drawn cast shadows on the kept picture's items,
  // then and now; none where that cannot be bounded.
  std::optional<glm::vec4> movedShadowArea(const Scene& scene, const glm::mat4& viewProjection);
  // Where an item lies in the picture (x0, y0, x1, y1 in normalised device coordinates, an
  // empty box when out of view); none when it reaches behind the eye.
  std::optional<glm::vec4> itemArea(const SceneItem& item, const glm::mat4& viewProjection);
  // The kept picture's size, samples, depth format and background.
  struct StillTarget {
    int width = 0, height = 0, samples = 0;
    GLenum depthFormat = 0;
    glm::vec3 background{0.0f};
  };
  // Brings the kept picture of the items `still` (in draw order) up to this frame: as it was,
  // patched where things changed, or drawn anew. False when the driver refuses the picture.
  bool refreshStillPicture(const Scene& scene, const std::vector<std::size_t>& still,
                           const FrameLighting& lighting,
                           const std::optional<glm::vec4>& shadowPatch, const StillTarget& target);
  // The lowest point of the scene's shadow receivers.
  std::optional<float> lowestReceiver(const Scene& scene);
  void contactShadowPass(const Scene& scene);
  void drawContactShadows(const Scene& scene, const glm::mat4& view, const glm::mat4& projection);
  void drawGrid(const Scene& scene, const glm::mat4& view, const glm::mat4& projection,
                const glm::vec3& eye);
  // Blending over what is drawn, without writing depths.
  void blendOver();
  // The contact shadows and the grid on the floor, blended over the opaque items.
  void drawFloor(const Scene& scene, const FrameLighting& lighting);

  // The lit program's variants, by litVariant().
  std::array<ProgramInfo, 4> lit_;
  static std::size_t litVariant(bool textured, bool shadowed) {
    return (textured ? 2 : 0) + (shadowed ? 1 : 0);
  }
  ProgramInfo unlit_, depth_, grid_, contactDepth_, blur_, contactPlane_;
  std::unordered_map<std::string, GpuMesh> meshes_;
  std::unordered_map<std::string, GpuMesh> coarseMeshes_;  // by the full mesh's key
  // By a hash of what they show; made with full and with coarser curves.
  std::unordered_map<std::uint64_t, GpuMesh> merged_[2];
  bool coarse_ = false;  // this frame draws curved surfaces coarser
  std::unordered_map<std::string, GpuPicture> pictures_;
  std::array<InstanceStream, static_cast<std::size_t>(Pass::Count)> streams_;
  QualityLevel quality_, restingQuality_;
  Offscreen scaled_, resolved_;
  gl::Texture shadowMap_;
  gl::Framebuffer shadowTarget_;
  int shadowSize_ = 0;
  int shadowLight_ = -1;
  std::uint64_t shadowShapes_ = 0, shadowMotion_ = 0;  // what the shadow map shows
  glm::mat4 lightSpace_{1.0f};
  std::uint64_t shadowVersion_ = 0;
  bool shadowsRedrawnLastFrame_ = false;
  bool shadowsMovedOnly_ = false;  // this frame's redraw, for casters that moved alone
  // The kept picture of the still opaque items, with its depth, and what it shows.
  bool keepStill_ = false;
  bool shadows_ = true;
  StillItems stillItems_;
  Offscreen still_;
  std::vector<std::size_t> stillShown_;
  // Where each of them was drawn, by item (see itemArea).
  std::unordered_map<std::size_t, std::optional<glm::vec4>> stillAreas_;
  std::optional<FrameLighting> stillLighting_, lastLighting_;
  double stillShare_ = 0;  // of the kept picture drawn again per frame, lately
  bool stillBusy_ = false;  // much of it, frame after frame
  std::chrono::steady_clock::time_point stillDrawn_;  // when it was last drawn or patched
  std::chrono::milliseconds lightCatchUp_{250};
  bool straightCopyRefused_ = false;  // the view's framebuffer would not take the copy
  // Contact shadows: two ping-pong targets, redrawn only when the still shapes change.
  gl::Texture contactTexture_[2];
  gl::Framebuffer contactTarget_[2];
  gl::Renderbuffer contactDepthBuffer_;
  int contactSize_ = 0;
  std::uint64_t contactRevision_ = 0;
  std::uint64_t contactVersion_ = 0;  // counts the contact shadows' redraws
  gl::VertexArray emptyVao_;
  std::uint64_t frame_ = 0;
  // Above what the crowded full-size board draws in one pass: real benches wait once a frame at
  // most, when their shadows are drawn again.
  static constexpr std::size_t kTrianglesInFlight = 500'000;
  std::size_t trianglesInFlight_ = 0;
  RenderStats stats_;
};

}  // namespace vw
