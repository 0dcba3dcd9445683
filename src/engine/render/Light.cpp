/*
 * Describes the light component to the registry: its fields with their units, limits and type
 * names, and its on/off switch.
 */
#include "platform/registry.h"
#include "platform/render.h"

void Light::describe(TypeInfo<Light>& t) {
  t.field("lightType", &Light::type).enumNames({"Directional", "Point", "Spot"});
  t.field("color", &Light::color);
  t.field("intensity", &Light::intensity);
  t.field("range", &Light::range).unit("m");
  t.field("spotAngle", &Light::spotAngle).unit("deg").range(1, 179);
  t.field("shadows", &Light::shadows);
  describeEnabledProperty(t);
}

REGISTER_COMPONENT(Light)
