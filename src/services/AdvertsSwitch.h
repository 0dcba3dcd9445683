#pragma once
// The settings panel's adverts entry: its toggle shows and sets whether adverts are shown.
#include "platform/ads.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class AdvertsSwitch : public Behaviour {
 public:
  Ref<Toggle> toggle;  // optional: set to the switch's state on the first frame

  void onStart() override;
  void setAdvertsOn(bool on);
  static void describe(TypeInfo<AdvertsSwitch>& t);
};
