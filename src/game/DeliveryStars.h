#pragma once
// Stars for the deliveries of the delivery cycle: star n is recorded in the level's progress as
// soon as starDeliveries[n - 1] cargo have been delivered, so a timed play that runs out keeps
// what it earned; reaching the last figure shows the level-complete panel (its win records the
// completion).
#include <vector>

#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class DeliveryStars : public Behaviour {
 public:
  std::vector<int> starDeliveries;  // deliveries for star 1, 2, ... in rising order
  Ref<Node> levelbasarili;          // shown at the last figure
  Ref<Text> starsText;              // the panel's line for the result; may be left out
  int stars = 0;                    // stars recorded so far

  void onFrame() override;

  static void describe(TypeInfo<DeliveryStars>& t);

 private:
  bool finished_ = false;
};
