#pragma once
// Places one cargo at a time at a random spawn point, and shows the finish target at another.
#include <vector>

#include "core/Instance.h"
#include "platform/registry.h"
#include "platform/scene.h"

class SpawnCargoRandom : public Behaviour, public SingleInstance<SpawnCargoRandom> {
 public:
  SpawnCargoRandom() : SingleInstance(this) {}

  std::vector<Ref<Node>> spawnPoints;  // world position and rotation of each candidate place
  std::vector<Template> cargoPrefabs;  // each spawn copies one
  Ref<Node> finishPrefabs;             // the finish target, moved and shown, never copied
  int spawnPointIndexC = 0;            // spawn point of the current cargo
  int spawnPointIndexF = 0;            // spawn point of the finish target

  void onCreate() override;
  void spawnCargo();
  void spawnFinish();

  static void describe(TypeInfo<SpawnCargoRandom>& t);

 private:
  // A uniform spawn point index, drawn once more when it hits `avoid` (the second draw stands).
  int drawPoint(int avoid);
};
