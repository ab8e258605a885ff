// Component calls, their order, deferred destroy and scene changes, through a real app and frame loop.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/scene/registry.h"
#include "tests/engine/scene/recorder.h"
#include "tests/support/log_capture.h"

using namespace engine;
using sftest::Journal;
using sftest::Recorder;

namespace {

// Drives Recorder components through a real App and reads back what they logged. The usual pattern
// is to make objects, run a frame, drop the entries so far with Take, then act and compare the
// next Take with an exact list.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal is static and outlives a test. Destroying the App in TearDown logs more calls
    // after a test's last Take, so each test has to begin by dropping them.
    Journal().clear();
    ComponentRegistry::Global().Register<Recorder>();
    app = std::make_unique<App>(AppOptions{.fixedDelta = 0.1});
  }
  void TearDown() override { app.reset(); }
  // The label is set by the caller after this returns, so the Awake and OnEnable of an active
  // object are logged as "r". Tests that don't care about them call Take first.
  Recorder* Make(const std::string& label, GameObject** out = nullptr) {
    GameObject* go = GameObject::Create(label);
    auto* r = go->AddComponent<Recorder>();
    if (out) *out = go;
    return r;
  }
  // Copies the journal before clearing it, so each call returns just the entries since the
  // previous one.
  static std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
  }
  std::unique_ptr<App> app;
};

}  // namespace

TEST_F(Lifecycle, AwakeAtAddStartBeforeFirstUpdateThenUpdateAndLateUpdate) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  r->label = "a";  // label is set after Awake ran under the default name
  // Both calls come from AddComponent itself, before a frame has run.
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  app->RunFrame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  app->RunFrame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectsUpdateInCreationOrderPersistentFirstComponentsInAddOrder) {
  GameObject* first = nullptr;
  Make("x", &first)->label = "x1";
  first->AddComponent<Recorder>()->label = "x2";
  GameObject* keep = nullptr;
  Make("p", &keep)->label = "p";
  // The object is created after "x", yet the list below has it first: being persistent outranks
  // creation order.
  DontDestroyOnLoad(keep);
  // This frame gets the Start calls out of the way, so the next one shows the plain update order.
  app->RunFrame();
  Take();
  app->RunFrame();
  // Every Update of the frame comes before the first LateUpdate; the two are not paired per
  // component.
  EXPECT_EQ(Take(), (std::vector<std::string>{"p.Update", "x1.Update", "x2.Update", "p.LateUpdate",
                                              "x1.LateUpdate", "x2.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeOnFirstActivationAndSkipUpdates) {
  GameObject* go = GameObject::Create("idle");
  // Deactivating before the component is added holds Awake back, which also gives the label time
  // to be set: the log says "i.Awake", not "r.Awake".
  go->SetActive(false);
  go->AddComponent<Recorder>()->label = "i";
  app->RunFrame();
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"i.Awake", "i.OnEnable"}));
  go->SetActive(false);
  // No Start shows up, because no frame ran while the object was active.
  EXPECT_EQ(Take(), (std::vector<std::string>{"i.OnDisable"}));
}

TEST_F(Lifecycle, ParentDeactivationReachesChildren) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Recorder>()->label = "c";
  Take();
  parent->SetActive(false);
  // activeSelf is the child's own switch and stays on; activeInHierarchy also takes the parent
  // into account.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
  parent->SetActive(true);
  // Waking happens once: coming back on gives OnEnable without a second Awake.
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheFrameEndAndWeakRefsThenReadNull) {
  GameObject* parent = nullptr;
  Make("parent", &parent)->label = "p";
  GameObject* child = GameObject::Create("child");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Recorder>()->label = "c";
  // Weak pointers are needed here, since the raw ones must not be followed once the frame has
  // ended.
  WeakPtr<GameObject> weakParent = parent, weakChild = child;
  app->RunFrame();
  Take();

  Destroy(parent);
  EXPECT_TRUE(weakParent);  // still there until the frame ends
  EXPECT_TRUE(parent->pendingDestroy());
  app->RunFrame();
  auto calls = Take();
  // A destroyed object is not updated in the frame it was destroyed; both get OnDisable then OnDestroy.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(weakParent);
  EXPECT_FALSE(weakChild);
  EXPECT_TRUE(weakChild.expired());
  EXPECT_EQ(app->scenes().active().objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  GameObject* go = nullptr;
  Recorder* a = Make("o", &go);
  a->label = "a";
  auto* b = go->AddComponent<Recorder>();
  b->label = "b";
  WeakPtr<Recorder> weakA = a;
  app->RunFrame();
  Take();
  Destroy(a);
  // The destroyed component stays attached until the frame ends, but lookups already pass over it.
  EXPECT_EQ(go->GetComponent<Recorder>(), b);
  app->RunFrame();
  // The sibling keeps its full frame, and the calls for "a" come after LateUpdate, at the frame
  // end.
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(weakA);
  EXPECT_EQ(go->components().size(), 1u);
}

namespace {
class Spawner : public Component {
  SF_COMPONENT(Spawner)
 public:
  int spawned = 0;
  void Update() override {
    // The counter limits this to one object however many frames run. The label is set after
    // AddComponent, so the new Recorder wakes as "r" and logs as "late" from then on.
    if (spawned++ == 0) GameObject::Create("late")->AddComponent<Recorder>()->label = "late";
  }
};
}  // namespace

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
  GameObject::Create("s")->AddComponent<Spawner>();
  app->RunFrame();
  auto calls = Take();
  // The new object wakes inside the spawner's Update but gets neither Start nor Update in that
  // frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  app->RunFrame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(Lifecycle, SceneChangeDestroysTheOldSceneWithOnDestroyAndKeepsPersistentObjects) {
  // The source turns a scene name into document text; nullopt means that there is no such scene.
  app->scenes().SetSceneSource([](const std::string& name) -> std::optional<std::string> {
    if (name == "Next")
      return R"({"objects": [{"name": "n", "components": [{"type": "Recorder", "label": "n"}]}]})";
    return std::nullopt;
  });
  GameObject* keep = nullptr;
  Make("keep", &keep)->label = "keep";
  DontDestroyOnLoad(keep);
  Make("old")->label = "old";
  WeakPtr<GameObject> weakKeep = keep;
  app->RunFrame();
  Take();

  app->scenes().LoadScene("Next");
  EXPECT_EQ(app->scenes().active().name(), "Untitled");  // the load waits for the frame end
  app->RunFrame();
  auto calls = Take();
  // Gives the index of an entry, or calls.size() when it is absent. That is why the first check
  // below compares with the size: it proves that the entry was logged before its position is used.
  auto at = [&](const std::string& s) { return std::find(calls.begin(), calls.end(), s) - calls.begin(); };
  EXPECT_LT(at("old.OnDestroy"), long(calls.size()));
  EXPECT_LT(at("old.OnDestroy"), at("n.Awake"));
  EXPECT_EQ(app->scenes().active().name(), "Next");
  EXPECT_TRUE(weakKeep);
  ASSERT_NE(app->scenes().active().Find("n"), nullptr);
}

