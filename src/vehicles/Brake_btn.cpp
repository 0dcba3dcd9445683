/*
 * Keeps a brake flag between pointer down and up; while it is set, each physics step calls Move
 * with a footbrake of -1, which Move turns into +1.
 */
#include "vehicles/Brake_btn.h"

#include "core/Log.h"
#include "vehicles/NewCarController.h"

void Brake_btn::onPointerDown(const PointerEvent&) {
  brake = true;
  Log::info("brake");
}

void Brake_btn::onPointerUp(const PointerEvent&) { brake = false; }

void Brake_btn::onPhysicsStep() {
  if (!brake) return;
  if (NewCarController* car = NewCarController::Instance) car->Move(0, 0, -1, 0);
}

void Brake_btn::describe(TypeInfo<Brake_btn>& t) { t.field("brake", &Brake_btn::brake); }

REGISTER_COMPONENT(Brake_btn)
