/*
 * Chooses a scene's main camera, the active and enabled one with the greatest depth, and describes
 * the component's fields to the registry.
 */
#include "engine/scene/SceneImpl.h"
#include "platform/registry.h"
#include "platform/render.h"

Camera* Camera::main(Scene& scene) {
  Camera* best = nullptr;
  // Creation order, and only a strictly higher depth replaces: ties go to the first created.
  for (const auto& n : scene.impl().nodes) {
    if (n->destroyed() || !n->activeInHierarchy()) continue;
    for (const auto& c : n->components()) {
      auto* cam = dynamic_cast<Camera*>(c.get());
      // The first candidate is taken whatever its depth, so a negative one can win. Depths 0, 2, 2
      // give the second camera.
      if (cam && cam->isActiveAndEnabled() && (!best || cam->depth > best->depth)) best = cam;
    }
  }
  return best;
}

void Camera::describe(TypeInfo<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView).unit("deg").range(1, 179);
  t.field("nearClip", &Camera::nearClip).unit("m");
  t.field("farClip", &Camera::farClip).unit("m");
  t.field("depth", &Camera::depth);
  t.field("background", &Camera::background);
  describeEnabledProperty(t);
}

REGISTER_COMPONENT(Camera)
