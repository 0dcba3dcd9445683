/*
 * An InterstitialAdvert under its own type that adds no state.
 */
#pragma once
#include "services/InterstitialAdvert.h"

class reklamx : public InterstitialAdvert {
 public:
  static void describe(TypeInfo<reklamx>& t) { describeShared(t); }
};
