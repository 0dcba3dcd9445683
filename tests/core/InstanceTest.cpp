#include <gtest/gtest.h>

#include <memory>

#include "core/Instance.h"

namespace {

struct Crane : SingleInstance<Crane> {
  int id;
  explicit Crane(int i) : SingleInstance(this), id(i) {}
};

// The shape of the game's users: a polymorphic class with the instance as its second base. Made
// and destroyed under the sanitizer's vptr check, which rejects a cast to a half-built T.
struct Part {
  virtual ~Part() = default;
  virtual int kind() const { return 0; }
};
struct Boom : Part, SingleInstance<Boom> {
  Boom() : SingleInstance(this) {}
  int kind() const override { return 1; }
};

TEST(SingleInstance, NewestWinsAndOnlyTheCurrentOneClearsIt) {
  ASSERT_EQ(Crane::Instance, nullptr);
  auto first = std::make_unique<Crane>(1);
  EXPECT_EQ(Crane::Instance, first.get());

  auto second = std::make_unique<Crane>(2);
  auto third = std::make_unique<Crane>(3);
  EXPECT_EQ(Crane::Instance, third.get());

  second.reset();  // an older one going leaves the current one alone
  EXPECT_EQ(Crane::Instance, third.get());
  first.reset();
  EXPECT_EQ(Crane::Instance, third.get());
  EXPECT_EQ(Crane::Instance->id, 3);

  third.reset();
  EXPECT_EQ(Crane::Instance, nullptr);
}

TEST(SingleInstance, DestroyingTheCurrentOneDoesNotFallBackToAnOlderOne) {
  auto older = std::make_unique<Crane>(1);
  auto current = std::make_unique<Crane>(2);
  current.reset();
  EXPECT_EQ(Crane::Instance, nullptr);
  older.reset();  // must not bring back anything
  EXPECT_EQ(Crane::Instance, nullptr);

  {
    Crane scoped(4);
    EXPECT_EQ(Crane::Instance, &scoped);
  }
  EXPECT_EQ(Crane::Instance, nullptr);
}

TEST(SingleInstance, APolymorphicSecondBaseNamesTheWholeObject) {
  {
    std::unique_ptr<Part> boom = std::make_unique<Boom>();
    ASSERT_EQ(Boom::Instance, boom.get());
    EXPECT_EQ(Boom::Instance->kind(), 1);
  }
  EXPECT_EQ(Boom::Instance, nullptr);
}

}  // namespace
