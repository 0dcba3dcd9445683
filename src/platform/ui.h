#pragma once
// Implemented in engine/ui/; engine/desktop/ draws it.
// The retained 2D interface as gameplay code sees it.
//
// Interface elements are nodes under a node with a Canvas. Their world frame is the canvas's
// reference units (origin bottom-left, y up), whatever the window size: an element node's world
// position is its pivot point in those units, children sit relative to their parents like any
// node, and a turn about z turns an element. Pointer events reach the components below and the
// pointer hooks of behaviours on the pressed element.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Color.h"
#include "core/Vec2.h"
#include "platform/registry.h"
#include "platform/scene.h"

class UiSystem;

// Code listeners of an interface event. Each lives on the heap, so a listener that adds another
// while it runs is not moved under its own feet.
template <class... A>
class UiListeners {
 public:
  void add(std::function<void(A...)> f) {
    fns_.push_back(std::make_unique<std::function<void(A...)>>(std::move(f)));
  }
  // Listeners added during the call wait for the next one.
  void call(A... args) const {
    for (size_t i = 0, n = fns_.size(); i < n; ++i) (*fns_[i])(args...);
  }
  bool empty() const { return fns_.empty(); }

 private:
  std::vector<std::unique_ptr<std::function<void(A...)>>> fns_;
};

// Root of an interface. Keep its node at the world origin, unturned and unscaled, so element nodes
// under it are placed in reference units directly. The screen shows the reference height exactly;
// a wider or narrower screen shows more or less width, centred on the reference width.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  int sortOrder = 0;  // a higher order draws on top and is hit first
  static void describe(TypeInfo<Canvas>& t);

 protected:
  void onAttached() override;
  void onDetached() override;
};

// The rectangle of an element, in its node's frame around the pivot.
class RectTransform : public Component {
 public:
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};  // 0,0 = bottom-left corner, 1,1 = top-right
  // Used only when the screen's aspect differs from the reference, for elements directly under
  // the canvas: the element moves by (anchor.x - 0.5) * (extra width), so one anchored at 0 or 1
  // keeps its distance to that screen edge, and it widens by (anchorMax.x - anchorMin.x) * (extra
  // width). anchor.x is the middle of anchorMin.x and anchorMax.x.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};

  // World canvas units, with turn, scale and anchor shift: bottom-left, top-left, top-right,
  // bottom-right.
  void worldCorners(Vec2 out[4]) const;
  bool containsWorldPoint(Vec2 world) const;
  Vec2 worldCenter() const;
  // Between screen pixels (origin bottom-left, y up) and world canvas units of its canvas.
  Vec2 screenToWorld(Vec2 screen) const;
  Vec2 worldToScreen(Vec2 world) const;
  // A world canvas point in the element's own frame: origin at the pivot, its turn and scale
  // undone.
  Vec2 worldToLocal(Vec2 world) const;
  // The rectangle in the element's own frame: lower-left corner and extent, anchor widening
  // included.
  void localRect(Vec2& min, Vec2& extent) const;
  static void describe(TypeInfo<RectTransform>& t);
};

// Something drawn. Only active, enabled graphics with raycastTarget are hit by pointers; an
// element without one is never hit itself.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
};

// A filled rounded rectangle, optionally with a named vector icon the renderer draws on it.
class Image : public Graphic {
 public:
  // "hook", "headlights", "indicator", "engine", "trailer", "arrow", "pause", "restart", ...
  // Empty: the plain rectangle.
  std::string icon;
  float fillAmount = 1;    // 0..1, the part drawn from the left
  float cornerRadius = 0;  // canvas units
  static void describe(TypeInfo<Image>& t);
};

enum class TextAlignment { Left, Center, Right };

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 24;  // canvas units
  TextAlignment alignment = TextAlignment::Center;
  static void describe(TypeInfo<Text>& t);
};

