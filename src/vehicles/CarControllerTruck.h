#pragma once
// Drive model of the tractor truck: the shared drive step and wheel visuals, speedometer, horn,
// and the ride height on the wheels' suspension mounts.
#include <memory>

#include "platform/audio.h"
#include "vehicles/WheeledDriveModel.h"

class KeyController;

// Its field names are the scene files' contract, odd spellings included: keep them.
class CarControllerTruck : public WheeledDriveModel {
 public:
  Ref<KeyController> keyControllerScript;
  float maxWheelCol = 0;       // m: highest front mount position allowed (lowest body)
  float minWheelCol = 0;       // m: lowest front mount position allowed (highest body)
  float speedWheelCol = 0;     // m/s of mount travel
  float maxminWheel = 0;       // last measured front mount position
  bool min_Bool = true;        // raising allowed
  bool max_Bool = true;        // lowering allowed
  bool liftTruck_Bool = true;  // direction of the next ride-height step: true raises the body
  std::shared_ptr<AudioClip> suspension;
  std::shared_ptr<AudioClip> suspensionStop;
  Ref<Node> SoundSus;  // its audio source plays the horn and the suspension sounds
  std::shared_ptr<AudioClip> horn;
  bool keyHorn_Bool = false;  // the horn key is honoured
  bool storUpTruck = true;    // the ride-height keys are honoured

  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;

  // One ride-height step in the current direction.
  void LiftTruck();
  // Clamps the measured mount position and updates the two permissions.
  void CheckLiftTruck();

  static void describe(TypeInfo<CarControllerTruck>& t);

 private:
  void rideHeight();
};
