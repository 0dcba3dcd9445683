/*
 * A BannerAdvert under its own type, described by the shared fields alone.
 */
#pragma once
#include "services/BannerAdvert.h"

class banner : public BannerAdvert {
 public:
  static void describe(TypeInfo<banner>& t) { describeShared(t); }
};
