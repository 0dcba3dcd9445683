#include <gtest/gtest.h>

#include <memory>

#include "core/Instance.h"

namespace {

struct Crane : SingleInstance<Crane> {
  int id;
  explicit Crane(int i) : id(i) {}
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

}  // namespace
