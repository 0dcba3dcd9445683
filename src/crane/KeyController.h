#pragma once
// The key bindings of a scene, shared by the crane, the carriers, the trailers and the cameras.
#include <array>

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

class KeyController : public Behaviour {
 public:
  Key cameraOnMouse = Key::None;
  Key cameraCraneA_B = Key::None;
  Key beepSound = Key::None;
  Key handBrake = Key::None;
  Key headlinghts = Key::None;
  Key turning = Key::None;
  Key uPTruckLift = Key::None;
  Key downTruckLift = Key::None;
  Key rotationCraneLeft = Key::None;
  Key rotationCraneRight = Key::None;
  Key arrowUp = Key::None;
  Key arrowDown = Key::None;
  Key arrowForward_A = Key::None;
  Key arrowBack_B = Key::None;
  Key arrow_AB = Key::None;
  Key hookUp_A = Key::None;
  Key hookDown_B = Key::None;
  Key hook_AB = Key::None;
  Key onOffHook = Key::None;
  Key cargoCapture = Key::None;
  Key rotationHookLeft = Key::None;   // read by nothing
  Key rotationHookRight = Key::None;  // read by nothing
  Key onOffCrane = Key::None;
  Key supportsFL_A = Key::None, supportsFL_B = Key::None, supportsFL_AB = Key::None;
  Key supportsFR_A = Key::None, supportsFR_B = Key::None, supportsFR_AB = Key::None;
  Key supportsBL_A = Key::None, supportsBL_B = Key::None, supportsBL_AB = Key::None;
  Key supportsBR_A = Key::None, supportsBR_B = Key::None, supportsBR_AB = Key::None;
  Key supportsLiftFL_A = Key::None, supportsLiftFL_B = Key::None, supportsLiftFL_AB = Key::None;
  Key supportsLiftFR_A = Key::None, supportsLiftFR_B = Key::None, supportsLiftFR_AB = Key::None;
  Key supportsLiftBL_A = Key::None, supportsLiftBL_B = Key::None, supportsLiftBL_AB = Key::None;
  Key supportsLiftBR_A = Key::None, supportsLiftBR_B = Key::None, supportsLiftBR_AB = Key::None;
  Key joinTrailer = Key::None;
  Key openTrailer = Key::None;

  struct Binding {
    const char* name;
    Key KeyController::*member;
  };
  static constexpr size_t kBindingCount = 49;
  // Every binding by name, in declaration order.
  static const std::array<Binding, kBindingCount>& bindings();

  // A binding the scene left as None takes the key the input layout gives its name, so every
  // scene shares one layout file.
  void onCreate() override;

  static void describe(TypeInfo<KeyController>& t);
};
