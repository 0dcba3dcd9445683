#pragma once
// Drive model of the crane truck. Only what the crane needs so far: the engine sound whose pitch
// crane motions raise.
#include "platform/audio.h"
#include "platform/registry.h"
#include "platform/scene.h"

class CarControllerCrane : public Behaviour {
 public:
  Ref<AudioSource> audioSourceCar;  // the engine loop

  static void describe(TypeInfo<CarControllerCrane>& t);
};
