#pragma once
// Shows a counted delivery zone's progress ("2 / 3") from the level's shared delivery counter.
// Names exactly one zone: a kargosistem in `zone` or a kargosistem1 in `zone1`.
#include "game/kargosistem.h"
#include "game/kargosistem1.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class QuotaReadout : public Behaviour {
 public:
  Ref<kargosistem> zone;
  Ref<kargosistem1> zone1;
  Ref<Text> text;

  // After every zone has counted this frame's deliveries.
  void onAfterFrame() override;

  static void describe(TypeInfo<QuotaReadout>& t);

 private:
  // The numbers last written, so an unchanged count leaves the text alone.
  bool shown_ = false;
  int shownCount_ = 0;
  int shownQuota_ = 0;
  bool reported_ = false;  // a wiring fault is logged once, not every frame
};
