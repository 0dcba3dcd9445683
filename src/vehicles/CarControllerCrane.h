#pragma once
// Drive model of the truck crane's carrier: the shared drive step and wheel visuals (in drive
// mode only), speedometer and horn. Crane motions pull its engine pitch up; it eases it back.
#include <memory>

#include "platform/audio.h"
#include "vehicles/WheeledDriveModel.h"

class KeyController;

class CarControllerCrane : public WheeledDriveModel {
 public:
  Ref<KeyController> keyControllerScript;
  Ref<Node> SoundSus;  // its audio source plays the horn
  std::shared_ptr<AudioClip> horn;
  bool keyHorn_Bool = false;       // the horn key is honoured
  bool blockCarController = true;  // drive mode: the physics step reads the driving input

  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;

  static void describe(TypeInfo<CarControllerCrane>& t);
};
