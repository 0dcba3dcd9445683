// Paths from the scene root ("/X"): a prefab reaching nodes of the scene it is placed in, at load
// and from code, and the errors when the scene lacks them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/Log.h"
#include "engine/loading/SceneLoader.h"
#include "engine/scene/SceneImpl.h"
#include "platform/registry.h"
#include "platform/render.h"

namespace {

// Counts the RpCrane and RpButton objects alive now: their constructors add one and their
// destructors take one off. Comparing it with the value taken in SetUp shows whether a failed load
// or instantiate left components behind.
int gRpLive = 0;

// The target of the calls and references under test. `start` is registered as a method so that
// `onClick` in the YAML can name it, and `starts` tells which of several cranes was really called.
class RpCrane : public Behaviour {
 public:
  int starts = 0;
  RpCrane() { ++gRpLive; }
  ~RpCrane() override { --gRpLive; }
  void start() { ++starts; }
  static void describe(TypeInfo<RpCrane>& t) { t.method("start", &RpCrane::start); }
};
REGISTER_COMPONENT(RpCrane)

class RpButton : public Behaviour {
 public:
  std::vector<MethodCall> onClick;
  Ref<Node> pivot;
  Ref<RpCrane> crane;
  // Compared by pointer with the renderer's own material handle, so an equal-looking copy of the
  // material would fail the test.
  std::shared_ptr<Material> lamp;
  RpButton() { ++gRpLive; }
  ~RpButton() override { --gRpLive; }
  static void describe(TypeInfo<RpButton>& t) {
    // Optional, because the error cases and the scene's own button set just one or two of these
    // fields and must not fail over the rest.
    t.field("onClick", &RpButton::onClick).optional();
    t.field("pivot", &RpButton::pivot).optional();
    t.field("crane", &RpButton::crane).optional();
    t.field("lamp", &RpButton::lamp).optional();
  }
};
REGISTER_COMPONENT(RpButton)

// Placed before the truck it names: scene root paths resolve once every node exists.
const char* kControls = R"(node:
  name: Controls
  components:
    - type: RpButton
      onClick: [{target: /Truck, component: RpCrane, method: start}]
      pivot: /Truck/Turntable
      crane: {node: /Truck/Turntable, component: RpCrane}
      lamp: {renderer: /Truck/Turntable}
)";

// Indented as list items, so it can be appended below a `nodes:` line. Truck and Turntable both
// carry an RpCrane, so a call reaching the wrong one is noticed. Cab has no components and Truck
// has no renderer, which the error cases rely on.
const char* kTruck = R"(  - name: Truck
    components: [{type: RpCrane}]
    children:
      - name: Turntable
        components: [{type: RpCrane}, {type: MeshRenderer, shape: Box}]
      - name: Cab
)";

