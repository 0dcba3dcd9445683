/*
 * Draws a scene into the caller's framebuffer with OpenGL and keeps the GPU objects that needs.
 * init() must succeed once, with a current GL context, before draw() does anything. Each draw()
 * settles the render targets, gathers the scene into list_, uploads its instances as one array and
 * then renders in order: shadow map, solid shapes and models, sky, lines, see-through materials,
 * and last a blit if the scene had a target of its own. The bucket offsets noted by upload() are
 * what the draw passes read, so a pass is valid only after the upload of the same frame.
 */
#include "engine/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/desktop/Shaders.h"
#include "engine/physics/DrawnPoses.h"
#include "engine/render/ModelAsset.h"
#include "engine/scene/SceneImpl.h"
#include "platform/render.h"

namespace {
// Goes to both the lit and the line programs, so a change here reaches lines and surfaces
// together.
constexpr float kFogDensity = 0.0035f;
// Linear light is scaled by this before the filmic curve: the curve darkens mid-tones a little.
constexpr float kExposure = 0.9f;
// Model vertex attributes after the instance rows.
constexpr GLuint kUvLocation = 8, kTangentLocation = 9;
// Texture units: the sun's shadow map, a model's base colour and normal images.
constexpr int kShadowUnit = 1, kBaseUnit = 0, kNormalUnit = 2;

void set3(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Squares each channel, a cheap approximation of the sRGB decode: 0.5 becomes 0.25.
Vec3 linear(Vec3 c) { return Vec3::scale(c, c); }

// Makes a repeating, mipmapped texture from tightly packed RGBA bytes. With srgb set the GPU
// decodes colours to linear light when sampling; data such as normals must pass false or its
// values would be bent. Four bytes a pixel keep rows aligned to GL's default unpack alignment at
// any width. The texture stays bound to the active unit.
GLuint makeTexture(int w, int h, const unsigned char* rgba, bool srgb) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba);
  // The minifying filter below reads mipmaps; without them the texture would be incomplete and not
  // sample properly.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  // Without a completed init() none of the deletes below run. With one, the GL context must still
  // be current here.
  if (!ready_) return;
  deleteTargets();
  GLuint buffers[] = {meshVbo_, meshIbo_, instanceVbo_, lineVbo_, skyVbo_, skyIbo_};
  glDeleteBuffers(6, buffers);
  GLuint arrays[] = {vao_, lineVao_, skyVao_};
  glDeleteVertexArrays(3, arrays);
  for (GpuModel& g : gpuModels_) {
    GLuint b[] = {g.vbo, g.ibo};
    glDeleteBuffers(2, b);
    glDeleteVertexArrays(1, &g.vao);
    glDeleteTextures(GLsizei(g.textures.size()), g.textures.data());
  }
  GLuint tex[] = {whiteTex_, flatNormalTex_};
  glDeleteTextures(2, tex);
}

