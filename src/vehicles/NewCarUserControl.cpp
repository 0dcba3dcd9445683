/*
 * Passes the driving axes to the car on its own node each physics step, and does nothing when no
 * car was found there.
 */
#include "vehicles/NewCarUserControl.h"

#include "core/Log.h"
#include "platform/input.h"

void NewCarUserControl::onCreate() {
  m_Car = getComponent<NewCarController>();
  if (!m_Car)
    Log::error(node().path() + ": NewCarUserControl needs a NewCarController on its node");
}

void NewCarUserControl::onPhysicsStep() {
  NewCarController* car = m_Car.get();
  if (!car) return;
  const Input& in = Input::get();
  const float h = in.axis("Horizontal");
  const float v = in.axis("Vertical");
  // The vertical axis serves as both accel and footbrake; the handbrake is never applied from
  // here.
  car->Move(h, v, v, 0);
}

void NewCarUserControl::describe(TypeInfo<NewCarUserControl>& t) {
  t.field("m_Car", &NewCarUserControl::m_Car).optional();
}

REGISTER_COMPONENT(NewCarUserControl)
