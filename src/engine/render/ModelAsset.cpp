/*
 * Loads a glTF file, text or binary, into an asset made of flat arrays that refer to each other by
 * index. Loading first looks for a live copy in a shared cache, then parses the file and converts
 * images, materials, meshes and nodes in file order, so the file's own indices stay valid.
 * Vertices and node poses are mirrored in x on the way to suit the engine's left-handed frame. The
 * first problem ends the conversion with a reason, and the half-filled asset is dropped.
 */
#include "engine/render/ModelAsset.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

// Reads element `i` of an accessor as floats (normalised integers scaled to 0..1 or -1..1).
class AccessorReader {
 public:
  // All checks happen here, once. The element getters check nothing, so callers must test ok()
  // first and stay below count().
  AccessorReader(const tinygltf::Model& m, int index, int wantComponents, std::string& why)
      : model_(m) {
    if (index < 0 || size_t(index) >= m.accessors.size()) {
      why = "accessor " + std::to_string(index) + " does not exist";
      return;
    }
    acc_ = &m.accessors[size_t(index)];
    const int comps = tinygltf::GetNumComponentsInType(uint32_t(acc_->type));
    if (comps < wantComponents) {
      why = "accessor " + std::to_string(index) + " has " + std::to_string(comps) +
            " components, " + std::to_string(wantComponents) + " expected";
      return;
    }
    if (acc_->bufferView < 0 || size_t(acc_->bufferView) >= m.bufferViews.size()) {
      why = "accessor " + std::to_string(index) + " has no buffer view";
      return;
    }
    const auto& view = m.bufferViews[size_t(acc_->bufferView)];
    if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size()) {
      why = "buffer view of accessor " + std::to_string(index) + " names no buffer";
      return;
    }
    const auto& buf = m.buffers[size_t(view.buffer)].data;
    compSize_ = size_t(tinygltf::GetComponentSizeInBytes(uint32_t(acc_->componentType)));
    comps_ = size_t(comps);
    // A stride of 0 in the file means the elements are tightly packed.
    stride_ = view.byteStride ? view.byteStride : compSize_ * comps_;
    const size_t start = view.byteOffset + acc_->byteOffset;
    // The last element needs only its own bytes, not a whole stride: three 12-byte elements 32
    // bytes apart need 2 * 32 + 12 = 76 bytes after the start. An empty accessor needs none.
    const size_t need = acc_->count ? start + stride_ * (acc_->count - 1) + compSize_ * comps_ : 0;
    if (need > buf.size() || need > view.byteOffset + view.byteLength) {
      why = "accessor " + std::to_string(index) + " reaches past its buffer";
      return;
    }
    data_ = buf.data() + start;
    ok_ = true;
  }
  bool ok() const { return ok_; }
  size_t count() const { return acc_ ? acc_->count : 0; }
  float get(size_t i, size_t c) const {
    const unsigned char* p = data_ + i * stride_ + c * compSize_;
    switch (acc_->componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied rather than cast, as the bytes need not be aligned for a float.
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return acc_->normalized ? float(*p) / 255.0f : float(*p);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p, 2);
        return acc_->normalized ? float(s) / 65535.0f : float(s);
      }
      case TINYGLTF_COMPONENT_TYPE_BYTE:
        // Signed bytes reach -128, and -128 / 127 is just below -1, hence the clamp.
        return acc_->normalized ? std::max(float(int8_t(*p)) / 127.0f, -1.0f) : float(int8_t(*p));
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t s;
        std::memcpy(&s, p, 2);
        return acc_->normalized ? std::max(float(s) / 32767.0f, -1.0f) : float(s);
      }
      default:
        return 0;
    }
  }
  uint32_t index(size_t i) const {
    const unsigned char* p = data_ + i * stride_;
    switch (acc_->componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *p;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
      }
      default: {
        uint32_t s;
        std::memcpy(&s, p, 4);
        return s;
      }
    }
  }

 private:
  const tinygltf::Model& model_;
  const tinygltf::Accessor* acc_ = nullptr;
  const unsigned char* data_ = nullptr;
  size_t compSize_ = 4, comps_ = 1, stride_ = 0;
  bool ok_ = false;
};

// glTF's +x is our -x. Seen in our left-handed frame a mirrored triangle looks as it did in the
// file's right-handed one, so corners keep their order; a turn mirrors to the opposite turn.
Quat mirrored(Quat q) { return {q.x, -q.y, -q.z, q.w}; }

