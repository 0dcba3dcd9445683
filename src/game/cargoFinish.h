#pragma once
// The delivery zone inside the finish target: a cargo resting in it counts once the fork platform
// has left and the settle time has run out; then the next cycle starts.
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class cargoFinish : public Behaviour {
 public:
  int timeBonus = 30;       // s added to the countdown per delivery in the timed mode
  float timeDown = 2.0f;    // s of settle time left
  float timeDownConst = 0;  // the settle time to restore (copied on the first frame)
  bool isCargo = false;     // a cargo is (or was) in the zone
  bool isForklift = false;  // the fork platform has left since the last delivery

  void onStart() override;
  void onFrame() override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void CargoHere();

  static void describe(TypeInfo<cargoFinish>& t);
};
