#include "vehicles/ONOFFTruckCrane.h"

void ONOFFTruckCrane::describe(TypeInfo<ONOFFTruckCrane>& t) {
  t.field("checkOoOffCraneTruck", &ONOFFTruckCrane::checkOoOffCraneTruck);
}

REGISTER_COMPONENT(ONOFFTruckCrane)
