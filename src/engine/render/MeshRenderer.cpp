/*
 * Gives a mesh renderer a private material on first request and describes its fields to the
 * registry, including an emissive switch that works through that private copy.
 */
#include "platform/registry.h"
#include "platform/render.h"

Material& MeshRenderer::material() { return *materialHandle(); }

std::shared_ptr<Material> MeshRenderer::materialHandle() {
  // Copied once only: later changes to the shared material do not reach the copy. Without a shared
  // material the copy starts from defaults.
  if (!ownCopy_) {
    own_ =
        sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    ownCopy_ = true;
  }
  return own_;
}

void MeshRenderer::describe(TypeInfo<MeshRenderer>& t) {
  t.field("shape", &MeshRenderer::shape)
      .enumNames({"Box", "Cylinder", "Sphere", "Capsule", "Plane"});
  t.field("size", &MeshRenderer::size).unit("m");
  t.field("offset", &MeshRenderer::offset).unit("m");
  t.field("sharedMaterial", &MeshRenderer::sharedMaterial).optional();
  t.field("castShadows", &MeshRenderer::castShadows);
  // Reads what draws; a write switches the renderer's own copy only.
  t.property(
      "emissive",
      [](MeshRenderer& r) {
        // Reading makes no copy, and having no material reads as false.
        const Material* m = r.currentMaterial();
        return Value{m && m->emissive()};
      },
      [](MeshRenderer& r, const Value& v) {
        const bool* on = std::get_if<bool>(&v);
        // A value that is not a bool is refused before any copy is made.
        if (!on) return false;
        if (*on)
          r.material().enableKeyword("_EMISSION");
        else
          r.material().disableKeyword("_EMISSION");
        return true;
      });
}

REGISTER_COMPONENT(MeshRenderer)
