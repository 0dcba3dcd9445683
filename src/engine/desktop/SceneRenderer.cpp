#include "engine/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/SceneImpl.h"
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
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out vec2 vParams;
out vec4 vShadowPos;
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
  vEmission = iEmission.rgb;
  vParams = iParams.xy;
  vShadowPos = uShadowMatrix * vec4(w + n * uShadowNormalOffset, 1.0);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
in vec2 vParams;
in vec4 vShadowPos;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform int uLightCount;
uniform vec4 uLightPos[16];
uniform vec4 uLightColor[16];
uniform vec4 uLightDir[16];
out vec4 fragColor;

float sunShadow() {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0)))) return 1.0;
  return texture(uShadowMap, p);
}

// Thin lines every metre, stronger every ten, and a faint 5 m checker.
float groundPattern(vec2 xz) {
  vec2 w1 = max(fwidth(xz), vec2(1e-4));
  vec2 f1 = abs(fract(xz - 0.5) - 0.5) / w1;
  float line1 = 1.0 - min(min(f1.x, f1.y), 1.0);
  vec2 xz10 = xz * 0.1;
  vec2 w10 = max(fwidth(xz10), vec2(1e-5));
  vec2 f10 = abs(fract(xz10 - 0.5) - 0.5) / w10;
  float line10 = 1.0 - min(min(f10.x, f10.y), 1.0);
  vec2 cell = floor(xz / 5.0);
  float checker = mod(cell.x + cell.y, 2.0);
  return 1.0 - 0.06 * checker - 0.10 * line1 - 0.22 * line10;
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 base = vColor.rgb;
  if (vParams.y > 0.5) base *= groundPattern(vWorld.xz);
  vec3 toEye = uCameraPos - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  float shininess = exp2(9.0 * vParams.x + 1.0);
  float specular = 0.5 * vParams.x;
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 spec = vec3(0.0);
  float ndl = dot(n, uSunDir);
  if (ndl > 0.0) {
    float s = sunShadow();
    light += uSunColor * ndl * s;
    spec += uSunColor * specular * pow(max(dot(n, normalize(uSunDir + v)), 0.0), shininess) * s;
  }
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
    spec += uLightColor[i].rgb * specular * pow(max(dot(n, normalize(l + v)), 0.0), shininess) * att;
  }
  vec3 c = base * light + spec + vEmission;
  float fog = exp(-pow(dist * uFogDensity, 2.0));
  fragColor = vec4(mix(uFogColor, c, fog), vColor.a);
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

// One triangle over the whole screen at the far plane: drawn after the opaque meshes, only
// where nothing else is.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.6))
                        : mix(uHorizon, uBelow, clamp(-dir.y * 3.0, 0.0, 1.0));
  float s = max(dot(dir, uSunDir), 0.0);
  c += uSunColor * (pow(s, 600.0) * 1.5 + pow(s, 12.0) * 0.12);
  fragColor = vec4(c, 1.0);
}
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
  float fog = exp(-pow(length(uCameraPos - vWorld) * uFogDensity, 2.0));
  fragColor = vec4(mix(uFogColor, vColor.rgb * uLight, fog), vColor.a);
}
)";

constexpr float kFogDensity = 0.0035f;

void set3(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Inverse of a general 4x4 (cofactors); only for the sky's view rays.
Mat4 inverse(const Mat4& a) {
  const float* m = a.m;
  Mat4 r;
  float* inv = r.m;
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
           m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
           m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
           m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
           m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
            m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
           m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
           m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
            m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
            m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
           m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
           m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
            m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
            m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det != 0)
    for (float& v : r.m) v /= det;
  return r;
}
}  // namespace

SceneRenderer::~SceneRenderer() {
  if (!ready_) return;
  deleteTargets();
  GLuint buffers[] = {meshVbo_, meshIbo_, instanceVbo_, lineVbo_};
  glDeleteBuffers(4, buffers);
  GLuint arrays[] = {vao_, lineVao_, emptyVao_};
  glDeleteVertexArrays(3, arrays);
}

bool SceneRenderer::init(std::string& error) {
  if (!lit_.build("lit", kLitVertex, kLitFragment, error) ||
      !shadow_.build("shadow", kShadowVertex, kShadowFragment, error) ||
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
  glGenVertexArrays(1, &emptyVao_);
  glBindVertexArray(0);

  lit_.use();
  glUniform1i(lit_.uniform("uShadowMap"), 1);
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
  shadowFbo_ = sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = shadowTex_ =
      0;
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
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              resolveColor_);
  }
}

