#pragma once
// A glTF 2.0 model read into plain arrays the renderer uploads once and tests read headless:
// the node tree, meshes as index ranges into one vertex and one index array, metallic-roughness
// materials and decoded RGBA images. glTF is right-handed (+x left of a model facing +z); it is
// mirrored on x on the way in, so a model facing +z faces +z in our left-handed world too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Quat.h"
#include "core/Vec3.h"

struct ModelVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
  float tx, ty, tz, tw;  // tangent, w: handedness of the bitangent
};

struct ModelPrimitive {
  uint32_t firstIndex = 0, indexCount = 0;
  int32_t baseVertex = 0;
  int material = -1;
  float radius = 0;  // half the diagonal of its bounding box
};

struct ModelMesh {
  std::vector<int> primitives;  // into ModelAsset::primitives
};

struct ModelMaterial {
  std::string name;
  Color baseColor = Color::white();
  float metallic = 0, roughness = 1;
  Vec3 emissive;
  int baseColorImage = -1, normalImage = -1;  // into ModelAsset::images
  bool blend = false;
  // A part whose glow a scene material switches (a lamp): its name starts with "lamp".
  bool switchedLamp = false;
};

struct ModelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

struct ModelNode {
  std::string name;
  int parent = -1, mesh = -1;
  Vec3 position, scale{1, 1, 1};
  Quat rotation;
  std::vector<int> children;
};

class ModelAsset {
 public:
  std::string path;  // as the scene wrote it
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // of the default scene
  std::vector<ModelMesh> meshes;
  std::vector<ModelPrimitive> primitives;
  std::vector<ModelMaterial> materials;
  std::vector<ModelImage> images;
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> indices;

  // The first node of that name, or -1.
  int findNode(const std::string& name) const;

  // Reads a .glb or .gltf file; null with the reason when it is missing or broken. The same
  // path (resolved under assetsDir) gives the same shared copy while anyone holds it.
  static std::shared_ptr<const ModelAsset> load(const std::string& path,
                                                const std::string& assetsDir, std::string& why);
};