class SceneRootPathTest : public ::testing::Test {
 protected:
  // The process id and the test name go into the directory name, so tests running side by side
  // don't overwrite each other's files.
  void SetUp() override {
    liveBefore_ = gRpLive;
    dir_ = std::filesystem::temp_directory_path() /
           ("cranesim-rootpath-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "prefabs");
    write("prefabs/controls.yaml", kControls);
    loader_.emplace(dir_.string());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Returns the full path, which the loader takes and error texts begin with. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk before a load reads
  // it. An existing file is replaced.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  static std::string shown(const LoadErrors& errors) {
    std::string s;
    for (auto& e : errors) s += "\n  " + e.text();
    return s;
  }
  // Checks the four kinds of reference: node, component, material and method call. Use it once per
  // scene, since it expects Truck's `starts` to go from 0 to 1. A failed ASSERT leaves this helper
  // but not the test that called it.
  static void expectReachesTruck(Scene& s, Node* controls) {
    ASSERT_TRUE(controls);
    auto* b = controls->getComponent<RpButton>();
    ASSERT_TRUE(b);
    Node* turntable = s.find("Truck/Turntable");
    EXPECT_EQ(b->pivot.get(), turntable);
    EXPECT_EQ(b->crane.get(), turntable->getComponent<RpCrane>());
    EXPECT_EQ(b->lamp, turntable->getComponent<MeshRenderer>()->materialHandle());
    ASSERT_EQ(b->onClick.size(), 1u);
    // Truck's crane must count one start and Turntable's none, which proves the call went to the
    // node named in `target` and not to another crane below it.
    b->onClick[0].invoke();
    EXPECT_EQ(s.find("Truck")->getComponent<RpCrane>()->starts, 1);
    EXPECT_EQ(turntable->getComponent<RpCrane>()->starts, 0);
  }

  std::filesystem::path dir_;
  std::optional<SceneLoader> loader_;
  int liveBefore_ = 0;
};

TEST_F(SceneRootPathTest, APrefabReachesTheSceneItIsPlacedIn) {
  LoadErrors errors;
  auto scene = loader_->load(
      write("yard.yaml", std::string("nodes:\n  - prefab: prefabs/controls.yaml\n") + kTruck),
      "yard", errors);
  ASSERT_TRUE(scene) << shown(errors);
  EXPECT_TRUE(errors.empty()) << shown(errors);
  expectReachesTruck(*scene, scene->find("Controls"));
}

TEST_F(SceneRootPathTest, InASceneALeadingSlashChangesNothing) {
  LoadErrors errors;
  auto scene = loader_->load(write("yard.yaml", std::string(R"(nodes:
  - name: Own
    components: [{type: RpButton, pivot: /Truck/Cab, crane: /Truck}]
  - prefab: prefabs/controls.yaml
    set: [{path: "", component: RpButton, pivot: /Truck/Cab}]
)") + kTruck),
                             "yard", errors);
  ASSERT_TRUE(scene) << shown(errors);
  Scene& s = *scene;
  auto* own = s.find("Own")->getComponent<RpButton>();
  EXPECT_EQ(own->pivot.get(), s.find("Truck/Cab"));
  EXPECT_EQ(own->crane.get(), s.find("Truck")->getComponent<RpCrane>());
  // The prefab itself says /Truck/Turntable, so finding Cab here shows that the `set` entry
  // replaced the value and that its path was resolved from the scene root too.
  EXPECT_EQ(s.find("Controls")->getComponent<RpButton>()->pivot.get(), s.find("Truck/Cab"));
}

TEST_F(SceneRootPathTest, InstantiatedFromCodeItNamesTheSceneAsItIsThen) {
  Template t;
  LoadErrors errors;
  // Its one-time check has no scene: the paths wait for one.
  ASSERT_TRUE(loader_->loadTemplate("prefabs/controls.yaml", t, errors)) << shown(errors);

  Scene empty("empty");
  // This scene is built by hand, so it is handed the loader here. The pointer leads into the
  // fixture's optional, which outlives the local scene.
  empty.impl().loader = &*loader_;
  // Emptied first, so the message looked for below can come only from this instantiate.
  Log::clear();
  EXPECT_EQ(empty.instantiate(t, {}, Quat::identity()), nullptr);
  // A refused instantiate must leave no trace: no nodes in the scene and no components alive
  // beyond those counted in SetUp.
  EXPECT_TRUE(empty.impl().nodes.empty());
  EXPECT_EQ(gRpLive, liveBefore_);
  EXPECT_TRUE(
      Log::contains("instantiate: prefab 'prefabs/controls.yaml' names nodes the scene "
                    "does not have; nothing built"))
      << ::testing::PrintToString(Log::lines());

  // The same template goes on to a scene that has the truck. Having failed in the empty scene must
  // not stick to it, as its paths are looked up in the scene it is placed in.
  auto scene = loader_->load(write("yard.yaml", std::string("nodes:\n") + kTruck), "yard", errors);
  ASSERT_TRUE(scene) << shown(errors);
  scene->impl().endLoad();
  expectReachesTruck(*scene, scene->instantiate(t, {}, Quat::identity()));
}

struct RootPathError {
  const char* what;
  const char* line;     // line 5 of the prefab's only component
  // The column is where the value starts. The line is indented by 6, so `pivot: ` fills columns 7
  // to 13 and its path starts at 14. For `onClick: [{` it is the brace of the first call, at 17.
  const char* at;       // LINE:COLUMN in prefabs/case.yaml
  const char* word;     // in the message
  bool nested = false;  // placed through prefabs/outer.yaml
};

const RootPathError kErrors[] = {
    {"call target nowhere", "onClick: [{target: /Nope, component: RpCrane, method: start}]", "5:17",
     "no node '/Nope' (through the instance at SCENE:8:13)"},
    {"node nowhere", "pivot: /Truck/Nope", "5:14", "no node '/Truck/Nope'"},
    {"component missing on the scene's node", "crane: /Truck/Cab", "5:14", "no RpCrane on"},
    {"renderer missing", "lamp: {renderer: /Truck}", "5:13", "no MeshRenderer on '/Truck'"},
    {"the scene root itself", "pivot: /", "5:14", "bad path '/'"},
    {"through a prefab inside a prefab", "pivot: /Nope", "5:14",
     "(through the instance at OUTER:4:15, SCENE:8:13)", true},
};

TEST_F(SceneRootPathTest, WhatTheSceneLacksIsAnErrorAtThePrefabsLine) {
  // Written once, though case.yaml changes in every round: it names that file by path, so the
  // nested case picks up the current text.
  std::string outer = write("prefabs/outer.yaml", R"(node:
  name: Outer
  children:
    - prefab: prefabs/case.yaml
)");
  for (const RootPathError& c : kErrors) {
    SCOPED_TRACE(c.what);
    std::string prefab =
        write("prefabs/case.yaml",
              std::string("node:\n  name: Case\n  components:\n    - type: RpButton\n      ") +
                  c.line + "\n");
    std::string scene =
        write("case.yaml", std::string("nodes:\n") + kTruck + "  - prefab: prefabs/" +
                               (c.nested ? "outer" : "case") + ".yaml\n");
    // Every file is read again: prefabs are kept per loader.
    SceneLoader loader(dir_.string());
    LoadErrors errors;
    EXPECT_EQ(loader.load(scene, "bad", errors), nullptr);
    std::string word = c.word;
    // Both keys are 5 characters long, which is the length replaced. The first occurrence of each
    // gives way to the real path; a word without the key stays as it is.
    for (auto [key, file] : {std::pair{"SCENE", scene}, std::pair{"OUTER", outer}})
      if (size_t at = word.find(key); at != std::string::npos) word.replace(at, 5, file);
    std::string prefix = prefab + ":" + c.at + ": ";
    bool found = false;
    // `rfind(prefix, 0) == 0` asks whether the text starts with the prefix. One error with both
    // the right place and the right words is enough; others beside it don't fail the case.
    for (auto& e : errors)
      found |= e.text().rfind(prefix, 0) == 0 && e.message.find(word) != std::string::npos;
    EXPECT_TRUE(found) << "expected " << prefix << "... " << word << "; got" << shown(errors);
    // The failed load must also have destroyed whatever components it had built by then.
    EXPECT_EQ(gRpLive, liveBefore_);
  }
}

}  // namespace
