// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <span>

#include "render/shaders.h"
#include "render/text_picture_image.h"
#include "scene/camera.h"

namespace vw {
namespace {

// Draws a Scene with OpenGL. It caches GPU meshes, merged meshes and picture textures by key,
// draws items in batches with per-instance data, and renders a shadow map, blurred contact shadows
// and a grid floor. render is the per-frame entry point. It refreshes the shadows, builds
// FrameLighting, and splits the visible items into opaque, blended and additive lists. It then
// either draws every opaque item, or copies a kept picture of the still opaque items and draws
// only the moving ones over it. The kept picture is left alone, patched under a scissor, or
// redrawn whole, and every cache drops entries not used in the frame. Instance matrices start at
// attribute 3.
constexpr GLuint kInstanceAttribute = 3;  // a mat4 takes four attribute slots from here
constexpr GLuint kTintAttribute = 7;
constexpr GLuint kColorAttribute = 8;
constexpr GLuint kEmissiveAttribute = 9;
// The unit square the floor's contact shadows and grid are drawn on.
const SceneItem& floorSquare() {
  // Built once on first use; its "floor" meshKey goes through the mesh cache like any item's key,
  // so it must not clash with a real item's key.
  static const SceneItem square = makeItem("floor", PlaneMesh{1, 1}, UnlitMaterial{});
  return square;
}

// A merged mesh's vertex: 40 bytes where floats would take 64, for a bench of thousands of parts
// keeps millions of them. Normals need no more than 10 bits a component, colours no more than
// half floats.
struct MergedVertex {
  glm::vec3 position;
  std::uint32_t normal;  // x, y and z as signed 10-bit fractions
  glm::vec2 uv;
  std::uint64_t color;     // linear colour and opacity, as four half floats
  std::uint64_t emissive;  // linear emissive light and a zero, as four half floats
};
// The offsetof layout in mergedMesh depends on these 40 bytes: 12 for position, 4 for the normal,
// 8 for uv, then 8 each for colour and emissive, with no padding.
static_assert(sizeof(MergedVertex) == 40);

// Each channel goes from sRGB to linear light and is then scaled by intensity. Everything the
// shaders light goes through this; display() below keeps plain 0..1 sRGB values for fog and the
// grid.
glm::vec3 linear(Color c, double intensity = 1) {
  return glm::vec3(srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b)) *
         static_cast<float>(intensity);
}

// Plain division by 255 with no curve, for colours the shaders use as given.
glm::vec3 display(Color c) { return glm::vec3(c.r, c.g, c.b) / 255.0f; }

// A display's pixels, eight to a character.
std::string pixelsKey(const std::vector<std::string>& rows) {
  // Packs each row's '#' cells as bits, low bit first, then appends '/' after each row. For
  // example, the row "#..#" becomes one character with value 1 | 8 = 9.
  std::string key;
  for (const std::string& row : rows) {
    for (std::size_t x = 0; x < row.size(); x += 8) {
      unsigned char bits = 0;
      for (std::size_t b = 0; b < 8 && x + b < row.size(); ++b)
        if (row[x + b] == '#') bits |= static_cast<unsigned char>(1u << b);
      key.push_back(static_cast<char>(bits));
    }
    key.push_back('/');
  }
  return key;
}

// Pictures with equal keys share one texture in pictures_, so every field that changes the painted
// image must appear in this key.
std::string pictureKey(const TextPicture& p) {
  // Packs a colour into one integer r·65536 + g·256 + b, written in decimal. For example, (1, 2,
  // 3) gives "66051".
  auto hex = [](Color c) { return std::to_string((c.r << 16) | (c.g << 8) | c.b); };
  return std::to_string(p.width) + "x" + std::to_string(p.height) + ":" + hex(p.background) + ":" +
         hex(p.textColor) + ":" + p.fontFamily + ":" + std::to_string(p.fontWeight) + ":" +
         std::to_string(p.fontPixelSize) + ":" + std::to_string(p.baselineX) + "," +
         std::to_string(p.baselineY) + ":" + p.text + ":" + pixelsKey(p.pixels);
}

// FNV-1a over the bytes of a value.
template <typename T>
void hashInto(std::uint64_t& hash, const T* data, std::size_t count) {
  // Folds every byte of `count` values into the hash with the 64-bit prime; the caller starts the
  // hash at the offset basis.
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < count * sizeof(T); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
}

// Every Material alternative has a `transparent` field, which std::visit reads whatever the type.
bool isTransparent(const Material& m) {
  return std::visit([](const auto& v) { return v.transparent; }, m);
}

// Only unlit materials can be additive; a lit material never is.
bool isAdditive(const Material& m) {
  const auto* u = std::get_if<UnlitMaterial>(&m);
  return u && u->additive;
}

// Corner 0 … 7 of the box from `low` to `high`.
glm::vec3 boxCorner(const glm::vec3& low, const glm::vec3& high, int corner) {
  // Bit 0 picks x, bit 1 picks y and bit 2 picks z. For example, corner 5 (binary 101) is (high.x,
  // low.y, high.z).
  return {corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
}

// The smallest rectangle (x0, y0, x1, y1) holding both.
glm::vec4 unite(const glm::vec4& a, const glm::vec4& b) {
  // Rectangles are stored as (x0, y0, x1, y1), so the union takes the minimum of the first pair
  // and the maximum of the second.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

// The world box around a local box placed by `transform`.
std::pair<glm::vec3, glm::vec3> placedBox(const glm::vec3& low, const glm::vec3& high,
                                          const glm::mat4& transform) {
  // Starts inverted so that the first transformed corner sets both bounds. All eight corners are
  // needed because a rotation can make any of them the extreme.
  glm::vec3 worldLow(std::numeric_limits<float>::max());
  glm::vec3 worldHigh(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 p(transform * glm::vec4(boxCorner(low, high, corner), 1));
    worldLow = glm::min(worldLow, p);
    worldHigh = glm::max(worldHigh, p);
  }
  return {worldLow, worldHigh};
}

// Where a world box lies in the picture: (x0, y0, x1, y1) in normalised device coordinates,
// cut to the view; none when it reaches behind the eye.
std::optional<glm::vec4> boxArea(const std::pair<glm::vec3, glm::vec3>& box,
                                 const glm::mat4& viewProjection) {
  // Same inverted start as placedBox, but in screen space.
  glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec4 clip = viewProjection * glm::vec4(boxCorner(box.first, box.second, corner), 1);
    // A corner at or behind the eye plane (w below 1e-4) would project mirrored, so the whole box
    // gives no area instead of a wrong one.
    if (clip.w < 1e-4f) return std::nullopt;
    low = glm::min(low, glm::vec2(clip) / clip.w);
    high = glm::max(high, glm::vec2(clip) / clip.w);
  }
  // Clamping keeps the area inside the view. A box wholly to one side ends with x1 ≤ x0 or y1 ≤
  // y0, which every caller reads as out of view.
  return glm::vec4(glm::clamp(low, glm::vec2(-1), glm::vec2(1)),
                   glm::clamp(high, glm::vec2(-1), glm::vec2(1)));
}

// The depth format a picture needs to be copied, colours and depths, straight into the
// framebuffer `target`; 0 where that cannot be (the window's own framebuffer, a multisampled
// one, a depth this renderer does not make).
GLenum copyableDepthFormat(GLuint target) {
  // Framebuffer 0, the window's own, never takes the straight copy.
  if (target == 0) return 0;
  QOpenGLExtraFunctions& f = gl::fn();
  // This binds `target` as a side effect; callers bind what they need again afterwards.
  f.glBindFramebuffer(GL_FRAMEBUFFER, target);
  GLint samples = 0, type = GL_NONE;
  f.glGetIntegerv(GL_SAMPLES, &samples);
  f.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  // GL_SAMPLES is read from the framebuffer just bound. A multisampled target, or one with no
  // depth attachment, is refused.
  if (samples > 0 || type == GL_NONE) return 0;
  GLint depth = 0, stencil = 0, component = 0;
  f.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  f.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
  f.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &component);
  // Only 24-bit unsigned normalised depth is taken. The kept picture is then made in this same
  // format, because a depth blit needs the two formats to match.
  if (component != GL_UNSIGNED_NORMALIZED || depth != 24) return 0;
  if (stencil == 8) return GL_DEPTH24_STENCIL8;
  // 24-bit depth with an 8-bit stencil gives the packed format, no stencil gives the plain one,
  // and any other stencil size gives 0.
  return stencil == 0 ? GL_DEPTH_COMPONENT24 : 0;
}

}  // namespace

// Asks the driver once per name and caches the answer, including -1 for a uniform the program
// lacks, which GL ignores on set. release() clears the cache together with the program.
GLint Renderer::ProgramInfo::at(const char* name) {
  auto it = locations.find(name);
  if (it != locations.end()) return it->second;
  const GLint loc = gl::fn().glGetUniformLocation(program.id(), name);
  locations.emplace(name, loc);
  return loc;
}

// Builds the four lit variants (textured × shadowed) and the other programs, and keeps every
// program that did build. `error` ends up holding the log of the last program that failed. The
// result is false when any program is missing.
bool Renderer::initialize(QString* error) {
  for (bool textured : {false, true})
    for (bool shadowed : {false, true})
      lit_[litVariant(textured, shadowed)].program = gl::makeProgram(
          shaders::kMeshVertex, shaders::litFragment(textured, shadowed).c_str(), error);
  unlit_.program = gl::makeProgram(shaders::kMeshVertex, shaders::kUnlitFragment, error);
  depth_.program = gl::makeProgram(shaders::kDepthVertex, shaders::kDepthFragment, error);
  grid_.program = gl::makeProgram(shaders::kGridVertex, shaders::kGridFragment, error);
  contactDepth_.program =
      gl::makeProgram(shaders::kDepthVertex, shaders::kContactDepthFragment, error);
  blur_.program = gl::makeProgram(shaders::kFullScreenVertex, shaders::kBlurFragment, error);
  contactPlane_.program =
      gl::makeProgram(shaders::kGridVertex, shaders::kContactPlaneFragment, error);
  // The blur pass draws its full-screen triangle from this empty array, since that shader needs no
  // vertex attributes.
  emptyVao_ = gl::makeVertexArray();
  // Every program is built: the driver may let go of its compiler's tables (about 10 MB on
  // Mesa), and builds them again should a program ever be built later.
  gl::fn().glReleaseShaderCompiler();
  // Checks every program only after trying all of them, so one failure does not stop the rest from
  // building.
  return std::all_of(lit_.begin(), lit_.end(), [](const ProgramInfo& p) { return bool(p.program); }) &&
         unlit_.program && depth_.program && grid_.program &&
         contactDepth_.program && blur_.program && contactPlane_.program;
}

