/*
 * A BannerAdvert under its own type that adds no state.
 */
#pragma once
#include "services/BannerAdvert.h"

class bannerx : public BannerAdvert {
 public:
  static void describe(TypeInfo<bannerx>& t) { describeShared(t); }
};