// Builds the shader programs, the two fallback textures and the fixed vertex data. On a failed
// build it returns false with ready_ still unset, so draw() stays a no-op.
bool SceneRenderer::init(std::string& error) {
  // The index is a bit set: 1 shadows, 2 lights, 4 ground, 8 model. draw(), drawBucket() and
  // drawModels() put the same bits together to pick a program, so 11 is a model with shadows and
  // lights.
  for (int v = 0; v < kLitVariants; ++v) {
    if ((v & 4) && (v & 8)) continue;  // ground is never a model
    // After the #version line: which parts this variant has.
    std::string defs = std::string("#define SHADOWS ") + (v & 1 ? "1" : "0") + "\n#define LIGHTS " +
                       (v & 2 ? "1" : "0") + "\n#define GROUND " + (v & 4 ? "1" : "0") +
                       "\n#define MODEL " + (v & 8 ? "1" : "0") + "\n";
    auto variant = [&](const char* src) {
      std::string t = src;
      // GLSL wants #version ahead of everything but comments and blanks, so the defines go in just
      // after the first newline.
      return t.insert(t.find('\n') + 1, defs);
    };
    if (!lit_[v].build("lit", variant(shaders::kLitVert), variant(shaders::kLitFrag), error))
      return false;
    // glUniform writes to the program in use. Sampler units never change afterwards, so setting
    // them once here is enough; the two flag locations are kept because drawModels() sets them for
    // each batch.
    lit_[v].use();
    glUniform1i(lit_[v].uniform("uShadowMap"), kShadowUnit);
    glUniform1i(lit_[v].uniform("uBaseTex"), kBaseUnit);
    glUniform1i(lit_[v].uniform("uNormalTex"), kNormalUnit);
    hasBaseLoc_[v] = lit_[v].uniform("uHasBase");
    hasNormalLoc_[v] = lit_[v].uniform("uHasNormal");
  }
  if (!shadow_.build("shadow", shaders::kShadowVert, shaders::kShadowFrag, error) ||
      !sky_.build("sky", shaders::kSkyVert, shaders::kSkyFrag, error) ||
      !line_.build("line", shaders::kLineVert, shaders::kLineFrag, error))
    return false;
  // Bound when a material lacks an image. White leaves a multiplied colour unchanged, and (128,
  // 128, 255) is very nearly (0, 0, 1) under the usual c * 2 - 1 decoding of normals.
  const unsigned char white[4] = {255, 255, 255, 255}, flat[4] = {128, 128, 255, 255};
  whiteTex_ = makeTexture(1, 1, white, false);
  flatNormalTex_ = makeTexture(1, 1, flat, false);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &meshVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(meshes_.vertices.size() * sizeof(MeshVertex)),
               meshes_.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Four floats: the position and then side, which sits right behind it in MeshVertex.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
  glGenBuffers(1, &meshIbo_);
  // A VAO records its index buffer binding, so vao_ has to be bound at this point.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(meshes_.indices.size() * sizeof(unsigned)),
               meshes_.indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &instanceVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Locations 2 to 7 hold the six vec4 rows of a DrawInstance. Divisor 1 advances them once an
  // instance instead of once a vertex.
  for (GLuint loc = 2; loc <= 7; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  bindInstances(0);

  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<void*>(offsetof(LineVertex, r)));
  // The sky dome: rings of directions, closer together near the horizon where the colour turns.
  const float elevations[] = {-90, -40, -15, -6, -2, 0, 2, 5, 9, 15, 24, 36, 52, 70, 90};
  // Each ring stores 33 vertices, the last repeating the first direction, so the seam needs no
  // wrapped indices.
  constexpr int kSegments = 32;
  std::vector<float> dirs;
  std::vector<unsigned> idx;
  const int rings = int(sizeof elevations / sizeof elevations[0]);
  for (int r = 0; r < rings; ++r) {
    float e = elevations[r] * 3.14159265f / 180;
    for (int k = 0; k <= kSegments; ++k) {
      float a = 2 * 3.14159265f * float(k) / kSegments;
      dirs.insert(dirs.end(), {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)});
      // Two triangles join this vertex to the ring below and the column before. For r = 1, k = 1,
      // cur is 34 and prev is 1, giving 0, 1, 34 and 0, 34, 33. The first ring and first column
      // have no such neighbours.
      if (r > 0 && k > 0) {
        unsigned cur = unsigned(r * (kSegments + 1) + k), prev = cur - (kSegments + 1);
        idx.insert(idx.end(), {prev - 1, prev, cur, prev - 1, cur, cur - 1});
      }
    }
  }
  skyIndexCount_ = GLsizei(idx.size());
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dirs.size() * sizeof(float)), dirs.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glGenBuffers(1, &skyIbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(unsigned)), idx.data(),
               GL_STATIC_DRAW);
  // Unbinding keeps later index buffer binds from being recorded in the sky's VAO.
  glBindVertexArray(0);

  staged_.reserve(1024);
  ready_ = true;
  return true;
}

