#pragma once
// Colours the finish target while a cargo is inside it.
#include <vector>

#include "core/Color.h"
#include "core/Instance.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class targetChangeColor : public Behaviour, public SingleInstance<targetChangeColor> {
 public:
  targetChangeColor() : SingleInstance(this) {}

  std::vector<Ref<MeshRenderer>> _rend;  // the target's renderers (their own materials change)
  Color baseColor{0, 0, 1, 1};
  Color finishColor{0, 1, 0, 1};

  void onCreate() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  // Every renderer back to baseColor.
  void ChangeColor();

  static void describe(TypeInfo<targetChangeColor>& t);

 private:
  void paint(Color c);
};
