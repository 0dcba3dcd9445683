// What every level draws, read from its render list without a window: the vehicles are models
// from assets/models (no bare box or cylinder on them), the ground is a surface of the yard and
// not the grid, and the sky draws.
#include <gtest/gtest.h>

#include <map>

#include "engine/GameFixture.h"
#include "engine/render/ModelAsset.h"
#include "engine/render/RenderList.h"

namespace {

class LevelRenderListTest : public GameFixture {};

// The backhoe's working parts came after its model was made and are still built from shapes:
// the next models to make (tools/models/vehicles.py), then this list goes.
bool notModelledYet(const Node* n) {
  for (; n && n->parent(); n = n->parent())
    if (n->parent()->name() == "BackhoeLoader" && !n->parent()->parent())
      return n->name() == "Cab" || n->name() == "FrontLoader" || n->name() == "RearArm";
  return false;
}

// The vehicle under a node, or "".
std::string vehicleOf(const Node* n) {
  static const char* const kVehicles[] = {"CraneTruck", "TractorTruck", "SemiTrailer",
                                          "BackhoeLoader"};
  for (; n; n = n->parent())
    for (const char* v : kVehicles)
      if (n->name() == v && !n->parent()) return v;
  return "";
}

TEST_F(LevelRenderListTest, EveryLevelDrawsModelledVehiclesOnAYardGroundUnderTheSky) {
  struct Case {
    const char* scene;
    std::vector<std::string> vehicles;
  } cases[] = {
      {"level-1", {"CraneTruck", "SemiTrailer", "TractorTruck"}},
      {"level-2", {"CraneTruck", "SemiTrailer", "TractorTruck"}},
      {"level-3", {"CraneTruck", "SemiTrailer", "TractorTruck"}},
      {"level-4", {"CraneTruck", "SemiTrailer", "TractorTruck"}},
      {"serbest", {"CraneTruck", "SemiTrailer", "TractorTruck"}},
      {"backhoe-test", {"BackhoeLoader"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    LoadErrors errors;
    ASSERT_TRUE(game_->loadSceneNow(
        CRANESIM_SOURCE_DIR "/assets/scenes/" + std::string(c.scene) + ".yaml", errors));
    frames(2);
    RenderList list;
    list.recordSources = true;
    list.build(*game_->scene(), {0, 10, -20}, 8);
    EXPECT_TRUE(list.sky);
    std::map<std::string, int> models;
    int planes = 0;
    for (const RenderList::Source& s : list.sources) {
      const std::string v = vehicleOf(s.node);
      if (!v.empty() && !notModelledYet(s.node)) {
        EXPECT_TRUE(s.model) << s.node->path() << " draws a primitive shape on the " << v;
        models[v] += s.model;
      }
      if (!s.model && s.shape == MeshShape::Plane) {
        ++planes;
        EXPECT_NE(s.surface, 0.0f) << s.node->path() << " draws the bare grid";
      }
    }
    EXPECT_GT(planes, 0) << "no ground";
    // A part drawn from a model brings what hangs under it in the file; if another scene node
    // draws one of those too, it shows twice (once where the first part took it).
    std::map<const ModelAsset*, std::vector<int>> drawnNodes;
    for (const auto& owned : game_->scene()->impl().nodes)
      for (const auto& comp : owned->components())
        if (auto* mr = dynamic_cast<ModelRenderer*>(comp.get()); mr && mr->model.node >= 0)
          drawnNodes[mr->model.asset.get()].push_back(mr->model.node);
    for (const auto& [asset, nodes] : drawnNodes)
      for (int a : nodes)
        for (int b : nodes)
          for (int p = asset->nodes[size_t(b)].parent; p >= 0 && a != b;
               p = asset->nodes[size_t(p)].parent)
            EXPECT_NE(p, a) << asset->path << ": " << asset->nodes[size_t(b)].name
                            << " is drawn by itself and under " << asset->nodes[size_t(a)].name;
    for (const std::string& v : c.vehicles) EXPECT_GT(models[v], 10) << v << " draws no model";
  }
}

}  // namespace
