#pragma once
// What the geared car shows and sounds like: the gear and the speed on the HUD, the speedometer
// needle, the engine's pitch from the revs, a tyre skid while traction control is cutting, and
// the brake lamps.
#include <memory>

#include "platform/audio.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "vehicles/NewCarController.h"

class NewCarDashboard : public Behaviour {
 public:
  Ref<NewCarController> car;
  Ref<Text> gearText;                   // "1" ... "5", "R" while backing
  Ref<Text> speedText;                  // in the car's top-speed unit
  Ref<AudioSource> engine;              // looping; its pitch follows the revs
  Ref<AudioSource> skid;                // looping; plays while the tyres are cut back
  float minPitch = 0.8f;                // at no revs
  float maxPitch = 2.0f;                // at full revs
  float skidHold = 0.25f;               // s the skid keeps sounding after the last cut
  float skidTimer = 0;                  // s left of it
  std::shared_ptr<Material> brakeLamp;  // the tail lamps' material: bright while braking
  Color brakeLampOn{1, 0.12f, 0.06f, 1};
  Color brakeLampOff{0.35f, 0.03f, 0.01f, 1};

  void onStart() override;
  void onFrame() override;

  static void describe(TypeInfo<NewCarDashboard>& t);

 private:
  int shownGear_ = -2;  // what gearText shows: gear index, -1 = R
  int shownSpeed_ = -1;
};
