// ClassRegistry: names to factories, one registry per base class.
#include "game/core/class_registry.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace {

// The tests tell the products apart only through Kind() on a base pointer, so a factory that built
// the wrong class shows up as the wrong word.
struct Part {
  virtual ~Part() = default;
  virtual std::string Kind() const = 0;
};
struct Move : Part {
  std::string Kind() const override { return "move"; }
};
struct Eat : Part {
  std::string Kind() const override { return "eat"; }
};
// Unrelated to Part, so it gets a ClassRegistry instance of its own, in which Part's names must
// not appear.
struct OtherBase {
  virtual ~OtherBase() = default;
};

class ClassRegistryTest : public ::testing::Test {
 protected:
  // Instance() is shared by the tests in this process. Without Clear(), a "PlayerMove" left by one
  // test would make the next test's Register return false.
  void TearDown() override { registry.Clear(); }
  Common::ClassRegistry<Part>& registry = Common::ClassRegistry<Part>::Instance();
  sftest::LogCapture log;
};

TEST_F(ClassRegistryTest, CreatesAFreshInstanceByExactName) {
  ASSERT_TRUE(registry.Register<Move>("PlayerMove"));
  ASSERT_TRUE(registry.Register("PlayerEat", [] { return std::make_unique<Eat>(); }));
  auto a = registry.Create("PlayerMove");
  auto b = registry.Create("PlayerMove");
  ASSERT_TRUE(a && b);
  // Both objects are still alive here, so different addresses prove two separate instances.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->Kind(), "move");
  EXPECT_EQ(registry.Create("PlayerEat")->Kind(), "eat");
  // The lookup neither folds case nor trims: a lower-case name and one with a trailing space both
  // give null.
  EXPECT_EQ(registry.Create("playermove"), nullptr);
  EXPECT_EQ(registry.Create("PlayerMove "), nullptr);
  // Names() comes back sorted: "PlayerEat" was registered second but is listed first.
  EXPECT_EQ(registry.Names(), (std::vector<std::string>{"PlayerEat", "PlayerMove"}));
}

TEST_F(ClassRegistryTest, KeepsTheFirstOfTwoRegistrations) {
  ASSERT_TRUE(registry.Register<Move>("PlayerMove"));
  EXPECT_FALSE(registry.Register<Eat>("PlayerMove"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"PlayerMove\" is registered already"));
  EXPECT_EQ(registry.Create("PlayerMove")->Kind(), "move");
}

TEST_F(ClassRegistryTest, RefusesEmptyNamesAndNullFactories) {
  EXPECT_FALSE(registry.Register("", [] { return std::make_unique<Eat>(); }));
  EXPECT_FALSE(registry.Register("PlayerEat", nullptr));
  EXPECT_FALSE(registry.Contains("PlayerEat"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(ClassRegistryTest, UnregisterAndSeparateBases) {
  ASSERT_TRUE(registry.Register<Move>("PlayerMove"));
  EXPECT_FALSE(Common::ClassRegistry<OtherBase>::Instance().Contains("PlayerMove"));
  EXPECT_TRUE(registry.Unregister("PlayerMove"));
  // The first call removed the name, so a repeat reports false.
  EXPECT_FALSE(registry.Unregister("PlayerMove"));
  EXPECT_EQ(registry.Create("PlayerMove"), nullptr);
}

}  // namespace
