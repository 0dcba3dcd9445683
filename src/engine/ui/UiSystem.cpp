/*
 * Maps between screen and canvas, finds the element under a point and turns queued pointer input
 * into hooks and clicks. Input waits in queue_ until beginFrame, which first brings checkmarks,
 * handles and panels up to date and then dispatches each event. A press fixes the pointer's target
 * through hitTest; later moves and the release go to that target through deliver, and a release
 * may end in click. Hooks can destroy or deactivate elements, so targets are held as Ref and
 * checked again after each step.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace {
constexpr Vec2 kDefaultReference{1280, 720};

Vec2 referenceOf(const Canvas* c) { return c ? c->referenceResolution : kDefaultReference; }

// Only the height sets the scale: a screen 1440 high with a reference of 720 gives 2. A reference
// height of zero or less falls back to 1 and avoids the division.
float pixelsPerUnitFor(Vec2 reference, Vec2 screen) {
  return reference.y > 0 ? screen.y / reference.y : 1.0f;
}

// Half the width the screen shows beyond the reference width, in canvas units.
float sideFor(Vec2 reference, Vec2 screen) {
  // A 1600 x 720 screen with reference 1280 x 720 gives 160; a screen narrower than the reference
  // gives a negative value.
  return (screen.x / pixelsPerUnitFor(reference, screen) - reference.x) * 0.5f;
}

Vec2 toCanvas(Vec2 reference, Vec2 screen, Vec2 p) {
  float ppu = pixelsPerUnitFor(reference, screen);
  // With 160 units on each side, pixel x 0 maps to -160 and pixel x 1600 to 1440.
  return {p.x / ppu - sideFor(reference, screen), p.y / ppu};
}

Vec2 toScreen(Vec2 reference, Vec2 screen, Vec2 p) {
  float ppu = pixelsPerUnitFor(reference, screen);
  // Inverse of toCanvas: the side is in canvas units, so it is added before scaling.
  return {(p.x + sideFor(reference, screen)) * ppu, p.y * ppu};
}
}  // namespace

UiSystem::UiSystem(Scene&) {
  queue_.reserve(64);
  dispatching_.reserve(64);
  pointers_.reserve(16);
  canvases_.reserve(8);
  toggles_.reserve(32);
  sliders_.reserve(16);
  animators_.reserve(16);
}

void UiSystem::setScreenSize(Vec2 pixels) {
  // At least one pixel each way keeps the scale above zero for a positive reference height; the
  // mappings divide by it.
  screen_ = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)};
}

void UiSystem::pointerDown(int pointerId, Vec2 screenPos) {
  queue_.push_back({Kind::Down, pointerId, screenPos});
}
void UiSystem::pointerMove(int pointerId, Vec2 screenPos) {
  queue_.push_back({Kind::Move, pointerId, screenPos});
}
void UiSystem::pointerUp(int pointerId, Vec2 screenPos) {
  queue_.push_back({Kind::Up, pointerId, screenPos});
}

// Tells the state as dispatched so far: a press still in the queue does not count, and an unknown
// id reads as up.
bool UiSystem::isPointerDown(int pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.id == pointerId) return p.down;
  return false;
}

// ---- Layout --------------------------------------------------------------------------------

Canvas* UiSystem::canvasOf(const Node& n) const {
  for (const Node* p = &n; p; p = p->parent())
    if (Canvas* c = p->getComponent<Canvas>()) return c;
  return nullptr;
}

float UiSystem::pixelsPerUnit(const Canvas& c) const {
  return pixelsPerUnitFor(c.referenceResolution, screen_);
}

float UiSystem::canvasWidth(const Canvas& c) const { return screen_.x / pixelsPerUnit(c); }

Vec2 UiSystem::screenToCanvas(const Canvas& c, Vec2 screen) const {
  return toCanvas(c.referenceResolution, screen_, screen);
}
Vec2 UiSystem::canvasToScreen(const Canvas& c, Vec2 canvas) const {
  return toScreen(c.referenceResolution, screen_, canvas);
}
Vec2 UiSystem::screenToCanvas(const Node& n, Vec2 screen) const {
  return toCanvas(referenceOf(canvasOf(n)), screen_, screen);
}
Vec2 UiSystem::canvasToScreen(const Node& n, Vec2 canvas) const {
  return toScreen(referenceOf(canvasOf(n)), screen_, canvas);
}

Vec2 UiSystem::anchorShift(const Node& element) const {
  if (element.getComponent<Canvas>()) return {};
  // Climbs to the ancestor directly under the canvas, so a whole subtree moves by that one
  // ancestor's anchors.
  const Node* top = &element;
  while (top->parent() && !top->parent()->getComponent<Canvas>()) top = top->parent();
  if (!top->parent()) return {};
  const auto* rt = top->getComponent<RectTransform>();
  if (!rt) return {};
  const Canvas& c = *top->parent()->getComponent<Canvas>();
  float extra = canvasWidth(c) - c.referenceResolution.x;
  // With 320 extra units, anchors at 0 shift by -160, at 0.5 by 0 and at 1 by 160.
  return {((rt->anchorMin.x + rt->anchorMax.x) * 0.5f - 0.5f) * extra, 0};
}

float UiSystem::anchorWidening(const RectTransform& rt) const {
  const Node* parent = rt.node().parent();
  const Canvas* c = parent ? parent->getComponent<Canvas>() : nullptr;
  // Only a direct child of the canvas with anchors apart widens; anchors from 0 to 1 take up all
  // the extra width, from 0 to 0.5 half of it.
  if (!c || rt.anchorMax.x <= rt.anchorMin.x) return 0;
  return (rt.anchorMax.x - rt.anchorMin.x) * (canvasWidth(*c) - c->referenceResolution.x);
}

bool UiSystem::screenCenterOf(const Node& element, Vec2& out) const {
  const Canvas* c = canvasOf(element);
  // A canvas node has no position within itself to report, so it is refused like a node outside a
  // canvas.
  if (!c || &c->node() == &element || element.destroyed()) return false;
  Vec2 center;
  if (const auto* rt = element.getComponent<RectTransform>()) {
    center = rt->worldCenter();
  } else {
    Vec3 p = element.position();
    center = Vec2{p.x, p.y} + anchorShift(element);
  }
  out = canvasToScreen(*c, center);
  return true;
}

// ---- Hit testing ---------------------------------------------------------------------------

void UiSystem::topmostIn(Node& n, Vec2 p, Node*& hit) const {
  // A nested canvas is tested as a canvas of its own.
  if (!n.activeInHierarchy() || n.getComponent<Canvas>()) return;
  if (const auto* g = n.getComponent<Graphic>(); g && g->raycastTarget && g->isActiveAndEnabled())
    if (const auto* rt = n.getComponent<RectTransform>(); rt && rt->containsWorldPoint(p)) hit = &n;
  // Children come after their parent and overwrite hit, so the last match in tree order wins. They
  // are tested even where the parent's rectangle was missed.
  for (Node* child : n.children()) topmostIn(*child, p, hit);
}

// Does not look at interactable: a disabled-looking but enabled button still takes the press
// instead of passing it to a node above.
bool UiSystem::handlesPointers(const Node& n) {
  for (const auto& c : n.components()) {
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    Component* raw = c.get();
    if (dynamic_cast<Behaviour*>(raw) || dynamic_cast<Button*>(raw) || dynamic_cast<Toggle*>(raw) ||
        dynamic_cast<Slider*>(raw) || dynamic_cast<EventTrigger*>(raw) ||
        dynamic_cast<ScrollRect*>(raw))
      return true;
  }
  return false;
}

Node* UiSystem::hitTest(Vec2 screenPos) const {
  Node* best = nullptr;
  const Canvas* bestCanvas = nullptr;
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled()) continue;
    // Only a lower sortOrder is skipped, so between equal ones the canvas created later wins.
    if (bestCanvas && c->sortOrder < bestCanvas->sortOrder) continue;
    Vec2 p = screenToCanvas(*c, screenPos);
    Node* hit = nullptr;
    for (Node* child : c->node().children()) topmostIn(*child, p, hit);
    if (hit) {
      best = hit;
      bestCanvas = c;
    }
  }
  if (!best) return nullptr;
  // Stops short of the canvas node, so a handler placed on the canvas itself is not found.
  for (Node* n = best; n && n != &bestCanvas->node(); n = n->parent())
    if (handlesPointers(*n)) return n;
  return best;
}

// ---- Dispatch ------------------------------------------------------------------------------

UiSystem::Pointer& UiSystem::pointer(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return p;
  Pointer& p = pointers_.emplace_back();
  p.id = id;
  return p;
}

void UiSystem::beginFrame() {
  // Compacting happens before the walks, as removals during them only null entries and leave the
  // indices valid.
  compact(toggles_);
  compact(sliders_);
  compact(animators_);
  // State set directly (scene data, code writing the fields) shows before anything is hit.
  for (size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i]) t->showCheckmark();
  for (size_t i = 0; i < sliders_.size(); ++i)
    if (Slider* s = sliders_[i]; s && s->value != s->placedValue_) s->placeHandle();
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]) a->apply();
  // An element deactivated between frames loses the pointer. The pointer stays down, but its moves
  // reach nothing until a new press.
  for (Pointer& p : pointers_)
    if (Node* t = p.target.get(); t && !t->activeInHierarchy()) p.target.reset();

  // Events a hook queues now wait for the next frame.
  std::swap(queue_, dispatching_);
  // Hooks push into queue_, not this list, so the event passed by reference stays in place while
  // it is dispatched.
  for (size_t i = 0; i < dispatching_.size(); ++i) dispatch(dispatching_[i]);
  dispatching_.clear();
}

void UiSystem::dispatch(const Queued& q) {
  Pointer& p = pointer(q.id);
  // The delta needs the previous position, so it is taken before any case overwrites p.last.
  PointerEvent e{q.id, q.pos, q.pos - p.last};
  switch (q.kind) {
    case Kind::Down: {
      // The nested call finds the same id, so pointers_ does not grow and p stays valid.
      if (p.down) dispatch({Kind::Up, q.id, q.pos});  // the previous press never came up
      e.delta = {};
      p.down = true;
      p.dragging = false;
      p.last = q.pos;
      Node* t = hitTest(q.pos);
      p.target = Ref<Node>(t);
      if (t && !deliver(*t, Phase::Down, e)) p.target.reset();
      break;
    }
    case Kind::Move: {
      p.last = q.pos;
      Node* t = p.target.get();
      if (!p.down || !t) break;
      // The first move after a press starts the drag, whatever its length; that same move is then
      // delivered as Drag too.
      if (!p.dragging) {
        p.dragging = true;
        if (!deliver(*t, Phase::BeginDrag, e)) {
          p.target.reset();
          break;
        }
      }
      if (!deliver(*t, Phase::Drag, e)) p.target.reset();
      break;
    }
    case Kind::Up: {
      p.last = q.pos;
      if (!p.down) break;
      // Cleared before any hook runs, so isPointerDown already reads false inside onPointerUp;
      // held keeps the target for the rest of the release.
      p.down = false;
      p.dragging = false;
      Ref<Node> held = p.target;
      p.target.reset();
      Node* t = held.get();
      // A click needs a target that survived its Up hooks and a release that hits the same node.
      // Dragging away and back still clicks; releasing elsewhere does not.
      if (t && deliver(*t, Phase::Up, e) && hitTest(q.pos) == t) click(*t);
      break;
    }
  }
}

bool UiSystem::deliver(Node& target, Phase phase, const PointerEvent& e) {
  Ref<Node> alive(&target);
  // By index and re-checked: a hook may add components or destroy the element.
  for (size_t i = 0; i < target.components().size(); ++i) {
    if (!alive || !target.activeInHierarchy()) return false;
    Component* c = target.components()[i].get();
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      switch (phase) {
        case Phase::Down:
          b->onPointerDown(e);
          break;
        case Phase::Up:
          b->onPointerUp(e);
          break;
        case Phase::BeginDrag:
          b->onBeginDrag(e);
          break;
        case Phase::Drag:
          b->onDrag(e);
          break;
      }
    } else if (auto* t = dynamic_cast<EventTrigger*>(c)) {
      // Indexed by the phase's number, so the order has to match Phase.
      constexpr EventTrigger::EventType kTypes[] = {
          EventTrigger::EventType::PointerDown, EventTrigger::EventType::PointerUp,
          EventTrigger::EventType::BeginDrag, EventTrigger::EventType::Drag};
      t->fire(kTypes[static_cast<int>(phase)], e);
    } else if (auto* s = dynamic_cast<Slider*>(c)) {
      // BeginDrag is left out because the same move also arrives as Drag.
      if (s->interactable && (phase == Phase::Down || phase == Phase::Drag))
        s->setFromScreen(e.position);
    } else if (auto* r = dynamic_cast<ScrollRect*>(c)) {
      // The drag is in pixels and scrolling in canvas units: 30 pixels at a scale of 2 scroll by
      // 15.
      if (phase == Phase::Drag)
        if (const Canvas* cv = canvasOf(target)) r->scrollBy(e.delta.y / pixelsPerUnit(*cv));
    }
  }
  // Checked once more because the loop's own test runs before each hook, not after the last one.
  return alive && target.activeInHierarchy();
}

void UiSystem::click(Node& target) {
  Ref<Node> alive(&target);
  for (size_t i = 0; i < target.components().size(); ++i) {
    if (!alive || !target.activeInHierarchy()) return;
    Component* c = target.components()[i].get();
    // The enabled state is not tested here; Button::click tests it itself and the toggle branch
    // does so below.
    if (c->destroyed()) continue;
    if (auto* b = dynamic_cast<Button*>(c)) {
      b->click();
    } else if (auto* t = dynamic_cast<Toggle*>(c)) {
      if (t->interactable && t->isActiveAndEnabled()) t->setIsOn(!t->isOn);
    }
  }
}

// ---- Enrolment -----------------------------------------------------------------------------

template <class T>
void UiSystem::compact(std::vector<T*>& v) {
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
}

namespace {
template <class T>
void clearEntry(std::vector<T*>& v, T* x) {
  // Erasing would slide the next entry into the current slot, and a walk by index in beginFrame
  // would skip it.
  for (auto& e : v)
    if (e == x) e = nullptr;
}
}  // namespace

void UiSystem::add(Canvas* c) { canvases_.push_back(c); }
void UiSystem::remove(Canvas* c) {
  // Erased at once, as hitTest runs no pointer hooks while walking the canvases. The others keep
  // their order, which decides ties in sortOrder.
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
}
void UiSystem::add(Toggle* t) { toggles_.push_back(t); }
void UiSystem::remove(Toggle* t) { clearEntry(toggles_, t); }
void UiSystem::add(Slider* s) { sliders_.push_back(s); }
void UiSystem::remove(Slider* s) { clearEntry(sliders_, s); }
void UiSystem::add(Animator* a) { animators_.push_back(a); }
void UiSystem::remove(Animator* a) { clearEntry(animators_, a); }