// A file without tangents gets them from how its texture coordinates run across each triangle.
void tangentsFromUvs(ModelAsset& out, const ModelPrimitive& prim) {
  // Indices count from the primitive's first vertex, so the pointer starts there. The primitive
  // must be the last one appended, since everything up to the end of the array is taken as its
  // own.
  ModelVertex* v = &out.vertices[size_t(prim.baseVertex)];
  const size_t n = out.vertices.size() - size_t(prim.baseVertex);
  std::vector<Vec3> tan(n), bit(n);
  for (uint32_t i = prim.firstIndex; i + 2 < prim.firstIndex + prim.indexCount; i += 3) {
    const uint32_t k[3] = {out.indices[i], out.indices[i + 1], out.indices[i + 2]};
    const ModelVertex &a = v[k[0]], &b = v[k[1]], &c = v[k[2]];
    const Vec3 e1{b.px - a.px, b.py - a.py, b.pz - a.pz}, e2{c.px - a.px, c.py - a.py, c.pz - a.pz};
    const float du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
    const float det = du1 * dv2 - du2 * dv1;
    // Texture coordinates that lie on a line or a point give no direction, and dividing by their
    // determinant would blow up.
    if (std::fabs(det) < 1e-12f) continue;
    const float r = 1.0f / det;
    // Solves e1 = du1 * t + dv1 * bt and e2 = du2 * t + dv2 * bt. With du1 = dv2 = 1 and the other
    // two 0, t is e1 and bt is e2.
    const Vec3 t = (e1 * dv2 - e2 * dv1) * r, bt = (e2 * du1 - e1 * du2) * r;
    // Summed, so corners shared by several triangles get a blend of their directions.
    for (uint32_t q : k) tan[q] += t, bit[q] += bt;
  }
  for (size_t i = 0; i < n; ++i) {
    const Vec3 nrm{v[i].nx, v[i].ny, v[i].nz};
    // Removes the part along the normal, leaving the tangent in the surface.
    Vec3 t = tan[i] - nrm * Vec3::dot(nrm, tan[i]);
    // Nothing usable was gathered, so the vertex keeps the default tangent it was given when read.
    if (t.sqrLength() < 1e-12f) continue;
    t = t.normalized();
    v[i].tx = t.x, v[i].ty = t.y, v[i].tz = t.z;
    // Our frame is left-handed: the bitangent the shader builds is cross(n, t) * w.
    v[i].tw = Vec3::dot(Vec3::cross(nrm, t), bit[i]) < 0 ? -1.0f : 1.0f;
  }
}

// Appends one primitive to the shared vertex and index arrays. A failure can leave part of it
// behind, so the caller must discard the asset. The reason must arrive empty, because any text in
// it is taken as a failure below.
bool readPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, ModelAsset& out,
                   std::string& why) {
  // A mode of -1 means the file gave none, and glTF's default is triangles.
  if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
    why = "only triangle lists are drawn";
    return false;
  }
  auto pos = p.attributes.find("POSITION");
  if (pos == p.attributes.end()) {
    why = "a primitive without POSITION";
    return false;
  }
  AccessorReader positions(m, pos->second, 3, why);
  if (!positions.ok()) return false;
  const size_t n = positions.count();
  // Null stands for both an absent attribute and a bad one; only the reason string tells them
  // apart, which is why it is tested after the three calls.
  auto optional = [&](const char* name, int comps) -> std::unique_ptr<AccessorReader> {
    auto it = p.attributes.find(name);
    if (it == p.attributes.end()) return nullptr;
    auto r = std::make_unique<AccessorReader>(m, it->second, comps, why);
    if (!r->ok() || r->count() != n) {
      if (why.empty()) why = std::string(name) + " count differs from POSITION's";
      return nullptr;
    }
    return r;
  };
  auto normals = optional("NORMAL", 3);
  auto uvs = optional("TEXCOORD_0", 2);
  auto tangents = optional("TANGENT", 4);
  if (!why.empty()) return false;

  ModelPrimitive prim;
  prim.baseVertex = int32_t(out.vertices.size());
  prim.firstIndex = uint32_t(out.indices.size());
  prim.material = p.material;
  // A negative index passes: the primitive has no material.
  if (p.material >= int(m.materials.size())) {
    why = "a primitive names material " + std::to_string(p.material) + ", which does not exist";
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    ModelVertex v{};
    v.px = -positions.get(i, 0), v.py = positions.get(i, 1), v.pz = positions.get(i, 2);
    if (normals)
      v.nx = -normals->get(i, 0), v.ny = normals->get(i, 1), v.nz = normals->get(i, 2);
    else
      v.ny = 1;
    if (uvs) v.u = uvs->get(i, 0), v.v = uvs->get(i, 1);
    if (tangents) {
      v.tx = -tangents->get(i, 0), v.ty = tangents->get(i, 1), v.tz = tangents->get(i, 2);
      // Mirroring reverses the cross product of normal and tangent, so the sign flips too and the
      // bitangent ends up mirrored like the rest.
      v.tw = -tangents->get(i, 3);
    } else {
      v.tx = 1, v.tw = 1;
    }
    out.vertices.push_back(v);
  }
  if (p.indices >= 0) {
    AccessorReader idx(m, p.indices, 1, why);
    if (!idx.ok()) return false;
    if (idx.count() % 3) {
      why = "an index count that is not a multiple of 3";
      return false;
    }
    for (size_t i = 0; i + 2 < idx.count(); i += 3) {
      uint32_t a = idx.index(i), b = idx.index(i + 1), c = idx.index(i + 2);
      // Compared with this primitive's own vertex count, as indices are stored relative to its
      // base vertex.
      if (a >= n || b >= n || c >= n) {
        why = "an index past the primitive's vertices";
        return false;
      }
      out.indices.insert(out.indices.end(), {a, b, c});
    }
  } else {
    // Without indices the vertices are taken three at a time and leftovers are not drawn: 7
    // vertices give two triangles.
    for (uint32_t i = 0; i + 2 < uint32_t(n); i += 3)
      out.indices.insert(out.indices.end(), {i, i + 1, i + 2});
  }
  prim.indexCount = uint32_t(out.indices.size()) - prim.firstIndex;
  // Starts inside out, so the first vertex sets both corners.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (size_t i = size_t(prim.baseVertex); i < out.vertices.size(); ++i) {
    const ModelVertex& v = out.vertices[i];
    lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
    hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
  }
  // Half the diagonal of the bounding box: sides 2, 3 and 6 give 7 / 2 = 3.5. With no vertices the
  // box is still inside out, hence the 0.
  prim.radius = n ? (hi - lo).length() * 0.5f : 0.0f;
  // Has to wait until the indices and their count are in place, as it walks the triangles.
  if (!tangents && uvs) tangentsFromUvs(out, prim);
  out.primitives.push_back(prim);
  return true;
}

