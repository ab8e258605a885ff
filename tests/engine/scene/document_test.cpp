// Prefab and scene documents: building, references, errors that name the document and the path, cloning.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/scene/document.h"
#include "engine/scene/layers.h"
#include "engine/scene/registry.h"
#include "tests/engine/scene/recorder.h"

using namespace engine;
using sftest::Recorder;

namespace {

// Runs each test against its own App, whose active scene is where Instantiate puts the copies.
// Prefab trees built from a document stay out of that scene, so object counts taken from it cover
// the copies alone.
class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Documents name a component by its type string, so Recorder has to be in the registry before
    // a document is read.
    ComponentRegistry::Global().Register<Recorder>();
    app = std::make_unique<App>(AppOptions{.fixedDelta = 0.1});
  }
  std::unique_ptr<App> app;
};

// References are written as full paths that start with the root's own name. The root refers
// forward to objects listed after it, and Tail refers back to the root, so a loader that resolved
// references while still building the tree would miss some of them.
const char* kPrefab = R"({"root": {
  "name": "Snake", "tag": "Player", "layer": "Terrain", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [{"type": "Recorder", "label": "head", "count": 7, "target": {"ref": "Snake/Eye/Pupil"},
                  "offset": [0.5, 0, -1], "peer": {"ref": "Snake/Tail"}}],
  "children": [
    {"name": "Eye", "position": [0, 0, 1], "children": [{"name": "Pupil", "active": false}]},
    {"name": "Tail", "components": [{"type": "Recorder", "enabled": false, "target": {"ref": "Snake"}}]}
  ]}})";

}  // namespace

TEST_F(Documents, PrefabBuildsTheTreeWithFieldsAndReferences) {
  std::string error;
  auto prefab = Prefab::FromDocument(kPrefab, "Prefab/Snake.prefab", error);
  ASSERT_TRUE(prefab) << error;
  GameObject* root = prefab->root();
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), Layers::Terrain);
  auto* r = root->GetComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 7);
  // Find starts below the root, so "Snake/Eye/Pupil" in the document is "Eye/Pupil" here.
  EXPECT_EQ(r->target.get(), root->transform().Find("Eye/Pupil")->gameObject());
  // The document names an object, but peer holds a Recorder, so the reference has to land on that
  // object's component.
  EXPECT_EQ(r->peer.get(), root->transform().Find("Tail")->gameObject()->GetComponent<Recorder>());
  // A prefab is a template: building it must not run Start on its components.
  EXPECT_FALSE(r->started());
  EXPECT_FALSE(root->transform().Find("Eye/Pupil")->gameObject()->activeSelf());
}

TEST_F(Documents, InstantiateCopiesFieldsAndPointsInnerReferencesAtTheCopy) {
  std::string error;
  auto prefab = Prefab::FromDocument(kPrefab, "Prefab/Snake.prefab", error);
  ASSERT_TRUE(prefab) << error;
  // Two copies are made so that a reference still pointing into the prefab, or into the other
  // copy, would show up.
  GameObject* a = Instantiate(*prefab, Vector3(5, 0, 0), Quaternion::identity());
  GameObject* b = Instantiate(*prefab, Vector3(-5, 0, 0), Quaternion::identity());
  ASSERT_NE(a, b);
  auto* ra = a->GetComponent<Recorder>();
  EXPECT_EQ(ra->label, "head");
  EXPECT_EQ(ra->offset, Vector3(0.5f, 0, -1));
  EXPECT_EQ(ra->target.get(), a->transform().Find("Eye/Pupil")->gameObject());
  EXPECT_EQ(b->GetComponent<Recorder>()->target.get(), b->transform().Find("Eye/Pupil")->gameObject());
  auto* tail = a->transform().Find("Tail")->gameObject()->GetComponent<Recorder>();
  EXPECT_FALSE(tail->enabled());
  EXPECT_EQ(tail->target.get(), a);
  // A reference to a component of an object later in the tree moves to the copy's component too.
  EXPECT_EQ(ra->peer.get(), tail);
  EXPECT_EQ(a->transform().position(), Vector3(5, 0, 0));
  // The child keeps its local offset under the copied root.
  Vector3 eye = a->transform().Find("Eye")->position();
  // The rotation passed in replaces the root's 90 degree turn from the document. Eye's local (0,
  // 0, 1) therefore lands at (5, 0, 1); with the turn kept it would be at (6, 0, 0).
  EXPECT_NEAR(eye.x, 5, 1e-5);
  EXPECT_NEAR(eye.z, 1, 1e-5);
  // Snake, Eye, Pupil and Tail make four objects per copy, and there are two copies.
  EXPECT_EQ(app->scenes().active().objectCount(), 8u);
}

TEST_F(Documents, InstantiateUnderAParentUsesWorldPose) {
  std::string error;
  auto prefab = Prefab::FromDocument(kPrefab, "p", error);
  GameObject* holder = GameObject::Create("holder");
  holder->transform().SetPosition({10, 0, 0});
  // The position is a world position even with a parent given: under a holder at x = 10, world x =
  // 1 becomes local x = 1 - 10 = -9.
  GameObject* a = Instantiate(*prefab, Vector3(1, 1, 1), Quaternion::identity(), &holder->transform());
  EXPECT_EQ(a->transform().parent(), &holder->transform());
  Vector3 p = a->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(a->transform().localPosition().x, -9, 1e-5);
}

TEST_F(Documents, ErrorsNameTheDocumentAndThePathAndLeaveNothingBehind) {
  struct Case {
    const char* doc;
    // A fragment that must occur somewhere in the error text, so the wording around it is free to
    // change.
    const char* expect;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown component \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "sped": 1}]}]})",
       "A Recorder: unknown field \"sped\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "count": "many"}]}]})",
       "A Recorder: field \"count\": bad value"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder",
          "target": {"ref": "A/C"}}]}]}]})",
       "A/B Recorder: field \"target\": dangling reference \"A/C\""},
      {R"({"objects": [{"name": "A", "layer": "Clouds"}]})", "unknown layer"},
      {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "A: bad \"position\""},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "unknown key \"colour\""},
      {R"({"objects": 3})", "needs an \"objects\" list"},
      {R"(not json)", "not a JSON document"},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case lets the final count prove that a failed load leaves no
    // half-built objects, whichever step it failed at.
    Scene scene("target");
    std::string error;
    EXPECT_FALSE(LoadSceneDocument(c.doc, "Scenes/Test.scene", scene, error)) << c.doc;
    EXPECT_NE(error.find("Scenes/Test.scene"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << "got: " << error;
    EXPECT_EQ(scene.objectCount(), 0u) << c.doc;
  }
}

TEST_F(Documents, WrittenObjectsReadBackTheSame) {
  std::string error;
  auto prefab = Prefab::FromDocument(kPrefab, "p", error);
  ASSERT_TRUE(prefab) << error;
  std::string text = WriteObjectDocument(*prefab->root());
  auto again = Prefab::FromDocument(text, "again", error);
  ASSERT_TRUE(again) << error << "\n" << text;
  // Two written texts are compared, not the text with kPrefab, whose spacing and left-out fields
  // need not survive a write.
  EXPECT_EQ(WriteObjectDocument(*again->root()), text);
  // The first prefab is still alive here, so this also checks that the reference points into the
  // second tree.
  EXPECT_EQ(again->root()->GetComponent<Recorder>()->target.get(),
            again->root()->transform().Find("Eye/Pupil")->gameObject());
}