// Drops every GL object and cache, so the context must still be current. Sizes and revisions go
// back to zero, which makes the next render rebuild the shadow map, the contact shadows and the
// kept picture from nothing.
void Renderer::release() {
  meshes_.clear();
  coarseMeshes_.clear();
  for (auto& merged : merged_) merged.clear();
  pictures_.clear();
  for (InstanceStream& stream : streams_) stream = {};
  scaled_ = {};
  resolved_ = {};
  still_ = {};
  stillShown_.clear();
  stillAreas_.clear();
  stillLighting_.reset();
  lastLighting_.reset();
  straightCopyRefused_ = false;
  stillItems_.clear();
  shadowMap_.reset();
  shadowTarget_.reset();
  shadowSize_ = 0;
  shadowShapes_ = shadowMotion_ = 0;
  shadowsRedrawnLastFrame_ = false;
  for (auto* target : {&contactTarget_[0], &contactTarget_[1]}) target->reset();
  for (auto* texture : {&contactTexture_[0], &contactTexture_[1]}) texture->reset();
  contactDepthBuffer_.reset();
  contactSize_ = 0;
  contactRevision_ = 0;
  emptyVao_.reset();
  for (ProgramInfo* p : {&lit_[0], &lit_[1], &lit_[2], &lit_[3], &unlit_, &depth_, &grid_,
                         &contactDepth_, &blur_, &contactPlane_}) {
    p->program.reset();
    p->locations.clear();
  }
}

// Looks up the item's meshKey and builds the mesh on first use. Stamping lastFrame keeps the entry
// through the sweep at the end of render. Items with the same key share one mesh, so the key must
// change whenever the geometry does.
Renderer::GpuMesh& Renderer::mesh(const SceneItem& item) {
  GpuMesh& m = meshes_[item.meshKey];
  m.lastFrame = frame_;
  if (!m.vao) fill(m, buildMesh(item.mesh));
  return m;
}

// Same scheme as mesh() for the coarser geometry. It uses its own map, so the full and coarse
// versions of a key can both be cached at once.
Renderer::GpuMesh& Renderer::coarseMesh(const SceneItem& item) {
  GpuMesh& m = coarseMeshes_[item.meshKey];
  m.lastFrame = frame_;
  if (!m.vao) fill(m, buildMesh(coarserMesh(item.mesh)));
  return m;
}

// Interleaves position, normal and uv as 8 floats (32 bytes) per vertex. normals and uvs must have
// at least as many entries as positions.
void Renderer::fill(GpuMesh& m, const MeshData& data) {
  std::vector<float> interleaved;
  interleaved.reserve(data.positions.size() * 8);
  for (std::size_t i = 0; i < data.positions.size(); ++i) {
    const glm::vec3 &p = data.positions[i], &n = data.normals[i];
    const glm::vec2& uv = data.uvs[i];
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  // The bounds of the local positions feed itemArea, movedShadowArea and lowestReceiver. A mesh
  // with no vertices leaves whatever bounds the entry already had.
  for (std::size_t i = 0; i < data.positions.size(); ++i) {
    m.low = i == 0 ? data.positions[i] : glm::min(m.low, data.positions[i]);
    m.high = i == 0 ? data.positions[i] : glm::max(m.high, data.positions[i]);
  }
  upload(m, std::as_bytes(std::span(interleaved)), 8 * sizeof(float), data.indices,
         {{0, 3, GL_FLOAT, false, 0},
          {1, 3, GL_FLOAT, false, 3 * sizeof(float)},
          {2, 2, GL_FLOAT, false, 6 * sizeof(float)}});
  // Placements and colours come per instance.
  QOpenGLExtraFunctions& f = gl::fn();
  // The VAO that upload bound is still bound, so these divisors are stored in it. Slots 3 to 9
  // then advance once per instance; drawBatches points them at the instance stream for each batch.
  for (GLuint a = kInstanceAttribute; a <= kEmissiveAttribute; ++a) f.glVertexAttribDivisor(a, 1);
}

// Makes a new VAO and two buffers, fills them, and records the layout in the VAO, leaving that VAO
// and both buffers bound. m.count is the number of indices, so triangles are count / 3.
void Renderer::upload(GpuMesh& m, std::span<const std::byte> vertices, GLsizei stride,
                      const std::vector<std::uint32_t>& indices,
                      std::initializer_list<VertexAttribute> layout) {
  QOpenGLExtraFunctions& f = gl::fn();
  m.vao = gl::makeVertexArray();
  m.vertices = gl::makeBuffer();
  m.indices = gl::makeBuffer();
  m.count = static_cast<GLsizei>(indices.size());
  f.glBindVertexArray(m.vao.id());
  f.glBindBuffer(GL_ARRAY_BUFFER, m.vertices.id());
  f.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(),
                 GL_STATIC_DRAW);
  f.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.id());
  f.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  for (const VertexAttribute& a : layout) {
    f.glEnableVertexAttribArray(a.location);
    // GL takes a byte offset into the bound array buffer in place of a pointer.
    f.glVertexAttribPointer(a.location, a.size, a.type, a.normalized ? GL_TRUE : GL_FALSE, stride,
                            reinterpret_cast<const void*>(a.offset));
  }
  ++stats_.meshUploads;
}

// Gives one instance's colour and emissive in linear light. Alpha is the material's opacity only
// when the material is transparent, otherwise 1. Unlit materials leave emissive as Instance sets
// it.
Renderer::Instance Renderer::shading(const Material& material) {
  Instance shaded;
  if (const auto* m = std::get_if<LitMaterial>(&material)) {
    shaded.color = glm::vec4(linear(m->color), m->transparent ? m->opacity : 1);
    shaded.emissive = glm::vec4(linear(m->emissive, m->emissiveIntensity), 0);
  } else {
    const auto& u = std::get<UnlitMaterial>(material);
    shaded.color = glm::vec4(linear(u.color), u.transparent ? u.opacity : 1);
  }
  return shaded;
}

// Bakes a batch of items into one world-space mesh, cached by a hash of what it draws. Sorting a
// copy of the indices makes the hash ignore the batch's order.
Renderer::GpuMesh& Renderer::mergedMesh(const Scene& scene, std::vector<std::size_t> items,
                                        bool coarse) {
  // In the scene's order, not the frame's near-to-far one: a turning view keeps the mesh.
  std::sort(items.begin(), items.end());
  // The FNV offset basis. The hash covers each item's meshKey, transform and shaded colours, so
  // any change to them builds a new merged mesh, and the old one is swept after a frame without
  // use.
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i : items) {
    const SceneItem& item = scene.items[i];
    const Instance shaded = shading(item.material);
    hashInto(hash, item.meshKey.data(), item.meshKey.size());
    hashInto(hash, &item.transform, 1);
    hashInto(hash, &shaded.color, 1);
    hashInto(hash, &shaded.emissive, 1);
  }
  // merged_ has one map per detail, indexed by `coarse` as 0 or 1.
  GpuMesh& m = merged_[coarse][hash];
  m.lastFrame = frame_;
  if (m.vao) return m;
  std::vector<MergedVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (std::size_t i : items) {
    const SceneItem& item = scene.items[i];
    // Built from the same detail as the cache slot, so a coarse and a full merge of the same items
    // never share an entry.
    const MeshData data = buildMesh(coarse ? coarserMesh(item.mesh) : item.mesh);
    const Instance shaded = shading(item.material);
    const std::uint64_t color = glm::packHalf4x16(shaded.color);
    const std::uint64_t emissive = glm::packHalf4x16(shaded.emissive);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::mat3 turn(item.transform);  // as the shader turns an instance's normals
    for (std::size_t v = 0; v < data.positions.size(); ++v) {
      const glm::vec3 n = turn * data.normals[v];
      // Renormalised because a scaling transform changes the length. A zero normal is kept as it
      // is instead of being divided by zero.
      const float length = glm::length(n);
      // Normals are packed as signed 10-bit fractions with a zero 2-bit w, which the
      // GL_INT_2_10_10_10_REV layout reads back as normalised.
      vertices.push_back(
          {glm::vec3(item.transform * glm::vec4(data.positions[v], 1)),
           glm::packSnorm3x10_1x2(glm::vec4(length > 0 ? n / length : n, 0)), data.uvs[v], color,
           emissive});
    }
    // Indices are shifted past the vertices already written; for example, after a 24-vertex cube
    // the next item's index 0 becomes 24.
    for (std::uint32_t index : data.indices) indices.push_back(base + index);
  }
  // Colour and emissive are per-vertex half floats in slots 8 and 9 here. This VAO never gets the
  // divisors fill() sets, and slots 3 to 7 stay disabled, so drawBatches must give them constant
  // values.
  upload(m, std::as_bytes(std::span(vertices)), sizeof(MergedVertex), indices,
         {{0, 3, GL_FLOAT, false, offsetof(MergedVertex, position)},
          {1, 4, GL_INT_2_10_10_10_REV, true, offsetof(MergedVertex, normal)},
          {2, 2, GL_FLOAT, false, offsetof(MergedVertex, uv)},
          {kColorAttribute, 4, GL_HALF_FLOAT, false, offsetof(MergedVertex, color)},
          {kEmissiveAttribute, 4, GL_HALF_FLOAT, false, offsetof(MergedVertex, emissive)}});
  return m;
}

