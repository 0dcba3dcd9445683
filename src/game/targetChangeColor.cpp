/*
 * Paints the listed renderers in finishColor when a cargo enters and in baseColor when it leaves.
 * Entries without a renderer are skipped.
 */
#include "game/targetChangeColor.h"

void targetChangeColor::onCreate() { Instance = this; }

void targetChangeColor::paint(Color c) {
  for (auto& r : _rend)
    if (MeshRenderer* m = r.get()) m->material().color = c;
}

void targetChangeColor::onTriggerEnter(Collider& other) {
  if (other.compareTag("Cargo")) paint(finishColor);
}

void targetChangeColor::onTriggerExit(Collider& other) {
  if (other.compareTag("Cargo")) paint(baseColor);
}

// Called by cargoFinish at a delivery, so the target gets its base colour back without waiting for
// the cargo's exit event.
void targetChangeColor::ChangeColor() { paint(baseColor); }

void targetChangeColor::describe(TypeInfo<targetChangeColor>& t) {
  t.field("_rend", &targetChangeColor::_rend);
  t.field("baseColor", &targetChangeColor::baseColor);
  t.field("finishColor", &targetChangeColor::finishColor);
  t.method("ChangeColor", &targetChangeColor::ChangeColor);
}

REGISTER_COMPONENT(targetChangeColor)
