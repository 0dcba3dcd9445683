/*
 * Pointer events only flip the accel flag; the physics step turns it into a Move on
 * NewCarController::Instance, and does nothing when there is no car.
 */
#include "vehicles/AccelBtn.h"

#include <cstdio>

#include "core/Log.h"
#include "vehicles/NewCarController.h"

void AccelBtn::onPointerDown(const PointerEvent&) {
  accel = true;
  if (NewCarController* car = NewCarController::Instance) {
    char text[32];
    // The value logged predates this press, which reaches Move only in a later physics step.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(car->AccelInput()));
    Log::info(text);
  }
  Log::info("GasDown");
}

void AccelBtn::onPointerUp(const PointerEvent&) {
  accel = false;
  Log::info("GasUp");
}

void AccelBtn::onPhysicsStep() {
  if (!accel) return;
  if (NewCarController* car = NewCarController::Instance) car->Move(0, 1, 0, 0);
}

void AccelBtn::describe(TypeInfo<AccelBtn>& t) { t.field("accel", &AccelBtn::accel); }

REGISTER_COMPONENT(AccelBtn)
