/*
 * Picks random spawn points for the cargo and the finish target. onCreate places the first cargo
 * and hides the target; later calls to spawnCargo and spawnFinish place the next ones. Each draw
 * tries to avoid the point the other last used, through spawnPointIndexC and spawnPointIndexF.
 */
#include "game/SpawnCargoRandom.h"

#include "core/Log.h"

void SpawnCargoRandom::onCreate() {
  Instance = this;
  spawnCargo();
  if (Node* f = finishPrefabs.get()) f->setActive(false);
}

int SpawnCargoRandom::drawPoint(int avoid) {
  const int n = static_cast<int>(spawnPoints.size());
  int i = scene().randomRange(0, n);
  // One redraw makes a clash rarer, not impossible: with 5 points it falls from 1 in 5 to 1 in 25.
  // It also ends when there is a single point, where a loop until different would not.
  if (i == avoid) i = scene().randomRange(0, n);
  return i;
}

void SpawnCargoRandom::spawnCargo() {
  // Drawing from an empty list would index nothing; the scene must give at least one of each.
  if (spawnPoints.empty() || cargoPrefabs.empty()) {
    Log::error("SpawnCargoRandom on " + node().path() +
               ": no spawn points or no cargo templates, no cargo placed");
    return;
  }
  spawnPointIndexC = drawPoint(spawnPointIndexF);
  const int kind = scene().randomRange(0, static_cast<int>(cargoPrefabs.size()));
  Node* point = spawnPoints[static_cast<size_t>(spawnPointIndexC)].get();
  if (!point) {
    Log::error("SpawnCargoRandom on " + node().path() + ": spawn point " +
               std::to_string(spawnPointIndexC) + " is gone, no cargo placed");
    return;
  }
  // The copy takes the point's rotation too, while the finish target takes only its position.
  scene().instantiate(cargoPrefabs[static_cast<size_t>(kind)], point->position(),
                      point->rotation());
}

void SpawnCargoRandom::spawnFinish() {
  Node* finish = finishPrefabs.get();
  if (finish)
    finish->setActive(true);
  else
    Log::warning("Please insert prefab 'targetForCargo'");
  if (spawnPoints.empty()) {
    Log::error("SpawnCargoRandom on " + node().path() + ": no spawn points for the finish target");
    return;
  }
  // Drawn and stored even when the target is missing, so the next spawnCargo still tries to avoid
  // this point.
  spawnPointIndexF = drawPoint(spawnPointIndexC);
  Node* point = spawnPoints[static_cast<size_t>(spawnPointIndexF)].get();
  if (finish && point) finish->setPosition(point->position());
}

void SpawnCargoRandom::describe(TypeInfo<SpawnCargoRandom>& t) {
  t.field("spawnPoints", &SpawnCargoRandom::spawnPoints);
  t.field("cargoPrefabs", &SpawnCargoRandom::cargoPrefabs);
  t.field("finishPrefabs", &SpawnCargoRandom::finishPrefabs).optional();
  t.field("spawnPointIndexC", &SpawnCargoRandom::spawnPointIndexC);
  t.field("spawnPointIndexF", &SpawnCargoRandom::spawnPointIndexF);
  t.method("spawnCargo", &SpawnCargoRandom::spawnCargo);
  t.method("spawnFinish", &SpawnCargoRandom::spawnFinish);
}

REGISTER_COMPONENT(SpawnCargoRandom)