// Materials name a texture, which in turn names an image. A broken link at either step gives -1,
// no image, rather than an error.
int imageOf(const tinygltf::Model& m, int texture) {
  if (texture < 0 || size_t(texture) >= m.textures.size()) return -1;
  const int src = m.textures[size_t(texture)].source;
  return src >= 0 && size_t(src) < m.images.size() ? src : -1;
}

bool convert(const tinygltf::Model& m, ModelAsset& out, std::string& why) {
  for (const auto& img : m.images) {
    ModelImage mi;
    if (img.width <= 0 || img.height <= 0 || img.image.empty()) {
      why = "image '" + img.name + "' could not be decoded";
      return false;
    }
    mi.width = img.width;
    mi.height = img.height;
    const size_t px = size_t(img.width) * size_t(img.height);
    mi.rgba.resize(px * 4);
    const int comps = img.component;
    if (img.bits != 8 || comps < 1 || comps > 4 || img.image.size() < px * size_t(comps)) {
      why = "image '" + img.name + "' is not 8-bit";
      return false;
    }
    for (size_t i = 0; i < px; ++i) {
      const unsigned char* s = &img.image[i * size_t(comps)];
      unsigned char* d = &mi.rgba[i * 4];
      d[0] = s[0];
      // One or two components mean grey, the second being alpha: 80, 200 becomes 80, 80, 80, 200.
      // Without alpha the pixel is opaque.
      d[1] = comps >= 3 ? s[1] : s[0];
      d[2] = comps >= 3 ? s[2] : s[0];
      d[3] = comps == 4 ? s[3] : (comps == 2 ? s[1] : 255);
    }
    out.images.push_back(std::move(mi));
  }
  for (const auto& mat : m.materials) {
    ModelMaterial mm;
    mm.name = mat.name;
    const auto& pbr = mat.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
      mm.baseColor = {float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                      float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3])};
    mm.metallic = float(pbr.metallicFactor);
    mm.roughness = float(pbr.roughnessFactor);
    if (mat.emissiveFactor.size() == 3)
      mm.emissive = {float(mat.emissiveFactor[0]), float(mat.emissiveFactor[1]),
                     float(mat.emissiveFactor[2])};
    mm.baseColorImage = imageOf(m, pbr.baseColorTexture.index);
    mm.normalImage = imageOf(m, mat.normalTexture.index);
    mm.blend = mat.alphaMode == "BLEND";
    // Searching backwards from position 0 tests only the start of the name: "lamp_2" matches, "red
    // lamp" does not.
    mm.switchedLamp = mat.name.rfind("lamp", 0) == 0;
    out.materials.push_back(std::move(mm));
  }
  for (const auto& mesh : m.meshes) {
    ModelMesh mm;
    for (const auto& p : mesh.primitives) {
      if (!readPrimitive(m, p, out, why)) {
        why = "mesh '" + mesh.name + "': " + why;
        return false;
      }
      // Meshes hold positions in the asset-wide primitive list, where the one just read is last.
      mm.primitives.push_back(int(out.primitives.size()) - 1);
    }
    out.meshes.push_back(std::move(mm));
  }
  for (const auto& n : m.nodes) {
    ModelNode mn;
    mn.name = n.name;
    mn.mesh = n.mesh;
    if (n.mesh >= int(m.meshes.size())) {
      why = "node '" + n.name + "' names mesh " + std::to_string(n.mesh) + ", which does not exist";
      return false;
    }
    // A matrix takes precedence over separate translation, rotation and scale.
    if (n.matrix.size() == 16) {
      const auto& a = n.matrix;  // column-major
      Vec3 x{float(a[0]), float(a[1]), float(a[2])}, y{float(a[4]), float(a[5]), float(a[6])},
          z{float(a[8]), float(a[9]), float(a[10])};
      // The length of each column is the scale along that axis: a column 0, 3, 4 gives 5.
      // Mirroring does not change lengths.
      mn.scale = {x.length(), y.length(), z.length()};
      mn.position = {-float(a[12]), float(a[13]), float(a[14])};
      Vec3 fy{-y.x, y.y, y.z}, fz{-z.x, z.y, z.z};
      // Two mirrored axes are enough, since the third follows from them.
      mn.rotation = Quat::lookRotation(fz.normalized(), fy.normalized());
    } else {
      if (n.translation.size() == 3)
        mn.position = {-float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
      if (n.rotation.size() == 4)
        mn.rotation = mirrored({float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]),
                                float(n.rotation[3])});
      // Scale acts along the node's own axes, so mirroring x leaves it unchanged.
      if (n.scale.size() == 3) mn.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    }
    mn.children = n.children;
    out.nodes.push_back(std::move(mn));
  }
  // A second pass, because a child may stand later in the list than its parent. A node claimed
  // twice, or by itself, is refused.
  for (size_t i = 0; i < out.nodes.size(); ++i)
    for (int c : out.nodes[i].children) {
      if (c < 0 || size_t(c) >= out.nodes.size() || out.nodes[size_t(c)].parent >= 0 ||
          size_t(c) == i) {
        why = "node '" + out.nodes[i].name + "' has a child that is not a tree's";
        return false;
      }
      out.nodes[size_t(c)].parent = int(i);
    }
  // Without a default scene the first is used; if that index has no scene, every parentless node
  // becomes a root.
  const int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (size_t(scene) < m.scenes.size()) {
    out.roots = m.scenes[size_t(scene)].nodes;
  } else {
    for (size_t i = 0; i < out.nodes.size(); ++i)
      if (out.nodes[i].parent < 0) out.roots.push_back(int(i));
  }
  for (int r : out.roots)
    if (r < 0 || size_t(r) >= out.nodes.size()) {
      why = "the scene names node " + std::to_string(r) + ", which does not exist";
      return false;
    }
  return true;
}

}  // namespace

