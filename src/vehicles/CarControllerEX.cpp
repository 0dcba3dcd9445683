/*
 * Checks the wiring once on start and keeps the answer in ready_, which gates both the sound
 * easing of each frame and the driving of each physics step.
 */
#include "vehicles/CarControllerEX.h"

#include "platform/registry.h"

void CarControllerEX::onStart() {
  ready_ = checkDriveWiring("CarControllerEX");
  // Failed wiring leaves before the engine loop is started.
  if (!ready_) return;
  firstFrame();
  audioSourceCar->play();
}

void CarControllerEX::onFrame() {
  if (ready_) easeEngineSound();
}

void CarControllerEX::onPhysicsStep() {
  if (!ready_) return;
  const Input& in = Input::get();
  driveStep(in.axis("Vertical"), in.axis("Horizontal"), Key::LeftShift);
  wheelVisuals();
}

void CarControllerEX::describe(TypeInfo<CarControllerEX>& t) {
  describeDrive(t);
  describeEnabledProperty(t);
}

REGISTER_COMPONENT(CarControllerEX)
