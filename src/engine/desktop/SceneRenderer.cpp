#include "engine/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/physics/DrawnPoses.h"
#include "engine/scene/SceneImpl.h"
#include "platform/render.h"

namespace {
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iEmission;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform vec3 uCameraPos;
uniform float uFogDensity;
out vec3 vWorld;
out vec3 vNormal;
out float vFog;  // 1 = clear
// Per instance: not interpolated.
flat out vec4 vColor;
flat out vec4 vEmission;  // rgb, w: smoothness
#if SHADOWS
out vec4 vShadowPos;
#endif
void main() {
  vec4 p = vec4(aPos.xyz + vec3(0.0, aPos.w * iEmission.w, 0.0), 1.0);
  vec3 w = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  // The inverse transpose of rotation * scale is the matrix divided by each axis' squared scale.
  vec3 s2 = iRow0.xyz * iRow0.xyz + iRow1.xyz * iRow1.xyz + iRow2.xyz * iRow2.xyz;
  vec3 m = aNormal / max(s2, vec3(1e-8));
  vec3 n = normalize(vec3(dot(iRow0.xyz, m), dot(iRow1.xyz, m), dot(iRow2.xyz, m)));
  vWorld = w;
  vNormal = n;
  vColor = iColor;
  vEmission = vec4(iEmission.rgb, iParams.x);
  float fd = length(uCameraPos - w) * uFogDensity;
  vFog = exp(-fd * fd);
#if SHADOWS
  vShadowPos = uShadowMatrix * vec4(w + n * uShadowNormalOffset, 1.0);
#endif
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The software renderer runs every line of a shader for every pixel, branches or not: what a
// draw does not need is compiled out. Variants: sun shadows, point and spot lights, and ground
// (planes: the grid, no highlight) or objects (highlights).
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in float vFog;
flat in vec4 vColor;
flat in vec4 vEmission;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
out vec4 fragColor;
#if SHADOWS
in vec4 vShadowPos;
uniform sampler2DShadow uShadowMap;
// Outside the map the border (depth 1) reads as lit.
float sunShadow() { return texture(uShadowMap, vShadowPos.xyz * 0.5 + 0.5); }
#else
float sunShadow() { return 1.0; }
#endif
#if LIGHTS
uniform int uLightCount;
uniform vec4 uLightPos[16];
uniform vec4 uLightColor[16];
uniform vec4 uLightDir[16];
#endif

#if GROUND
// Thin lines every metre, stronger every ten, and a faint 5 m checker.
float groundPattern(vec2 xz) {
  vec2 w1 = max(fwidth(xz), vec2(1e-4));
  vec2 f1 = abs(fract(xz - 0.5) - 0.5) / w1;
  float line1 = 1.0 - min(min(f1.x, f1.y), 1.0);
  vec2 f10 = abs(fract(xz * 0.1 - 0.5) - 0.5) / (w1 * 0.1);
  float line10 = 1.0 - min(min(f10.x, f10.y), 1.0);
  vec2 cell = floor(xz * 0.2);
  float checker = mod(cell.x + cell.y, 2.0);
  return 1.0 - 0.06 * checker - 0.10 * line1 - 0.22 * line10;
}
#endif

void main() {
#if GROUND
  vec3 n = vNormal;  // flat: the same unit normal everywhere
  vec3 base = vColor.rgb * groundPattern(vWorld.xz);
#else
  vec3 n = normalize(vNormal);
  vec3 base = vColor.rgb;
  vec3 v = normalize(uCameraPos - vWorld);
  float shininess = exp2(9.0 * vEmission.w + 1.0);
  float specular = 0.5 * vEmission.w;
  vec3 shine = vec3(0.0);
#endif
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  float ndl = dot(n, uSunDir);
  if (ndl > 0.0) {
    float s = sunShadow();
    light += uSunColor * ndl * s;
#if !GROUND
    shine += uSunColor * specular * pow(max(dot(n, normalize(uSunDir + v)), 0.0), shininess) * s;
#endif
  }
#if LIGHTS
  for (int i = 0; i < uLightCount; ++i) {
    vec3 d = uLightPos[i].xyz - vWorld;
    float ld = length(d);
    float range = uLightPos[i].w;
    if (ld >= range) continue;
    vec3 l = d / max(ld, 1e-4);
    // Bright near the lamp, smoothly nothing at its range.
    float x = ld / range;
    float att = (1.0 - x * x) * (1.0 - x * x) / (1.0 + 9.0 * x * x);
    if (uLightColor[i].w > 1.5)
      att *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.2), dot(-l, uLightDir[i].xyz));
    light += uLightColor[i].rgb * max(dot(n, l), 0.0) * att;
#if !GROUND
    shine += uLightColor[i].rgb * specular * pow(max(dot(n, normalize(l + v)), 0.0), shininess) * att;
#endif
  }
#endif
#if GROUND
  vec3 c = base * light + vEmission.rgb;
#else
  vec3 c = base * light + shine + vEmission.rgb;
#endif
  fragColor = vec4(mix(uFogColor, c, vFog), vColor.a);
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 6) in vec4 iEmission;
uniform mat4 uViewProj;
void main() {
  vec4 p = vec4(aPos.xyz + vec3(0.0, aPos.w * iEmission.w, 0.0), 1.0);
  gl_Position = uViewProj * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// A dome of directions around the eye at the far plane, coloured per vertex: drawn after the
// opaque meshes, only where nothing else is, and cheap where it shows.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform float uRadius;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
void main() {
  vec3 c = aDir.y >= 0.0 ? mix(uHorizon, uZenith, pow(aDir.y, 0.6))
                         : mix(uHorizon, uBelow, clamp(-aDir.y * 3.0, 0.0, 1.0));
  c += uSunColor * pow(max(dot(aDir, uSunDir), 0.0), 12.0) * 0.12;
  vColor = c;
  gl_Position = (uViewProj * vec4(uCameraPos + aDir * uRadius, 1.0)).xyww;
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uLight;
out vec4 fragColor;
void main() {
  float fd = length(uCameraPos - vWorld) * uFogDensity;
  float fog = exp(-fd * fd);
  fragColor = vec4(mix(uFogColor, vColor.rgb * uLight, fog), vColor.a);
}
)";

constexpr float kFogDensity = 0.0035f;

void set3(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace

SceneRenderer::~SceneRenderer() {
  if (!ready_) return;
  deleteTargets();
  GLuint buffers[] = {meshVbo_, meshIbo_, instanceVbo_, lineVbo_, skyVbo_, skyIbo_};
  glDeleteBuffers(6, buffers);
  GLuint arrays[] = {vao_, lineVao_, skyVao_};
  glDeleteVertexArrays(3, arrays);
}

bool SceneRenderer::init(std::string& error) {
  for (int v = 0; v < kLitVariants; ++v) {
    // After the #version line: which parts this variant has.
    std::string defs = std::string("#define SHADOWS ") + (v & 1 ? "1" : "0") + "\n#define LIGHTS " +
                       (v & 2 ? "1" : "0") + "\n#define GROUND " + (v & 4 ? "1" : "0") + "\n";
    auto variant = [&](const char* src) {
      std::string t = src;
      return t.insert(t.find('\n') + 1, defs);
    };
    if (!lit_[v].build("lit", variant(kLitVertex), variant(kLitFragment), error)) return false;
    lit_[v].use();
    glUniform1i(lit_[v].uniform("uShadowMap"), 1);
  }
  if (!shadow_.build("shadow", kShadowVertex, kShadowFragment, error) ||
      !sky_.build("sky", kSkyVertex, kSkyFragment, error) ||
      !line_.build("line", kLineVertex, kLineFragment, error))
    return false;

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &meshVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(meshes_.vertices.size() * sizeof(MeshVertex)),
               meshes_.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
  glGenBuffers(1, &meshIbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(meshes_.indices.size() * sizeof(unsigned)),
               meshes_.indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &instanceVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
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
  constexpr int kSegments = 32;
  std::vector<float> dirs;
  std::vector<unsigned> idx;
  const int rings = int(sizeof elevations / sizeof elevations[0]);
  for (int r = 0; r < rings; ++r) {
    float e = elevations[r] * 3.14159265f / 180;
    for (int k = 0; k <= kSegments; ++k) {
      float a = 2 * 3.14159265f * float(k) / kSegments;
      dirs.insert(dirs.end(), {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)});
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
  glBindVertexArray(0);

  for (auto& shape : buckets_)
    for (auto& b : shape) b.reserve(256);
  staged_.reserve(1024);
  lineVerts_.reserve(4096);
  linePoints_.reserve(256);
  lights_.reserve(64);
  ready_ = true;
  return true;
}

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

void SceneRenderer::bindInstances(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t base = first * sizeof(Instance);
  for (GLuint i = 0; i < 6; ++i)
    glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
}

void SceneRenderer::deleteTargets() {
  GLuint fbos[] = {shadowFbo_, sceneFbo_, resolveFbo_};
  glDeleteFramebuffers(3, fbos);
  GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
  glDeleteRenderbuffers(3, rbs);
  glDeleteTextures(1, &shadowTex_);
  shadowFbo_ = sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = shadowTex_ = 0;
  shadowSize_ = sceneW_ = sceneH_ = samples_ = 0;
}

void SceneRenderer::applyTargets(int width, int height) {
  const int size = quality_.shadowMapSize;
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
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
      const float far[4] = {1, 1, 1, 1};
      glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glGenFramebuffers(1, &shadowFbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
      glDrawBuffer(GL_NONE);
      glReadBuffer(GL_NONE);
    }
  }

  const int samples = quality_.msaa > 1 ? quality_.msaa : 0;
  const bool scaled = quality_.renderScale != 1.0f;
  int w = std::max(1, int(std::lround(width * quality_.renderScale)));
  int h = std::max(1, int(std::lround(height * quality_.renderScale)));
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
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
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

void SceneRenderer::collectLine(const LineRenderer& line, Vec3 cameraPos,
                                const DrawnPoses* physics) {
  const size_t n = line.points.size();
  if (n < 2) return;
  linePoints_.clear();
  const Node& node = line.node();
  // World points too: a script sets them each frame from stepped poses (the crane's ropes), so
  // they ride with the body the line hangs under, as the parts they join are drawn.
  for (const Vec3& p : line.points) {
    const Vec3 w = line.useWorldSpace ? p : node.transformPoint(p);
    linePoints_.push_back(physics ? physics->drawnPoint(node, w) : w);
  }
  Color c = line.material ? line.material->color : Color::white();
  if (line.material && line.material->emissive()) {
    c.r += line.material->emissionColor.r;
    c.g += line.material->emissionColor.g;
    c.b += line.material->emissionColor.b;
  }
  Vec3 prevSide;
  for (size_t i = 0; i < n; ++i) {
    // The ribbon's side at a point: across the line and across the view.
    Vec3 a = linePoints_[i > 0 ? i - 1 : 0], b = linePoints_[i + 1 < n ? i + 1 : n - 1];
    Vec3 dir = (b - a).normalized();
    Vec3 side = Vec3::cross(dir, cameraPos - linePoints_[i]).normalized();
    if (side.sqrLength() == 0) side = prevSide;
    float t = float(i) / float(n - 1);
    float width = (line.startWidth + (line.endWidth - line.startWidth) * t) * line.widthMultiplier;
    Vec3 l = linePoints_[i] - side * (width * 0.5f), r = linePoints_[i] + side * (width * 0.5f);
    if (i > 0) {
      // Two triangles from the previous pair (the last two vertices pushed).
      LineVertex pl = lineVerts_[lineVerts_.size() - 2], pr = lineVerts_.back();
      LineVertex cl{l.x, l.y, l.z, c.r, c.g, c.b, c.a}, cr{r.x, r.y, r.z, c.r, c.g, c.b, c.a};
      lineVerts_.pop_back();
      lineVerts_.pop_back();
      lineVerts_.insert(lineVerts_.end(), {pl, pr, cr, pl, cr, cl, cl, cr});
      ++stats_.lineSegments;
    } else {
      lineVerts_.push_back({l.x, l.y, l.z, c.r, c.g, c.b, c.a});
      lineVerts_.push_back({r.x, r.y, r.z, c.r, c.g, c.b, c.a});
    }
    prevSide = side;
  }
  // The trailing pair only seeded the next segment.
  lineVerts_.pop_back();
  lineVerts_.pop_back();
}

void SceneRenderer::collect(Scene& scene, Vec3 cameraPos) {
  for (auto& shape : buckets_)
    for (auto& b : shape) b.clear();
  lights_.clear();
  lineVerts_.clear();
  sunColor_ = {0, 0, 0};
  bool haveSun = false;
  const DrawnPoses* physics = DrawnPoses::find(scene);
  for (const auto& owned : scene.impl().nodes) {
    const Node& node = *owned;
    if (node.destroyed() || !node.activeInHierarchy()) continue;
    bool haveTransform = false;
    Vec3 pos, scale;
    Quat rot;
    for (const auto& c : node.components()) {
      Component* comp = c.get();
      if (comp->destroyed() || !comp->enabled()) continue;
      if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
        const Material* mat = mr->currentMaterial();
        if (!haveTransform) {
          pos = node.position();
          rot = node.rotation();
          if (physics) physics->drawnPose(node, pos, rot);
          scale = node.lossyScale();
          haveTransform = true;
        }
        Vec3 size = mr->size, stretchless = size;
        float stretch = 0;
        switch (mr->shape) {
          case MeshShape::Sphere:
            stretchless = {size.x, size.x, size.x};
            break;
          case MeshShape::Cylinder:
            stretchless = {size.x, size.y, size.x};
            break;
          case MeshShape::Capsule:
            stretchless = {size.x, size.x, size.x};
            stretch = size.x > 0 ? std::max(0.0f, size.y / size.x - 1) * 0.5f : 0;
            break;
          case MeshShape::Plane:
            stretchless = {size.x, 1, size.z};
            break;
          case MeshShape::Box:
            break;
        }
        Mat4 m = Mat4::trs(pos + rot * Vec3::scale(scale, mr->offset), rot,
                           Vec3::scale(scale, stretchless));
        Instance in{};
        for (int col = 0; col < 4; ++col) {
          in.row0[col] = m.at(0, col);
          in.row1[col] = m.at(1, col);
          in.row2[col] = m.at(2, col);
        }
        Color color = mat ? mat->color : Color{0.8f, 0.8f, 0.8f, 1};
        Color em = mat && mat->emissive() ? mat->emissionColor : Color::black();
        in.color[0] = color.r, in.color[1] = color.g, in.color[2] = color.b, in.color[3] = color.a;
        in.emission[0] = em.r, in.emission[1] = em.g, in.emission[2] = em.b;
        in.emission[3] = stretch;
        in.params[0] = mat ? std::clamp(mat->smoothness, 0.0f, 1.0f) : 0.3f;
        in.params[1] = mr->shape == MeshShape::Plane ? 1.0f : 0.0f;
        // A plane faces up at the sky: it shadows nothing, and would fill the shadow map.
        bool casts = mr->castShadows && mr->shape != MeshShape::Plane;
        Bucket b = color.a < 0.999f ? kTransparent : (casts ? kCasters : kNonCasters);
        buckets_[static_cast<size_t>(mr->shape)][b].push_back(in);
      } else if (auto* light = dynamic_cast<Light*>(comp)) {
        Vec3 col = rgb(light->color) * light->intensity;
        if (light->type == LightType::Directional) {
          if (haveSun) continue;  // one sun
          haveSun = true;
          sunDir_ = -node.forward();
          sunColor_ = col * 0.85f;
          sunShadows_ = true;
          continue;
        }
        LightData d{};
        Vec3 p = node.position();
        Quat q = node.rotation();
        if (physics) physics->drawnPose(node, p, q);
        const Vec3 f = q * Vec3::forward();
        d.pos[0] = p.x, d.pos[1] = p.y, d.pos[2] = p.z, d.pos[3] = std::max(light->range, 0.01f);
        d.color[0] = col.x, d.color[1] = col.y, d.color[2] = col.z;
        d.color[3] = light->type == LightType::Spot ? 2.0f : 1.0f;
        d.dir[0] = f.x, d.dir[1] = f.y, d.dir[2] = f.z;
        d.dir[3] = std::cos(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180);
        d.distance = Vec3::distance(p, cameraPos);
        lights_.push_back(d);
      } else if (auto* line = dynamic_cast<LineRenderer*>(comp)) {
        collectLine(*line, cameraPos, physics);
      }
    }
  }
  if (!haveSun) {
    // A scene without a sun still gets daylight from above, without shadows.
    sunDir_ = Vec3{0.3f, 0.85f, -0.4f}.normalized();
    sunColor_ = {0.55f, 0.53f, 0.5f};
    sunShadows_ = false;
  }
  const size_t keep = static_cast<size_t>(std::min(quality_.maxLights, kMaxLights));
  if (lights_.size() > keep) {
    std::partial_sort(
        lights_.begin(), lights_.begin() + long(keep), lights_.end(),
        [](const LightData& a, const LightData& b) { return a.distance < b.distance; });
    lights_.resize(keep);
  }
  stats_.lights = static_cast<int>(lights_.size());
}

void SceneRenderer::upload() {
  staged_.clear();
  for (int s = 0; s < kMeshShapeCount; ++s)
    for (int b = 0; b < kBucketCount; ++b) {
      firstInstance_[s][b] = staged_.size();
      staged_.insert(staged_.end(), buckets_[s][b].begin(), buckets_[s][b].end());
    }
  stats_.instances = static_cast<int>(staged_.size());
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t bytes = staged_.size() * sizeof(Instance);
  if (staged_.size() > instanceCapacity_) {
    instanceCapacity_ = std::max<size_t>(staged_.size() * 2, 256);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), staged_.data());
  if (!lineVerts_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    if (lineVerts_.size() > lineCapacity_) {
      lineCapacity_ = lineVerts_.size() * 2;
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lineCapacity_ * sizeof(LineVertex)), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(lineVerts_.size() * sizeof(LineVertex)),
                    lineVerts_.data());
  }
}

void SceneRenderer::drawBucket(Bucket b, bool castersAndOthers, int litVariant) {
  for (int s = 0; s < kMeshShapeCount; ++s) {
    size_t count = buckets_[s][b].size();
    if (castersAndOthers) count += buckets_[s][kNonCasters].size();
    if (!count) continue;
    if (litVariant >= 0) lit_[litVariant | (s == int(MeshShape::Plane) ? 4 : 0)].use();
    const MeshRange& r = meshes_.ranges[s];
    bindInstances(firstInstance_[s][b]);
    glDrawElementsInstancedBaseVertex(GL_TRIANGLES, r.indexCount, GL_UNSIGNED_INT,
                                      reinterpret_cast<void*>(r.firstIndex * sizeof(unsigned)),
                                      GLsizei(count), r.baseVertex);
    ++stats_.drawCalls;
  }
}

void SceneRenderer::drawShadowMap() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  shadow_.use();
  glUniformMatrix4fv(shadow_.uniform("uViewProj"), 1, GL_FALSE, shadowMatrix_.m);
  glBindVertexArray(vao_);
  drawBucket(kCasters, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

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

void SceneRenderer::drawLines(const Mat4& viewProj) {
  if (lineVerts_.empty()) return;
  line_.use();
  glUniformMatrix4fv(line_.uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
  glBindVertexArray(lineVao_);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(lineVerts_.size()));
  glEnable(GL_CULL_FACE);
  ++stats_.drawCalls;
}

void SceneRenderer::viewPose(Scene& scene, const Camera& cam, Vec3& position, Quat& rotation) {
  position = cam.node().position();
  rotation = cam.node().rotation();
  const DrawnPoses* physics = DrawnPoses::find(scene);
  if (!physics) return;
  if (const Node* centre = cam.placedFrom()) {
    // An orbit keeps its own turn: only the centre's drawn shift moves the view.
    const Vec3 c = centre->position();
    position += physics->drawnPoint(*centre, c) - c;
  } else {
    physics->drawnPose(cam.node(), position, rotation);
  }
}

void SceneRenderer::draw(Scene* scene, GLuint targetFbo, int width, int height) {
  stats_ = {};
  if (!ready_ || width <= 0 || height <= 0) return;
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
    nearZ = std::max(cam->nearClip, 0.01f);
    farZ = std::max(cam->farClip, nearZ + 1);
    bg = cam->background;
  }
  if (scene) {
    collect(*scene, camPos);
  } else {
    for (auto& shape : buckets_)
      for (auto& b : shape) b.clear();
    lights_.clear();
    lineVerts_.clear();
  }
  upload();

  const int w = sceneW_ ? sceneW_ : width, h = sceneH_ ? sceneH_ : height;
  viewW_ = width;
  viewH_ = height;
  Mat4 view = Mat4::view(camPos, camRot);
  Mat4 proj = Mat4::perspective(fov, float(w) / float(h), nearZ, farZ);
  viewProj_ = proj * view;

  // The sun's shadow map covers a box around what the camera looks at, moved in whole texels
  // so shadows do not crawl as the camera moves.
  shadowsOn_ = sunShadows_ && shadowFbo_ && cam;
  if (shadowsOn_) {
    const float radius = quality_.shadowDistance * 0.5f;
    Vec3 centre = camPos + camRot * Vec3::forward() * (radius * 0.8f);
    Vec3 travel = -sunDir_;
    Vec3 hint = std::fabs(travel.y) > 0.99f ? Vec3::forward() : Vec3::up();
    Mat4 lightView = Mat4::view({0, 0, 0}, Quat::lookRotation(travel, hint));
    Vec3 lc = lightView.transformPoint(centre);
    float texel = 2 * radius / float(shadowSize_);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    shadowMatrix_ = Mat4::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                lc.z - 150, lc.z + 150) *
                    lightView;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  if (shadowsOn_) drawShadowMap();

  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_ ? sceneFbo_ : targetFbo);
  glViewport(0, 0, w, h);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Vec3 zenith = rgb(bg) * 0.8f;
  Vec3 horizon = mix(rgb(bg), {1, 1, 1}, 0.45f);
  Vec3 below = mix(horizon, {0.45f, 0.47f, 0.45f}, 0.5f);
  Vec3 skyAmbient = mix(horizon, zenith, 0.5f) * 0.55f;
  Vec3 groundAmbient = {0.22f, 0.21f, 0.2f};

  const int variant = (shadowsOn_ ? 1 : 0) | (lights_.empty() ? 0 : 2);
  for (int ground = 0; ground < 2; ++ground) {
    const ShaderProgram& lit = lit_[variant | (ground ? 4 : 0)];
    lit.use();
    glUniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
    glUniformMatrix4fv(lit.uniform("uShadowMatrix"), 1, GL_FALSE, shadowMatrix_.m);
    glUniform1f(lit.uniform("uShadowNormalOffset"),
                shadowsOn_ ? 1.5f * quality_.shadowDistance / float(shadowSize_) : 0.0f);
    set3(lit.uniform("uCameraPos"), camPos);
    set3(lit.uniform("uSunDir"), sunDir_);
    set3(lit.uniform("uSunColor"), sunColor_);
    set3(lit.uniform("uSkyAmbient"), skyAmbient);
    set3(lit.uniform("uGroundAmbient"), groundAmbient);
    set3(lit.uniform("uFogColor"), horizon);
    glUniform1f(lit.uniform("uFogDensity"), kFogDensity);
    const GLsizei lightCount = GLsizei(lights_.size());
    if (!lightCount) continue;
    glUniform1i(lit.uniform("uLightCount"), lightCount);
    // Three arrays of vec4; the data is interleaved, so set them one light at a time.
    GLint posLoc = lit.uniform("uLightPos"), colLoc = lit.uniform("uLightColor"),
          dirLoc = lit.uniform("uLightDir");
    for (GLsizei i = 0; i < lightCount; ++i) {
      glUniform4fv(posLoc + i, 1, lights_[size_t(i)].pos);
      glUniform4fv(colLoc + i, 1, lights_[size_t(i)].color);
      glUniform4fv(dirLoc + i, 1, lights_[size_t(i)].dir);
    }
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  drawBucket(kCasters, true, variant);

  sky_.use();
  glUniformMatrix4fv(sky_.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
  set3(sky_.uniform("uCameraPos"), camPos);
  glUniform1f(sky_.uniform("uRadius"), std::min(nearZ * 2 + 1, farZ * 0.5f));
  set3(sky_.uniform("uZenith"), zenith);
  set3(sky_.uniform("uHorizon"), horizon);
  set3(sky_.uniform("uBelow"), below);
  set3(sky_.uniform("uSunDir"), sunDir_);
  set3(sky_.uniform("uSunColor"), sunColor_);
  drawSky();

  line_.use();
  set3(line_.uniform("uCameraPos"), camPos);
  set3(line_.uniform("uFogColor"), horizon);
  glUniform1f(line_.uniform("uFogDensity"), kFogDensity);
  set3(line_.uniform("uLight"), skyAmbient + sunColor_ * 0.6f);
  drawLines(viewProj_);

  // Glass and other see-through materials last, over what they show.
  bool anyTransparent = false;
  for (auto& shape : buckets_) anyTransparent |= !shape[kTransparent].empty();
  if (anyTransparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    drawBucket(kTransparent, false, variant);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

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
    glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      w == width && h == height ? GL_NEAREST : GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

bool SceneRenderer::project(Vec3 world, Vec2& pixel) const {
  Vec4 c = viewProj_ * Vec4{world.x, world.y, world.z, 1};
  if (c.w <= 1e-6f) return false;
  pixel = {(c.x / c.w * 0.5f + 0.5f) * float(viewW_), (c.y / c.w * 0.5f + 0.5f) * float(viewH_)};
  return true;
}
