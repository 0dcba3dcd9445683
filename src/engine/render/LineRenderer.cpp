/*
 * Describes the line component's fields to the registry. Widths and points are in metres, the
 * multiplier has no unit, and the material may be absent.
 */
#include "platform/registry.h"
#include "platform/render.h"

void LineRenderer::describe(TypeInfo<LineRenderer>& t) {
  t.field("startWidth", &LineRenderer::startWidth).unit("m");
  t.field("endWidth", &LineRenderer::endWidth).unit("m");
  t.field("widthMultiplier", &LineRenderer::widthMultiplier);
  t.field("material", &LineRenderer::material).optional();
  t.field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.field("points", &LineRenderer::points).unit("m");
}

REGISTER_COMPONENT(LineRenderer)