TEST_F(Lifecycle, MissingSceneIsLoggedAndLeavesAnEmptyScene) {
  sftest::LogCapture log;
  app->scenes().LoadScene("Nowhere");
  // The load is carried out at the frame end, so the error can't be looked for before this frame
  // has run.
  app->RunFrame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "scene \"Nowhere\" not found"));
  EXPECT_EQ(app->scenes().active().objectCount(), 0u);
}

TEST_F(Lifecycle, TeardownDestroysEverythingAndRunsServiceTeardownInReverse) {
  Make("a")->label = "a";
  std::vector<int> order;
  // The callbacks are registered as 1 then 2 and must run as 2 then 1, so that a later service can
  // still use an earlier one while it shuts down.
  app->OnTeardown([&] { order.push_back(1); });
  app->OnTeardown([&] { order.push_back(2); });
  app->RunFrame();
  Take();
  // The App is destroyed here to make its calls observable; the reset in TearDown then finds an
  // empty pointer and does nothing.
  app.reset();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(Lifecycle, DisablingAComponentStopsItsUpdates) {
  Recorder* r = Make("d");
  r->label = "d";
  app->RunFrame();
  Take();
  r->SetEnabled(false);
  app->RunFrame();
  // A whole frame ran, so the lack of Update and LateUpdate is as much the point as the OnDisable.
  EXPECT_EQ(Take(), (std::vector<std::string>{"d.OnDisable"}));
}

namespace {
// Destroys another object from its own OnDestroy.
class Chained : public Component {
  SF_COMPONENT(Chained)
 public:
  // Held weakly, so OnDestroy can tell whether the other object has already gone.
  WeakPtr<GameObject> next;
  void OnDestroy() override {
    // This runs while the frame end is already removing objects, so it adds to the pending work in
    // the middle of that pass.
    if (next) Destroy(next.get());
  }
};
}  // namespace

TEST_F(Lifecycle, AnObjectDestroyedFromOnDestroyIsRemovedCleanlyInTheSameFrameEnd) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* keep = GameObject::Create("keep");
  a->AddComponent<Chained>()->next = b;
  b->AddComponent<Recorder>()->label = "b";
  WeakPtr<GameObject> weakB = b;
  app->RunFrame();
  Take();
  Destroy(a);
  app->RunFrame();
  EXPECT_FALSE(weakB);
  // Nothing has marked "b" when the frame begins, so it still updates. Then the OnDestroy of "a"
  // dooms it, and it goes in the same frame end, not one frame later.
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.Update", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
  auto roots = app->scenes().active().GetRootGameObjects();
  ASSERT_EQ(roots.size(), 1u);  // no freed object left in the root list
  EXPECT_EQ(roots[0], keep);
  // Reading the name follows the pointer, so the entry has to be a live object and not just an
  // equal address.
  EXPECT_EQ(roots[0]->name(), "keep");
}

TEST_F(Lifecycle, AChainOfDestroysLongerThanAFrameHoldsIsSaidAndFinishedNextFrame) {
  // 20 objects, each destroying the next from its OnDestroy: one round each, past the frame's 16.
  std::vector<GameObject*> chain;
  for (int i = 0; i < 20; ++i)
    chain.push_back(GameObject::Create("link" + std::to_string(i)));
  for (int i = 0; i + 1 < 20; ++i)
    chain[size_t(i)]->AddComponent<Chained>()->next = chain[size_t(i) + 1];
  WeakPtr<GameObject> last = chain.back();
  sftest::LogCapture log;
  Destroy(chain.front());
  app->RunFrame();
  EXPECT_TRUE(last) << "the end of the chain waits";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "kept destroying others for 16 rounds"));
  app->RunFrame();
  EXPECT_FALSE(last);
  EXPECT_TRUE(app->scenes().active().GetRootGameObjects().empty());
}

#ifndef NDEBUG
// Reaching through a reference to a removed object is a caller's fault, stopped where it happens.
TEST_F(Lifecycle, ReachingThroughAWeakReferenceToARemovedObjectIsStopped) {
  GameObject* object = GameObject::Create("gone");
  WeakPtr<GameObject> weak = object;
  Destroy(object);
  app->RunFrame();
  EXPECT_EQ(weak.get(), nullptr) << "get() stays the way to ask";
  EXPECT_DEATH((void)weak->name(), "whose object is gone");
}
#endif