// Takes a level at once if now is set or no render target would change, which also drops a waiting
// level. Otherwise the target settings wait until draw() sees another scene pointer. Going from a
// 1024 map over 60 m to a 2048 map over 80 m, the 80 m applies now and the 2048 later. No GL work
// happens here; applyTargets() does it in the next draw.
void SceneRenderer::setQuality(const RenderQuality& q, bool now) {
  if (now || quality_.sameTargets(q)) {
    quality_ = q;
    hasPending_ = false;
    return;
  }
  // Cheap parts now, the rest with the next scene.
  RenderQuality cheap = quality_;
  cheap.shadowDistance = q.shadowDistance;
  cheap.maxLights = q.maxLights;
  quality_ = cheap;
  pending_ = q;
  hasPending_ = true;
}

// Points the per-instance attributes of the bound VAO at instance `first` of the shared buffer.
// The draw calls used here take no base instance, so the offset must be set again before each of
// them. Row 1 of instance 10 starts at 10 * sizeof(DrawInstance) + 16 bytes.
void SceneRenderer::bindInstances(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t base = first * sizeof(DrawInstance);
  for (GLuint i = 0; i < 6; ++i)
    glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
}

// GL ignores the name 0 in deletes, so targets that were never made need no test. Zeroing names
// and sizes prevents a second delete and makes applyTargets() build afresh.
void SceneRenderer::deleteTargets() {
  GLuint fbos[] = {shadowFbo_, sceneFbo_, resolveFbo_};
  glDeleteFramebuffers(3, fbos);
  GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
  glDeleteRenderbuffers(3, rbs);
  glDeleteTextures(1, &shadowTex_);
  shadowFbo_ = sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = shadowTex_ = 0;
  shadowSize_ = sceneW_ = sceneH_ = samples_ = 0;
}

// Makes the shadow map and the scene target match quality_ and the caller's size. It runs in each
// draw and allocates only on a change; the two are compared separately, so resizing the window
// leaves the shadow map alone.
void SceneRenderer::applyTargets(int width, int height) {
  const int size = quality_.shadowMapSize;
  // Size 0 deletes the old map and leaves shadowFbo_ at 0, which draw() reads as no shadows.
  if (size != shadowSize_) {
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = size;
    if (size > 0) {
      glGenTextures(1, &shadowTex_);
      glBindTexture(GL_TEXTURE_2D, shadowTex_);
      // 16 bits: half the memory of 24, which the software renderer's caches notice most.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, nullptr);
      // With comparison switched on below, linear filtering lets the hardware blend the results of
      // neighbouring depth tests, which softens shadow edges.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
      // Lookups outside the map get the farthest depth, which passes the LEQUAL test, so ground
      // beyond the covered box is lit and not shadowed.
      const float far[4] = {1, 1, 1, 1};
      glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glGenFramebuffers(1, &shadowFbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
      // This framebuffer has depth only, so it must be told not to expect a colour buffer for
      // drawing or reading.
      glDrawBuffer(GL_NONE);
      glReadBuffer(GL_NONE);
    }
  }

  const int samples = quality_.msaa > 1 ? quality_.msaa : 0;
  const bool scaled = quality_.renderScale != 1.0f;
  // Rounded and at least 1, as a small window at a low scale could otherwise give a zero-sized
  // buffer. 1280 x 720 at 0.5 gives 640 x 360.
  int w = std::max(1, int(std::lround(width * quality_.renderScale)));
  int h = std::max(1, int(std::lround(height * quality_.renderScale)));
  // Zero is the mark for no target of our own: draw() then uses the caller's size and framebuffer.
  if (!samples && !scaled) w = h = 0;  // straight into the caller's target
  if (w == sceneW_ && h == sceneH_ && samples == samples_ && width == targetW_ &&
      height == targetH_)
    return;
  targetW_ = width;
  targetH_ = height;
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteFramebuffers(1, &resolveFbo_);
  GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
  glDeleteRenderbuffers(3, rbs);
  sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = 0;
  sceneW_ = w;
  sceneH_ = h;
  samples_ = samples;
  if (!w) return;
  glGenFramebuffers(1, &sceneFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glGenRenderbuffers(1, &sceneColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  // A sample count of 0 gives ordinary single-sample storage, so one path serves scaling and
  // multisampling. Colour and depth need equal counts for the framebuffer to be complete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  // With only one of the two in use, draw() can reach the caller's target in a single blit.
  if (samples && scaled) {
    // A multisampled blit cannot scale: resolve at the scene's size first.
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  }
}

// Uploads assets that have no GPU copy yet. gpuModels_ runs parallel to list_.assets() and only
// grows, so it relies on assets being appended and never reordered: drawModels() looks them up by
// assetIndex.
void SceneRenderer::uploadModels() {
  const auto& assets = list_.assets();
  while (gpuModels_.size() < assets.size()) {
    const ModelAsset& a = *assets[gpuModels_.size()];
    GpuModel g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(a.vertices.size() * sizeof(ModelVertex)),
                 a.vertices.data(), GL_STATIC_DRAW);
    auto attrib = [](GLuint loc, GLint n, size_t offset) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                            reinterpret_cast<void*>(offset));
    };
    // Three floats here against four for the primitives; GL fills the missing fourth component
    // with 1.
    attrib(0, 3, offsetof(ModelVertex, px));
    attrib(1, 3, offsetof(ModelVertex, nx));
    attrib(kUvLocation, 2, offsetof(ModelVertex, u));
    attrib(kTangentLocation, 4, offsetof(ModelVertex, tx));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(a.indices.size() * sizeof(uint32_t)),
                 a.indices.data(), GL_STATIC_DRAW);
    // Only enabled here. Their pointers are set by bindInstances() before each draw.
    for (GLuint loc = 2; loc <= 7; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
    // Which images are colour (sRGB) and which are normals: as the materials use them.
    std::vector<char> isNormal(a.images.size(), 0);
    // One use as a normal map makes an image linear, even if another material takes it as a base
    // colour. Images no material names stay sRGB.
    for (const ModelMaterial& m : a.materials)
      if (m.normalImage >= 0) isNormal[size_t(m.normalImage)] = 1;
    for (size_t i = 0; i < a.images.size(); ++i)
      g.textures.push_back(makeTexture(a.images[i].width, a.images[i].height,
                                       a.images[i].rgba.data(), !isNormal[i]));
    gpuModels_.push_back(std::move(g));
  }
  glBindVertexArray(0);
}

