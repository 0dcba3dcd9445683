/*
 * Swings three covers by key. A press only moves the target rotations and flips a; onFrame then
 * draws each cover toward its target, so a swing spreads over several frames and a press in
 * mid-swing turns it around. onStart has to take the targets first, as each press turns them from
 * there.
 */
#include "vehicles/Trailer2.h"

#include <algorithm>

#include "core/Time.h"
#include "crane/KeyController.h"
#include "platform/input.h"
#include "vehicles/SceneWiring.h"

void Trailer2::onCreate() {
  wired_ = checkWiring(*this, "Trailer2", {{"keyControllerScript", bool(keyControllerScript)}},
                       enabled());
}

void Trailer2::onStart() {
  // The targets start at the covers' own pose, so nothing moves before the first press.
  tRotation_coverLeft = cover0->localRotation();
  tRotation_coverRight = cover1->localRotation();
  tRotation_coverBack = cover2->localRotation();
}

void Trailer2::onFrame() {
  if (!wired_) return;
  if (Input::get().wentDown(keyControllerScript->openTrailer)) {
    // Targets accumulate: a second press swings back from wherever the targets stand.
    const float s = a ? 1.0f : -1.0f;
    // With 90 set, the first press turns the left target by -90 and the next by 90, which cancels
    // it.
    tRotation_coverLeft = tRotation_coverLeft * Quat::angleAxis(-s * angelFB_coverLeft, {0, 0, 1});
    tRotation_coverRight =
        tRotation_coverRight * Quat::angleAxis(s * angelFB_coverRight, {0, 0, 1});
    tRotation_coverBack = tRotation_coverBack * Quat::angleAxis(-s * angelFB_coverBack, {-1, 0, 0});
    a = !a;
  }
  // A share of what is left, so the covers slow down near the end: smooth 0.3 at 0.02 s gives
  // 0.06. The cap stops a long frame from overshooting.
  const float f = std::min(1.0f, smooth * 10 * Time::deltaTime());
  cover0->setLocalRotation(Quat::nlerp(cover0->localRotation(), tRotation_coverLeft, f));
  cover1->setLocalRotation(Quat::nlerp(cover1->localRotation(), tRotation_coverRight, f));
  cover2->setLocalRotation(Quat::nlerp(cover2->localRotation(), tRotation_coverBack, f));
}

void Trailer2::describe(TypeInfo<Trailer2>& t) {
  using C = Trailer2;
  t.field("keyControllerScript", &C::keyControllerScript);
  t.field("cover0", &C::cover0);
  t.field("cover1", &C::cover1);
  t.field("cover2", &C::cover2);
  t.field("angelFB_coverLeft", &C::angelFB_coverLeft).unit("deg");
  t.field("angelFB_coverRight", &C::angelFB_coverRight).unit("deg");
  t.field("angelFB_coverBack", &C::angelFB_coverBack).unit("deg");
  t.field("smooth", &C::smooth);
  t.property("tRotation_coverLeft", [](C& c) { return Value{c.tRotation_coverLeft}; });
  t.property("tRotation_coverRight", [](C& c) { return Value{c.tRotation_coverRight}; });
  t.property("tRotation_coverBack", [](C& c) { return Value{c.tRotation_coverBack}; });
  t.field("a", &C::a);
}

REGISTER_COMPONENT(Trailer2)
