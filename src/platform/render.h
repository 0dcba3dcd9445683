#pragma once
// Implemented in engine/render/; engine/desktop/ draws it.
// What the renderer draws: meshes with materials, lights, polylines, cameras.
#include <memory>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Time.h"
#include "core/Vec3.h"
#include "platform/scene.h"

template <class T>
class TypeInfo;

// How a plane draws its face: the bare grid, or a surface of the yard.
enum class GroundSurface { Grid, Asphalt, Concrete, Gravel, Grass };

class Material {
 public:
  std::string name;
  Color color = Color::white();
  Color emissionColor = Color::black();
  float metallic = 0, smoothness = 0.3f;
  GroundSurface ground = GroundSurface::Grid;
  void enableKeyword(const std::string& k);
  void disableKeyword(const std::string& k);
  bool isKeywordEnabled(const std::string& k) const;
  const std::vector<std::string>& keywords() const { return keywords_; }
  // Emission shows while "_EMISSION" is on.
  bool emissive() const { return isKeywordEnabled("_EMISSION"); }

 private:
  std::vector<std::string> keywords_;
};

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Plane };

// A primitive mesh on its node; size is in the node's local units (box: full extents;
// cylinder / capsule: x = diameter, y = height; sphere: x = diameter; plane: x, z extents).
class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};
  Vec3 offset;  // centre in the node's local frame
  std::shared_ptr<Material> sharedMaterial;
  bool castShadows = true;
  // The renderer's own copy (made on first use), so a change colours this object only.
  Material& material();
  // The same own copy as a shared handle, for fields that refer to it.
  std::shared_ptr<Material> materialHandle();
  // What draws: the own copy once made, else the shared material (may be null).
  const Material* currentMaterial() const { return ownCopy_ ? own_.get() : sharedMaterial.get(); }
  static void describe(TypeInfo<MeshRenderer>& t);

 private:
  bool ownCopy_ = false;
  std::shared_ptr<Material> own_;
};

class ModelAsset;

// A model file and, optionally, one node inside it (with its subtree): `{file: PATH, node: NAME}`
// or just `PATH` in a scene (relative to the assets folder). The loader reads and checks it.
struct ModelRef {
  std::string file;
  std::string nodeName;
  std::shared_ptr<const ModelAsset> asset;
  int node = -1;  // -1: every root of the model's scene
};

// Draws a model at its node: the node's pose places the model's root (or the named node, its own
// placement in the model dropped), so whatever moves the node moves the model. Parts whose
// material is named "lamp..." glow while `lampMaterial` (a scene material) is emissive.
class ModelRenderer : public Component {
 public:
  ModelRef model;
  bool castShadows = true;
  std::shared_ptr<Material> lampMaterial;
  static void describe(TypeInfo<ModelRenderer>& t);
};

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // degrees
  bool shadows = false;
  static void describe(TypeInfo<Light>& t);
};

// A drawn line through world points.
class LineRenderer : public Component {
 public:
  std::vector<Vec3> points;
  float startWidth = 0.05f, endWidth = 0.05f;
  float widthMultiplier = 1;
  std::shared_ptr<Material> material;
  bool useWorldSpace = true;
  void setPositionCount(int n) { points.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
  int positionCount() const { return static_cast<int>(points.size()); }
  void setPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) points[static_cast<size_t>(i)] = p;
  }
  static void describe(TypeInfo<LineRenderer>& t);
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f, farClip = 1000;
  int depth = 0;  // the enabled camera with the highest depth draws
  Color background{0.55f, 0.7f, 0.9f, 1};
  static void describe(TypeInfo<Camera>& t);
  // The camera that draws now, or null.
  static Camera* main(Scene& scene);

  // The node a script placed this camera from (an orbit centre). Bodies are drawn between
  // physics steps; the view moves by as much as that node's drawing does, so what the camera
  // follows stands still in it. Drawing only: the camera's node keeps the pose it was given.
  // Said anew every frame; a camera no script placed this frame has none.
  void placedFrom(const Node* centre) {
    placedFrom_ = centre;
    placedFrame_ = Time::frameCount;
  }
  const Node* placedFrom() const {
    return placedFrame_ == Time::frameCount ? placedFrom_.get() : nullptr;
  }

 private:
  Ref<const Node> placedFrom_;
  long placedFrame_ = -1;
};
