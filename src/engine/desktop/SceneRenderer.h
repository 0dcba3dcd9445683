#pragma once
// Draws a scene's 3D view with OpenGL 3.3 core from its render list: primitive meshes and model
// primitives instanced (one draw call per shape or primitive and pass, the material rides with
// each instance), a sun with one shadow map, point and spot lights, emission, the sky with its
// sun, distance fog, the ground's surfaces, and polylines as camera-facing ribbons.
#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

#include "core/Vec2.h"
#include "engine/desktop/PrimitiveMeshes.h"
#include "engine/desktop/RenderQuality.h"
#include "engine/desktop/ShaderProgram.h"
#include "engine/render/Mat4.h"
#include "engine/render/RenderList.h"

class Scene;

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int lights = 0;
  int lineSegments = 0;
};

class SceneRenderer {
 public:
  static constexpr int kMaxLights = 16;

  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs a current OpenGL 3.3 core context; false with the reason.
  bool init(std::string& error);
  // Costly parts (shadow map size, multisampling, render scale) wait for the next scene unless
  // `now`; the rest applies at once.
  void setQuality(const RenderQuality& q, bool now);
  const RenderQuality& quality() const { return quality_; }

  // Draws the view of the scene's main camera into `targetFbo` (0 = the window) of the given
  // pixel size; with no scene or camera, the sky alone.
  void draw(Scene* scene, GLuint targetFbo, int width, int height);
  const RenderStats& stats() const { return stats_; }
  // What the last frame drew.
  const RenderList& list() const { return list_; }
  // Where a world point landed in the last frame, in target pixels (origin bottom-left);
  // false when it is behind the camera.
  bool project(Vec3 world, Vec2& pixel) const;
  // Where the camera looks from in this frame's picture: its node's pose, carried along with
  // the drawing of what it follows (bodies are drawn between physics steps).
  static void viewPose(Scene& scene, const class Camera& cam, Vec3& position, Quat& rotation);

 private:
  // A model's vertices, indices and images on the card, made the first time it draws.
  struct GpuModel {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<GLuint> textures;
  };
  void upload();
  void uploadModels();
  void applyTargets(int width, int height);
  void drawShadowMap();
  // Every shape and model primitive of a bucket (with the non-casters after the casters when
  // `all`); `litVariant` set: with that lit program (planes its ground variant, models the
  // textured one), else the bound shadow program.
  void drawBucket(RenderBucket b, bool all, int litVariant = -1);
  void drawModels(RenderBucket b, bool all, int litVariant);
  void setFrameUniforms(const ShaderProgram& lit, Vec3 camPos, Vec3 skyAmbient, Vec3 groundAmbient,
                        Vec3 fog);
  void bindInstances(size_t first);
  void drawSky();
  void drawLines(const Mat4& viewProj);
  void deleteTargets();

  bool ready_ = false;
  RenderQuality quality_, pending_;
  bool hasPending_ = false;
  const Scene* lastScene_ = nullptr;
  RenderStats stats_;

  // Sun shadows +1, point and spot lights +2, ground +4, textured model +8.
  static constexpr int kLitVariants = 16;
  ShaderProgram lit_[kLitVariants];
  GLint hasBaseLoc_[kLitVariants] = {}, hasNormalLoc_[kLitVariants] = {};
  ShaderProgram shadow_, sky_, line_;
  PrimitiveMeshes meshes_;
  GLuint vao_ = 0, meshVbo_ = 0, meshIbo_ = 0, instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint lineVao_ = 0, lineVbo_ = 0;
  GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
  GLuint whiteTex_ = 0, flatNormalTex_ = 0;
  std::vector<GpuModel> gpuModels_;  // by RenderList::assets() order
  GLsizei skyIndexCount_ = 0;
  size_t lineCapacity_ = 0;

  // Shadow map.
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  Mat4 shadowMatrix_;
  bool shadowsOn_ = false;

  // The scene's own target when multisampled or scaled; resolved into the caller's target.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  GLuint resolveFbo_ = 0, resolveColor_ = 0;
  int sceneW_ = 0, sceneH_ = 0, targetW_ = 0, targetH_ = 0, samples_ = 0;

  // Per-frame data, kept between frames so a frame allocates nothing once warm.
  RenderList list_;
  std::array<std::array<size_t, kBucketCount>, kMeshShapeCount> firstInstance_{};
  std::vector<std::array<size_t, kBucketCount>> modelFirst_;
  std::vector<DrawInstance> staged_;

  Mat4 viewProj_;
  int viewW_ = 1, viewH_ = 1;
};
