#pragma once
// What one frame draws, gathered from a scene without OpenGL, so tests can read it headless:
// instances of the primitive shapes and of every model primitive, each sorted into shadow
// casters, non-casters and see-through ones; the sun, the nearest point and spot lights, the
// polylines as camera-facing ribbons, and the sky. The renderer uploads and draws it as it is.
#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "engine/render/Mat4.h"
#include "platform/render.h"

class Scene;
class Node;
class ModelAsset;
class DrawnPoses;

constexpr int kMeshShapeCount = 5;

// Laid out as the lit shader's per-instance attributes read it.
struct DrawInstance {
  float row0[4], row1[4], row2[4];
  float color[4];
  float emission[4];  // rgb, w: the capsule's stretch
  float params[4];    // roughness, ground surface (0: an object), metallic, 0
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

enum RenderBucket { kCasters, kNonCasters, kTransparent, kBucketCount };
using BucketLists = std::array<std::vector<DrawInstance>, kBucketCount>;

// One primitive of one model and its instances this frame.
struct ModelBatch {
  const ModelAsset* asset = nullptr;
  size_t assetIndex = 0;  // in RenderList::assets()
  int primitive = 0;
  BucketLists buckets;
};

class RenderList {
 public:
  // What drew an instance, when asked for (tests): the node and whether it was a model.
  struct Source {
    const Node* node = nullptr;
    bool model = false;
    MeshShape shape = MeshShape::Box;
    float surface = 0;  // a plane's ground surface; 0 is the bare grid
  };

  RenderList();
  void build(Scene& scene, Vec3 cameraPos, int maxLights);
  void clear();

  std::array<BucketLists, kMeshShapeCount> shapes;
  // Stable across frames: a model's batches stay where they were first placed (its asset is
  // kept alive here so the renderer's buffers for it stay valid).
  std::vector<ModelBatch> models;
  std::vector<LightData> lights;
  std::vector<LineVertex> lineVerts;
  int lineSegments = 0;
  Vec3 sunDir{0, 1, 0};  // toward the sun
  Vec3 sunColor{0, 0, 0};
  bool sunShadows = false;
  // The sky dome always draws behind everything.
  bool sky = true;

  bool recordSources = false;
  std::vector<Source> sources;

  // Every model asset that has drawn, in the order first seen, for the renderer to upload.
  const std::vector<std::shared_ptr<const ModelAsset>>& assets() const { return assets_; }
  size_t firstBatch(const ModelAsset* a) const;

 private:
  void addModel(const ModelRenderer& mr, const Mat4& world);
  void addLine(const LineRenderer& line, Vec3 cameraPos, const DrawnPoses* physics);
  size_t batchesOf(const std::shared_ptr<const ModelAsset>& asset);

  std::vector<std::shared_ptr<const ModelAsset>> assets_;
  std::unordered_map<const ModelAsset*, size_t> firstBatch_;
  std::vector<std::pair<int, Mat4>> stack_;
  std::vector<Vec3> linePoints_;
};
