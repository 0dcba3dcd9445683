#pragma once
// The banner components (banner, bannerx): on the first frame a banner of the standard size at
// the top of the screen, loaded with an empty request; bannerkapat / bannerac hide and show it.
#include <memory>

#include "platform/ads.h"
#include "platform/registry.h"
#include "platform/scene.h"

class BannerAdvert : public Behaviour {
 public:
  // Created once, on the first frame; owned here.
  std::unique_ptr<BannerView> reklamObjesi;

  void onStart() override;
  void bannerkapat();
  void bannerac();

  template <class T>
  static void describeShared(TypeInfo<T>& t) {
    t.property("reklamObjesi", [](T& c) { return Value{c.reklamObjesi != nullptr}; });
    t.method("bannerkapat", &BannerAdvert::bannerkapat);
    t.method("bannerac", &BannerAdvert::bannerac);
  }
};
