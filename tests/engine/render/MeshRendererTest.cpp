/*
 * Checks how a mesh renderer chooses between a shared material and a copy of its own. Asking for
 * `material()` makes the copy, which from then on is the current material, while `sharedMaterial`
 * keeps pointing at the original. The `emissive` property follows whichever is current, and
 * writing it goes to the copy. The fixture gives every test a scene and a red, glowing lamp
 * material.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneImpl.h"
#include "platform/registry.h"
#include "platform/render.h"

namespace {

TEST(MaterialTest, KeywordsSwitchEmission) {
  Material m;
  EXPECT_FALSE(m.emissive());
  m.enableKeyword("_EMISSION");
  // Enabling a keyword twice must leave one entry; the list below shows it once.
  m.enableKeyword("_EMISSION");
  m.enableKeyword("_NORMALMAP");
  EXPECT_TRUE(m.emissive());
  EXPECT_EQ(m.keywords(), (std::vector<std::string>{"_EMISSION", "_NORMALMAP"}));
  m.disableKeyword("_EMISSION");
  EXPECT_FALSE(m.emissive());
  EXPECT_TRUE(m.isKeywordEnabled("_NORMALMAP"));
}

class MeshRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setCurrentScene(&scene_);
    lamp_->name = "Lamp";
    lamp_->color = Color::red();
    lamp_->enableKeyword("_EMISSION");
  }
  void TearDown() override { setCurrentScene(nullptr); }
  // Each call makes a new node, so two renderers can share one material.
  MeshRenderer* renderer(const std::shared_ptr<Material>& shared) {
    auto* r = scene_.createNode("Mesh")->addComponent<MeshRenderer>();
    r->sharedMaterial = shared;
    return r;
  }
  // Reads through the type registry, the way code that knows a field by name does, not through the
  // material directly.
  static bool emissiveProperty(MeshRenderer& r) {
    Value v = TypeRegistry::get().of<MeshRenderer>()->findField("emissive")->get(r);
    return std::get<bool>(v);
  }

  Scene scene_{"t"};
  std::shared_ptr<Material> lamp_ = std::make_shared<Material>();
};

TEST_F(MeshRendererTest, OwnMaterialIsACopyIndependentOfTheSharedOne) {
  MeshRenderer* a = renderer(lamp_);
  MeshRenderer* b = renderer(lamp_);
  Material& own = a->material();
  EXPECT_EQ(&a->material(), &own);  // made once
  EXPECT_EQ(own.name, "Lamp");
  EXPECT_EQ(own.color, Color::red());
  EXPECT_TRUE(own.emissive());

  own.color = Color::green();
  own.disableKeyword("_EMISSION");
  EXPECT_EQ(lamp_->color, Color::red());
  EXPECT_TRUE(lamp_->emissive());
  EXPECT_EQ(a->sharedMaterial, lamp_);
  EXPECT_EQ(a->currentMaterial(), &own);
  EXPECT_EQ(b->currentMaterial(), lamp_.get());
  EXPECT_FALSE(emissiveProperty(*a));
  EXPECT_TRUE(emissiveProperty(*b));

  lamp_->disableKeyword("_EMISSION");  // a shared change reaches only renderers without a copy
  own.enableKeyword("_EMISSION");
  EXPECT_TRUE(emissiveProperty(*a));
  EXPECT_FALSE(emissiveProperty(*b));
}

TEST_F(MeshRendererTest, WithoutASharedMaterialTheCopyIsADefault) {
  MeshRenderer* r = renderer(nullptr);
  // Reading the current material makes no copy, so with nothing shared there is none yet and the
  // property reads as false.
  EXPECT_EQ(r->currentMaterial(), nullptr);
  EXPECT_FALSE(emissiveProperty(*r));
  EXPECT_EQ(r->material().color, Color::white());
  EXPECT_EQ(r->materialHandle().get(), &r->material());
  // The default copy is not put in the shared slot.
  EXPECT_EQ(r->sharedMaterial, nullptr);
}

TEST_F(MeshRendererTest, EmissivePropertyWritesTheOwnCopy) {
  MeshRenderer* r = renderer(lamp_);
  const FieldDesc* f = TypeRegistry::get().of<MeshRenderer>()->findField("emissive");
  ASSERT_TRUE(f->set(*r, Value{false}));
  EXPECT_FALSE(emissiveProperty(*r));
  // The write made a copy first, so the shared lamp still glows.
  EXPECT_TRUE(lamp_->emissive());
}

}  // namespace
