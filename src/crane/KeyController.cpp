/*
 * Settles which key each crane and truck action uses, driven by one table that pairs a name with a
 * member. describe registers the fields from that table, and onCreate walks the same table to
 * replace or keep the value each field holds by then. A new action therefore needs its row here to
 * take part in either step.
 */
#include "crane/KeyController.h"

// The name in a row serves as field name, layout lookup and player lookup at once, so changing a
// string affects all three. The row count must equal kBindingCount: extra rows do not compile,
// while missing ones would leave null names and null member pointers for the loops to use.
const std::array<KeyController::Binding, KeyController::kBindingCount>& KeyController::bindings() {
  // Built on the first call, so it is ready however early describe runs.
  static const std::array<Binding, kBindingCount> table{{
      {"cameraOnMouse", &KeyController::cameraOnMouse},
      {"cameraCraneA_B", &KeyController::cameraCraneA_B},
      {"beepSound", &KeyController::beepSound},
      {"handBrake", &KeyController::handBrake},
      {"headlinghts", &KeyController::headlinghts},
      {"turning", &KeyController::turning},
      {"uPTruckLift", &KeyController::uPTruckLift},
      {"downTruckLift", &KeyController::downTruckLift},
      {"rotationCraneLeft", &KeyController::rotationCraneLeft},
      {"rotationCraneRight", &KeyController::rotationCraneRight},
      {"arrowUp", &KeyController::arrowUp},
      {"arrowDown", &KeyController::arrowDown},
      {"arrowForward_A", &KeyController::arrowForward_A},
      {"arrowBack_B", &KeyController::arrowBack_B},
      {"arrow_AB", &KeyController::arrow_AB},
      {"hookUp_A", &KeyController::hookUp_A},
      {"hookDown_B", &KeyController::hookDown_B},
      {"hook_AB", &KeyController::hook_AB},
      {"onOffHook", &KeyController::onOffHook},
      {"cargoCapture", &KeyController::cargoCapture},
      {"rotationHookLeft", &KeyController::rotationHookLeft},
      {"rotationHookRight", &KeyController::rotationHookRight},
      {"onOffCrane", &KeyController::onOffCrane},
      {"supportsFL_A", &KeyController::supportsFL_A},
      {"supportsFL_B", &KeyController::supportsFL_B},
      {"supportsFL_AB", &KeyController::supportsFL_AB},
      {"supportsFR_A", &KeyController::supportsFR_A},
      {"supportsFR_B", &KeyController::supportsFR_B},
      {"supportsFR_AB", &KeyController::supportsFR_AB},
      {"supportsBL_A", &KeyController::supportsBL_A},
      {"supportsBL_B", &KeyController::supportsBL_B},
      {"supportsBL_AB", &KeyController::supportsBL_AB},
      {"supportsBR_A", &KeyController::supportsBR_A},
      {"supportsBR_B", &KeyController::supportsBR_B},
      {"supportsBR_AB", &KeyController::supportsBR_AB},
      {"supportsLiftFL_A", &KeyController::supportsLiftFL_A},
      {"supportsLiftFL_B", &KeyController::supportsLiftFL_B},
      {"supportsLiftFL_AB", &KeyController::supportsLiftFL_AB},
      {"supportsLiftFR_A", &KeyController::supportsLiftFR_A},
      {"supportsLiftFR_B", &KeyController::supportsLiftFR_B},
      {"supportsLiftFR_AB", &KeyController::supportsLiftFR_AB},
      {"supportsLiftBL_A", &KeyController::supportsLiftBL_A},
      {"supportsLiftBL_B", &KeyController::supportsLiftBL_B},
      {"supportsLiftBL_AB", &KeyController::supportsLiftBL_AB},
      {"supportsLiftBR_A", &KeyController::supportsLiftBR_A},
      {"supportsLiftBR_B", &KeyController::supportsLiftBR_B},
      {"supportsLiftBR_AB", &KeyController::supportsLiftBR_AB},
      {"joinTrailer", &KeyController::joinTrailer},
      {"openTrailer", &KeyController::openTrailer},
  }};
  return table;
}

void KeyController::onCreate() {
  const Input& input = Input::get();
  for (const Binding& b : bindings()) {
    Key& k = this->*b.member;
    // Three cases: an unset field takes the layout's key, without asking for the player's; a field
    // set to Key::None stays unbound even if the player has a key for it; any other key gives way
    // to the player's, and stays when playerKey returns Key::None.
    if (k == kUnset) {
      k = input.layoutKey(b.name);
    } else if (k != Key::None) {
      if (Key mine = input.playerKey(b.name); mine != Key::None) k = mine;
    }
  }
}

// Registration follows the table's order, and each field's type comes from the member pointer.
void KeyController::describe(TypeInfo<KeyController>& t) {
  for (const Binding& b : bindings()) t.field(b.name, b.member);
}

REGISTER_COMPONENT(KeyController)
