/*
 * Walks a scene's nodes once per build and turns enabled renderers, lights and lines into flat
 * arrays for one frame. build empties the last frame's lists, then puts shapes straight into
 * buckets, sends models through addModel and lines through addLine, and asks physics for the drawn
 * pose where it is present. A model's batches are made the first time it draws and outlive clear,
 * so their indices hold from frame to frame. Lights are gathered without a limit and cut to the
 * nearest at the end.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/DrawnPoses.h"
#include "engine/render/ModelAsset.h"
#include "engine/scene/SceneImpl.h"

namespace {
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Stores three rows only: a product of trs matrices has 0, 0, 0, 1 as its bottom row.
void setRows(DrawInstance& in, const Mat4& m) {
  for (int col = 0; col < 4; ++col) {
    in.row0[col] = m.at(0, col);
    in.row1[col] = m.at(1, col);
    in.row2[col] = m.at(2, col);
  }
}

// Stands in where a shape or model primitive has no material.
constexpr float kDefaultRoughness = 0.7f;
// Model primitives smaller than this (half their bounding diagonal, metres) cast no shadow.
constexpr float kSmallestCaster = 0.2f;
}  // namespace

RenderList::RenderList() {
  for (auto& shape : shapes)
    for (auto& b : shape) b.reserve(256);
  lineVerts.reserve(4096);
  linePoints_.reserve(256);
  lights.reserve(64);
  stack_.reserve(64);
}

// Empties the instance lists but leaves models, assets_ and firstBatch_ alone, because batch
// indices must survive into the next frame.
void RenderList::clear() {
  for (auto& shape : shapes)
    for (auto& b : shape) b.clear();
  for (auto& m : models)
    for (auto& b : m.buckets) b.clear();
  lights.clear();
  lineVerts.clear();
  lineSegments = 0;
  sources.clear();
}

// An asset that has never drawn gives models.size(), one past the last batch, so compare before
// indexing.
size_t RenderList::firstBatch(const ModelAsset* a) const {
  auto it = firstBatch_.find(a);
  return it == firstBatch_.end() ? models.size() : it->second;
}

// An asset's batches lie together in primitive order, so primitive p is at first + p. With assets
// of 3 and 2 primitives the firsts are 0 and 3, and primitive 1 of the second is models[4].
size_t RenderList::batchesOf(const std::shared_ptr<const ModelAsset>& asset) {
  auto it = firstBatch_.find(asset.get());
  if (it != firstBatch_.end()) return it->second;
  const size_t first = models.size();
  for (size_t p = 0; p < asset->primitives.size(); ++p) {
    ModelBatch b;
    b.asset = asset.get();
    // Read before the asset is pushed below, so it equals the index the asset is about to get.
    b.assetIndex = assets_.size();
    b.primitive = int(p);
    models.push_back(std::move(b));
  }
  // Holding the asset also keeps its address from being reused, which the raw pointer key in
  // firstBatch_ depends on.
  assets_.push_back(asset);
  firstBatch_[asset.get()] = first;
  return first;
}

// Walks the node tree with an explicit stack whose entries pair a node index with its finished
// world matrix. The asset must not be null; build checks that before calling.
void RenderList::addModel(const ModelRenderer& mr, const Mat4& world) {
  const ModelAsset& a = *mr.model.asset;
  const size_t first = batchesOf(mr.model.asset);
  const bool lampOn = mr.lampMaterial && mr.lampMaterial->emissive();
  const Vec3 lampGlow = mr.lampMaterial ? rgb(mr.lampMaterial->emissionColor) : Vec3{};
  stack_.clear();
  // The chosen node stands where the scene node is: its own placement in the file is dropped.
  if (mr.model.node >= 0)
    stack_.push_back({mr.model.node, world});
  else
    for (int r : a.roots) {
      const ModelNode& n = a.nodes[size_t(r)];
      stack_.push_back({r, world * Mat4::trs(n.position, n.rotation, n.scale)});
    }
  while (!stack_.empty()) {
    // Copied out, not referenced, since pop_back destroys the entry.
    const auto [index, m] = stack_.back();
    stack_.pop_back();
    const ModelNode& n = a.nodes[size_t(index)];
    for (int c : n.children) {
      const ModelNode& child = a.nodes[size_t(c)];
      stack_.push_back({c, m * Mat4::trs(child.position, child.rotation, child.scale)});
    }
    // The children are already on the stack, so a node without a mesh still passes its transform
    // down.
    if (n.mesh < 0) continue;
    for (int p : a.meshes[size_t(n.mesh)].primitives) {
      const ModelPrimitive& prim = a.primitives[size_t(p)];
      const ModelMaterial* mat = prim.material >= 0 ? &a.materials[size_t(prim.material)] : nullptr;
      DrawInstance in{};
      setRows(in, m);
      const Color base = mat ? mat->baseColor : Color{0.8f, 0.8f, 0.8f, 1};
      Vec3 glow = mat ? mat->emissive : Vec3{};
      // With a lamp material set, a switched lamp drops the glow from its file: it takes the
      // material's emission, or black when that is off. Without one the file's glow stays.
      if (mat && mat->switchedLamp && mr.lampMaterial) glow = lampOn ? lampGlow : Vec3{};
      in.color[0] = base.r, in.color[1] = base.g, in.color[2] = base.b, in.color[3] = base.a;
      in.emission[0] = glow.x, in.emission[1] = glow.y, in.emission[2] = glow.z;
      in.params[0] = mat ? std::clamp(mat->roughness, 0.04f, 1.0f) : kDefaultRoughness;
      in.params[2] = mat ? std::clamp(mat->metallic, 0.0f, 1.0f) : 0.0f;
      const bool seeThrough = mat && (mat->blend || base.a < 0.999f);
      // Small bits (nuts, lamps, latches) throw shadows nobody sees, at a draw call each.
      const bool casts = mr.castShadows && prim.radius >= kSmallestCaster;
      // See-through wins over casting, so a blended primitive is never a caster.
      const RenderBucket b = seeThrough ? kTransparent : (casts ? kCasters : kNonCasters);
      models[first + size_t(p)].buckets[b].push_back(in);
      if (recordSources) sources.push_back({&mr.node(), true, MeshShape::Box, 0});
    }
  }
}

// Builds a ribbon facing the camera, six vertices a segment. While it runs, the last two vertices
// are a spare pair that starts the next segment. Three points go 2, 8, 14 vertices, then 12 once
// the spare pair is removed.
void RenderList::addLine(const LineRenderer& line, Vec3 cameraPos, const DrawnPoses* physics) {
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
    // A line vertex has one colour and no emission, so the glow is added in; alpha stays as it
    // was.
    c.r += line.material->emissionColor.r;
    c.g += line.material->emissionColor.g;
    c.b += line.material->emissionColor.b;
  }
  Vec3 prevSide;
  for (size_t i = 0; i < n; ++i) {
    // The ribbon's side at a point: across the line and across the view.
    Vec3 a = linePoints_[i > 0 ? i - 1 : 0], b = linePoints_[i + 1 < n ? i + 1 : n - 1];
    // An inner point takes its direction from both neighbours, so the two segments meeting there
    // share one pair of corners and leave no gap.
    Vec3 dir = (b - a).normalized();
    Vec3 side = Vec3::cross(dir, cameraPos - linePoints_[i]).normalized();
    // A line running straight at the camera has no sideways direction; the previous point's side
    // is used instead.
    if (side.sqrLength() == 0) side = prevSide;
    // n is at least 2 here, so this never divides by zero. Widths 0.2 to 0.1 over three points
    // give 0.15 in the middle.
    float t = float(i) / float(n - 1);
    float width = (line.startWidth + (line.endWidth - line.startWidth) * t) * line.widthMultiplier;
    Vec3 l = linePoints_[i] - side * (width * 0.5f), r = linePoints_[i] + side * (width * 0.5f);
    if (i > 0) {
      // Two triangles from the previous pair (the last two vertices pushed).
      LineVertex pl = lineVerts[lineVerts.size() - 2], pr = lineVerts.back();
      LineVertex cl{l.x, l.y, l.z, c.r, c.g, c.b, c.a}, cr{r.x, r.y, r.z, c.r, c.g, c.b, c.a};
      // pl and pr are copies, so the spare pair can go and come back as part of the triangles.
      lineVerts.pop_back();
      lineVerts.pop_back();
      lineVerts.insert(lineVerts.end(), {pl, pr, cr, pl, cr, cl, cl, cr});
      ++lineSegments;
    } else {
      lineVerts.push_back({l.x, l.y, l.z, c.r, c.g, c.b, c.a});
      lineVerts.push_back({r.x, r.y, r.z, c.r, c.g, c.b, c.a});
    }
    prevSide = side;
  }
  // The trailing pair only seeded the next segment.
  lineVerts.pop_back();
  lineVerts.pop_back();
}

void RenderList::build(Scene& scene, Vec3 cameraPos, int maxLights) {
  clear();
  sunColor = {0, 0, 0};
  bool haveSun = false;
  const DrawnPoses* physics = DrawnPoses::find(scene);
  for (const auto& owned : scene.impl().nodes) {
    const Node& node = *owned;
    if (node.destroyed() || !node.activeInHierarchy()) continue;
    bool haveTransform = false;
    Vec3 pos, scale;
    Quat rot;
    // Worked out at most once a node, and only when a shape or model needs it, because each world
    // getter climbs the parent chain.
    auto transform = [&] {
      if (haveTransform) return;
      pos = node.position();
      rot = node.rotation();
      if (physics) physics->drawnPose(node, pos, rot);
      scale = node.lossyScale();
      haveTransform = true;
    };
    for (const auto& c : node.components()) {
      Component* comp = c.get();
      if (comp->destroyed() || !comp->enabled()) continue;
      if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
        const Material* mat = mr->currentMaterial();
        transform();
        Vec3 size = mr->size, stretchless = size;
        float stretch = 0;
        // Keeps only the sizes a shape can vary in: a sphere uses x for all axes, a cylinder uses
        // x for its depth too.
        switch (mr->shape) {
          case MeshShape::Sphere:
            stretchless = {size.x, size.x, size.x};
            break;
          case MeshShape::Cylinder:
            stretchless = {size.x, size.y, size.x};
            break;
          case MeshShape::Capsule:
            stretchless = {size.x, size.x, size.x};
            // The capsule is scaled evenly by its width and the extra length goes to stretch, so
            // its caps stay round. Width 0.5 and height 2 give (4 - 1) * 0.5 = 1.5; a height below
            // the width gives 0.
            stretch = size.x > 0 ? std::max(0.0f, size.y / size.x - 1) * 0.5f : 0;
            break;
          case MeshShape::Plane:
            stretchless = {size.x, 1, size.z};
            break;
          case MeshShape::Box:
            break;
        }
        // The offset is in the node's own space: with scale 2, an offset of 1 on y moves the shape
        // 2 along the node's turned y axis.
        Mat4 m = Mat4::trs(pos + rot * Vec3::scale(scale, mr->offset), rot,
                           Vec3::scale(scale, stretchless));
        DrawInstance in{};
        setRows(in, m);
        Color color = mat ? mat->color : Color{0.8f, 0.8f, 0.8f, 1};
        Color em = mat && mat->emissive() ? mat->emissionColor : Color::black();
        in.color[0] = color.r, in.color[1] = color.g, in.color[2] = color.b, in.color[3] = color.a;
        in.emission[0] = em.r, in.emission[1] = em.g, in.emission[2] = em.b;
        in.emission[3] = stretch;
        // The files speak of smoothness; the shading of roughness.
        in.params[0] = mat ? std::clamp(1.0f - mat->smoothness, 0.04f, 1.0f) : kDefaultRoughness;
        const bool plane = mr->shape == MeshShape::Plane;
        // Shifted by one so that 0 can mean "not a plane": a plane with ground value 0 is stored
        // as 1.
        in.params[1] = plane ? 1.0f + float(mat ? int(mat->ground) : 0) : 0.0f;
        in.params[2] = mat ? std::clamp(mat->metallic, 0.0f, 1.0f) : 0.0f;
        // A plane faces up at the sky: it shadows nothing, and would fill the shadow map.
        bool casts = mr->castShadows && !plane;
        RenderBucket b = color.a < 0.999f ? kTransparent : (casts ? kCasters : kNonCasters);
        shapes[static_cast<size_t>(mr->shape)][b].push_back(in);
        // Undoes the shift for planes; other shapes record -1.
        if (recordSources) sources.push_back({&node, false, mr->shape, in.params[1] - 1});
      } else if (auto* model = dynamic_cast<ModelRenderer*>(comp)) {
        if (!model->model.asset) continue;
        transform();
        addModel(*model, Mat4::trs(pos, rot, scale));
      } else if (auto* light = dynamic_cast<Light*>(comp)) {
        Vec3 col = rgb(light->color) * light->intensity;
        if (light->type == LightType::Directional) {
          // The first active directional light in node order wins; later ones are dropped, not
          // treated as local lights.
          if (haveSun) continue;  // one sun
          haveSun = true;
          // The light shines along forward, so the way to the sun is the opposite.
          sunDir = -node.forward();
          sunColor = col * 0.85f;
          sunShadows = true;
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
        // spotAngle is the full cone, so it is halved before the cosine: 60 degrees gives cos 30,
        // about 0.866. Point lights carry a value too; color[3] tells the types apart.
        d.dir[3] = std::cos(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180);
        d.distance = Vec3::distance(p, cameraPos);
        lights.push_back(d);
      } else if (auto* line = dynamic_cast<LineRenderer*>(comp)) {
        addLine(*line, cameraPos, physics);
      }
    }
  }
  if (!haveSun) {
    // A scene without a sun still gets daylight from above, without shadows.
    sunDir = Vec3{0.3f, 0.85f, -0.4f}.normalized();
    sunColor = {0.55f, 0.53f, 0.5f};
    sunShadows = false;
  }
  // A negative limit would become a huge size_t and keep every light, so it counts as 0.
  const size_t keep = static_cast<size_t>(std::max(maxLights, 0));
  if (lights.size() > keep) {
    // Only the kept front part is ordered. Distances 9, 3, 5 with a limit of 2 leave 3, 5; at or
    // under the limit, lights stay in scene order.
    std::partial_sort(
        lights.begin(), lights.begin() + long(keep), lights.end(),
        [](const LightData& a, const LightData& b) { return a.distance < b.distance; });
    lights.resize(keep);
  }
}