// Returns the cached texture for a TextPicture, painting and uploading it only the first time its
// key is seen; the stamp keeps it through this frame's sweep.
GLuint Renderer::picture(const TextPicture& p) {
  GpuPicture& slot = pictures_[pictureKey(p)];
  slot.lastFrame = frame_;
  if (slot.texture) return slot.texture.id();
  QOpenGLExtraFunctions& f = gl::fn();
  slot.texture = gl::makeTexture();
  f.glBindTexture(GL_TEXTURE_2D, slot.texture.id());
  // The smaller levels are made here rather than by the driver: a software rasteriser would
  // draw each one, after building the program that draws them, in the middle of a frame.
  // Image rows run top-down; texture rows bottom-up.
  QImage level = paintTextPicture(p).mirrored();
  // Uploads level 0, then halves with smooth scaling, never below 1, until it reaches 1×1. For
  // example, 300×100 gives 150×50, 75×25, 37×12, 18×6, 9×3, 4×1, 2×1 and 1×1.
  for (GLint index = 0;; ++index) {
    f.glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.width(), level.height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, level.constBits());
    if (level.width() == 1 && level.height() == 1) break;
    // Converted after each scaling so the bytes keep the RGBA byte order glTexImage2D is told they
    // have.
    level = level
                .scaled(std::max(1, level.width() / 2), std::max(1, level.height() / 2),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGBA8888);
  }
  // Trilinear filtering across the levels built above; clamping keeps the edges from sampling the
  // opposite side.
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return slot.texture.id();
}

// Draws the items in `order` for one pass, as batches from planBatches. The depth passes (Shadow,
// Contact) send no shading and use the program and state the caller set. The shaded passes choose
// the lit or unlit program per batch. Instances for every non-merged batch go into one buffer per
// pass.
void Renderer::drawBatches(const Scene& scene, const std::vector<std::size_t>& order, Pass pass) {
  QOpenGLExtraFunctions& f = gl::fn();
  const bool depth = pass == Pass::Shadow || pass == Pass::Contact;
  // Shadows keep the full shapes: they are drawn again only when those change.
  const bool coarse = coarse_ && !depth;
  // The Depth plan groups items for depth-only drawing, the Shaded plan for shading.
  const std::vector<DrawBatch> batches =
      planBatches(scene.items, order, depth ? BatchPass::Depth : BatchPass::Shaded);
  // The instances of every instanced batch, one after the other.
  std::vector<Instance> instances;
  // One extra entry so that batch b's instance count is always firstInstance[b + 1] −
  // firstInstance[b]. A merged batch adds nothing and gets a count of 0.
  std::vector<std::size_t> firstInstance(batches.size() + 1);
  for (std::size_t b = 0; b < batches.size(); ++b) {
    firstInstance[b] = instances.size();
    if (batches[b].merged) continue;
    for (std::size_t i : batches[b].items) {
      const SceneItem& item = scene.items[i];
      Instance one = depth ? Instance{} : shading(item.material);
      if (!item.instanced) {
        one.model = item.transform;
        instances.push_back(one);
        continue;
      }
      // Tints apply only when there is exactly one per instance; otherwise every instance keeps
      // the default tint.
      const bool tinted = item.instanceTints.size() == item.instances.size();
      for (std::size_t k = 0; k < item.instances.size(); ++k) {
        one.model = item.transform * item.instances[k];
        if (tinted) one.tint = item.instanceTints[k];
        instances.push_back(one);
      }
    }
  }
  firstInstance.back() = instances.size();
  // Each pass has its own stream, so the shadow pass's upload never overwrites the opaque pass's
  // upload within a frame.
  InstanceStream& stream = streams_[static_cast<std::size_t>(pass)];
  if (!stream.buffer) stream.buffer = gl::makeBuffer();
  // Skips glBufferData when the instances match this pass's last upload, which is the case on
  // frames where nothing moved.
  if (instances != stream.uploaded) {
    f.glBindBuffer(GL_ARRAY_BUFFER, stream.buffer.id());
    f.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                   instances.data(), GL_DYNAMIC_DRAW);
    stream.uploaded = std::move(instances);
    ++stats_.instanceUploads;
  }

  // Culling starts off and changes only when a batch's `solid` differs from the last, to avoid
  // redundant state calls.
  bool culling = false;
  f.glDisable(GL_CULL_FACE);
  for (std::size_t b = 0; b < batches.size(); ++b) {
    const SceneItem& first = scene.items[batches[b].items.front()];
    // Depth passes keep the depth mask, culling and program the caller set.
    if (!depth) {
      // A software rasteriser pays for every face it sets up, the far side of a body too.
      if (first.solid != culling) {
        culling = first.solid;
        if (culling)
          f.glEnable(GL_CULL_FACE);
        else
          f.glDisable(GL_CULL_FACE);
      }
      // Each material says whether it writes depth. blendOver's mask is overridden here batch by
      // batch.
      f.glDepthMask(std::visit([](const auto& m) { return m.depthWrite; }, first.material));
      if (const auto* m = std::get_if<LitMaterial>(&first.material)) {
        // The textured variant is chosen when the material has a picture. The shadowed variant is
        // chosen when the item receives shadows and a shadow light exists; shadowLight_ is -1 when
        // shadows are off or no light casts.
        ProgramInfo& lit = lit_[litVariant(bool(m->picture), first.receiveShadow && shadowLight_ >= 0)];
        f.glUseProgram(lit.program.id());
        f.glUniform1f(lit.at("uMetalness"), static_cast<float>(m->metalness));
        f.glUniform1f(lit.at("uRoughness"), static_cast<float>(m->roughness));
        // Pictures are bound to unit 0, the one setFrameUniforms points uMap at.
        if (m->picture) f.glBindTexture(GL_TEXTURE_2D, picture(*m->picture));
      } else {
        f.glUseProgram(unlit_.program.id());
        f.glUniform1i(unlit_.at("uToneMapped"),
                      std::get<UnlitMaterial>(first.material).toneMapped ? 1 : 0);
      }
    }
    // A merged batch is drawn as one call from its baked mesh; the other branch draws instances
    // from the stream.
    if (batches[b].merged) {
      const GpuMesh& m = mergedMesh(scene, batches[b].items, coarse);
      f.glBindVertexArray(m.vao.id());
      // Placed already: the one instance is where the mesh stands, untinted.
      for (GLuint a = 0; a < 4; ++a) {
        const glm::vec4 column = glm::mat4(1.0f)[static_cast<int>(a)];
        f.glVertexAttrib4f(kInstanceAttribute + a, column.x, column.y, column.z, column.w);
      }
      // A zero tint, so the baked colours show unchanged.
      f.glVertexAttrib4f(kTintAttribute, 0, 0, 0, 0);
      f.glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
      // Triangles are m.count / 3, as each is three indices.
      submitted(static_cast<std::size_t>(m.count) / 3);
    } else {
      const std::size_t count = firstInstance[b + 1] - firstInstance[b];
      // A batch can end up with no instances, for example an instanced item with an empty instance
      // list.
      if (count == 0) continue;
      const GpuMesh& m = coarse ? coarseMesh(first) : mesh(first);
      f.glBindVertexArray(m.vao.id());
      // glVertexAttribPointer captures whichever array buffer is bound, so the stream must be
      // bound before the pointers are set into this mesh's VAO.
      f.glBindBuffer(GL_ARRAY_BUFFER, stream.buffer.id());
      // This batch's slice of the stream; a batch starting at instance 10 reads from byte 10 ×
      // sizeof(Instance).
      const std::size_t at = firstInstance[b] * sizeof(Instance);
      const std::pair<GLuint, std::size_t> columns[] = {
          {kInstanceAttribute, offsetof(Instance, model)},
          {kInstanceAttribute + 1, offsetof(Instance, model) + sizeof(glm::vec4)},
          {kInstanceAttribute + 2, offsetof(Instance, model) + 2 * sizeof(glm::vec4)},
          {kInstanceAttribute + 3, offsetof(Instance, model) + 3 * sizeof(glm::vec4)},
          {kTintAttribute, offsetof(Instance, tint)},
          {kColorAttribute, offsetof(Instance, color)},
          {kEmissiveAttribute, offsetof(Instance, emissive)}};
      // Four columns of the matrix take slots 3 to 6, then tint, colour and emissive take slots 7
      // to 9, all as four floats per instance.
      for (const auto& [attribute, offset] : columns) {
        f.glEnableVertexAttribArray(attribute);
        f.glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<const void*>(at + offset));
      }
      // All of the batch's instances are drawn in one instanced call.
      f.glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
      submitted(static_cast<std::size_t>(m.count) / 3 * count);
    }
    ++stats_.drawCalls;
  }
  // Culling is left off for whatever draws next.
  f.glDisable(GL_CULL_FACE);
}

// Adds to the frame's triangle count. Once kTrianglesInFlight triangles are queued since the last
// wait, it blocks on glFinish and starts counting again, which bounds the work the driver holds
// unfinished.
void Renderer::submitted(std::size_t triangles) {
  stats_.triangles += triangles;
  trianglesInFlight_ += triangles;
  if (trianglesInFlight_ < kTrianglesInFlight) return;
  gl::fn().glFinish();
  trianglesInFlight_ = 0;
}

// Keeps `o` when size, samples and depth format match. Otherwise it rebuilds RGBA8 colour and
// depth renderbuffers with `samples` samples; 0 samples gives single-sampled storage.
bool Renderer::prepareOffscreen(Offscreen& o, int width, int height, int samples,
                                GLenum depthFormat) {
  if (o.target && o.width == width && o.height == height && o.samples == samples &&
      o.depthFormat == depthFormat)
    return true;
  QOpenGLExtraFunctions& f = gl::fn();
  // Assigning an empty Offscreen releases the old objects before the new ones are made.
  o = {};
  o.color = gl::makeRenderbuffer();
  o.depth = gl::makeRenderbuffer();
  f.glBindRenderbuffer(GL_RENDERBUFFER, o.color.id());
  f.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  f.glBindRenderbuffer(GL_RENDERBUFFER, o.depth.id());
  f.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, width, height);
  o.target = gl::makeFramebuffer();
  f.glBindFramebuffer(GL_FRAMEBUFFER, o.target.id());
  f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, o.color.id());
  f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, o.depth.id());
  // An incomplete framebuffer leaves `o` empty and returns false, so the next call tries again.
  // The new framebuffer stays bound on success.
  if (f.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    o = {};
    return false;
  }
  o.width = width;
  o.height = height;
  o.samples = samples;
  o.depthFormat = depthFormat;
  return true;
}

