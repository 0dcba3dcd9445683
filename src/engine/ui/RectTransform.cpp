/*
 * Turns size, pivot and anchors into a rectangle and maps points between local, world and screen
 * space. The interface system supplies the anchor effects: widening goes into the local extent,
 * while the shift is added after the node's transform and leaves the node's own position
 * untouched.
 */
#include "engine/ui/UiComponentSupport.h"

void RectTransform::describe(TypeInfo<RectTransform>& t) {
  t.field("size", &RectTransform::size).unit("units");
  t.field("pivot", &RectTransform::pivot);
  t.field("anchorMin", &RectTransform::anchorMin);
  t.field("anchorMax", &RectTransform::anchorMax);
}

void RectTransform::localRect(Vec2& min, Vec2& extent) const {
  extent = {size.x + uiOf(*this).anchorWidening(*this), size.y};
  // The local origin is the pivot: an extent of 100 x 40 with pivot (0.5, 0) gives min (-50, 0).
  min = {-pivot.x * extent.x, -pivot.y * extent.y};
}

void RectTransform::worldCorners(Vec2 out[4]) const {
  Vec2 min, ext;
  localRect(min, ext);
  // Starts at the min corner, then goes up, across and back down.
  const Vec2 local[4] = {min, {min.x, min.y + ext.y}, min + ext, {min.x + ext.x, min.y}};
  Vec2 shift = uiOf(*this).anchorShift(node());
  for (int i = 0; i < 4; ++i) {
    Vec3 w = node().transformPoint({local[i].x, local[i].y, 0});
    out[i] = Vec2{w.x, w.y} + shift;
  }
}

Vec2 RectTransform::worldCenter() const {
  Vec2 min, ext;
  localRect(min, ext);
  Vec2 c = min + ext * 0.5f;
  Vec3 w = node().transformPoint({c.x, c.y, 0});
  return Vec2{w.x, w.y} + uiOf(*this).anchorShift(node());
}

Vec2 RectTransform::worldToLocal(Vec2 world) const {
  // The shift was added last on the way out, so it comes off before the inverse transform.
  Vec2 p = world - uiOf(*this).anchorShift(node());
  // At the node's own depth, so an element off the z = 0 plane maps exactly too.
  Vec3 l = node().inverseTransformPoint({p.x, p.y, node().position().z});
  return {l.x, l.y};
}

bool RectTransform::containsWorldPoint(Vec2 world) const {
  Vec2 l = worldToLocal(world), min, ext;
  localRect(min, ext);
  return l.x >= min.x && l.x <= min.x + ext.x && l.y >= min.y && l.y <= min.y + ext.y;
}

Vec2 RectTransform::screenToWorld(Vec2 screen) const {
  return uiOf(*this).screenToCanvas(node(), screen);
}

Vec2 RectTransform::worldToScreen(Vec2 world) const {
  return uiOf(*this).canvasToScreen(node(), world);
}

REGISTER_COMPONENT(RectTransform)
