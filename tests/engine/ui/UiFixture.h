#pragma once
// A scene with one canvas at the reference size, elements built in code, and frames driven
// through the interface system alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneImpl.h"
#include "engine/ui/UiSystem.h"
#include "platform/registry.h"
#include "platform/ui.h"

// What interface elements call, wired the way scene data wires them.
class UiTestTarget : public Component {
 public:
  int hits = 0;
  std::vector<bool> flags;
  std::vector<float> levels;
  void hit() { ++hits; }
  void setFlag(bool v) { flags.push_back(v); }
  void setLevel(float v) { levels.push_back(v); }
  static void describe(TypeInfo<UiTestTarget>& t);
};

// Records the pointer hooks it hears.
class PointerLog : public Behaviour {
 public:
  std::vector<std::string> events;
  PointerEvent last;
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }
  void onBeginDrag(const PointerEvent& e) override { note("beginDrag", e); }
  void onDrag(const PointerEvent& e) override { note("drag", e); }

 private:
  void note(const char* what, const PointerEvent& e) {
    events.emplace_back(what);
    last = e;
  }
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : scene_("ui") {
    setCurrentScene(&scene_);
    ui_ = &scene_.impl().system<UiSystem>();
    canvas_ = scene_.createNode("Canvas");
    canvas_->addComponent<Canvas>();
    target_ = scene_.createNode("Receiver")->addComponent<UiTestTarget>();
  }
  ~UiFixture() override { setCurrentScene(nullptr); }

  // A rectangle centred at `pos` (relative to its parent), drawn by an Image.
  Node* element(const char* name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
    Node* n = scene_.createNode(name, parent ? parent : canvas_);
    n->setLocalPosition({pos.x, pos.y, 0});
    n->addComponent<RectTransform>()->size = size;
    n->addComponent<Image>();
    return n;
  }
  MethodCall call(const char* method, MethodArg arg = {}) {
    return {Ref<Component>(target_), TypeRegistry::get().of<UiTestTarget>()->findMethod(method),
            arg};
  }
  Vec2 center(const Node* n) {
    Vec2 c;
    EXPECT_TRUE(ui_->screenCenterOf(*n, c)) << n->name();
    return c;
  }
  void frame() { ui_->beginFrame(); }
  void click(const Node* n, int pointer = 0) {
    ui_->pointerDown(pointer, center(n));
    frame();
    ui_->pointerUp(pointer, center(n));
    frame();
  }

  Scene scene_;
  UiSystem* ui_ = nullptr;
  Node* canvas_ = nullptr;
  UiTestTarget* target_ = nullptr;
};