// Gathers everything the lit and unlit shaders read in one frame. It takes at most
// kMaxDirectionalLights directional lights in scene order, and the point lights chooseLights picks
// near the eye.
Renderer::FrameLighting Renderer::frameLighting(const Scene& scene, const glm::mat4& view,
                                                const glm::mat4& projection,
                                                const glm::vec3& eye) const {
  FrameLighting l;
  l.view = view;
  l.projection = projection;
  l.lightSpace = lightSpace_;
  l.eye = eye;
  l.fogColor = display(scene.fog.color);
  l.fogNear = static_cast<float>(scene.fog.near);
  l.fogFar = static_cast<float>(scene.fog.far);
  l.sky = linear(scene.hemisphere.sky, scene.hemisphere.intensity);
  l.ground = linear(scene.hemisphere.ground, scene.hemisphere.intensity);
  l.ambient = linear(scene.ambientColor, scene.ambientIntensity);
  for (const DirectionalLight& d : scene.directionalLights) {
    if (l.directionalCount == kMaxDirectionalLights) break;
    // A directional light is given by its position; only its normalised direction from the origin
    // is used.
    l.directionalDirection[l.directionalCount] = glm::normalize(glm::vec3(d.position));
    l.directionalColor[l.directionalCount++] = linear(d.color, d.intensity);
  }
  // Only the lights chooseLights returns are kept, at most kMaxPointLights, indexed in the order
  // it returns them.
  for (std::size_t i : chooseLights(scene.pointLights, glm::dvec3(eye), kMaxPointLights)) {
    const PointLight& p = scene.pointLights[i];
    l.pointPosition[l.pointCount] = glm::vec3(p.position);
    l.pointColor[l.pointCount] = linear(p.color, p.intensity);
    l.pointDistance[l.pointCount] = static_cast<float>(p.distance);
    l.pointDecay[l.pointCount++] = static_cast<float>(p.decay);
  }
  l.shadowLight = shadowLight_;
  // The size of one shadow-map texel for the filter, or 0 while no map exists.
  l.shadowTexel = shadowSize_ ? 1.0f / static_cast<float>(shadowSize_) : 0;
  l.shadowKernel = quality_.shadowKernel;
  l.shadowVersion = shadowVersion_;
  // 0 while shadows are off, so switching shadows on or off changes the lighting and with it the
  // kept picture.
  l.contactVersion = shadows_ ? contactVersion_ : 0;
  return l;
}

// True when a picture drawn with this lighting still shows `now`. Both must have the same number
// of point lights and be equal apart from point lights. Each current light must pair with a drawn
// one whose colour passes closeEnough; positions, reach and decay must match exactly.
bool Renderer::FrameLighting::shows(const FrameLighting& now) const {
  if (pointCount != now.pointCount || !samePlaceLights(now)) return false;
  const LightPairs pairs = pairLights(now);
  for (int j = 0; j < now.pointCount; ++j) {
    const int kept = pairs.now[static_cast<std::size_t>(j)];
    if (kept < 0 || !closeEnough(pointColor[static_cast<std::size_t>(kept)],
                                 now.pointColor[static_cast<std::size_t>(j)]))
      return false;
  }
  return true;
}

// A relative test: a light drawn at length L may move by up to kLightTolerance × L in colour, so a
// light drawn black accepts only black.
bool Renderer::FrameLighting::closeEnough(const glm::vec3& drawn, const glm::vec3& now) {
  return glm::distance(drawn, now) <= kLightTolerance * glm::length(drawn);
}

// Copies the point-light fields from `now` into a copy of this one, so the == that follows
// compares every field except the point lights.
bool Renderer::FrameLighting::samePlaceLights(const FrameLighting& now) const {
  FrameLighting rest = *this;
  rest.pointCount = now.pointCount;
  rest.pointPosition = now.pointPosition;
  rest.pointColor = now.pointColor;
  rest.pointDistance = now.pointDistance;
  rest.pointDecay = now.pointDecay;
  return rest == now;
}

// Pairs point lights by exact position, reach and decay. Each current light takes the first
// unpaired drawn light that matches. pairs.now[j] is the drawn index for current light j,
// pairs.kept[i] is the current index for drawn light i, and -1 marks no partner.
Renderer::LightPairs Renderer::FrameLighting::pairLights(const FrameLighting& now) const {
  LightPairs pairs;
  pairs.kept.fill(-1);
  pairs.now.fill(-1);
  for (int j = 0; j < now.pointCount; ++j) {
    const auto n = static_cast<std::size_t>(j);
    for (int i = 0; i < pointCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (pairs.kept[k] < 0 && pointPosition[k] == now.pointPosition[n] &&
          pointDistance[k] == now.pointDistance[n] && pointDecay[k] == now.pointDecay[n]) {
        pairs.kept[k] = j;
        pairs.now[n] = i;
        break;
      }
    }
  }
  return pairs;
}

// A looser test than shows(). Each current light may differ from its partner, or from black when
// it is new, by up to max(kLightStep, kLightShare × its old strength) in its largest channel. A
// drawn light with no partner may be gone only if its strength was at most kLightStep.
bool Renderer::FrameLighting::nearly(const FrameLighting& now) const {
  if (!samePlaceLights(now)) return false;
  const LightPairs pairs = pairLights(now);
  auto strength = [](const glm::vec3& c) { return std::max({c.r, c.g, c.b}); };
  for (int j = 0; j < now.pointCount; ++j) {
    const auto n = static_cast<std::size_t>(j);
    const glm::vec3 before =
        pairs.now[n] < 0 ? glm::vec3(0) : pointColor[static_cast<std::size_t>(pairs.now[n])];
    // Strength is the largest channel. For example, a change from (2, 1, 0) to (2, 1.5, 0) has a
    // strength of 0.5.
    if (strength(glm::abs(now.pointColor[n] - before)) >
        std::max(kLightStep, kLightShare * strength(before)))
      return false;
  }
  for (int i = 0; i < pointCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // A drawn light that vanished counts as a change of its whole strength.
    if (pairs.kept[k] < 0 && strength(pointColor[k]) > kLightStep) return false;
  }
  return true;
}

// Finds the screen area a change in point lights affects, so only that area is redrawn. Lights
// within closeEnough keep their drawn colour in patch.shown. New, changed and vanished lights add
// the screen box of their reach. It returns none when other lighting changed or a reach cannot be
// bounded.
std::optional<Renderer::LightPatch> Renderer::FrameLighting::lightPatch(
    const FrameLighting& now) const {
  if (!samePlaceLights(now)) return std::nullopt;
  LightPatch patch{now, std::nullopt};
  const glm::mat4 viewProjection = now.projection * now.view;
  bool bounded = true;
  // A light's reach, as the shader cuts it off at its distance: the box around that sphere.
  auto addReach = [&](const FrameLighting& l, std::size_t i) {
    // A cube around the sphere the light reaches, used as a box of half-width pointDistance.
    const glm::vec3 reach(l.pointDistance[i]);
    const std::optional<glm::vec4> area =
        reach.x > 0 ? boxArea({l.pointPosition[i] - reach, l.pointPosition[i] + reach},
                              viewProjection)
                    : std::nullopt;
    // A light with no cut-off distance (0 or less), or whose box reaches behind the eye, can light
    // anywhere, so no patch is possible.
    if (!area) {
      bounded = false;
      return;
    }
    // Out of view adds nothing but keeps the patch bounded.
    if (area->z <= area->x || area->w <= area->y) return;  // out of view
    patch.area = patch.area ? unite(*patch.area, *area) : *area;
  };
  // With nothing changed, patch.area stays empty and only patch.shown is updated.
  const LightPairs pairs = pairLights(now);
  for (int j = 0; j < now.pointCount; ++j) {
    const auto n = static_cast<std::size_t>(j);
    const int kept = pairs.now[n];
    const glm::vec3 before = kept < 0 ? glm::vec3(0) : pointColor[static_cast<std::size_t>(kept)];
    if (kept >= 0 && closeEnough(before, now.pointColor[n]))
      patch.shown.pointColor[n] = before;  // as drawn, so that small changes never add up unseen
    else
      addReach(now, n);
  }
  for (int i = 0; i < pointCount; ++i)
    if (pairs.kept[static_cast<std::size_t>(i)] < 0) addReach(*this, static_cast<std::size_t>(i));
  // A single unbounded light is enough to ask the caller for a full redraw.
  if (!bounded) return std::nullopt;
  return patch;
}

// Gives the screen area of an item from its mesh bounds, uniting one box per placement. It returns
// none when any placement reaches behind the eye. It returns vec4(0) when none is in view, which
// callers skip because x1 ≤ x0.
std::optional<glm::vec4> Renderer::itemArea(const SceneItem& item,
                                            const glm::mat4& viewProjection) {
  const GpuMesh& m = mesh(item);
  glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  auto add = [&](const glm::mat4& transform) {
    const std::optional<glm::vec4> area =
        boxArea(placedBox(m.low, m.high, transform), viewProjection);
    if (!area) return false;
    if (area->z <= area->x || area->w <= area->y) return true;  // out of view
    low = glm::min(low, glm::vec2(*area));
    high = glm::max(high, glm::vec2(area->z, area->w));
    return true;
  };
  if (!item.instanced) {
    if (!add(item.transform)) return std::nullopt;
  } else {
    for (const glm::mat4& instance : item.instances)
      if (!add(item.transform * instance)) return std::nullopt;
  }
  // high.x is below low.x only when no placement added anything.
  if (high.x < low.x) return glm::vec4(0);  // none of it in view
  return glm::vec4(low, high);
}

