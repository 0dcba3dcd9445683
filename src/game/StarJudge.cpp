/*
 * Measures a play while it runs and turns the measures into stars at the end. onStart stores the
 * positions that lift and support travel are measured from; physics steps then update the worst
 * knock and, once, the lift with the state of the supports at that moment. judge() weighs these
 * results without changing them. The private arrays match loads and supports by index, so those
 * lists must keep their order after the start.
 */
#include "game/StarJudge.h"

#include <algorithm>
#include <string>

#include "core/Time.h"

void StarJudge::onStart() {
  loadStart_.assign(loads.size(), Vec3{});
  lastVelocity_.assign(loads.size(), Vec3{});
  seen_.assign(loads.size(), false);
  for (size_t i = 0; i < loads.size(); ++i)
    if (RigidBody* b = loads[i].get()) loadStart_[i] = b->node().position();
  supportStart_.assign(supports.size(), Vec3{});
  for (size_t i = 0; i < supports.size(); ++i)
    if (Node* s = supports[i].get()) supportStart_[i] = s->localPosition();
}

void StarJudge::onFrame() { elapsed += Time::deltaTime(); }

bool StarJudge::allSupportsSet() const {
  // A support added after the start has no start position to measure from, so the rule counts as
  // not kept.
  if (supportStart_.size() < supports.size()) return false;
  for (size_t i = 0; i < supports.size(); ++i) {
    const Node* s = supports[i].get();
    // Travel is measured in local space, so moving the parent node does not count. An empty entry
    // fails the rule.
    if (!s || (s->localPosition() - supportStart_[i]).length() < supportTravel) return false;
  }
  return true;
}

void StarJudge::onPhysicsStep() {
  // Loads listed after the start are not judged: they have no start of their own.
  for (size_t i = 0; i < std::min(loads.size(), seen_.size()); ++i) {
    RigidBody* b = loads[i].get();
    if (!b) continue;  // delivered and taken away
    const Vec3 v = b->velocity;
    // A load going from 2 m/s down to rest in one step is a knock of 2. The first step only stores
    // the velocity, as there is no earlier one to compare.
    if (seen_[i]) worstKnock = std::max(worstKnock, (v - lastVelocity_[i]).length());
    lastVelocity_[i] = v;
    seen_[i] = true;
    if (!lifted && b->node().position().y > loadStart_[i].y + liftHeight) {
      // Taken once, at the first lift: supports moved later can neither earn nor lose the star.
      lifted = true;
      supportsSet = allSupportsSet();
    }
  }
}

bool StarJudge::arrivedMoving() const {
  if (maxSetDownSpeed <= 0) return false;
  for (size_t i = 0; i < std::min(loads.size(), lastVelocity_.size()); ++i) {
    const RigidBody* b = loads[i].get();
    const Vec3 v = b ? b->velocity : lastVelocity_[i];
    if (v.length() > maxSetDownSpeed) return true;
  }
  return false;
}

// Each rule in use adds 1: parTime 60, maxKnock 0 and two supports give 1 + 1 + 0 + 1 = 3.
int StarJudge::maxStars() const { return 1 + (parTime > 0) + (maxKnock > 0) + !supports.empty(); }

int StarJudge::judge() {
  int stars = 1;
  if (parTime > 0 && elapsed <= parTime) ++stars;
  // The set-down speed shares this star, so it has no effect while maxKnock is 0.
  if (maxKnock > 0 && worstKnock <= maxKnock && !arrivedMoving()) ++stars;
  // Never lifted (a load pushed on the ground): the supports as they stand now.
  if (!supports.empty() && (lifted ? supportsSet : allSupportsSet())) ++stars;
  if (Text* t = starsText.get())
    t->text = "Stars: " + std::to_string(stars) + " of " + std::to_string(maxStars());
  return stars;
}

void StarJudge::describe(TypeInfo<StarJudge>& t) {
  t.field("loads", &StarJudge::loads);
  t.field("parTime", &StarJudge::parTime).unit("s");
  t.field("maxKnock", &StarJudge::maxKnock).unit("m/s");
  t.field("maxSetDownSpeed", &StarJudge::maxSetDownSpeed).unit("m/s");
  t.field("supports", &StarJudge::supports).optional();
  t.field("supportTravel", &StarJudge::supportTravel).unit("m");
  t.field("liftHeight", &StarJudge::liftHeight).unit("m");
  t.field("starsText", &StarJudge::starsText).optional();
  t.field("elapsed", &StarJudge::elapsed).unit("s");
  t.field("worstKnock", &StarJudge::worstKnock).unit("m/s");
  t.field("lifted", &StarJudge::lifted);
  t.field("supportsSet", &StarJudge::supportsSet);
}

REGISTER_COMPONENT(StarJudge)
