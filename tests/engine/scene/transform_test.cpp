// The transform hierarchy: world poses through parents, re-parenting, lookup by path, sibling order.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"

using namespace engine;

namespace {

// Compares each axis on its own with a tolerance, because rotations leave small float errors that
// an exact compare would trip over.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Keeps an App alive for the whole test as the home of the objects that Make creates.
class Transforms : public ::testing::Test {
 protected:
  App app{AppOptions{}};
  Transform& Make(const char* name, Transform* parent = nullptr) {
    Transform& t = GameObject::Create(name)->transform();
    // Passing false keeps the local pose, so a new child starts at its parent's origin.
    if (parent) t.SetParent(parent, false);
    return t;
  }
};

}  // namespace

TEST_F(Transforms, WorldPoseComposesThroughParents) {
  Transform& root = Make("root");
  root.SetPosition({10, 0, 0});
  root.SetRotation(Quaternion::Euler(0, 90, 0));
  root.SetLocalScale({2, 2, 2});
  Transform& child = Make("child", &root);
  child.SetLocalPosition({0, 0, 1});
  // +z turned by +90° about y points to +x; scale 2 doubles the offset.
  ExpectNear(child.position(), {12, 0, 0});
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(child.lossyScale(), {2, 2, 2});
  // Undoes scale, turn and offset together, so the child's world position comes back as its local
  // one.
  ExpectNear(root.InverseTransformPoint(child.position()), {0, 0, 1});
  // A direction takes the turn but not the scale: the result has length 1, not 2.
  ExpectNear(root.TransformDirection({0, 0, 1}), {1, 0, 0});

  root.SetPosition({0, 5, 0});  // moving the parent moves the cached child
  ExpectNear(child.position(), {2, 5, 0});
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalPoseAsAsked) {
  Transform& a = Make("a");
  a.SetPosition({1, 2, 3});
  Transform& b = Make("b");
  b.SetPosition({5, 0, 0});
  b.SetParent(&a, true);
  ExpectNear(b.position(), {5, 0, 0});
  // World minus parent: (5, 0, 0) - (1, 2, 3) = (4, -2, -3).
  ExpectNear(b.localPosition(), {4, -2, -3});
  Transform& c = Make("c");
  c.SetLocalPosition({1, 0, 0});
  c.SetParent(&a, false);
  // The local (1, 0, 0) is kept and now counts from the parent: (1, 2, 3) + (1, 0, 0).
  ExpectNear(c.position(), {2, 2, 3});
  c.SetParent(nullptr, true);
  ExpectNear(c.position(), {2, 2, 3});
  EXPECT_EQ(a.childCount(), 1);
}

TEST_F(Transforms, SetParentRefusesCycles) {
  Transform& a = Make("a");
  Transform& b = Make("b", &a);
  // b is already under a, so this is refused and both links stay as they were.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

TEST_F(Transforms, FindWalksPathsAndSiblingOrderMoves) {
  Transform& root = Make("root");
  Transform& x = Make("x", &root);
  Make("y", &root);
  Transform& z = Make("z", &x);
  EXPECT_EQ(root.Find("x/z"), &z);
  EXPECT_EQ(root.Find("x/q"), nullptr);
  // An empty path means the starting transform itself.
  EXPECT_EQ(root.Find(""), &root);
  EXPECT_EQ(root.GetChild(1)->gameObject()->name(), "y");
  x.SetAsLastSibling();
  EXPECT_EQ(root.GetChild(0)->gameObject()->name(), "y");
  EXPECT_EQ(x.GetSiblingIndex(), 1);
  EXPECT_EQ(root.GetChild(5), nullptr);
}

TEST_F(Transforms, VersionChangesWhenAnAncestorMoves) {
  Transform& a = Make("a");
  Transform& b = Make("b", &a);
  // Reading the version must not change it; a move of the parent must, though b's own local pose
  // is untouched.
  uint32_t v = b.version();
  EXPECT_EQ(b.version(), v);
  a.SetLocalPosition({1, 0, 0});
  EXPECT_NE(b.version(), v);
}

TEST_F(Transforms, LookAtAndRotate) {
  Transform& t = Make("t");
  t.SetPosition({0, 0, 0});
  t.LookAt(Vector3(0, 0, -5));
  ExpectNear(t.forward(), {0, 0, -1});
  t.SetRotation(Quaternion::identity());
  t.Rotate({0, 90, 0});
  ExpectNear(t.forward(), {1, 0, 0});
  // Translate goes along the object's own axes: after the 90 degree turn its +z is world +x.
  t.Translate({0, 0, 2});
  ExpectNear(t.position(), {2, 0, 0});
}
