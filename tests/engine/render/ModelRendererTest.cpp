// Models from glTF files: what the reader makes of a file (tree, mirrored into our axes,
// materials, images), how a scene names a model or one node of it and the errors it gets, and
// what the render list draws for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/loading/SceneLoader.h"
#include "engine/render/ModelAsset.h"
#include "engine/render/RenderList.h"
#include "engine/scene/SceneImpl.h"
#include "platform/render.h"

namespace {

const std::string kFixture = CRANESIM_SOURCE_DIR "/tests/engine/fixtures/models/parts.glb";

std::string allErrors(const LoadErrors& errors) {
  std::string s;
  for (auto& e : errors) s += "\n  " + e.text();
  return s;
}

// Gives each test a folder of its own, named after the process and the test, that serves as the
// assets folder. The sample model is copied in, so tests can write broken models and scenes beside
// it without touching the fixture.
class ModelRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("cranesim-models-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "models");
    std::filesystem::copy_file(kFixture, dir_ / "models/parts.glb");
  }
  // Clears the current scene that `load` or a test has set, then deletes the folder with
  // everything written into it.
  void TearDown() override {
    setCurrentScene(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before anything reads it. Writing the same name again replaces the old content.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A scene of one node with a ModelRenderer whose `model:` is `model`.
  std::unique_ptr<Scene> load(const std::string& model, LoadErrors& errors) {
    const std::string file = write("scene.yaml",
                                   "nodes:\n"
                                   "  - name: Truck\n"
                                   "    position: [10, 0, 0]\n"
                                   "    components:\n"
                                   "      - type: ModelRenderer\n"
                                   "        model: " +
                                       model + "\n");
    SceneLoader loader(dir_.string());
    auto scene = loader.load(file, "test", errors);
    // A failed load gives no scene and leaves the reasons in `errors`; only a loaded scene is made
    // current and has its loading finished.
    if (scene) {
      setCurrentScene(scene.get());
      scene->impl().endLoad();
    }
    return scene;
  }

  std::filesystem::path dir_;
};

TEST_F(ModelRendererTest, AFileReadsAsItsTreeInOurAxesWithItsMaterialsAndImages) {
  std::string why;
  auto a = ModelAsset::load("models/parts.glb", dir_.string(), why);
  ASSERT_TRUE(a) << why;
  ASSERT_EQ(a->nodes.size(), 3u);
  const int base = a->findNode("Base"), arm = a->findNode("Arm"), lamp = a->findNode("Lamp");
  // `findNode` gives -1 for an unknown name, so this must hold before `base` is used as an index.
  ASSERT_GE(base, 0);
  EXPECT_EQ(a->nodes[size_t(arm)].parent, base);
  EXPECT_EQ(a->roots, (std::vector<int>{base, lamp}));
  // The generator placed the arm at x = +1 (right) in our axes; the file holds glTF's -1.
  EXPECT_FLOAT_EQ(a->nodes[size_t(arm)].position.x, 1);
  EXPECT_FLOAT_EQ(a->nodes[size_t(arm)].position.z, 3);
  EXPECT_EQ(a->findNode("Nope"), -1);

  ASSERT_EQ(a->materials.size(), 3u);
  const ModelMaterial &paint = a->materials[0], &steel = a->materials[1],
                      &lampMat = a->materials[2];
  EXPECT_FLOAT_EQ(paint.baseColor.g, 0.7f);
  EXPECT_FLOAT_EQ(paint.roughness, 0.5f);
  EXPECT_FLOAT_EQ(steel.metallic, 0.8f);
  ASSERT_GE(paint.baseColorImage, 0);
  ASSERT_GE(steel.normalImage, 0);
  EXPECT_EQ(a->images[size_t(paint.baseColorImage)].width, 4);
  // 4 by 4 pixels with four bytes each, 64 bytes in all.
  EXPECT_EQ(a->images[size_t(paint.baseColorImage)].rgba.size(), 4u * 4 * 4);
  EXPECT_FALSE(paint.switchedLamp);
  EXPECT_TRUE(lampMat.switchedLamp);
  EXPECT_FLOAT_EQ(lampMat.emissive.y, 0.9f);

  // Every triangle of the box faces the way its normals do, seen in our left-handed frame (where
  // the plain cross product of its edges then points to its back).
  const ModelPrimitive& box =
      a->primitives[size_t(a->meshes[size_t(a->nodes[size_t(base)].mesh)].primitives[0])];
  // A box has 6 faces of 2 triangles with 3 indices each: 36.
  ASSERT_EQ(box.indexCount, 36u);
  for (uint32_t i = box.firstIndex; i < box.firstIndex + box.indexCount; i += 3) {
    // The indices count from the primitive's base vertex, not from the start of the shared vertex
    // array.
    const ModelVertex* v = &a->vertices[size_t(box.baseVertex)];
    const ModelVertex &p = v[a->indices[i]], &q = v[a->indices[i + 1]], &r = v[a->indices[i + 2]];
    Vec3 n = Vec3::cross({q.px - p.px, q.py - p.py, q.pz - p.pz},
                         {r.px - p.px, r.py - p.py, r.pz - p.pz});
    EXPECT_LT(Vec3::dot(n, {p.nx, p.ny, p.nz}), 0) << "triangle " << (i - box.firstIndex) / 3;
    // The outward normals point away from the box's centre.
    EXPECT_GT(Vec3::dot({p.px, p.py, p.pz}, {p.nx, p.ny, p.nz}), 0);
  }
  // Tangents made from the texture coordinates lie in the surface.
  const ModelPrimitive& bar =
      a->primitives[size_t(a->meshes[size_t(a->nodes[size_t(arm)].mesh)].primitives[0])];
  const ModelVertex& t = a->vertices[size_t(bar.baseVertex) + 4];
  // A dot product of 0 with the normal means the tangent is at a right angle to it. The fourth
  // part is a sign that tells which way the second tangent runs, so its size must be 1.
  EXPECT_NEAR(t.tx * t.nx + t.ty * t.ny + t.tz * t.nz, 0, 1e-4);
  EXPECT_NEAR(std::fabs(t.tw), 1, 1e-6);

  std::string again;
  // This compares the handles, not the contents: a second load of the same path, while the first
  // is still held, must give the same object.
  EXPECT_EQ(ModelAsset::load("models/parts.glb", dir_.string(), again), a) << "one shared copy";
}

// Covers a missing file, an unknown node, two kinds of damaged file and a wrong key. Each must
// stop the load with one error at the place in the scene that caused it.
TEST_F(ModelRendererTest, ABadModelIsAnErrorAtTheSceneLineThatNamesIt) {
  // It starts with the right four letters of a binary glTF file, but what follows is no valid
  // header.
  write("models/broken.glb", "glTF but not really");
  {
    std::ifstream in(kFixture, std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), {});
    // Half of a real file: the start is genuine, but the data it announces is cut off.
    write("models/cut.glb", whole.substr(0, whole.size() / 2));
  }
  // Columns point at the value at fault. In the map form the file name starts 7 characters after
  // column 16, at 23, and the node name 31 after it, at 47. The broken files are compared up to
  // "is broken: ", which leaves the reader's own reason open.
  struct Case {
    const char* model;
    const char* error;
  } cases[] = {
      {"models/none.glb",
       "scene.yaml:6:16: field 'model' of ModelRenderer: no model file 'models/none.glb'"},
      {"{file: models/none.glb, node: Arm}",
       "scene.yaml:6:23: field 'model' of ModelRenderer: no model file"},
      {"{file: models/parts.glb, node: Wing}",
       "scene.yaml:6:47: field 'model' of ModelRenderer: no node 'Wing' in model "
       "'models/parts.glb'"},
      {"models/broken.glb",
       "scene.yaml:6:16: field 'model' of ModelRenderer: model 'models/broken.glb' is broken: "},
      {"models/cut.glb",
       "scene.yaml:6:16: field 'model' of ModelRenderer: model 'models/cut.glb' is broken: "},
      {"{file: models/parts.glb, part: Arm}",
       "scene.yaml:6:16: field 'model' of ModelRenderer: expected a model path or {file: PATH, "
       "node: NAME}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    LoadErrors errors;
    auto scene = load(c.model, errors);
    EXPECT_EQ(scene, nullptr);
    // Exactly one error, so one bad model does not cause follow-up messages. The test stops here
    // otherwise, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << allErrors(errors);
    const std::string text = errors[0].text();
    const std::string folder = dir_.string() + "/";
    // Messages start with the path of the temporary folder, which differs from run to run, so it
    // is cut off before comparing.
    const std::string shown = text.rfind(folder, 0) == 0 ? text.substr(folder.size()) : text;
    EXPECT_EQ(shown.rfind(c.error, 0), 0u) << shown;
  }
}

// The whole file draws three parts: base, arm and lamp. The arm alone draws one part at x 10, not
// 11, because its own offset in the file is dropped when a scene names that node.
TEST_F(ModelRendererTest, TheRenderListDrawsTheModelOrOneNodeOfItWhereTheSceneNodeIs) {
  struct Case {
    const char* model;
    size_t instances;
    Vec3 firstAt;  // where the first drawn part stands
  } cases[] = {
      // The whole file: its roots where the file put them, from the scene node.
      {"models/parts.glb", 3, {10, 0, 0}},
      // One node: it stands at the scene node itself, its own placement dropped, with its
      // children.
      {"{file: models/parts.glb, node: Arm}", 1, {10, 0, 0}},
      {"{file: models/parts.glb, node: Lamp}", 1, {10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    LoadErrors errors;
    auto scene = load(c.model, errors);
    ASSERT_TRUE(scene) << allErrors(errors);
    RenderList list;
    // Asks the list to note which scene node each drawn part came from, which the checks on
    // `sources` below need.
    list.recordSources = true;
    list.build(*scene, {0, 0, -10}, 8);
    size_t drawn = 0;
    const DrawInstance* first = nullptr;
    for (const ModelBatch& b : list.models)
      for (const auto& bucket : b.buckets)
        for (const DrawInstance& in : bucket) {
          if (!first) first = &in;
          ++drawn;
        }
    EXPECT_EQ(drawn, c.instances);
    ASSERT_EQ(list.sources.size(), c.instances);
    EXPECT_TRUE(list.sources[0].model);
    EXPECT_EQ(list.sources[0].node->name(), "Truck");
    ASSERT_TRUE(first);
    // The fourth number of each matrix row is the translation, so row0 holds x and row2 holds z.
    EXPECT_FLOAT_EQ(first->row0[3], c.firstAt.x);
    EXPECT_FLOAT_EQ(first->row2[3], c.firstAt.z);
    // A model must not also fill the lists for primitive shapes.
    for (const auto& shape : list.shapes)
      for (const auto& bucket : shape) EXPECT_TRUE(bucket.empty());
  }
  // The whole model: the arm hangs under the base, at the file's offset from it.
  LoadErrors errors;
  auto scene = load("models/parts.glb", errors);
  ASSERT_TRUE(scene);
  RenderList list;
  list.build(*scene, {0, 0, -10}, 8);
  bool armSeen = false;
  // The arm is recognised by its height of 2. The scene node stands at [10, 0, 0] and the arm's
  // offset is 1 in x and 3 in z, so it must be at x 11 and z 3.
  for (const ModelBatch& b : list.models)
    for (const DrawInstance& in : b.buckets[kCasters])
      if (in.row1[3] == 2) {
        armSeen = true;
        EXPECT_FLOAT_EQ(in.row0[3], 11);
        EXPECT_FLOAT_EQ(in.row2[3], 3);
        EXPECT_FLOAT_EQ(in.params[2], 0.8f) << "the steel's metallic rides with the instance";
      }
  // Without this the test would pass if no instance matched and the loop checked nothing.
  EXPECT_TRUE(armSeen);
}

TEST_F(ModelRendererTest, ALampPartGlowsOnlyWhileItsSceneMaterialIsEmissive) {
  LoadErrors errors;
  auto scene = load("{file: models/parts.glb, node: Lamp}", errors);
  ASSERT_TRUE(scene) << allErrors(errors);
  auto* mr = scene->find("Truck")->getComponent<ModelRenderer>();
  ASSERT_TRUE(mr);
  // Builds a new list on each call, so it sees material changes made since the last one. It
  // returns the red part of the first instance's emission, or -1 if nothing is drawn, which
  // matches none of the expected values.
  auto glow = [&] {
    RenderList list;
    list.build(*scene, {0, 0, -10}, 8);
    for (const ModelBatch& b : list.models)
      for (const auto& bucket : b.buckets)
        for (const DrawInstance& in : bucket) return in.emission[0];
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(glow(), 1) << "no scene material: the file's own glow";
  // A new material has no keywords, so it counts as switched off. The emission colour set next
  // must have no effect until the keyword is enabled.
  mr->lampMaterial = std::make_shared<Material>();
  mr->lampMaterial->emissionColor = {0.5f, 0.4f, 0.3f, 1};
  EXPECT_FLOAT_EQ(glow(), 0) << "switched off";
  mr->lampMaterial->enableKeyword("_EMISSION");
  EXPECT_FLOAT_EQ(glow(), 0.5f) << "on, in the scene material's colour";
}

}  // namespace

namespace {

TEST_F(ModelRendererTest, AGroundSurfaceIsAMaterialsAndAnUnknownOneIsRefusedAtItsPlace) {
  SceneLoader loader(dir_.string());
  struct Case {
    const char* ground;
    float surface;      // what the render list says the plane draws
    const char* error;  // or the load error
  } cases[] = {
      {"gravel", 3, nullptr},
      {"grid", 0, nullptr},
      {"mud", 0,
       "scene.yaml:2:33: material 'G' ground: unknown surface 'mud' (grid, asphalt, concrete, "
       "gravel, grass)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ground);
    const std::string file =
        write("scene.yaml", std::string("materials:\n  G: {color: [1, 1, 1], ground: ") + c.ground +
                                "}\nnodes:\n  - name: Ground\n    components:\n"
                                "      - {type: MeshRenderer, shape: Plane, sharedMaterial: G}\n");
    LoadErrors errors;
    auto scene = loader.load(file, "test", errors);
    if (c.error) {
      ASSERT_EQ(errors.size(), 1u) << allErrors(errors);
      const std::string folder = dir_.string() + "/";
      // The folder is cut off and the whole rest compared, so here the full list of known names is
      // pinned too.
      EXPECT_EQ(errors[0].text().substr(folder.size()), c.error);
      // There is no scene to draw after a refused material.
      continue;
    }
    ASSERT_TRUE(scene) << allErrors(errors);
    // The fixture's `load` writes a scene with a model, so this test writes its own and has to
    // make it current and finish its loading itself.
    setCurrentScene(scene.get());
    scene->impl().endLoad();
    RenderList list;
    list.recordSources = true;
    list.build(*scene, {0, 5, -10}, 8);
    // The plane is the scene's one visible object, so the first source must be the ground.
    ASSERT_EQ(list.sources.size(), 1u);
    EXPECT_EQ(list.sources[0].surface, c.surface);
  }
}

}  // namespace
