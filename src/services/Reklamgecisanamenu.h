/*
 * An InterstitialAdvert under its own type that adds no state.
 */
#pragma once
#include "services/InterstitialAdvert.h"

class Reklamgecisanamenu : public InterstitialAdvert {
 public:
  static void describe(TypeInfo<Reklamgecisanamenu>& t) { describeShared(t); }
};