// Keeps still_ holding the still opaque items and the floor as drawn under `lighting`. It returns
// false only when the offscreen target cannot be made. There are three outcomes. The picture is
// left as it is when items and target match and the lights pass shows(), or pass nearly() within
// lightCatchUp_ of the last draw. It is patched under a scissor where things changed. Otherwise it
// is redrawn whole.
bool Renderer::refreshStillPicture(const Scene& scene, const std::vector<std::size_t>& still,
                                   const FrameLighting& lighting,
                                   const std::optional<glm::vec4>& shadowPatch,
                                   const StillTarget& target) {
  QOpenGLExtraFunctions& f = gl::fn();
  // stillLighting_ is empty after any reset, which makes sameTarget false and forces a full
  // redraw.
  const bool sameTarget = stillLighting_ && still_.width == target.width &&
                          still_.height == target.height && still_.samples == target.samples &&
                          still_.depthFormat == target.depthFormat;
  // Compares in order, so the same items in another order count as changed here, while the patch
  // below compares sorted sets.
  const bool sameItems = sameTarget && stillShown_ == still;
  const auto now = std::chrono::steady_clock::now();
  // Small changes of the lights alone wait a moment: a lit LED's flicker would otherwise
  // have the picture drawn again at almost every frame.
  if (sameItems && (stillLighting_->shows(lighting) ||
                    (now - stillDrawn_ < lightCatchUp_ && stillLighting_->nearly(lighting))))
    return true;
  // A changed size, sample count or depth format rebuilds still_. sameTarget is already false in
  // that case, so the picture is drawn whole.
  if (!prepareOffscreen(still_, target.width, target.height, target.samples, target.depthFormat))
    return false;
  const glm::mat4 viewProjection = lighting.projection * lighting.view;
  // Under the scissor set below, this clear touches only the patch.
  auto clear = [&] {
    f.glBindFramebuffer(GL_FRAMEBUFFER, still_.target.id());
    f.glViewport(0, 0, target.width, target.height);
    f.glDepthMask(GL_TRUE);
    f.glClearColor(target.background.r, target.background.g, target.background.b, 1);
    f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };
  // The still items and the floor under them, which nothing that moves goes below.
  auto drawStill = [&] {
    // The still items use the Still stream, so they never disturb the Opaque stream the moving
    // items use.
    drawBatches(scene, still, Pass::Still);
    blendOver();
    drawFloor(scene, lighting);
    f.glDisable(GL_BLEND);
    f.glDepthMask(GL_TRUE);
  };

  // Drawn again only where things changed: the shadows of casters that moved this frame,
  // point lights (an LED lit, dimmed or gone dark), items that began to move or came to rest.
  std::optional<LightPatch> patch;
  // Patching needs the same target, since a rebuilt still_ holds nothing to patch.
  if (sameTarget) {
    FrameLighting before = lighting;
    std::optional<glm::vec4> shadowArea;
    // Only a shadow map exactly one version ahead, with the moved casters' area known, can be
    // patched. Otherwise `before` keeps the new version, samePlaceLights sees a difference if the
    // map changed, and the picture is redrawn whole.
    if (shadowPatch && stillLighting_->shadowVersion + 1 == lighting.shadowVersion) {
      before.shadowVersion = stillLighting_->shadowVersion;
      shadowArea = shadowPatch;
    }
    patch = stillLighting_->lightPatch(before);
    if (patch) {
      // The patched picture now shows the new shadow map, so it records that version.
      patch->shown.shadowVersion = lighting.shadowVersion;
      auto add = [&](const glm::vec4& area) {
        if (area.z <= area.x || area.w <= area.y) return;  // out of view
        patch->area = patch->area ? unite(*patch->area, area) : area;
      };
      if (shadowArea) add(*shadowArea);
      // The symmetric difference gives the items that joined or left the still set since the last
      // draw.
      std::vector<std::size_t> shown = stillShown_, wanted = still, changed;
      std::sort(shown.begin(), shown.end());
      std::sort(wanted.begin(), wanted.end());
      std::set_symmetric_difference(shown.begin(), shown.end(), wanted.begin(), wanted.end(),
                                    std::back_inserter(changed));
      for (std::size_t i : changed) {
        // One that left the picture goes where it was drawn; one that joins, where it is.
        const auto drawn = stillAreas_.find(i);
        const std::optional<glm::vec4> area = drawn != stillAreas_.end()
                                                  ? drawn->second
                                                  : itemArea(scene.items[i], viewProjection);
        // One item that reaches behind the eye cannot be bounded, so the whole picture is redrawn.
        if (!area) {
          patch.reset();
          break;
        }
        add(*area);
        // stillAreas_ tracks where each still item was drawn. A leaving item's entry is dropped
        // and a joining item's entry is added.
        if (drawn != stillAreas_.end())
          stillAreas_.erase(drawn);
        else
          stillAreas_.emplace(i, area);
      }
    }
  }

  if (patch) {
    if (patch->area) {
      // Normalised coordinates to whole pixels, two wider on each side for rounding.
      auto pixel = [](float ndc, int size, float outward) {
        // Example: ndc -0.5 on 800 pixels gives (0.5 / 2) × 800 = 200, and the -2 outward step
        // gives 198.
        return std::clamp(
            static_cast<int>(std::floor((ndc + 1) / 2 * static_cast<float>(size) + outward)), 0,
            size);
      };
      const int x0 = pixel(patch->area->x, target.width, -2);
      const int x1 = pixel(patch->area->z, target.width, 2);
      const int y0 = pixel(patch->area->y, target.height, -2);
      const int y1 = pixel(patch->area->w, target.height, 2);
      // A patch that rounds to nothing draws nothing, but it still counts as patched.
      if (x1 > x0 && y1 > y0) {
        f.glEnable(GL_SCISSOR_TEST);
        f.glScissor(x0, y0, x1 - x0, y1 - y0);
        clear();
        drawStill();
        f.glDisable(GL_SCISSOR_TEST);
        // The share of the picture redrawn, which render averages to decide whether the resting
        // level is affordable.
        stats_.stillPictureShare = double(x1 - x0) * (y1 - y0) / (double(target.width) * target.height);
      }
      // stillDrawn_ restarts only when something was drawn, so the wait for nearly() counts from
      // the last real draw.
      stats_.stillPicturePatched = true;
      stillDrawn_ = now;
    }
    // Recorded even when nothing was drawn, since the sets can differ in order alone.
    stillShown_ = still;
    // shown keeps the drawn colours of lights that barely changed, so later comparisons measure
    // against what is actually on screen.
    stillLighting_ = patch->shown;
    return true;
  }
  // The full redraw, for a changed target, changed non-point lighting, an unbounded change, or an
  // earlier reset.
  clear();
  drawStill();
  stillShown_ = still;
  stillAreas_.clear();
  // Every still item's area as drawn now, which can be none for one that reaches behind the eye.
  for (std::size_t i : still) stillAreas_.emplace(i, itemArea(scene.items[i], viewProjection));
  stillLighting_ = lighting;
  stillDrawn_ = now;
  stats_.stillPictureRedrawn = true;
  stats_.stillPictureShare = 1;
  return true;
}

// Sets the per-frame uniforms on one program and leaves that program in use. Every program given
// gets camera, exposure and fog. The lit variants also get the lights and the shadow map.
void Renderer::setFrameUniforms(ProgramInfo& p, const FrameLighting& l) {
  QOpenGLExtraFunctions& f = gl::fn();
  f.glUseProgram(p.program.id());
  f.glUniformMatrix4fv(p.at("uView"), 1, GL_FALSE, glm::value_ptr(l.view));
  f.glUniformMatrix4fv(p.at("uProjection"), 1, GL_FALSE, glm::value_ptr(l.projection));
  f.glUniformMatrix4fv(p.at("uLightSpace"), 1, GL_FALSE, glm::value_ptr(l.lightSpace));
  // A fixed exposure for every program.
  f.glUniform1f(p.at("uExposure"), 1.12f);
  f.glUniform3fv(p.at("uFogColor"), 1, glm::value_ptr(l.fogColor));
  f.glUniform1f(p.at("uFogNear"), l.fogNear);
  f.glUniform1f(p.at("uFogFar"), l.fogFar);
  // Only programs inside lit_ go on; unlit_ stops here.
  if (std::none_of(lit_.begin(), lit_.end(), [&](const ProgramInfo& lit) { return &lit == &p; }))
    return;

  f.glUniform3fv(p.at("uCameraPosition"), 1, glm::value_ptr(l.eye));
  f.glUniform3fv(p.at("uHemiSky"), 1, glm::value_ptr(l.sky));
  f.glUniform3fv(p.at("uHemiGround"), 1, glm::value_ptr(l.ground));
  f.glUniform3fv(p.at("uAmbient"), 1, glm::value_ptr(l.ambient));
  f.glUniform1i(p.at("uDirectionalCount"), l.directionalCount);
  if (l.directionalCount > 0) {
    f.glUniform3fv(p.at("uDirectionalDirection"), l.directionalCount,
                   glm::value_ptr(l.directionalDirection[0]));
    f.glUniform3fv(p.at("uDirectionalColor"), l.directionalCount,
                   glm::value_ptr(l.directionalColor[0]));
  }
  f.glUniform1i(p.at("uPointCount"), l.pointCount);
  if (l.pointCount > 0) {
    f.glUniform3fv(p.at("uPointPosition"), l.pointCount, glm::value_ptr(l.pointPosition[0]));
    f.glUniform3fv(p.at("uPointColor"), l.pointCount, glm::value_ptr(l.pointColor[0]));
    f.glUniform1fv(p.at("uPointDistance"), l.pointCount, l.pointDistance.data());
    f.glUniform1fv(p.at("uPointDecay"), l.pointCount, l.pointDecay.data());
  }
  f.glUniform1i(p.at("uShadowLight"), l.shadowLight);
  // uMap reads unit 0, where drawBatches binds pictures, and uShadowMap reads unit 1.
  f.glUniform1i(p.at("uMap"), 0);
  f.glUniform1i(p.at("uShadowMap"), 1);
  f.glUniform1f(p.at("uShadowTexel"), l.shadowTexel);
  f.glUniform1i(p.at("uShadowKernel"), l.shadowKernel);
  // The map is bound to unit 1 each time, and unit 0 is made active again so later texture binds
  // go to the picture unit.
  f.glActiveTexture(GL_TEXTURE1);
  f.glBindTexture(GL_TEXTURE_2D, shadowMap_.id());
  f.glActiveTexture(GL_TEXTURE0);
}