// Lays all instances of the frame end to end, shapes first and then model batches, each split by
// bucket, and notes where each run starts. drawBucket() and drawModels() turn those starts into
// buffer offsets.
void SceneRenderer::upload() {
  uploadModels();
  staged_.clear();
  for (int s = 0; s < kMeshShapeCount; ++s)
    for (int b = 0; b < kBucketCount; ++b) {
      firstInstance_[s][b] = staged_.size();
      const auto& in = list_.shapes[size_t(s)][size_t(b)];
      staged_.insert(staged_.end(), in.begin(), in.end());
    }
  modelFirst_.resize(list_.models.size());
  for (size_t m = 0; m < list_.models.size(); ++m)
    for (int b = 0; b < kBucketCount; ++b) {
      modelFirst_[m][size_t(b)] = staged_.size();
      const auto& in = list_.models[m].buckets[size_t(b)];
      staged_.insert(staged_.end(), in.begin(), in.end());
    }
  stats_.instances = static_cast<int>(staged_.size());
  stats_.lights = static_cast<int>(list_.lights.size());
  stats_.lineSegments = list_.lineSegments;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t bytes = staged_.size() * sizeof(DrawInstance);
  // Capacity counts instances, not bytes. Growing to twice the need avoids a reallocation at each
  // small rise: 300 instances reserve 600, while 100 reserve the minimum of 256. The buffer keeps
  // its name, so the VAOs stay valid.
  if (staged_.size() > instanceCapacity_) {
    instanceCapacity_ = std::max<size_t>(staged_.size() * 2, 256);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(DrawInstance)), nullptr,
                 GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), staged_.data());
  const auto& lineVerts = list_.lineVerts;
  if (!lineVerts.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    if (lineVerts.size() > lineCapacity_) {
      lineCapacity_ = lineVerts.size() * 2;
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lineCapacity_ * sizeof(LineVertex)), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(lineVerts.size() * sizeof(LineVertex)),
                    lineVerts.data());
  }
}

