#pragma once
// Draws a scene's 3D view with OpenGL 3.3 core: the primitive meshes of every active
// MeshRenderer, instanced (one draw call per shape and pass, the material rides with each
// instance), a sun with one shadow map, point and spot lights, emission, a sky gradient with
// distance fog, a grid on planes so motion reads, and polylines as camera-facing ribbons.
#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

#include "core/Vec2.h"
#include "engine/desktop/Mat4.h"
#include "engine/desktop/PrimitiveMeshes.h"
#include "engine/desktop/RenderQuality.h"
#include "engine/desktop/ShaderProgram.h"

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
  // Where a world point landed in the last frame, in target pixels (origin bottom-left);
  // false when it is behind the camera.
  bool project(Vec3 world, Vec2& pixel) const;
  // Where the camera looks from in this frame's picture: its node's pose, carried along with
  // the drawing of what it follows (bodies are drawn between physics steps).
  static void viewPose(Scene& scene, const class Camera& cam, Vec3& position, Quat& rotation);

 private:
  struct Instance {
    float row0[4], row1[4], row2[4];
    float color[4];
    float emission[4];  // rgb, w: the capsule's stretch
    float params[4];    // smoothness, ground pattern, 0, 0
  };
  struct LineVertex {
    float x, y, z;
    float r, g, b, a;
  };
  struct LightData {
    float pos[4];    // xyz, range
    float color[4];  // rgb * intensity, type (1 point, 2 spot)
    float dir[4];    // xyz, cos of the half angle
    float distance;  // to the camera, for choosing
  };
  enum Bucket { kCasters, kNonCasters, kTransparent, kBucketCount };

  void collect(Scene& scene, Vec3 cameraPos);
  void collectLine(const class LineRenderer& line, Vec3 cameraPos, const class DrawnPoses* physics);
  void upload();
  void applyTargets(int width, int height);
  void drawShadowMap();
  // Every shape of a bucket; `lit` set: planes with the ground variant of that program.
  void drawBucket(Bucket b, bool all, int litVariant = -1);
  void bindInstances(size_t first);
  void drawSky();
  void drawLines(const Mat4& viewProj);
  void deleteTargets();

  bool ready_ = false;
  RenderQuality quality_, pending_;
  bool hasPending_ = false;
  const Scene* lastScene_ = nullptr;
  RenderStats stats_;

  // Sun shadows +1, point and spot lights +2, ground +4.
  static constexpr int kLitVariants = 8;
  ShaderProgram lit_[kLitVariants];
  ShaderProgram shadow_, sky_, line_;
  PrimitiveMeshes meshes_;
  GLuint vao_ = 0, meshVbo_ = 0, meshIbo_ = 0, instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint lineVao_ = 0, lineVbo_ = 0;
  GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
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
  std::array<std::array<std::vector<Instance>, kBucketCount>, kMeshShapeCount> buckets_;
  std::array<std::array<size_t, kBucketCount>, kMeshShapeCount> firstInstance_{};
  std::vector<Instance> staged_;
  std::vector<LineVertex> lineVerts_;
  std::vector<Vec3> linePoints_;
  std::vector<LightData> lights_;
  Vec3 sunDir_{0, 1, 0};  // toward the sun
  Vec3 sunColor_{0, 0, 0};
  bool sunShadows_ = false;

  Mat4 viewProj_;
  int viewW_ = 1, viewH_ = 1;
};
