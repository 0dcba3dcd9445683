/*
 * Rigs a piece of cargo to the crane's hook and unrigs it again. Trigger events from the hook's
 * collider set onKey and show the hint, and onFrame then turns a key press into bagla or kes, with
 * cargoCapture_Bool deciding which. bagla and kes keep the weld, the sway assist's load, the sling
 * and both flags in step, so a change to one belongs in the other too.
 */
#include "crane/Props.h"

#include "crane/KeyController.h"
#include "crane/SwayAssist.h"
#include "platform/input.h"

namespace {
constexpr const char* kHookTag = "Hook";
}

void Props::onFrame() {
  // Drawing comes before the key check, so a sling rigged in this frame first appears in the next
  // one.
  if (lineHook_Bool) LineHook();
  const bool pressed = Input::get().wentDown(keyControllerScript->cargoCapture);
  // The else matters: bagla clears cargoCapture_Bool, and a second plain if would unrig on the
  // same press.
  if (pressed && cargoCapture_Bool && onKey)
    bagla();
  else if (pressed && !cargoCapture_Bool && onKey)
    kes();
}

void Props::onTriggerEnter(Collider& other) {
  if (!other.node().compareTag(kHookTag)) return;
  imageHook->setEnabled(true);
  butonac->setActive(true);
  onKey = true;
}

void Props::onTriggerExit(Collider& other) {
  if (!other.node().compareTag(kHookTag)) return;
  imageHook->setEnabled(false);
  butonac->setActive(false);
  onKey = false;
}

void Props::bagla() {
  // One weld at most: rigging a rigged cargo again would join it twice.
  if (weld_) return;
  FixedJoint* weld = node().addComponent<FixedJoint>();
  weld->connectedBody = hookCraneR;
  weld_ = weld;
  // SwayAssist damps nothing while its load is empty, so this hands it the cargo; a hook without
  // the component is rigged all the same.
  if (SwayAssist* assist = hookCraneR->node().getComponent<SwayAssist>())
    assist->load = node().getComponent<RigidBody>();
  // The hint goes but onKey stays true, so the next press can unrig without the hook leaving the
  // volume first.
  imageHook->setEnabled(false);
  butonac->setActive(false);
  lineHook_Bool = true;
  cargoCapture_Bool = false;
}

void Props::kes() {
  // The weld may be absent, as when the scene starts with cargoCapture_Bool false; the rest of the
  // state is still reset.
  if (FixedJoint* weld = weld_.get()) scene().destroy(weld);
  weld_.reset();
  if (SwayAssist* assist = hookCraneR ? hookCraneR->node().getComponent<SwayAssist>() : nullptr)
    assist->load.reset();
  // Cleared along with the renderer, or the next onFrame would call LineHook and add the line
  // again.
  lineHook_Bool = false;
  LineHookOf();
  cargoCapture_Bool = true;
}

void Props::LineHook() {
  LineRenderer* line = pointHook->getComponent<LineRenderer>();
  // LineHookOf destroys the renderer on unrigging, so the first draw after each rigging adds a new
  // one.
  if (!line) line = pointHook->addComponent<LineRenderer>();
  line->startWidth = kSlingWidth;
  line->endWidth = kSlingWidth;
  if (line->positionCount() != 8) line->setPositionCount(8);
  // Down to each corner and back up: four legs as one line.
  const Vec3 top = pointHookCargo->position();
  line->setPosition(0, top);
  line->setPosition(1, pointCargo1->position());
  line->setPosition(2, top);
  line->setPosition(3, pointCargo2->position());
  line->setPosition(4, top);
  line->setPosition(5, pointCargo3->position());
  line->setPosition(6, top);
  line->setPosition(7, pointCargo4->position());
  line->material = matLineRen;
}

void Props::LineHookOf() {
  if (LineRenderer* line = pointHook->getComponent<LineRenderer>()) scene().destroy(line);
}

void Props::describe(TypeInfo<Props>& t) {
  t.field("keyControllerScript", &Props::keyControllerScript);
  t.field("imageHook", &Props::imageHook);
  t.field("cargoCapture_Bool", &Props::cargoCapture_Bool);
  t.field("hookCraneR", &Props::hookCraneR);
  t.field("pointHook", &Props::pointHook);
  t.field("pointHookCargo", &Props::pointHookCargo);
  t.field("pointCargo1", &Props::pointCargo1);
  t.field("pointCargo2", &Props::pointCargo2);
  t.field("pointCargo3", &Props::pointCargo3);
  t.field("pointCargo4", &Props::pointCargo4);
  t.field("matLineRen", &Props::matLineRen);
  t.field("butonac", &Props::butonac);
  t.property("onKey", [](Props& p) { return Value{p.onKey}; });
  t.property("lineHook_Bool", [](Props& p) { return Value{p.lineHook_Bool}; });
  t.method("bagla", &Props::bagla);
  t.method("kes", &Props::kes);
  t.method("LineHook", &Props::LineHook);
  t.method("LineHookOf", &Props::LineHookOf);
}

REGISTER_COMPONENT(Props)