// Draws one bucket with one instanced call for each shape that has instances, then the models. A
// negative litVariant leaves the program in use alone, as a depth-only pass needs.
void SceneRenderer::drawBucket(RenderBucket b, bool castersAndOthers, int litVariant) {
  glBindVertexArray(vao_);
  for (int s = 0; s < kMeshShapeCount; ++s) {
    size_t count = list_.shapes[size_t(s)][b].size();
    // Casters and non-casters go out in one call by lengthening the count, which works only while
    // upload() stages kNonCasters directly behind the bucket `b`. With 3 casters from 0 and 2
    // others from 3, a count of 5 from 0 covers both.
    if (castersAndOthers) count += list_.shapes[size_t(s)][kNonCasters].size();
    if (!count) continue;
    // Planes take the ground variant: litVariant 3 becomes 7.
    if (litVariant >= 0) lit_[litVariant | (s == int(MeshShape::Plane) ? 4 : 0)].use();
    const MeshRange& r = meshes_.ranges[size_t(s)];
    bindInstances(firstInstance_[size_t(s)][b]);
    // Indices count from the shape's own first vertex, and baseVertex shifts them into the shared
    // buffer. The index offset is in bytes, hence the multiplication.
    glDrawElementsInstancedBaseVertex(GL_TRIANGLES, r.indexCount, GL_UNSIGNED_INT,
                                      reinterpret_cast<void*>(r.firstIndex * sizeof(unsigned)),
                                      GLsizei(count), r.baseVertex);
    ++stats_.drawCalls;
  }
  drawModels(b, castersAndOthers, litVariant);
}

// One call for each batch, which is one primitive of one asset. It follows the count and
// litVariant rules of drawBucket().
void SceneRenderer::drawModels(RenderBucket b, bool castersAndOthers, int litVariant) {
  if (litVariant >= 0) lit_[litVariant | 8].use();
  // No real index equals SIZE_MAX, so the first batch drawn always binds its VAO; later batches of
  // the same asset skip the rebind.
  size_t boundAsset = SIZE_MAX;
  for (size_t m = 0; m < list_.models.size(); ++m) {
    const ModelBatch& batch = list_.models[m];
    size_t count = batch.buckets[b].size();
    if (castersAndOthers) count += batch.buckets[kNonCasters].size();
    if (!count) continue;
    const GpuModel& g = gpuModels_[batch.assetIndex];
    if (batch.assetIndex != boundAsset) {
      glBindVertexArray(g.vao);
      boundAsset = batch.assetIndex;
    }
    const ModelPrimitive& prim = batch.asset->primitives[size_t(batch.primitive)];
    // Without a lit variant materials do not matter, so the texture work is skipped.
    if (litVariant >= 0) {
      const ModelMaterial* mat =
          prim.material >= 0 ? &batch.asset->materials[size_t(prim.material)] : nullptr;
      const int base = mat ? mat->baseColorImage : -1, normal = mat ? mat->normalImage : -1;
      // These locations belong to the model variant put in use above and would be wrong for
      // another program.
      glUniform1i(hasBaseLoc_[litVariant | 8], base >= 0);
      glUniform1i(hasNormalLoc_[litVariant | 8], normal >= 0);
      // Binding the normal image first leaves the base unit active at the end. Both units are
      // bound for each batch, or a batch without images would sample those of the one before.
      glActiveTexture(GL_TEXTURE0 + kNormalUnit);
      glBindTexture(GL_TEXTURE_2D, normal >= 0 ? g.textures[size_t(normal)] : flatNormalTex_);
      glActiveTexture(GL_TEXTURE0 + kBaseUnit);
      glBindTexture(GL_TEXTURE_2D, base >= 0 ? g.textures[size_t(base)] : whiteTex_);
    }
    bindInstances(modelFirst_[m][b]);
    glDrawElementsInstancedBaseVertex(GL_TRIANGLES, GLsizei(prim.indexCount), GL_UNSIGNED_INT,
                                      reinterpret_cast<void*>(prim.firstIndex * sizeof(uint32_t)),
                                      GLsizei(count), prim.baseVertex);
    ++stats_.drawCalls;
  }
}

