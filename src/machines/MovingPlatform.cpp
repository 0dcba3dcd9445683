#include "machines/MovingPlatform.h"

#include "core/Log.h"
#include "core/Time.h"

void MovingPlatform::onCreate() {
  timerDownConst = timerDown;
  // A way shorter than one step would send the platform off in whatever direction rounding
  // gives, never to arrive.
  const float way = (endPos->position() - startPos->position()).length();
  if (way <= platformSpeed * Time::fixedDeltaTime()) {
    stuck_ = true;
    Log::warning(node().path() +
                 ": MovingPlatform's startPos and endPos are in one place; it stays");
  }
  setDestination(startPos.get());
}

void MovingPlatform::setDestination(Node* marker) {
  destination = marker;
  direction = (marker->position() - platform->node().position()).normalized();
}

void MovingPlatform::onPhysicsStep() {
  if (stuck_ || !platform || !destination) return;
  const float step = platformSpeed * Time::fixedDeltaTime();
  Vec3 at = platform->node().position();
  // Arrival is judged where this step's move puts the deck: judged from where it was, the move
  // that reached the marker carries it one step past, a step off, where it waits for good.
  if (isMoved) {
    at += direction * step;
    platform->movePosition(at);
  }
  if ((destination->position() - at).length() < step) {
    isMoved = false;
    timerDown -= Time::fixedDeltaTime();
    if (timerDown < 0) {
      setDestination(destination == startPos ? endPos.get() : startPos.get());
      isMoved = true;
      timerDown = timerDownConst;
    }
  }
}

void MovingPlatform::describe(TypeInfo<MovingPlatform>& t) {
  t.field("platformMesh", &MovingPlatform::platformMesh).optional();
  t.field("platform", &MovingPlatform::platform);
  t.field("startPos", &MovingPlatform::startPos);
  t.field("endPos", &MovingPlatform::endPos);
  t.field("platformSpeed", &MovingPlatform::platformSpeed).unit("units/s");
  t.field("timerDown", &MovingPlatform::timerDown).unit("s");
  t.field("isMoved", &MovingPlatform::isMoved);
  t.field("timerDownConst", &MovingPlatform::timerDownConst).unit("s");
  t.field("direction", &MovingPlatform::direction);
  t.field("destination", &MovingPlatform::destination).optional();
}

REGISTER_COMPONENT(MovingPlatform)