// Picks the first of the first two directional lights that casts shadows and sets shadowLight_ to
// its index, or -1 when none does. The depth map is redrawn only when the size, shapeRevision or
// motionRevision changed. shadowsMovedOnly_ records whether motion alone changed, which render
// needs to patch the kept picture.
void Renderer::shadowPass(const Scene& scene) {
  QOpenGLExtraFunctions& f = gl::fn();
  shadowLight_ = -1;
  const DirectionalLight* light = nullptr;
  for (std::size_t i = 0; i < scene.directionalLights.size() && i < 2; ++i) {
    if (scene.directionalLights[i].castShadow) {
      light = &scene.directionalLights[i];
      shadowLight_ = static_cast<int>(i);
      break;
    }
  }
  if (!light) return;
  // The smaller of the light's own map size and the quality level's.
  const int size = std::min(light->shadowMapSize, quality_.shadowMapSize);
  // The map shows the casters as they stand; it is redrawn only when they change or move.
  if (shadowSize_ == size && shadowShapes_ == scene.shapeRevision &&
      shadowMotion_ == scene.motionRevision)
    return;
  // True only when the size and shapes match, so only motion can have changed.
  shadowsMovedOnly_ = shadowSize_ == size && shadowShapes_ == scene.shapeRevision;
  shadowShapes_ = scene.shapeRevision;
  shadowMotion_ = scene.motionRevision;
  // Each redraw bumps shadowVersion_; refreshStillPicture patches only across a single step.
  ++shadowVersion_;
  stats_.shadowsRedrawn = true;
  // A new size needs a new depth texture and framebuffer; the same size reuses both.
  if (shadowSize_ != size) {
    shadowSize_ = size;
    shadowMap_ = gl::makeTexture();
    f.glBindTexture(GL_TEXTURE_2D, shadowMap_.id());
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Compare mode lets the shader sample the map as a shadow sampler, with each lookup returning
    // a filtered depth comparison.
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowTarget_ = gl::makeFramebuffer();
    f.glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_.id());
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.id(),
                             0);
    // No colour buffers are drawn or read, so a framebuffer with only a depth attachment is
    // complete.
    const GLenum none = GL_NONE;
    f.glDrawBuffers(1, &none);
    f.glReadBuffer(GL_NONE);
  }
  // The light looks from its position toward the world origin, with y as up.
  const glm::mat4 lightView =
      glm::lookAt(glm::vec3(light->position), glm::vec3(0.0f), glm::vec3(0, 1, 0));
  const glm::mat4 lightProjection =
      glm::ortho(static_cast<float>(light->shadowLeft), static_cast<float>(light->shadowRight),
                 static_cast<float>(light->shadowBottom), static_cast<float>(light->shadowTop),
                 static_cast<float>(light->shadowNear), static_cast<float>(light->shadowFar));
  // Stored for frameLighting, which hands it to the lit shaders as uLightSpace.
  lightSpace_ = lightProjection * lightView;

  f.glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_.id());
  f.glViewport(0, 0, shadowSize_, shadowSize_);
  f.glClear(GL_DEPTH_BUFFER_BIT);
  f.glEnable(GL_DEPTH_TEST);
  f.glDepthMask(GL_TRUE);
  f.glDisable(GL_BLEND);
  f.glDisable(GL_CULL_FACE);
  // Slope-scaled offset keeps lit faces from shadowing themselves (acne) under PCF taps.
  f.glEnable(GL_POLYGON_OFFSET_FILL);
  f.glPolygonOffset(2.0f, 4.0f);
  f.glUseProgram(depth_.program.id());
  f.glUniformMatrix4fv(depth_.at("uLightSpace"), 1, GL_FALSE, glm::value_ptr(lightSpace_));
  // Only visible items that cast shadows are drawn into the map.
  std::vector<std::size_t> casters;
  for (std::size_t i = 0; i < scene.items.size(); ++i)
    if (scene.items[i].visible && scene.items[i].castShadow) casters.push_back(i);
  drawBatches(scene, casters, Pass::Shadow);
  f.glDisable(GL_POLYGON_OFFSET_FILL);
}

// Bounds on screen the shadows of the casters that changed since the last shadow map, both where
// they fell and where they fall now, so the kept picture can be patched there. Each caster's box,
// widened by the filter margin, is swept along the light down to the lowest receiver. It returns
// none when that cannot be bounded.
std::optional<glm::vec4> Renderer::movedShadowArea(const Scene& scene,
                                                   const glm::mat4& viewProjection) {
  // There is nothing to patch without a shadow light and a map.
  if (shadowLight_ < 0 || shadowSize_ == 0) return std::nullopt;
  // Every receiver counts, not only the kept picture's: lower is only farther to be safe.
  const std::optional<float> floor = lowestReceiver(scene);
  if (!floor) return std::nullopt;
  const DirectionalLight& light = scene.directionalLights[static_cast<std::size_t>(shadowLight_)];
  // travel points from the light toward the origin, the way shadows fall.
  const glm::vec3 travel = -glm::normalize(glm::vec3(light.position));
  if (travel.y > -1e-3f) return std::nullopt;  // a grazing light's shadows reach anywhere
  // The filter reads around a point: taps up to a kernel apart, each blending its texels.
  const auto extent = static_cast<float>(
      std::max(light.shadowRight - light.shadowLeft, light.shadowTop - light.shadowBottom));
  // Example: a shadow box 20 units wide on a 2048 map with kernel 1 gives 20 / 2048 × 2 ≈ 0.0195
  // units of margin.
  const float margin =
      extent / static_cast<float>(shadowSize_) * static_cast<float>(quality_.shadowKernel + 1);
  glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  // A caster's box, and where its shadow falls on the lowest receiver.
  auto add = [&](const std::string& meshKey, const glm::mat4& transform) {
    // A caster's bounds come only from the full-detail mesh cache; a key missing there gives none.
    const auto it = meshes_.find(meshKey);
    if (it == meshes_.end()) return false;
    auto [boxLow, boxHigh] = placedBox(it->second.low, it->second.high, transform);
    boxLow -= margin;
    boxHigh += margin;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 p = boxCorner(boxLow, boxHigh, corner);
      // The distance along travel until the corner reaches the floor height. A corner 3 above with
      // travel.y of -0.5 goes 6 units; a corner below the floor stays where it is.
      const float reach = std::max(0.0f, (p.y - *floor) / -travel.y);
      // Both the corner and its shadow point widen the area.
      for (const glm::vec3& q : {p, p + travel * reach}) {
        const glm::vec4 clip = viewProjection * glm::vec4(q, 1);
        if (clip.w < 1e-4f) return false;  // behind the eye
        low = glm::min(low, glm::vec2(clip) / clip.w);
        high = glm::max(high, glm::vec2(clip) / clip.w);
      }
    }
    return true;
  };
  // Each placement of an item: its own, or one per instance.
  auto addPlacements = [&](const std::string& meshKey, const glm::mat4& transform, bool instanced,
                           const std::vector<glm::mat4>& instances) {
    if (!instanced) return add(meshKey, transform);
    return std::all_of(instances.begin(), instances.end(), [&](const glm::mat4& instance) {
      return add(meshKey, transform * instance);
    });
  };
  for (const StillItems::FormerCaster& before : stillItems_.changedCasters()) {
    // An index past the scene's items cannot be looked up, so there is no area.
    if (before.item >= scene.items.size()) return std::nullopt;
    const SceneItem& now = scene.items[before.item];
    // The old placement counts only if it was visible, and the current one only if it is visible
    // and casts shadows.
    if (before.visible &&
        !addPlacements(before.meshKey, before.transform, before.instanced, before.instances))
      return std::nullopt;
    if (now.visible && now.castShadow &&
        !addPlacements(now.meshKey, now.transform, now.instanced, now.instances))
      return std::nullopt;
  }
  // With no changed casters the bounds stay inverted, so the area reads as out of view and patches
  // nothing.
  return glm::vec4(low, high);
}

// Gives the lowest bottom of any shadow receiver's placed box, or none when nothing receives
// shadows. Building a mesh here is possible, since mesh() fills the cache.
std::optional<float> Renderer::lowestReceiver(const Scene& scene) {
  std::optional<float> lowest;
  for (const SceneItem& item : scene.items) {
    if (!item.receiveShadow) continue;
    const GpuMesh& m = mesh(item);
    auto place = [&](const glm::mat4& transform) {
      const float y = placedBox(m.low, m.high, transform).first.y;
      lowest = lowest ? std::min(*lowest, y) : y;
    };
    // The item's own placement, for one that is not instanced; the loop after it adds each
    // instance placement.
    if (!item.instanced) place(item.transform);
    for (const glm::mat4& instance : item.instances) place(item.transform * instance);
  }
  return lowest;
}

