/*
 * Registers the text's own fields after those it shares with other graphics.
 */
#include "engine/ui/UiComponentSupport.h"

void Text::describe(TypeInfo<Text>& t) {
  describeGraphic(t);
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize).unit("units");
  t.field("alignment", &Text::alignment).enumNames({"Left", "Center", "Right"});
}

REGISTER_COMPONENT(Text)