// Renders the casters' depth as seen from the sun. It needs shadowMatrix_ and the uploaded
// instances, and it leaves its own framebuffer and viewport set, so draw() sets both again
// afterwards.
void SceneRenderer::drawShadowMap() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Pushes the stored depth slightly away from the sun, more on steep slopes, so that surfaces do
  // not shadow themselves in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  shadow_.use();
  glUniformMatrix4fv(shadow_.uniform("uViewProj"), 1, GL_FALSE, shadowMatrix_.m);
  drawBucket(kCasters, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Runs after the solid objects, so the depth test rejects sky that they cover. LEQUAL lets through
// a depth equal to the cleared 1, depth writes are off, and culling is off because the dome is
// seen from inside. The state restored at the end is what the following passes count on; draw()
// sets the uniforms beforehand.
void SceneRenderer::drawSky() {
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.use();
  glBindVertexArray(skyVao_);
  glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// Uniforms belong to a program, so draw() calls this for each of the variants the frame may use.
void SceneRenderer::setFrameUniforms(const ShaderProgram& lit, Vec3 camPos, Vec3 skyAmbient,
                                     Vec3 groundAmbient, Vec3 fog) {
  lit.use();
  glUniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
  glUniformMatrix4fv(lit.uniform("uShadowMatrix"), 1, GL_FALSE, shadowMatrix_.m);
  // One and a half shadow texels in metres: 1.5 * 60 / 1024 is about 0.09 m. The test also avoids
  // dividing by a shadowSize_ of 0.
  glUniform1f(lit.uniform("uShadowNormalOffset"),
              shadowsOn_ ? 1.5f * quality_.shadowDistance / float(shadowSize_) : 0.0f);
  set3(lit.uniform("uCameraPos"), camPos);
  set3(lit.uniform("uSunDir"), list_.sunDir);
  set3(lit.uniform("uSunColor"), list_.sunColor);
  set3(lit.uniform("uSkyAmbient"), skyAmbient);
  set3(lit.uniform("uGroundAmbient"), groundAmbient);
  set3(lit.uniform("uFogColor"), fog);
  glUniform1f(lit.uniform("uFogDensity"), kFogDensity);
  glUniform1f(lit.uniform("uExposure"), kExposure);
  const GLsizei lightCount = GLsizei(list_.lights.size());
  // Without lights draw() picks variants compiled with LIGHTS 0, which need none of the values
  // below.
  if (!lightCount) return;
  glUniform1i(lit.uniform("uLightCount"), lightCount);
  // Three arrays of vec4; the data is interleaved, so set them one light at a time.
  GLint posLoc = lit.uniform("uLightPos"), colLoc = lit.uniform("uLightColor"),
        dirLoc = lit.uniform("uLightDir");
  // Elements of a uniform array have consecutive locations, so adding i reaches light i. draw()
  // caps the list at kMaxLights.
  for (GLsizei i = 0; i < lightCount; ++i) {
    glUniform4fv(posLoc + i, 1, list_.lights[size_t(i)].pos);
    glUniform4fv(colLoc + i, 1, list_.lights[size_t(i)].color);
    glUniform4fv(dirLoc + i, 1, list_.lights[size_t(i)].dir);
  }
}

void SceneRenderer::drawLines(const Mat4& viewProj) {
  if (list_.lineVerts.empty()) return;
  line_.use();
  glUniformMatrix4fv(line_.uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
  glBindVertexArray(lineVao_);
  glDisable(GL_CULL_FACE);
  // Lines arrive as ready-made triangles, which may face either way, so culling is off around this
  // call.
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(list_.lineVerts.size()));
  glEnable(GL_CULL_FACE);
  ++stats_.drawCalls;
}

// Physics may draw a node away from where its transform puts it, so the camera follows the drawn
// pose to stay in step with what is on screen. Without physics the node's own pose stands.
void SceneRenderer::viewPose(Scene& scene, const Camera& cam, Vec3& position, Quat& rotation) {
  position = cam.node().position();
  rotation = cam.node().rotation();
  const DrawnPoses* physics = DrawnPoses::find(scene);
  if (!physics) return;
  // If the centre is at x = 5 but drawn at 4.8, the camera shifts by -0.2 and keeps its rotation.
  if (const Node* centre = cam.placedFrom()) {
    // An orbit keeps its own turn: only the centre's drawn shift moves the view.
    const Vec3 c = centre->position();
    position += physics->drawnPoint(*centre, c) - c;
  } else {
    physics->drawnPose(cam.node(), position, rotation);
  }
}

// Renders one frame. A null scene or one without a camera still clears the target and uses the
// default view below. The statistics are reset even when nothing can be drawn.
void SceneRenderer::draw(Scene* scene, GLuint targetFbo, int width, int height) {
  stats_ = {};
  if (!ready_ || width <= 0 || height <= 0) return;
  // A change of scene pointer, to null as well, is the moment a waiting quality level is taken.
  // This must come before applyTargets(), which reads quality_.
  if (scene != lastScene_) {
    lastScene_ = scene;
    if (hasPending_) {
      quality_ = pending_;
      hasPending_ = false;
    }
  }
  applyTargets(width, height);

  Camera* cam = scene ? Camera::main(*scene) : nullptr;
  Vec3 camPos{0, 2, -10};
  Quat camRot;
  float fov = 60, nearZ = 0.1f, farZ = 1000;
  Color bg{0.55f, 0.7f, 0.9f, 1};
  if (cam) {
    viewPose(*scene, *cam, camPos, camRot);
    fov = cam->fieldOfView;
    // Keeps the projection from dividing by zero: near 0 and far 0 become 0.01 and 1.01.
    nearZ = std::max(cam->nearClip, 0.01f);
    farZ = std::max(cam->farClip, nearZ + 1);
    bg = cam->background;
  }
  if (scene)
    list_.build(*scene, camPos, std::min(quality_.maxLights, kMaxLights));
  else
    list_.clear();
  upload();

  // w and h are what is rendered, viewW_ and viewH_ what the caller sees; project() answers in the
  // latter.
  const int w = sceneW_ ? sceneW_ : width, h = sceneH_ ? sceneH_ : height;
  viewW_ = width;
  viewH_ = height;
  Mat4 view = Mat4::view(camPos, camRot);
  Mat4 proj = Mat4::perspective(fov, float(w) / float(h), nearZ, farZ);
  viewProj_ = proj * view;

  // The sun's shadow map covers a box around what the camera looks at, moved in whole texels
  // so shadows do not crawl as the camera moves.
  shadowsOn_ = list_.sunShadows && shadowFbo_ && cam;
  if (shadowsOn_) {
    const float radius = quality_.shadowDistance * 0.5f;
    // The box sits mostly ahead of the camera. With 60 m of shadow distance the radius is 30 and
    // the centre 24 m ahead, so along a view at right angles to the sun it reaches from 6 m behind
    // to 54 m in front.
    Vec3 centre = camPos + camRot * Vec3::forward() * (radius * 0.8f);
    Vec3 travel = -list_.sunDir;
    // A sun almost straight overhead is parallel to up, which gives no usable sideways axis, so
    // forward takes its place.
    Vec3 hint = std::fabs(travel.y) > 0.99f ? Vec3::forward() : Vec3::up();
    Mat4 lightView = Mat4::view({0, 0, 0}, Quat::lookRotation(travel, hint));
    Vec3 lc = lightView.transformPoint(centre);
    // The light view stays at the world origin, so this grid is fixed while the sun holds still.
    // At 60 / 1024 = 0.0586 m a texel, x = 1.00 snaps to 17 texels, 0.996.
    float texel = 2 * radius / float(shadowSize_);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // The depth range reaches 150 m to either side of the centre, so tall or distant casters
    // outside the view can still throw shadows into it.
    shadowMatrix_ = Mat4::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                lc.z - 150, lc.z + 150) *
                    lightView;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  // A scissor left on by other code would also clip the clears and the final blit.
  glDisable(GL_SCISSOR_TEST);
  if (shadowsOn_) drawShadowMap();

  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_ ? sceneFbo_ : targetFbo);
  glViewport(0, 0, w, h);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The sky's colours from the camera's background, in linear light; fog fades to the
  // horizon's haze so far things sink into the sky.
  const Vec3 sunDir = list_.sunDir, sunColor = list_.sunColor;
  // Deeper than the background itself: the curve and the haze lighten it again.
  const Vec3 zenith = Vec3::scale(linear(rgb(bg)), rgb(bg)) * 0.9f;
  // A little white, then linear: a red of 0.55 becomes 0.604 and then 0.365. The same colour
  // serves as fog for surfaces and lines.
  const Vec3 horizon = linear(mix(rgb(bg), {1, 1, 1}, 0.12f));
  const Vec3 below = linear(mix(mix(rgb(bg), {1, 1, 1}, 0.12f), {0.45f, 0.47f, 0.45f}, 0.5f));
  const Vec3 skyAmbient = mix(horizon, zenith, 0.5f) * 0.55f;
  const Vec3 groundAmbient = linear({0.3f, 0.29f, 0.27f}) * 0.8f;

  // Chosen once for the frame, so shadows or lights that are absent cost nothing in the shaders.
  const int variant = (shadowsOn_ ? 1 : 0) | (list_.lights.empty() ? 0 : 2);
  // Plain shapes, planes and models: variant 3 fills programs 3, 7 and 11.
  for (int extra : {0, 4, 8})
    setFrameUniforms(lit_[variant | extra], camPos, skyAmbient, groundAmbient, horizon);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  drawBucket(kCasters, true, variant);

  sky_.use();
  glUniformMatrix4fv(sky_.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
  set3(sky_.uniform("uCameraPos"), camPos);
  // Near 0.1 and far 1000 give a radius of 1.2, beyond the near plane and well inside the far one.
  glUniform1f(sky_.uniform("uRadius"), std::min(nearZ * 2 + 1, farZ * 0.5f));
  set3(sky_.uniform("uZenith"), zenith);
  set3(sky_.uniform("uHorizon"), horizon);
  set3(sky_.uniform("uBelow"), below);
  set3(sky_.uniform("uSunDir"), sunDir);
  set3(sky_.uniform("uSunColor"), sunColor);
  glUniform1f(sky_.uniform("uExposure"), kExposure);
  if (list_.sky) drawSky();

  line_.use();
  set3(line_.uniform("uCameraPos"), camPos);
  set3(line_.uniform("uFogColor"), horizon);
  glUniform1f(line_.uniform("uFogDensity"), kFogDensity);
  glUniform1f(line_.uniform("uExposure"), kExposure);
  set3(line_.uniform("uLight"), skyAmbient + sunColor * 0.6f);
  drawLines(viewProj_);

  // Glass and other see-through materials last, over what they show.
  bool anyTransparent = false;
  for (auto& shape : list_.shapes) anyTransparent |= !shape[kTransparent].empty();
  for (auto& m : list_.models) anyTransparent |= !m.buckets[kTransparent].empty();
  if (anyTransparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is tested but not written, so solids still hide glass while one pane does not cut out
    // another drawn after it.
    glDepthMask(GL_FALSE);
    drawBucket(kTransparent, false, variant);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Brings the finished image to the caller's target. With both multisampling and scaling it goes
  // through resolveFbo_ at the same size, then is stretched from there.
  if (sceneFbo_) {
    GLuint from = sceneFbo_;
    if (resolveFbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      from = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFbo);
    // Equal sizes are copied exactly, which also resolves samples if there are any; 640 x 360 to
    // 1280 x 720 is smoothed instead.
    glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      w == width && h == height ? GL_NEAREST : GL_LINEAR);
  }
  // The caller gets its framebuffer bound again, with culling and depth testing off.
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

// Maps a world point to pixels of the last drawn view, with y counted upwards from the bottom as
// in GL. Points off screen still return true with coordinates outside the window.
bool SceneRenderer::project(Vec3 world, Vec2& pixel) const {
  Vec4 c = viewProj_ * Vec4{world.x, world.y, world.z, 1};
  // At or behind the camera the division would fail or mirror the point, so pixel is left
  // untouched.
  if (c.w <= 1e-6f) return false;
  pixel = {(c.x / c.w * 0.5f + 0.5f) * float(viewW_), (c.y / c.w * 0.5f + 0.5f) * float(viewH_)};
  return true;
}