// Renders the contact shadow texture. The depths of visible opaque items, except the floor, are
// drawn from below the plane into contactTexture_[0], then blurred across and down twice. It is
// redrawn only when shapeRevision or the size changes, so motion alone does not redraw it.
void Renderer::contactShadowPass(const Scene& scene) {
  if (!scene.contactShadows) return;
  const ContactShadows& c = *scene.contactShadows;
  // The smaller of the scene's resolution and the quality level's.
  const int size = std::min(c.resolution, quality_.contactShadowSize);
  // Drawn again only when the still shapes change, or the level their resolution.
  if (contactRevision_ == scene.shapeRevision && contactSize_ == size) return;
  contactRevision_ = scene.shapeRevision;
  ++contactVersion_;
  stats_.contactShadowsRedrawn = true;
  QOpenGLExtraFunctions& f = gl::fn();
  // Two textures for ping-pong blurring; only target 0 gets the depth buffer, which only the depth
  // pass uses.
  if (contactSize_ != size) {
    contactSize_ = size;
    contactDepthBuffer_ = gl::makeRenderbuffer();
    f.glBindRenderbuffer(GL_RENDERBUFFER, contactDepthBuffer_.id());
    f.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, contactSize_, contactSize_);
    for (int i = 0; i < 2; ++i) {
      contactTexture_[i] = gl::makeTexture();
      f.glBindTexture(GL_TEXTURE_2D, contactTexture_[i].id());
      f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, contactSize_, contactSize_, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
      f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      contactTarget_[i] = gl::makeFramebuffer();
      f.glBindFramebuffer(GL_FRAMEBUFFER, contactTarget_[i].id());
      f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               contactTexture_[i].id(), 0);
    }
    f.glBindFramebuffer(GL_FRAMEBUFFER, contactTarget_[0].id());
    f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                contactDepthBuffer_.id());
  }
  // Seen from the plane looking up: x to the right, z up the picture.
  const auto hw = static_cast<float>(c.width / 2), hh = static_cast<float>(c.height / 2);
  // An orthographic box the width and height of the shadow, from the plane up to c.far, looking
  // along +y with z as the picture's up.
  const glm::mat4 below = glm::ortho(-hw, hw, -hh, hh, 0.0f, static_cast<float>(c.far)) *
                          glm::lookAt(glm::vec3(0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
  f.glBindFramebuffer(GL_FRAMEBUFFER, contactTarget_[0].id());
  f.glViewport(0, 0, contactSize_, contactSize_);
  // Cleared to transparent black, so places with no shapes above them leave no shadow.
  f.glClearColor(0, 0, 0, 0);
  f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  f.glEnable(GL_DEPTH_TEST);
  f.glDepthFunc(GL_LESS);
  f.glDepthMask(GL_TRUE);
  f.glDisable(GL_BLEND);
  f.glUseProgram(contactDepth_.program.id());
  f.glUniformMatrix4fv(contactDepth_.at("uLightSpace"), 1, GL_FALSE, glm::value_ptr(below));
  // Transparent items and the floor itself cast no contact shadow.
  std::vector<std::size_t> shapes;
  for (std::size_t i = 0; i < scene.items.size(); ++i) {
    const SceneItem& item = scene.items[i];
    if (item.visible && !isTransparent(item.material) && item.pick.kind != PickKind::Floor)
      shapes.push_back(i);
  }
  drawBatches(scene, shapes, Pass::Contact);
  // Blur twice, the second time finer, to hide the taps.
  f.glDisable(GL_DEPTH_TEST);
  // The blur reads its source from unit 0.
  f.glUseProgram(blur_.program.id());
  f.glUniform1i(blur_.at("uSource"), 0);
  f.glActiveTexture(GL_TEXTURE0);
  f.glBindVertexArray(emptyVao_.id());
  // Each step is blur / 256. For example, blur 2.5 gives about 0.0098 in the first round and
  // 0.0039 in the second.
  for (double blur : {c.blur, c.blur * 0.4}) {
    const auto step = static_cast<float>(blur / 256);
    for (int pass = 0; pass < 2; ++pass) {
      // Pass 0 reads texture 0 into target 1 across, and pass 1 reads texture 1 back into target 0
      // down. Each round therefore ends in texture 0, which drawContactShadows samples.
      f.glBindFramebuffer(GL_FRAMEBUFFER, contactTarget_[1 - pass].id());
      f.glBindTexture(GL_TEXTURE_2D, contactTexture_[pass].id());
      f.glUniform2f(blur_.at("uStep"), pass == 0 ? step : 0, pass == 0 ? 0 : step);
      // One triangle of three vertices from the empty array covers the whole target.
      f.glDrawArrays(GL_TRIANGLES, 0, 3);
      stats_.drawCalls++;
    }
  }
  f.glEnable(GL_DEPTH_TEST);
  // Back to the depth state render uses for everything else.
  f.glDepthFunc(GL_LEQUAL);
}

// Lays the blurred texture on the floor square, turned flat by −90° about x and scaled to the
// shadow's width and height; blending comes from the caller.
void Renderer::drawContactShadows(const Scene& scene, const glm::mat4& view,
                                  const glm::mat4& projection) {
  if (!scene.contactShadows) return;
  QOpenGLExtraFunctions& f = gl::fn();
  const ContactShadows& c = *scene.contactShadows;
  const glm::mat4 model =
      glm::scale(glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), {1, 0, 0}),
                 {static_cast<float>(c.width), static_cast<float>(c.height), 1});
  f.glUseProgram(contactPlane_.program.id());
  f.glUniformMatrix4fv(contactPlane_.at("uView"), 1, GL_FALSE, glm::value_ptr(view));
  f.glUniformMatrix4fv(contactPlane_.at("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
  f.glUniformMatrix4fv(contactPlane_.at("uModel"), 1, GL_FALSE, glm::value_ptr(model));
  f.glUniform2f(contactPlane_.at("uHalfSize"), static_cast<float>(c.width / 2),
                static_cast<float>(c.height / 2));
  f.glUniform1f(contactPlane_.at("uOpacity"), static_cast<float>(c.opacity));
  f.glUniform1i(contactPlane_.at("uShadow"), 0);
  f.glActiveTexture(GL_TEXTURE0);
  f.glBindTexture(GL_TEXTURE_2D, contactTexture_[0].id());
  // The floor square's mesh stays cached because render stamps it every frame.
  GpuMesh& m = mesh(floorSquare());
  f.glBindVertexArray(m.vao.id());
  f.glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

// Over blending for colour, while alpha adds as src + dst × (1 − src alpha). Depth writes turn off
// so blended surfaces do not hide each other.
void Renderer::blendOver() {
  QOpenGLExtraFunctions& f = gl::fn();
  f.glEnable(GL_BLEND);
  f.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  f.glDepthMask(GL_FALSE);
}

// The contact shadows go first, under the grid, and only while shadows are on.
void Renderer::drawFloor(const Scene& scene, const FrameLighting& lighting) {
  if (shadows_) drawContactShadows(scene, lighting.view, lighting.projection);
  drawGrid(scene, lighting.view, lighting.projection, lighting.eye);
}

void Renderer::drawGrid(const Scene& scene, const glm::mat4& view, const glm::mat4& projection,
                        const glm::vec3& eye) {
  if (!scene.grid) return;
  QOpenGLExtraFunctions& f = gl::fn();
  const Grid& g = *scene.grid;
  // Twice the fade distance, so each edge lies fadeDistance from the eye horizontally.
  const auto size = static_cast<float>(2 * g.fadeDistance);
  // Follows the camera in x and z at the grid's height, so the grid never ends nearer than the
  // fade distance whichever way the view goes.
  const glm::mat4 model = glm::scale(
      glm::rotate(glm::translate(glm::mat4(1.0f), {eye.x, static_cast<float>(g.y), eye.z}),
                  -glm::half_pi<float>(), {1, 0, 0}),
      {size, size, 1});
  f.glUseProgram(grid_.program.id());
  f.glUniformMatrix4fv(grid_.at("uView"), 1, GL_FALSE, glm::value_ptr(view));
  f.glUniformMatrix4fv(grid_.at("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
  f.glUniformMatrix4fv(grid_.at("uModel"), 1, GL_FALSE, glm::value_ptr(model));
  f.glUniform3f(grid_.at("uCameraPosition"), eye.x, eye.y, eye.z);
  f.glUniform1f(grid_.at("uCellSize"), static_cast<float>(g.cellSize));
  f.glUniform1f(grid_.at("uCellThickness"), static_cast<float>(g.cellThickness));
  f.glUniform3fv(grid_.at("uCellColor"), 1, glm::value_ptr(display(g.cellColor)));
  f.glUniform1f(grid_.at("uSectionSize"), static_cast<float>(g.sectionSize));
  f.glUniform1f(grid_.at("uSectionThickness"), static_cast<float>(g.sectionThickness));
  f.glUniform3fv(grid_.at("uSectionColor"), 1, glm::value_ptr(display(g.sectionColor)));
  f.glUniform1f(grid_.at("uFadeDistance"), static_cast<float>(g.fadeDistance));
  f.glUniform1f(grid_.at("uFadeStrength"), static_cast<float>(g.fadeStrength));
  GpuMesh& m = mesh(floorSquare());
  f.glBindVertexArray(m.vao.id());
  f.glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

// Draws one frame into `target` at width × height. The order of steps matters. Shadows come before
// FrameLighting, which reads their versions. Uniforms are set before the kept picture, which draws
// with the same programs. Opaque items come before the blended and additive ones. The offscreen
// picture is resolved and scaled last.
void Renderer::render(const Scene& scene, const OrbitCamera& camera, int width, int height,
                      GLuint target) {
  QOpenGLExtraFunctions& f = gl::fn();
  ++frame_;
  // Stats describe this frame only; later steps such as shadowsRedrawn are read from them within
  // the frame.
  stats_ = {};
  trianglesInFlight_ = 0;  // showing the last frame drew all of it
  // QPainter may have drawn over the last frame; undo what it leaves behind.
  f.glDisable(GL_SCISSOR_TEST);
  f.glDisable(GL_STENCIL_TEST);
  f.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  f.glDepthMask(GL_TRUE);  // or the clears below leave the depth of the last frame
  f.glActiveTexture(GL_TEXTURE0);
  // Every item keeps its mesh alive, drawn this frame or not; so does the floor's square, drawn
  // only on frames that draw the floor anew.
  for (const SceneItem& item : scene.items) mesh(item);
  // The floor square is stamped every frame even when the floor comes only from the kept picture.
  mesh(floorSquare());

  // The shadow passes run before frameLighting, which copies shadowLight_, lightSpace_ and the
  // versions they set.
  if (shadows_) {
    shadowPass(scene);
    contactShadowPass(scene);
  } else {
    shadowLight_ = -1;  // the lit shader reads no shadow map
  }
  // Records whether shadows were on this frame.
  stats_.shadowsShown = shadows_;

  const glm::mat4 view = camera.viewMatrix();
  // max(1, height) keeps a zero height from dividing by zero.
  const glm::mat4 projection =
      camera.projectionMatrix(static_cast<double>(width) / std::max(1, height));
  const glm::vec3 eye(camera.position());

  // Built once and used for the uniforms, the kept picture and the resting test.
  const FrameLighting lighting = frameLighting(scene, view, projection, eye);
  // While the camera and the shadows rest (and on the first frame, before anything moved),
  // the picture is drawn at its resting level and the still items are kept as a picture
  // (drawn again when the lights change).
  const bool cameraResting = !lastLighting_ || lastLighting_->sameCamera(lighting);
  // The first frame has no lastLighting_, so it counts as resting.
  lastLighting_ = lighting;
  // stillItems_ tracks which items stayed put across frames; turning keeping off forgets all of
  // it.
  if (keepStill_)
    stillItems_.observe(scene.items);
  else
    stillItems_.clear();
  // Casters that moved alone (a turning rotor) change the kept picture only where their
  // shadows fell and fall; shadows redrawn frame after frame for other reasons would have it
  // drawn anew at every frame.
  std::optional<glm::vec4> shadowPatch;
  // A patch is only tried when the shadow map was redrawn for motion alone.
  if (keepStill_ && stats_.shadowsRedrawn && shadowsMovedOnly_)
    shadowPatch = movedShadowArea(scene, projection * view);
  // The casters moved since the shadow map was drawn are now all in it.
  if (stats_.shadowsRedrawn) stillItems_.forgetChangedCasters();
  // Shadows count as moving only when redrawn two frames running without a patch, so one redraw or
  // a patched one does not end rest.
  const bool shadowsMoving = stats_.shadowsRedrawn && shadowsRedrawnLastFrame_ && !shadowPatch;
  shadowsRedrawnLastFrame_ = stats_.shadowsRedrawn;
  // Rest needs keeping turned on, a resting camera and no moving shadows.
  const bool atRest = keepStill_ && cameraResting && !shadowsMoving;

  // At rest only what moves is drawn each frame, so the picture can afford its finer level;
  // not while much of the kept picture itself is drawn again frame after frame (an LED that
  // fades or blinks lights the bench around it anew).
  const QualityLevel& level = atRest && !stillBusy_ ? restingQuality_ : quality_;
  // Coarser curves only while the view turns: a still view always shows the full shapes.
  const bool coarse = level.coarseCurves && !cameraResting;
  // A change of detail empties stillLighting_, which forces a full redraw of the kept picture.
  if (coarse != coarse_) stillLighting_.reset();  // the kept picture has the old shapes
  coarse_ = coarse;
  // Example: 1000 pixels at renderScale 0.5 gives 500; the size never falls below 1.
  const int drawWidth = std::max(1, static_cast<int>(std::lround(width * level.renderScale)));
  const int drawHeight = std::max(1, static_cast<int>(std::lround(height * level.renderScale)));
  // Each visible item goes to exactly one list. Additive is tested first, so an additive material
  // that is also transparent is drawn additively.
  std::vector<std::size_t> opaque, blended, additive;
  for (std::size_t i = 0; i < scene.items.size(); ++i) {
    const SceneItem& item = scene.items[i];
    if (!item.visible) continue;
    if (isAdditive(item.material))
      additive.push_back(i);
    else if (isTransparent(item.material))
      blended.push_back(i);
    else
      opaque.push_back(i);
  }
  // A kept picture is only worth making when at least one opaque item is still.
  bool keepStill = atRest && std::any_of(opaque.begin(), opaque.end(), [&](std::size_t i) {
                      return stillItems_.still(i);
                    });
  // Multisampled or smaller than the view, the picture is drawn offscreen and then resolved
  // and scaled into the target; so is a kept picture the target cannot take as it is.
  const GLenum targetDepth = keepStill && !straightCopyRefused_ ? copyableDepthFormat(target) : 0;
  // Drawn offscreen when multisampled, scaled, or keeping a picture that the target cannot take as
  // a depth copy. If prepareOffscreen fails, the frame falls back to drawing straight into the
  // target.
  const bool offscreen =
      (level.samples > 0 || drawWidth != width || drawHeight != height ||
       (keepStill && !targetDepth)) &&
      prepareOffscreen(scaled_, drawWidth, drawHeight, level.samples);
  // Everything below draws into this, whether offscreen or the caller's target.
  const GLuint drawTarget = offscreen ? scaled_.target.id() : target;
  // Keeping needs either the offscreen picture or a target that takes a straight copy; a failed
  // offscreen with neither turns it off.
  keepStill = keepStill && (offscreen || targetDepth);
  f.glEnable(GL_DEPTH_TEST);
  f.glDepthFunc(GL_LEQUAL);
  f.glDisable(GL_CULL_FACE);
  f.glCullFace(GL_BACK);
  f.glFrontFace(GL_CCW);
  const glm::vec3 background = display(scene.background);
  // Clears colour and depth at the drawing size; depth writes are turned on first, because a clear
  // obeys the depth mask.
  auto begin = [&](GLuint framebuffer) {
    f.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    f.glViewport(0, 0, drawWidth, drawHeight);  // the view's own size when not offscreen
    f.glDepthMask(GL_TRUE);
    f.glClearColor(background.r, background.g, background.b, 1);
    f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };

  // The distance from the eye to each item's origin, not to its bounds, so a large item can sort
  // out of true order.
  std::vector<float> distances(scene.items.size());
  for (std::size_t i = 0; i < scene.items.size(); ++i)
    distances[i] = glm::distance(eye, glm::vec3(scene.items[i].transform[3]));
  auto distance = [&](std::size_t i) { return distances[i]; };
  // Opaque things near to far, the floor last: hidden fragments fail the depth test before
  // they are shaded, which is most of a software rasteriser's work.
  auto nearFirst = [&](std::size_t a, std::size_t b) {
    const SceneItem &ia = scene.items[a], &ib = scene.items[b];
    if (ia.renderOrder != ib.renderOrder) return ia.renderOrder < ib.renderOrder;
    const bool floorA = ia.pick.kind == PickKind::Floor, floorB = ib.pick.kind == PickKind::Floor;
    // The floor sorts after anything else with the same renderOrder.
    if (floorA != floorB) return floorB;
    return distance(a) < distance(b);
  };
  // Blended and additive items draw back to front within each renderOrder, so nearer surfaces
  // blend over farther ones.
  auto byOrderThenBack = [&](std::size_t a, std::size_t b) {
    const SceneItem &ia = scene.items[a], &ib = scene.items[b];
    if (ia.renderOrder != ib.renderOrder) return ia.renderOrder < ib.renderOrder;
    return distance(a) > distance(b);
  };
  // stable_sort keeps the scene order among ties.
  std::stable_sort(opaque.begin(), opaque.end(), nearFirst);
  std::stable_sort(blended.begin(), blended.end(), byOrderThenBack);
  std::stable_sort(additive.begin(), additive.end(), byOrderThenBack);

  // Set before refreshStillPicture, which draws with these same programs and uniforms.
  for (ProgramInfo& lit : lit_) setFrameUniforms(lit, lighting);
  setFrameUniforms(unlit_, lighting);

  f.glDisable(GL_BLEND);
  if (keepStill) {
    std::vector<std::size_t> still, moving;
    // Splits the sorted opaque items, keeping the near-first order in both parts.
    for (std::size_t i : opaque) (stillItems_.still(i) ? still : moving).push_back(i);
    // The kept picture must match the draw target's samples and depth format for the blit to copy
    // depths.
    const int samples = offscreen ? scaled_.samples : 0;
    const GLenum depthFormat = offscreen ? scaled_.depthFormat : targetDepth;
    // False only when the kept picture's target could not be made; then the frame is drawn in
    // full.
    keepStill = refreshStillPicture(scene, still, lighting, shadowPatch,
                                    {drawWidth, drawHeight, samples, depthFormat, background});
    if (keepStill) {
      // The kept colours and depths, then what moves, tested against them.
      f.glDepthMask(GL_TRUE);
      f.glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.target.id());
      f.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawTarget);
      // Errors left from before, so that the copy's own can be told apart.
      if (!offscreen)
        for (int i = 0; i < 8 && f.glGetError() != GL_NO_ERROR; ++i) {
        }
      // Same size on both sides, and GL_NEAREST, which a depth blit requires.
      f.glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, drawWidth, drawHeight,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
      // A driver that will not copy depths into the view's own format after all: the picture
      // is drawn whole this time and kept offscreen from now on.
      if (!offscreen && f.glGetError() != GL_NO_ERROR) {
        // Remembered, so later frames never probe the target's depth and keep the picture
        // offscreen instead.
        straightCopyRefused_ = true;
        keepStill = false;
      }
    }
    if (keepStill) {
      f.glBindFramebuffer(GL_FRAMEBUFFER, drawTarget);
      f.glViewport(0, 0, drawWidth, drawHeight);
      // Moving items draw over the copied depths, so the kept items hide them where they are
      // nearer.
      drawBatches(scene, moving, Pass::Opaque);
      stats_.stillPictureUsed = true;
    }
  }
  // The share of the kept picture drawn again per frame, lately; apart enough on the way in
  // and out that the level does not swing (each swing draws the picture anew).
  stillShare_ += (stats_.stillPictureShare - stillShare_) / 8;
  // The line above keeps an average with weight 1/8. From 0, a full redraw every frame takes it to
  // 0.125, 0.234, 0.330 and so on. Busy starts above 0.15 and ends below 0.05.
  stillBusy_ = stillShare_ > (stillBusy_ ? 0.05 : 0.15);
  // The full path, whenever the picture could not be kept. Emptying stillLighting_ makes the next
  // kept frame redraw it whole.
  if (!keepStill) {
    stillLighting_.reset();
    begin(drawTarget);
    drawBatches(scene, opaque, Pass::Opaque);
  }

  // Blending stays on, with depth writes off, for the floor and everything after it.
  blendOver();
  // The floor is drawn after the opaque items, so their depths hide the grid where they stand.
  if (!keepStill) drawFloor(scene, lighting);  // else the kept picture has it
  drawBatches(scene, blended, Pass::Blended);
  // Additive items add their colour scaled by alpha, and keep blendOver's depth mask.
  f.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  drawBatches(scene, additive, Pass::Additive);

  // The offscreen picture reaches the target only through these blits.
  if (offscreen) {
    // A multisampled source of the view's own size is resolved by the single blit below.
    GLuint source = scaled_.target.id();
    // A multisampled picture resolves at its own size before it is scaled.
    if (scaled_.samples > 0 && (drawWidth != width || drawHeight != height) &&
        prepareOffscreen(resolved_, drawWidth, drawHeight, 0)) {
      // The resolved copy has the same size and no samples, so the scaled blit below reads
      // ordinary pixels.
      f.glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
      f.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.target.id());
      f.glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, drawWidth, drawHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
      source = resolved_.target.id();
    }
    f.glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    f.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // GL_LINEAR only when scaling; a same-size copy uses nearest.
    f.glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                        drawWidth == width && drawHeight == height ? GL_NEAREST : GL_LINEAR);
    // The caller's target is left bound at the view's size.
    f.glBindFramebuffer(GL_FRAMEBUFFER, target);
    f.glViewport(0, 0, width, height);
  }

  // Leave a plain state for QPainter and whoever draws next.
  f.glDisable(GL_CULL_FACE);
  // The depth mask is turned back on, so the caller's own clears take effect.
  f.glDepthMask(GL_TRUE);
  f.glDisable(GL_BLEND);
  f.glDisable(GL_DEPTH_TEST);
  f.glBindVertexArray(0);
  f.glUseProgram(0);

  // Meshes of the other detail wait for its next frame; every item keeps its full mesh.
  const auto unused = [&](const auto& e) { return e.second.lastFrame != frame_; };
  // Drops every entry that was not stamped this frame.
  std::erase_if(meshes_, unused);
  // Coarse meshes are swept only on coarse frames, so they wait through full-detail frames for the
  // next turn of the view.
  if (coarse_) std::erase_if(coarseMeshes_, unused);
  std::erase_if(pictures_, unused);
  // Only the current detail's merged meshes are swept; the other detail's wait for their next
  // frame.
  std::erase_if(merged_[coarse_], unused);
  // Cache sizes after the sweep, for the stats.
  stats_.cachedMeshes = meshes_.size();
  stats_.cachedPictures = pictures_.size();
}

}  // namespace vw
