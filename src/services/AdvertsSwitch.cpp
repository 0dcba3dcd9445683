/*
 * Keeps no state of its own: the toggle is filled from the ads service without notifying, and a
 * change goes to the service only when it differs.
 */
#include "services/AdvertsSwitch.h"

void AdvertsSwitch::onStart() {
  if (Toggle* t = toggle.get()) t->setIsOnWithoutNotify(Ads::get().advertsOn());
}

void AdvertsSwitch::setAdvertsOn(bool on) {
  if (on != Ads::get().advertsOn()) Ads::get().setAdvertsOn(on);
}

void AdvertsSwitch::describe(TypeInfo<AdvertsSwitch>& t) {
  t.field("toggle", &AdvertsSwitch::toggle).optional();
  t.method("setAdvertsOn", &AdvertsSwitch::setAdvertsOn);
  t.property("advertsOn", [](AdvertsSwitch&) { return Value{Ads::get().advertsOn()}; });
}

REGISTER_COMPONENT(AdvertsSwitch)
