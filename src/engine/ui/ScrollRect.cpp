#include <algorithm>

#include "core/Mathf.h"
#include "engine/ui/UiComponentSupport.h"

void ScrollRect::describe(TypeInfo<ScrollRect>& t) {
  t.field("content", &ScrollRect::content);
  t.field("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition).range(0, 1);
  describeEnabledProperty(t);
}

float ScrollRect::scrollableHeight() const {
  const Node* c = content.get();
  const auto* crt = c ? c->getComponent<RectTransform>() : nullptr;
  const auto* vrt = getComponent<RectTransform>();
  return crt && vrt ? std::max(0.0f, crt->size.y - vrt->size.y) : 0.0f;
}

void ScrollRect::scrollBy(float canvasDy) {
  float h = scrollableHeight();
  // Dragging up lifts the content, which shows more of its lower part.
  if (h > 0) setVerticalNormalizedPosition(verticalNormalizedPosition - canvasDy / h);
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
  verticalNormalizedPosition = mathf::clamp01(v);
  Node* c = content.get();
  const auto* crt = c ? c->getComponent<RectTransform>() : nullptr;
  const auto* vrt = getComponent<RectTransform>();
  if (!crt || !vrt) return;
  // In the view's frame: content top on the view top at 1, scrolled up by the rest below.
  float viewTop = (1 - vrt->pivot.y) * vrt->size.y;
  float contentTop = (1 - crt->pivot.y) * crt->size.y;
  float y = viewTop - contentTop + (1 - verticalNormalizedPosition) * scrollableHeight();
  Vec3 local = node().inverseTransformPoint(c->position());
  c->setPosition(node().transformPoint({local.x, y, local.z}));
}

REGISTER_COMPONENT(ScrollRect)
