#include "vehicles/CarControllerCrane.h"

void CarControllerCrane::describe(TypeInfo<CarControllerCrane>& t) {
  t.field("audioSourceCar", &CarControllerCrane::audioSourceCar);
}

REGISTER_COMPONENT(CarControllerCrane)
