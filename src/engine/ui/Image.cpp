/*
 * Registers the image's own fields after those it shares with other graphics.
 */
#include "engine/ui/UiComponentSupport.h"

void Image::describe(TypeInfo<Image>& t) {
  describeGraphic(t);
  t.field("icon", &Image::icon);
  t.field("fillAmount", &Image::fillAmount).range(0, 1);
  t.field("cornerRadius", &Image::cornerRadius).unit("units");
}

REGISTER_COMPONENT(Image)
