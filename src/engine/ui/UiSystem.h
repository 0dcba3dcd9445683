#pragma once
// The interface runtime of a scene: screen mapping, hit testing and pointer dispatch.
//
// Screen pixels have their origin bottom-left, y up. A canvas shows its reference height on the
// screen's height (scale = screen height / reference height); the screen's width in canvas units
// is screen width / scale, centred on the reference width.
#include <vector>

#include "core/Vec2.h"
#include "engine/scene/SceneSystem.h"
#include "platform/ui.h"

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene);

  void setScreenSize(Vec2 pixels);  // default 1280x720
  Vec2 screenSize() const { return screen_; }

  // Queued; dispatched at the start of the next frame (beginFrame), in arrival order. A pointer
  // goes to the element under it on the way down; every later move and the way up reach that
  // element, wherever the pointer is, until it is deactivated or destroyed.
  void pointerDown(int pointerId, Vec2 screenPos);
  void pointerMove(int pointerId, Vec2 screenPos);
  void pointerUp(int pointerId, Vec2 screenPos);
  bool isPointerDown(int pointerId) const;

  // Screen position of an element's rectangle centre (its node position without a
  // RectTransform); false when the node is not under a canvas.
  bool screenCenterOf(const Node& element, Vec2& out) const;
  // Between screen pixels and world canvas units, for the canvas of a canvas node or element.
  Vec2 screenToCanvas(const Node& canvasOrElement, Vec2 screen) const;
  Vec2 canvasToScreen(const Node& canvasOrElement, Vec2 canvas) const;

  // What a press at a screen point reaches, or null: the topmost hit element (higher canvas
  // sortOrder first, then later in tree order), or the nearest node above it, up to the canvas,
  // that handles pointers (a Button, Toggle, Slider, EventTrigger, ScrollRect or any behaviour).
  // A hit element with no handler up to its canvas is returned itself: it blocks what is beneath.
  Node* hitTest(Vec2 screenPos) const;

  void beginFrame() override;

  // Layout, shared with the element components and the renderer.
  // The canvas at or above a node, or null.
  Canvas* canvasOf(const Node& n) const;
  float pixelsPerUnit(const Canvas& c) const;
  float canvasWidth(const Canvas& c) const;  // the screen's width in canvas units
  Vec2 screenToCanvas(const Canvas& c, Vec2 screen) const;
  Vec2 canvasToScreen(const Canvas& c, Vec2 canvas) const;
  // How far the anchors move an element (that of its ancestor directly under the canvas), and
  // how much wider they make a rectangle directly under the canvas.
  Vec2 anchorShift(const Node& element) const;
  float anchorWidening(const RectTransform& rt) const;
  // Active-or-not canvases in creation order.
  const std::vector<Canvas*>& canvases() const { return canvases_; }

  // Element components enrol while attached.
  void add(Canvas* c);
  void remove(Canvas* c);
  void add(Toggle* t);
  void remove(Toggle* t);
  void add(Slider* s);
  void remove(Slider* s);
  void add(Animator* a);
  void remove(Animator* a);

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    bool dragging = false;
    Vec2 last;
    Ref<Node> target;
  };
  enum class Kind { Down, Move, Up };
  struct Queued {
    Kind kind;
    int id;
    Vec2 pos;
  };
  enum class Phase { Down, Up, BeginDrag, Drag };

  Pointer& pointer(int id);
  void dispatch(const Queued& q);
  // Hooks of one phase on the target's components; false once the target is gone or inactive.
  bool deliver(Node& target, Phase phase, const PointerEvent& e);
  void click(Node& target);
  void topmostIn(Node& n, Vec2 canvasPoint, Node*& hit) const;
  static bool handlesPointers(const Node& n);
  template <class T>
  static void compact(std::vector<T*>& v);

  Vec2 screen_{1280, 720};
  std::vector<Queued> queue_, dispatching_;
  std::vector<Pointer> pointers_;
  std::vector<Canvas*> canvases_;
  // Null once removed, dropped at the next frame start (they may go while being walked).
  std::vector<Toggle*> toggles_;
  std::vector<Slider*> sliders_;
  std::vector<Animator*> animators_;
};