// Clicks when a pointer comes up over the same element it went down on.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<MethodCall> onClick;
  void addListener(std::function<void()> f) { listeners_.add(std::move(f)); }
  // What a click does (keyboard shortcuts call it too); nothing unless interactable, enabled and
  // active.
  void click();
  static void describe(TypeInfo<Button>& t);

 private:
  UiListeners<> listeners_;
};

// Flips on click. The change calls each onValueChanged method with the new value when the method
// takes a bool, else with its stored argument.
class Toggle : public Component {
 public:
  bool isOn = false;
  bool interactable = true;
  std::vector<MethodCall> onValueChanged;
  Ref<Node> checkmark;    // optional: active exactly while on
  void setIsOn(bool on);  // notifies only on change
  void setIsOnWithoutNotify(bool on);
  void addListener(std::function<void(bool)> f) { listeners_.add(std::move(f)); }
  static void describe(TypeInfo<Toggle>& t);

 protected:
  void onAttached() override;
  void onDetached() override;

 private:
  friend class UiSystem;
  void showCheckmark();
  UiListeners<bool> listeners_;
};

// A horizontal slider: a press or drag sets the value from the pointer's place along its width.
// onValueChanged methods that take a float get the new value, others their stored argument.
class Slider : public Component {
 public:
  float minValue = 0, maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
  std::vector<MethodCall> onValueChanged;
  Ref<Node> handle;  // optional: placed along the width at the value
  // Clamped to the range (and rounded with wholeNumbers); notifies only on change.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void addListener(std::function<void(float)> f) { listeners_.add(std::move(f)); }
  static void describe(TypeInfo<Slider>& t);

 protected:
  void onAttached() override;
  void onDetached() override;

 private:
  friend class UiSystem;
  float limit(float v) const;
  void setFromScreen(Vec2 screen);
  void placeHandle();
  float placedValue_ = -1e30f;  // the value the handle was last placed for
  UiListeners<float> listeners_;
};

// Methods and code listeners called on the pointer events of its element.
class EventTrigger : public Component {
 public:
  enum class EventType { PointerDown, PointerUp, BeginDrag, Drag };
  std::vector<MethodCall> pointerDown, pointerUp, beginDrag, drag;
  void addListener(EventType type, std::function<void(const PointerEvent&)> f);
  // Runs the methods, then the listeners, of one event.
  void fire(EventType type, const PointerEvent& e);
  static void describe(TypeInfo<EventTrigger>& t);

 private:
  UiListeners<const PointerEvent&> listeners_[4];
};

// Animation controller: named boolean parameters that show and hide panels.
// Scene data lists the rules as two arrays of one length: panel i is shown exactly while the
// parameter parameterNames[i] is true, or, when the entry starts with '!' ("!Paused"), while it is
// false. A panel named by several rules is shown while all of them hold. Applied at once by
// setBool and at the start of every frame. Parameters not yet set read false.
class Animator : public Component {
 public:
  std::vector<std::string> parameterNames;
  std::vector<Ref<Node>> panels;
  void setBool(std::string_view name, bool v);
  bool getBool(std::string_view name) const;
  // Shows and hides the panels by the current parameters (while active and enabled).
  void apply();
  static void describe(TypeInfo<Animator>& t);

 protected:
  void onAttached() override;
  void onDetached() override;

 private:
  bool holds(size_t rule) const;
  std::vector<std::pair<std::string, bool>> values_;
};

// A vertical scroll view: dragging it moves `content` (an element under it, taller than it) up
// and down; 1 = content top at the view's top, 0 = content bottom at the view's bottom.
class ScrollRect : public Component {
 public:
  Ref<Node> content;
  float verticalNormalizedPosition = 1;
  void setVerticalNormalizedPosition(float v);  // clamped to 0..1; places the content
  static void describe(TypeInfo<ScrollRect>& t);

 private:
  friend class UiSystem;
  void scrollBy(float canvasDy);
  float scrollableHeight() const;
};
