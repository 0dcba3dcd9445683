/*
 * Keeps a number within a range, reports changes and moves an optional handle along the rectangle.
 * Pointer input runs from setFromScreen through setValue, which notifies, to
 * setValueWithoutNotify, which stores the value and places the handle.
 */
#include <algorithm>
#include <cmath>

#include "core/Mathf.h"
#include "engine/ui/UiComponentSupport.h"

void Slider::describe(TypeInfo<Slider>& t) {
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("value", &Slider::value);
  t.field("wholeNumbers", &Slider::wholeNumbers);
  t.field("interactable", &Slider::interactable);
  t.field("onValueChanged", &Slider::onValueChanged);
  t.field("handle", &Slider::handle).optional();
  t.method("setValue", &Slider::setValue);
  describeEnabledProperty(t);
}

void Slider::onAttached() { uiOf(*this).add(this); }

void Slider::onDetached() {
  if (UiSystem* ui = findUiOf(*this)) ui->remove(this);
}

float Slider::limit(float v) const {
  // The bounds are sorted for the clamp, so a slider running from 10 down to 0 works too.
  v = mathf::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const { return mathf::inverseLerp(minValue, maxValue, value); }

void Slider::setValueWithoutNotify(float v) {
  value = limit(v);
  placeHandle();
}

void Slider::setValue(float v) {
  v = limit(v);
  // Compared after limiting, so dragging within one whole-number step notifies nobody.
  if (v == value) return;
  setValueWithoutNotify(v);
  for (size_t i = 0; i < onValueChanged.size() && !destroyed(); ++i) {
    const MethodCall& call = onValueChanged[i];
    if (call.method && call.method->arg == ArgKind::Float)
      call.invoke(MethodArg{value});
    else
      call.invoke();
  }
  if (!destroyed()) listeners_.call(value);
}

void Slider::setFromScreen(Vec2 screen) {
  const auto* rt = getComponent<RectTransform>();
  if (!rt) return;
  Vec2 local = rt->worldToLocal(rt->screenToWorld(screen)), min, ext;
  rt->localRect(min, ext);
  // With a range of 10 to 20, a press a quarter of the way along gives 12.5; a rectangle without
  // width gives minValue.
  float t = ext.x > 0 ? mathf::clamp01((local.x - min.x) / ext.x) : 0;
  setValue(minValue + t * (maxValue - minValue));
}

void Slider::placeHandle() {
  // Recorded even without a handle, or beginFrame would try to place it again every frame.
  placedValue_ = value;
  Node* h = handle.get();
  const auto* rt = getComponent<RectTransform>();
  if (!h || !rt) return;
  Vec2 min, ext;
  rt->localRect(min, ext);
  Vec3 w = node().transformPoint({min.x + normalizedValue() * ext.x, min.y + ext.y * 0.5f, 0});
  h->setPosition({w.x, w.y, h->position().z});
}

REGISTER_COMPONENT(Slider)