// With duplicate names the first node in file order wins; -1 means none.
int ModelAsset::findNode(const std::string& name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return int(i);
  return -1;
}

std::shared_ptr<const ModelAsset> ModelAsset::load(const std::string& path,
                                                   const std::string& assetsDir, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path full = fs::path(assetsDir) / path;
  // Held for the whole load, so two threads asking for one file parse it once; loads of other
  // files wait as well.
  static std::mutex lock;
  // Weak pointers let an asset die with its last user. The key is the normalised path, so
  // "a/../b.glb" and "b.glb" share an entry.
  static std::map<std::string, std::weak_ptr<const ModelAsset>> cache;
  std::lock_guard<std::mutex> hold(lock);
  auto& slot = cache[full.lexically_normal().string()];
  if (auto live = slot.lock()) return live;
  std::error_code ec;
  // The error-code form reports a file system failure as no file instead of throwing.
  if (!fs::is_regular_file(full, ec)) {
    why = "no model file '" + path + "'";
    return nullptr;
  }
  tinygltf::TinyGLTF reader;
  tinygltf::Model model;
  std::string err, warn;
  const bool binary = full.extension() == ".glb";
  const bool ok = binary ? reader.LoadBinaryFromFile(&model, &err, &warn, full.string())
                         : reader.LoadASCIIFromFile(&model, &err, &warn, full.string());
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    why = "model '" + path + "' is broken: " + (err.empty() ? "unreadable" : err);
    return nullptr;
  }
  auto asset = std::make_shared<ModelAsset>();
  asset->path = path;
  if (!convert(model, *asset, why)) {
    why = "model '" + path + "' is broken: " + why;
    return nullptr;
  }
  // Stored only on success, so a failed load is tried again at the next request.
  slot = asset;
  return asset;
}
