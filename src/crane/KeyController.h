#pragma once
// The key bindings of a scene, shared by the crane, the carriers, the trailers and the cameras.
#include <array>

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

class KeyController : public Behaviour {
 public:
  // What a binding holds until onCreate when the scene did not write it; a None the scene wrote
  // stays None (no key).
  static constexpr Key kUnset = Key::Count;

  Key cameraOnMouse = kUnset;
  Key cameraCraneA_B = kUnset;
  Key beepSound = kUnset;
  Key handBrake = kUnset;
  Key headlinghts = kUnset;
  Key turning = kUnset;
  Key uPTruckLift = kUnset;
  Key downTruckLift = kUnset;
  Key rotationCraneLeft = kUnset;
  Key rotationCraneRight = kUnset;
  Key arrowUp = kUnset;
  Key arrowDown = kUnset;
  Key arrowForward_A = kUnset;
  Key arrowBack_B = kUnset;
  Key arrow_AB = kUnset;
  Key hookUp_A = kUnset;
  Key hookDown_B = kUnset;
  Key hook_AB = kUnset;
  Key onOffHook = kUnset;
  Key cargoCapture = kUnset;
  Key rotationHookLeft = kUnset;   // read by nothing
  Key rotationHookRight = kUnset;  // read by nothing
  Key onOffCrane = kUnset;
  Key supportsFL_A = kUnset, supportsFL_B = kUnset, supportsFL_AB = kUnset;
  Key supportsFR_A = kUnset, supportsFR_B = kUnset, supportsFR_AB = kUnset;
  Key supportsBL_A = kUnset, supportsBL_B = kUnset, supportsBL_AB = kUnset;
  Key supportsBR_A = kUnset, supportsBR_B = kUnset, supportsBR_AB = kUnset;
  Key supportsLiftFL_A = kUnset, supportsLiftFL_B = kUnset, supportsLiftFL_AB = kUnset;
  Key supportsLiftFR_A = kUnset, supportsLiftFR_B = kUnset, supportsLiftFR_AB = kUnset;
  Key supportsLiftBL_A = kUnset, supportsLiftBL_B = kUnset, supportsLiftBL_AB = kUnset;
  Key supportsLiftBR_A = kUnset, supportsLiftBR_B = kUnset, supportsLiftBR_AB = kUnset;
  Key joinTrailer = kUnset;
  Key openTrailer = kUnset;

  struct Binding {
    const char* name;
    Key KeyController::*member;
  };
  static constexpr size_t kBindingCount = 49;
  // Every binding by name, in declaration order.
  static const std::array<Binding, kBindingCount>& bindings();

  // A binding the scene left unset takes the key the input layout gives its name (None when the
  // layout has none), so every scene shares one layout file.
  void onCreate() override;

  static void describe(TypeInfo<KeyController>& t);
};