void SceneRenderer::collectLine(const LineRenderer& line, Vec3 cameraPos) {
  const size_t n = line.points.size();
  if (n < 2) return;
  linePoints_.clear();
  const Node& node = line.node();
  for (const Vec3& p : line.points)
    linePoints_.push_back(line.useWorldSpace ? p : node.transformPoint(p));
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
        Bucket b = color.a < 0.999f ? kTransparent : (mr->castShadows ? kCasters : kNonCasters);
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
        Vec3 p = node.position(), f = node.forward();
        d.pos[0] = p.x, d.pos[1] = p.y, d.pos[2] = p.z, d.pos[3] = std::max(light->range, 0.01f);
        d.color[0] = col.x, d.color[1] = col.y, d.color[2] = col.z;
        d.color[3] = light->type == LightType::Spot ? 2.0f : 1.0f;
        d.dir[0] = f.x, d.dir[1] = f.y, d.dir[2] = f.z;
        d.dir[3] = std::cos(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180);
        d.distance = Vec3::distance(p, cameraPos);
        lights_.push_back(d);
      } else if (auto* line = dynamic_cast<LineRenderer*>(comp)) {
        collectLine(*line, cameraPos);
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
    std::partial_sort(lights_.begin(), lights_.begin() + long(keep), lights_.end(),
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

void SceneRenderer::drawBucket(Bucket b, bool castersAndOthers) {
  for (int s = 0; s < kMeshShapeCount; ++s) {
    size_t count = buckets_[s][b].size();
    if (castersAndOthers) count += buckets_[s][kNonCasters].size();
    if (!count) continue;
    const MeshRange& r = meshes_.ranges[s];
    bindInstances(firstInstance_[s][b]);
    glDrawElementsInstancedBaseVertex(
        GL_TRIANGLES, r.indexCount, GL_UNSIGNED_INT,
        reinterpret_cast<void*>(r.firstIndex * sizeof(unsigned)), GLsizei(count), r.baseVertex);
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
  sky_.use();
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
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
    camPos = cam->node().position();
    camRot = cam->node().rotation();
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

  lit_.use();
  glUniformMatrix4fv(lit_.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
  glUniformMatrix4fv(lit_.uniform("uShadowMatrix"), 1, GL_FALSE, shadowMatrix_.m);
  glUniform1f(lit_.uniform("uShadowNormalOffset"),
              shadowsOn_ ? 1.5f * quality_.shadowDistance / float(shadowSize_) : 0.0f);
  set3(lit_.uniform("uCameraPos"), camPos);
  set3(lit_.uniform("uSunDir"), sunDir_);
  set3(lit_.uniform("uSunColor"), sunColor_);
  set3(lit_.uniform("uSkyAmbient"), skyAmbient);
  set3(lit_.uniform("uGroundAmbient"), groundAmbient);
  set3(lit_.uniform("uFogColor"), horizon);
  glUniform1f(lit_.uniform("uFogDensity"), kFogDensity);
  glUniform1i(lit_.uniform("uShadows"), shadowsOn_ ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  const GLsizei lightCount = GLsizei(lights_.size());
  glUniform1i(lit_.uniform("uLightCount"), lightCount);
  if (lightCount) {
    // Three arrays of vec4; the data is interleaved, so set them one light at a time.
    GLint posLoc = lit_.uniform("uLightPos"), colLoc = lit_.uniform("uLightColor"),
          dirLoc = lit_.uniform("uLightDir");
    for (GLsizei i = 0; i < lightCount; ++i) {
      glUniform4fv(posLoc + i, 1, lights_[size_t(i)].pos);
      glUniform4fv(colLoc + i, 1, lights_[size_t(i)].color);
      glUniform4fv(dirLoc + i, 1, lights_[size_t(i)].dir);
    }
  }
  glBindVertexArray(vao_);
  drawBucket(kCasters, true);

  sky_.use();
  glUniformMatrix4fv(sky_.uniform("uInvViewProj"), 1, GL_FALSE, inverse(viewProj_).m);
  set3(sky_.uniform("uCameraPos"), camPos);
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
    lit_.use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    drawBucket(kTransparent, false);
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
