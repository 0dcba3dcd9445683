// Scene and prefab files: every field kind, prefab copies, overrides, what a prefab leaves to its
// instances, components that start disabled, creation order, and the errors a bad file gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Log.h"
#include "engine/loading/SceneLoader.h"
#include "engine/scene/SceneImpl.h"
#include "platform/audio.h"
#include "platform/registry.h"
#include "platform/render.h"

namespace {

std::vector<std::string> gCreated;  // node paths, in onCreate order
int gLive = 0;                      // test components alive now

// The names passed to enumNames in LdProbe::describe stand in this same order, Idle, Forward,
// Back. Change the two together, or a mode read from a file can end up as the wrong enumerator.
enum class LdMode { Idle, Forward, Back };

class LdTarget : public Behaviour {
 public:
  int id = 0;
  int pings = 0;
  int level = 0;
  std::string mode;
  int starts = 0, frames = 0;
  // The count goes up on construction, not in onCreate, so it also covers components that a failed
  // load built and dropped before any hook ran. LdProbe shares the same counter.
  LdTarget() { ++gLive; }
  ~LdTarget() override { --gLive; }
  // Records the path rather than the pointer, so the list stays readable after the scene is gone
  // and tests can compare it with plain strings.
  void onCreate() override { gCreated.push_back(node().path()); }
  void onStart() override { ++starts; }
  void onFrame() override { ++frames; }
  void ping() { ++pings; }
  void setLevel(int v) { level = v; }
  void setMode(std::string m) { mode = std::move(m); }
  // Of the data members, only id is registered, so it is the one a file can set by name. The three
  // methods are reached through MethodCall fields: ping takes no argument, setLevel an int,
  // setMode a string. The other members are results for the tests to read.
  static void describe(TypeInfo<LdTarget>& t) {
    t.field("id", &LdTarget::id);
    t.method("ping", &LdTarget::ping);
    t.method("setLevel", &LdTarget::setLevel);
    t.method("setMode", &LdTarget::setMode);
  }
};
// Registers the type so that "type: LdTarget" in a scene file, and "component: LdTarget" in a
// reference or override, can be matched to this class.
REGISTER_COMPONENT(LdTarget)

class LdProbe : public Behaviour {
 public:
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label = "none";
  Vec2 size;
  Vec3 offset;
  Color tint;
  Key key = Key::None;
  LdMode mode = LdMode::Idle;
  Ref<Node> target;  // the one required reference
  // Two references of one type, because a file can write a component reference in two ways: a bare
  // node path, as in "other: A", or a map, as in "maybe: {node: A, component: LdTarget}". The
  // error table has a case for each.
  Ref<LdTarget> other, maybe;
  std::vector<Ref<Node>> sections;
  Template cargo;
  std::shared_ptr<Material> paint, lamp;
  std::shared_ptr<AudioClip> clip;
  MethodCall onPress;
  std::vector<MethodCall> onChange;
  LdProbe() { ++gLive; }
  ~LdProbe() override { --gLive; }
  void onCreate() override { gCreated.push_back(node().path()); }
  // Plain values such as speed and count may be left out of a file without optional(), and then
  // keep the defaults above. A reference without optional() must be set, which is why target is
  // the field the required and "needs" tests turn on.
  static void describe(TypeInfo<LdProbe>& t) {
    t.field("speed", &LdProbe::speed).range(0, 100);
    t.field("count", &LdProbe::count);
    t.field("flag", &LdProbe::flag);
    t.field("label", &LdProbe::label);
    t.field("size", &LdProbe::size);
    t.field("offset", &LdProbe::offset);
    t.field("tint", &LdProbe::tint);
    t.field("key", &LdProbe::key);
    t.field("mode", &LdProbe::mode).enumNames({"Idle", "Forward", "Back"});
    t.field("target", &LdProbe::target);
    t.field("other", &LdProbe::other).optional();
    t.field("maybe", &LdProbe::maybe).optional();
    // optional() and minCount(2) work together: the list may be left out altogether, but once
    // written it needs two entries, so "[A]" is an error while no "sections" key is not.
    t.field("sections", &LdProbe::sections).optional().minCount(2);
    t.field("cargo", &LdProbe::cargo).optional();
    t.field("paint", &LdProbe::paint).optional();
    t.field("lamp", &LdProbe::lamp).optional();
    t.field("clip", &LdProbe::clip).optional();
    t.field("onPress", &LdProbe::onPress).optional();
    t.field("onChange", &LdProbe::onChange).optional();
    // A property with a getter and no setter. It can be read, giving 2 for the default speed of 1,
    // but a file that assigns it gets an error at the key.
    t.property("doubled", [](LdProbe& p) { return Value{static_cast<double>(p.speed * 2)}; });
  }
};
REGISTER_COMPONENT(LdProbe)

const std::string kAssets = CRANESIM_SOURCE_DIR "/tests/engine/fixtures/loader";

// Puts each error on its own line for a failure message; an empty list gives an empty string.
std::string allErrors(const LoadErrors& errors) {
  std::string s;
  for (auto& e : errors) s += "\n  " + e.text();
  return s;
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Positions and angles come out of float rotation maths, so they are compared within 0.0001 per
// axis rather than exactly.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own loader
// and no prefab cached by an earlier one.
class SceneLoaderTest : public ::testing::Test {
 protected:
  // The two globals outlive a single test, so the list is emptied and the live count is taken as a
  // baseline; tests compare against liveBefore_ rather than zero. The process id and test name in
  // the folder name keep tests that run in parallel processes out of each other's files.
  void SetUp() override {
    gCreated.clear();
    liveBefore_ = gLive;
    dir_ = std::filesystem::temp_directory_path() /
           ("cranesim-loader-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writing the same name again replaces the file. The stream is a temporary, destroyed at the end
  // of its statement, so the text is on disk before the path is returned and a loader opens it.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // Uses EXPECT because the ASSERT macros return without a value and cannot be used in a function
  // that returns one. A failed load therefore comes back as null, and callers must assert the
  // scene before using it. The load is not ended here: no onCreate has run until the caller calls
  // endLoad().
  std::unique_ptr<Scene> loadOk(const std::string& file) {
    LoadErrors errors;
    auto scene = loader_.load(file, "test", errors);
    EXPECT_NE(scene, nullptr) << allErrors(errors);
    EXPECT_TRUE(errors.empty()) << allErrors(errors);
    return scene;
  }
  // A missing node is reported here, but a node that lacks the component just gives null. Callers
  // that go on to use the result need their own check.
  template <class T>
  static T* comp(Scene& s, const char* path) {
    Node* n = s.find(path);
    EXPECT_NE(n, nullptr) << path;
    return n ? n->getComponent<T>() : nullptr;
  }

  // Relative names such as "prefabs/truck.yaml" resolve against this folder even when the scene
  // itself sits in the temporary one. Tests that store &loader_ in a scene keep that scene as a
  // local, so it is destroyed before the fixture and its loader.
  SceneLoader loader_{kAssets};
  std::filesystem::path dir_;
  int liveBefore_ = 0;
};

TEST_F(SceneLoaderTest, EveryFieldKindAndForwardReferences) {
  auto scene = loadOk(kAssets + "/scenes/all_kinds.yaml");
  ASSERT_TRUE(scene);
  Scene& s = *scene;
  Node* probeNode = s.find("Probe");
  auto* p = comp<LdProbe>(s, "Probe");
  ASSERT_TRUE(p);

  EXPECT_EQ(probeNode->tag(), "Player");
  expectNear(probeNode->localPosition(), {1, 2, 3});
  expectNear(probeNode->localEuler(), {0, 90, 0});
  expectNear(probeNode->localScale(), {2, 2, 2});
  EXPECT_FALSE(s.find("Crane/Lamp")->activeSelf());

  EXPECT_EQ(p->speed, 10);
  EXPECT_EQ(p->count, 3);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hello");
  EXPECT_EQ(p->size, Vec2(4, 5));
  EXPECT_EQ(p->offset, Vec3(1, 2.5f, -3));
  // The expected alpha is 128 of 255, about 0.502. The comparison is exact, so the loader has to
  // arrive at the same float as this division.
  EXPECT_EQ(p->tint, Color(1, 0, 0, 128.0f / 255));
  EXPECT_EQ(p->key, Key::LeftShift);
  EXPECT_EQ(p->mode, LdMode::Back);

  // Probe is created before Crane, as the order at the end of this test shows, yet it points at
  // Crane's child. References can therefore only be filled in once the whole node tree exists.
  EXPECT_EQ(p->target.get(), s.find("Crane/Boom"));
  EXPECT_EQ(p->other.get(), comp<LdTarget>(s, "Crane"));
  EXPECT_EQ(p->maybe.get(), comp<LdTarget>(s, "Crane/Boom"));
  ASSERT_EQ(p->sections.size(), 2u);
  EXPECT_EQ(p->sections[0].get(), s.find("Crane"));
  EXPECT_EQ(p->sections[1].get(), s.find("Crane/Boom"));
  // The field holds a template to copy from later, not a built node: its path stays as written
  // relative to the assets folder.
  EXPECT_TRUE(p->cargo);
  EXPECT_EQ(p->cargo.path, "prefabs/crate.yaml");

  ASSERT_TRUE(p->paint);
  EXPECT_EQ(p->paint->name, "Steel");
  EXPECT_EQ(p->paint->color, Color(0.6f, 0.6f, 0.65f));
  EXPECT_EQ(p->paint->emissionColor, Color(1, 0.8f, 0.2f));
  EXPECT_TRUE(p->paint->emissive());
  auto* lampRenderer = comp<MeshRenderer>(s, "Crane/Lamp");
  ASSERT_TRUE(lampRenderer);
  EXPECT_EQ(lampRenderer->shape, MeshShape::Cylinder);
  EXPECT_EQ(lampRenderer->sharedMaterial, p->paint);    // one material by name
  EXPECT_EQ(p->lamp.get(), &lampRenderer->material());  // the renderer's own copy
  ASSERT_TRUE(p->clip);
  EXPECT_EQ(p->clip->name, "beep");

  // Method calls are already bound to their targets at this point, before the load ends and before
  // any onCreate.
  p->onPress.invoke();
  EXPECT_EQ(comp<LdTarget>(s, "Crane")->pings, 1);
  ASSERT_EQ(p->onChange.size(), 2u);
  // One call passes a number and the other a string: setLevel(4) on the boom and setMode("Fast")
  // on the crane.
  for (auto& call : p->onChange) call.invoke();
  EXPECT_EQ(comp<LdTarget>(s, "Crane/Boom")->level, 4);
  EXPECT_EQ(comp<LdTarget>(s, "Crane")->mode, "Fast");

  EXPECT_TRUE(gCreated.empty());  // the caller ends the load
  s.impl().endLoad();
  // Parents come before their children. Crane/Lamp does not appear because only the two test
  // components write to this list.
  EXPECT_EQ(gCreated, (std::vector<std::string>{"Probe", "Crane", "Crane/Boom"}));
}

TEST_F(SceneLoaderTest, InstantiatePlacesEachCopyAndKeepsItsPathsInside) {
  Template t;
  LoadErrors errors;
  ASSERT_TRUE(loader_.loadTemplate("prefabs/truck.yaml", t, errors)) << allErrors(errors);
  Scene s("run");
  // This scene was made by hand and not by load(), so it has to be given the loader before
  // instantiate can build from a template.
  s.impl().loader = &loader_;

  Node* a = s.instantiate(t, {10, 0, 0}, Quat::euler(0, 90, 0));
  ASSERT_TRUE(a);
  EXPECT_EQ(gCreated.size(), 3u);  // created before instantiate returns
  // The parent is a, which is itself moved and turned, yet b must end up at (-5, 0, 0) with its
  // boom at the unturned offset (0, 1, 2). The position and rotation passed in are thus world
  // values, not values relative to the parent.
  Node* b = s.instantiate(t, {-5, 0, 0}, Quat::identity(), a);

  expectNear(a->position(), {10, 0, 0});
  // (0, 1, 2) below the root, turned 90 degrees about y: forward turns toward right.
  expectNear(a->find("Turntable/Boom")->position(), {12, 1, 0});
  expectNear(b->position(), {-5, 0, 0});
  expectNear(b->find("Turntable/Boom")->position(), {-5, 1, 2});

  // b hangs below a and both contain a "Turntable/Boom", so this shows that each copy's references
  // were resolved from its own root. A search from the scene or from the parent could give b the
  // nodes of a.
  for (Node* root : {a, b}) {
    auto* p = root->getComponent<LdProbe>();
    EXPECT_EQ(p->target.get(), root->find("Turntable/Boom"));
    EXPECT_EQ(p->other.get(), root->find("Turntable")->getComponent<LdTarget>());
    ASSERT_EQ(p->sections.size(), 2u);
    EXPECT_EQ(p->sections[0].get(), root);
  }
  EXPECT_EQ(gCreated.size(), 6u);
}

TEST_F(SceneLoaderTest, OverridesNestedPrefabsAndCreationOrder) {
  auto scene = loadOk(kAssets + "/scenes/yard.yaml");
  ASSERT_TRUE(scene);
  Scene& s = *scene;

  Node* truck = s.find("TruckA");
  ASSERT_TRUE(truck);
  expectNear(truck->localPosition(), {0, 0, 5});  // the instance's, not the prefab root's
  // The boom's offset (0, 1, 2) shows up as (2, 1, 0) after a quarter turn about y, plus the
  // instance position (0, 0, 5).
  expectNear(truck->find("Turntable/Boom")->position(), {2, 1, 5});
  // The prefab's own boom id is 6, as the fresh copy at the end of the test confirms; 60 comes
  // from the instance in the scene.
  EXPECT_EQ(comp<LdTarget>(s, "TruckA/Turntable/Boom")->id, 60);
  EXPECT_EQ(comp<LdTarget>(s, "TruckA/Turntable")->id, 5);
  auto* tp = comp<LdProbe>(s, "TruckA");
  EXPECT_EQ(tp->speed, 3);
  EXPECT_EQ(tp->maybe.get(), comp<LdTarget>(s, "Last"));  // a scene path, written in the scene
  // In contrast to the override above, a path written in the prefab is resolved inside the copy.
  EXPECT_EQ(tp->target.get(), s.find("TruckA/Turntable/Boom"));

  // Rig and Rig2 have the same node layout but different turntable ids, 50 and 70, so a value
  // meant for one instance must not leak into the other. The boom keeps the truck prefab's 6.
  EXPECT_EQ(comp<LdTarget>(s, "Rig/Carrier/Turntable")->id, 50);
  EXPECT_EQ(comp<LdTarget>(s, "Rig/Carrier/Turntable/Boom")->id, 6);
  EXPECT_EQ(comp<LdTarget>(s, "Rig2/Carrier/Turntable")->id, 70);
  EXPECT_EQ(comp<LdProbe>(s, "Rig")->target.get(), s.find("Rig/Carrier/Turntable/Boom"));
  EXPECT_EQ(comp<LdProbe>(s, "Rig")->other.get(), comp<LdTarget>(s, "Rig/Carrier/Turntable"));
  EXPECT_EQ(comp<LdProbe>(s, "Rig/Carrier")->target.get(), s.find("Rig/Carrier/Turntable/Boom"));

  EXPECT_TRUE(gCreated.empty());
  s.impl().endLoad();
  // Each node comes before its children and siblings follow in order, with a prefab's nodes listed
  // in full where its instance stands. First and Last show that instances are neither put off to
  // the end nor moved to the front.
  EXPECT_EQ(gCreated,
            (std::vector<std::string>{
                "First", "First/Inner", "TruckA", "TruckA/Turntable", "TruckA/Turntable/Boom",
                "Rig", "Rig/Carrier", "Rig/Carrier/Turntable", "Rig/Carrier/Turntable/Boom", "Rig2",
                "Rig2/Carrier", "Rig2/Carrier/Turntable", "Rig2/Carrier/Turntable/Boom", "Last"}));

  // The overrides changed that copy only, not the cached prefab.
  Template t;
  LoadErrors errors;
  ASSERT_TRUE(loader_.loadTemplate("prefabs/truck.yaml", t, errors));
  Node* fresh = s.instantiate(t, {}, Quat::identity());
  // A loader that wrote overrides into its cached prefab would give 60 here and 3 for the speed
  // below.
  EXPECT_EQ(fresh->find("Turntable/Boom")->getComponent<LdTarget>()->id, 6);
  EXPECT_EQ(fresh->getComponent<LdProbe>()->speed, 1);
}

TEST_F(SceneLoaderTest, APrefabsNeedsAreSetByItsInstancesFromTheScene) {
  auto scene = loadOk(kAssets + "/scenes/needs_met.yaml");
  ASSERT_TRUE(scene);
  Scene& s = *scene;
  auto* arm = comp<LdProbe>(s, "Needy/Arm");
  ASSERT_TRUE(arm);
  // The target lies outside the prefab, so no path inside the prefab could name it; the instance
  // in the scene has to supply it.
  EXPECT_EQ(arm->target.get(), s.find("Panel"));
  EXPECT_EQ(arm->speed, 4);  // the prefab's own values stay
  EXPECT_EQ(comp<LdProbe>(s, "Needy")->target.get(), s.find("Needy/Arm"));
  // Passed up through the rig, whose instance sets it by the path inside the rig.
  EXPECT_EQ(comp<LdProbe>(s, "NeedyRig/Inner/Arm")->target.get(), s.find("Panel/Sub"));
}

TEST_F(SceneLoaderTest, ATemplateWithNeedsIsRefusedAtRunTime) {
  Template t;
  LoadErrors errors;
  // Its one-time check builds a copy that leaves the need unset: no error.
  ASSERT_TRUE(loader_.loadTemplate("prefabs/needy_rig.yaml", t, errors)) << allErrors(errors);
  EXPECT_TRUE(errors.empty()) << allErrors(errors);
  Scene s("run");
  s.impl().loader = &loader_;
  // Drops earlier messages, so the check below can only be met by what instantiate logs.
  Log::clear();
  EXPECT_EQ(s.instantiate(t, {}, Quat::identity()), nullptr);
  // The refusal comes before anything is built: no node is left in the scene. The live count below
  // also covers the copy made by the template check, which must be gone by now.
  EXPECT_TRUE(s.impl().nodes.empty());
  EXPECT_EQ(gLive, liveBefore_);
  EXPECT_TRUE(Log::contains(
      "instantiate: prefab 'prefabs/needy_rig.yaml' needs fields set by its instance ('target' "
      "of LdProbe at 'Inner/Arm'); nothing built"))
      << ::testing::PrintToString(Log::lines());
}

TEST_F(SceneLoaderTest, ComponentsMayStartDisabled) {
  // Four ways to arrive at an enabled state: A is disabled in the scene, Off takes the disabled
  // state of its prefab, On is the same prefab switched on by an override, and B says nothing and
  // is enabled by default. Off and On must also be read as names, not as booleans.
  auto scene = loadOk(write("lit.yaml", R"(nodes:
  - name: A
    components:
      - {type: LdTarget, enabled: false}
      - {type: Light, enabled: false}
  - {prefab: prefabs/lamp.yaml, name: Off}
  - prefab: prefabs/lamp.yaml
    name: On
    set: [{path: "", component: LdTarget, enabled: true}]
  - {name: B, components: [{type: LdTarget}]}
)"));
  ASSERT_TRUE(scene);
  Scene& s = *scene;
  EXPECT_FALSE(comp<Light>(s, "A")->enabled());
  EXPECT_FALSE(comp<LdTarget>(s, "A")->enabled());  // already before the load ends

  s.impl().endLoad();
  // Disabled behaviours are created all the same, in order.
  EXPECT_EQ(gCreated, (std::vector<std::string>{"A", "Off", "On", "B"}));
  // Runs one frame by hand. Pending starts go before the frame hooks, so a component enabled
  // before the call gets both onStart and its first onFrame within it.
  auto frame = [&] {
    s.impl().runPendingStarts();
    s.impl().runFrameHooks();
  };
  frame();
  struct Expect {
    const char* path;
    int runs;
  };
  // runs is the expected count for both hooks after one frame: 0 for a disabled component, 1 for
  // an enabled one.
  for (Expect e : {Expect{"A", 0}, Expect{"Off", 0}, Expect{"On", 1}, Expect{"B", 1}}) {
    SCOPED_TRACE(e.path);
    auto* t = comp<LdTarget>(s, e.path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->starts, e.runs);
    EXPECT_EQ(t->frames, e.runs);
  }
  // The start was held back, not lost: enabling A lets the next frame start it. Its frame count is
  // then 1 and not 2, because the frame that passed while it was disabled does not count.
  comp<LdTarget>(s, "A")->setEnabled(true);
  frame();
  EXPECT_EQ(comp<LdTarget>(s, "A")->starts, 1);
  EXPECT_EQ(comp<LdTarget>(s, "A")->frames, 1);
}

// One bad file and the error it must give. A case passes when some error begins with the expected
// file and position and contains word, so further errors are allowed and the rest of the wording
// is free.
struct ErrorCase {
  const char* what;
  const char* yaml;
  // Both numbers count from 1. In "      - type: Nope" six spaces and "- type: " take 14 columns,
  // so the bad value is at column 15.
  const char* at;              // LINE:COLUMN
  const char* word;            // in the message
  // Set when the fault lies in a prefab: the error must then name the prefab's file and the
  // position inside it, not the scene line that uses it.
  const char* file = nullptr;  // relative to the assets folder; null = the scene file
};

// Lines 1-5 of most cases: a node A with a probe whose required target is set.
#define PROBE "nodes:\n  - name: A\n    components:\n      - type: LdProbe\n        target: A\n"

const ErrorCase kErrorCases[] = {
    {"yaml syntax", "nodes:\n  - name: A\n    tag: [x\n", "4:1", "flow"},
    {"unknown node key", "nodes:\n  - name: A\n    positon: [0, 0, 0]\n", "3:5", "positon"},
    {"node without a name", "nodes:\n  - tag: X\n", "2:5", "name"},
    {"unknown component type", "nodes:\n  - name: A\n    components:\n      - type: Nope\n", "4:15",
     "Nope"},
    {"unknown field", PROBE "        speedHook: 1\n", "6:9", "speedHook"},
    {"int given a fraction", PROBE "        count: 1.5\n", "6:16", "count"},
    {"bool given yes", PROBE "        flag: yes\n", "6:15", "flag"},
    {"float given a word", PROBE "        speed: fast\n", "6:16", "speed"},
    {"float outside its range", PROBE "        speed: 500\n", "6:16", "speed"},
    {"vector too short", PROBE "        offset: [1, 2]\n", "6:17", "offset"},
    {"colour channel above 1", PROBE "        tint: [2, 0, 0]\n", "6:16", "tint"},
    {"unknown enum name", PROBE "        mode: Sideways\n", "6:15", "mode"},
    {"unknown key name", PROBE "        key: Shift\n", "6:14", "key"},
    {"read-only property", PROBE "        doubled: 3\n", "6:9", "doubled"},
    {"unknown material", PROBE "        paint: Rust\n", "6:16", "paint"},
    {"unknown clip", PROBE "        clip: synth:nope\n", "6:15", "clip"},
    {"path to nothing",
     "nodes:\n  - name: A\n    components:\n      - type: LdProbe\n        target: A/Nope\n",
     "5:17", "A/Nope"},
    {"path to nothing in a list", PROBE "        sections: [A, B]\n", "6:23", "sections"},
    {"list shorter than its minimum", PROBE "        sections: [A]\n", "6:19", "at least 2"},
    {"component missing on the node", PROBE "        other: A\n", "6:16", "other"},
    {"named component missing", PROBE "        maybe: {node: A, component: LdTarget}\n", "6:16",
     "maybe"},
    {"unknown method", PROBE "        onPress: {target: A, component: LdProbe, method: nope}\n",
     "6:58", "nope"},
    {"argument of the wrong kind",
     PROBE "        onPress: {target: A, component: LdTarget, method: setLevel, arg: hi}\n", "6:74",
     "onPress"},
    {"argument for a method without one",
     PROBE "        onPress: {target: A, component: LdTarget, method: ping, arg: 1}\n", "6:70",
     "onPress"},
    {"required reference left out",
     "nodes:\n  - name: A\n    components:\n      - type: LdProbe\n        speed: 2\n", "4:9",
     "target"},
    {"required reference null",
     "nodes:\n  - name: A\n    components:\n      - type: LdProbe\n        target: ~\n", "5:17",
     "target"},
    {"prefab file missing", "nodes:\n  - prefab: prefabs/missing.yaml\n", "2:13", "missing"},
    {"prefab itself invalid", "nodes:\n  - prefab: prefabs/broken.yaml\n", "5:7", "idx",
     "prefabs/broken.yaml"},
    {"set: path to nothing",
     "nodes:\n  - prefab: prefabs/truck.yaml\n    set:\n"
     "      - {path: Turntable/Boomx, component: LdTarget, id: 1}\n",
     "4:9", "Boomx"},
    {"set: component missing",
     "nodes:\n  - prefab: prefabs/truck.yaml\n    set:\n"
     "      - {path: Turntable, component: LdProbe, speed: 1}\n",
     "4:9", "LdProbe"},
    {"set: unknown field",
     "nodes:\n  - prefab: prefabs/truck.yaml\n    set:\n"
     "      - {path: Turntable, component: LdTarget, idx: 1}\n",
     "4:48", "idx"},
    {"components on an instance", "nodes:\n  - prefab: prefabs/truck.yaml\n    components: []\n",
     "3:5", "components"},
    {"enabled given yes", PROBE "        enabled: yes\n", "6:18", "enabled"},
    {"instance leaves its prefab's need unset", "nodes:\n  - prefab: prefabs/needy.yaml\n", "2:13",
     "prefab 'prefabs/needy.yaml' needs field 'target' of LdProbe at 'Arm' set by its instance"},
    {"set: entry without the needed field",
     "nodes:\n  - prefab: prefabs/needy.yaml\n    set:\n"
     "      - {path: Arm, component: LdProbe, speed: 1}\n",
     "2:13", "needs field 'target' of LdProbe at 'Arm'"},
    {"need passed up and left unset", "nodes:\n  - prefab: prefabs/needy_rig.yaml\n", "2:13",
     "prefab 'prefabs/needy_rig.yaml' needs field 'target' of LdProbe at 'Inner/Arm'"},
    {"need out of any instance's reach", "nodes:\n  - prefab: prefabs/needy_twice.yaml\n", "6:8",
     "cannot reach", "prefabs/needy_twice.yaml"},
};

// All cases share one loader and one file name, rewritten each time, so an error in one case must
// not affect the next load.
TEST_F(SceneLoaderTest, EachErrorNamesItsPlaceAndNothingStarts) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.what);
    std::string file = write("case.yaml", c.yaml);
    std::string where = c.file ? kAssets + "/" + c.file : file;
    // The closing colon matters: without it an expected "4:1" would also match an error at 4:15.
    std::string prefix = where + ":" + c.at + ":";
    LoadErrors errors;
    auto scene = loader_.load(file, "bad", errors);
    EXPECT_EQ(scene, nullptr);
    bool found = false;
    // rfind with start 0 can only match at the beginning of the text, which makes it a "starts
    // with" test.
    for (auto& e : errors)
      found |= e.text().rfind(prefix, 0) == 0 && e.message.find(c.word) != std::string::npos;
    EXPECT_TRUE(found) << "expected " << prefix << " ... " << c.word << "; got"
                       << allErrors(errors);
    EXPECT_TRUE(gCreated.empty());
    EXPECT_EQ(gLive, liveBefore_);  // whatever was built is gone again
  }
}

// A value that does not convert and a path that finds nothing are both reported by one load, in
// file order. The exact count also shows that the plain fields left out of the file are not
// errors.
TEST_F(SceneLoaderTest, ErrorsAreAllCollected) {
  LoadErrors errors;
  auto scene = loader_.load(write("two.yaml", PROBE "        count: x\n        other: Nowhere\n"),
                            "bad", errors);
  EXPECT_EQ(scene, nullptr);
  ASSERT_EQ(errors.size(), 2u) << allErrors(errors);
  EXPECT_NE(errors[0].message.find("count"), std::string::npos);
  EXPECT_NE(errors[1].message.find("Nowhere"), std::string::npos);
}

TEST_F(SceneLoaderTest, DamagedTextNeverCrashes) {
  const std::string good = readText(kAssets + "/scenes/all_kinds.yaml");
  std::vector<std::string> variants;
  // Cuts the file at about 23 evenly spaced places, the first being an empty file. The step is a
  // whole-number division, so the fixture has to be at least 23 characters long for n to advance.
  for (size_t n = 0; n < good.size(); n += good.size() / 23) variants.push_back(good.substr(0, n));
  const char garble[] = {':', '[', '{', '-', '\'', '\t', '&', '*', '#', '~'};
  // Each variant differs from the good file in at most one character. Place and character follow
  // from i alone, so a failure repeats: i = 0 puts ':' at 13, and i = 1 puts '[' at 110 if the
  // file is that long.
  for (size_t i = 0; i < 40; ++i) {
    std::string v = good;
    v[(i * 97 + 13) % v.size()] = garble[i % sizeof garble];
    variants.push_back(v);
  }
  for (const std::string& v : variants) {
    LoadErrors errors;
    auto scene = loader_.load(write("damaged.yaml", v), "damaged", errors);
    // Damage may still leave a valid file, so the test does not say which variants fail. It asks
    // that a load gives either a scene without errors or no scene and at least one error.
    EXPECT_EQ(scene == nullptr, !errors.empty()) << v << allErrors(errors);
  }
  // No variant had its load ended, so even those that loaded must not have run onCreate.
  EXPECT_TRUE(gCreated.empty());
  EXPECT_EQ(gLive, liveBefore_);
}

TEST_F(SceneLoaderTest, BuildSettings) {
  BuildSettings b;
  LoadErrors errors;
  ASSERT_TRUE(loadBuildSettings(write("build.yaml", R"(scenes:
  - {name: Giris, file: scenes/giris.yaml}
  - {name: "Level Selects", file: scenes/level_selects.yaml}
quality: {names: [Minimal, Low, Medium, High, "Very High", Maximum], default: 3}
links: {rate: "https://example.org/rate", more: "https://example.org/more"}
ads: {banner: b-1}
)"),
                                b, errors))
      << allErrors(errors);
  ASSERT_EQ(b.scenes.size(), 2u);
  // Scene indices count from 0 in file order.
  EXPECT_EQ(b.indexOf("Level Selects"), 1);
  EXPECT_EQ(b.scenes[1].file, "scenes/level_selects.yaml");
  EXPECT_EQ(b.qualityNames.size(), 6u);
  EXPECT_EQ(b.defaultQuality, 3);
  // Entries of the links and ads sections end up in one map, keyed by section and name joined with
  // a dot.
  EXPECT_EQ(b.values.at("links.rate"), "https://example.org/rate");
  EXPECT_EQ(b.values.at("ads.banner"), "b-1");

  // A link without a scheme is a page beside the build file, opened as a file address.
  write("help.html", "<html></html>");
  BuildSettings local;
  ASSERT_TRUE(loadBuildSettings(write("local.yaml", "links: {help: help.html}\n"), local, errors))
      << allErrors(errors);
  // This write replaces the page with an empty one and is used for the path it returns. The path
  // is made canonical because the temporary folder may be reached through a symbolic link, and the
  // expected address has such links resolved.
  EXPECT_EQ(local.values.at("links.help"),
            "file://" + std::filesystem::weakly_canonical(write("help.html", "")).string());
  EXPECT_FALSE(
      loadBuildSettings(write("dead.yaml", "links:\n  help: missing.html\n"), local, errors));
  // The list was still empty after the two successful loads, so this one error belongs to
  // dead.yaml. Its position is that of the page name, column 9 after "  help: ".
  ASSERT_EQ(errors.size(), 1u) << allErrors(errors);
  EXPECT_NE(errors[0].text().find("dead.yaml:2:9: no page 'missing.html'"), std::string::npos)
      << errors[0].text();
  // Empties the list so that the count of 2 below covers bad.yaml alone.
  errors.clear();

  BuildSettings bad;
  std::string file =
      write("bad.yaml", "scenes:\n  - {name: A}\nquality: {names: [Low], default: 4}\n");
  EXPECT_FALSE(loadBuildSettings(file, bad, errors));
  ASSERT_EQ(errors.size(), 2u) << allErrors(errors);
  // The scene entry has a name but no file, so the error points at the entry's opening brace,
  // column 5.
  EXPECT_EQ(errors[0].text().rfind(file + ":2:5:", 0), 0u) << errors[0].text();
  // The default is an index into the names. With the single name Low only 0 would fit, so the 4 at
  // column 34 is refused. Both faults are reported by the same call.
  EXPECT_EQ(errors[1].text().rfind(file + ":3:34:", 0), 0u) << errors[1].text();
}

}  // namespace
