// Pages on layers: the UI root, creation order, the layer rules, data, failures, scene changes, listeners.
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/ui/button_ext.h"
#include "game/ui/ui_page.h"
#include "tests/game/ui/game_ui_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Common;
using sftest::GameUiTest;

// Global because UIPage creates the pages itself from their type alone, so a test has no chance to
// hand them a log.
std::vector<std::string> gLog;

// A page that writes every call it gets into gLog as "<name>.<call>".
class RecordingPage : public UIBase {
 public:
  // Overrides note the call before passing it on to UIBase, so nested calls appear in the log
  // after the one that made them. InitView, OnRefreshLanguage and SetDate only record.
  RecordingPage(std::string name, std::string path, LayerType layer)
      : name_(std::move(name)), path_(std::move(path)), layer_(layer) {}
  std::string OnPath() override {
    Note("OnPath");
    // The layer is set here because OnPath is the first call a new page gets, well before it is
    // placed on a layer.
    uiLayer = layer_;
    return path_;
  }
  void Load() override {
    Note("Load");
    UIBase::Load();
  }
  void InitView() override {
    // Taken during the call, since the page gets its parent later and a test could not see this
    // state afterwards.
    parentAtInit = view && view->transform().parent() ? view->transform().parent()->gameObject() : nullptr;
    Note("InitView");
  }
  void OnRefreshLanguage() override { Note("OnRefreshLanguage"); }
  void SetDate(const std::any& data) override {
    Note("SetDate");
    // The pointer form of any_cast gives null for another type, so such data leaves lastData as it
    // was.
    if (auto* s = std::any_cast<std::string>(&data)) lastData = *s;
  }
  void Show() override {
    Note("Show");
    UIBase::Show();
  }
  void Close() override {
    Note("Close");
    UIBase::Close();
  }
  void Dispose() override {
    Note("Dispose");
    UIBase::Dispose();
  }
  bool visible() const { return view && view->activeSelf(); }
  engine::GameObject* parentAtInit = nullptr;
  std::string lastData;

 private:
  void Note(const char* what) { gLog.push_back(name_ + "." + what); }
  std::string name_, path_;
  LayerType layer_;
};

// Open is given only a type, so each page under test is a type of its own with a default
// constructor. Store and Bag share the Top layer so that the exclusion rule can be tried; the
// others sit on layers of their own.
struct MenuPage : RecordingPage {
  MenuPage() : RecordingPage("Menu", "BundleRes/UI/UIMain.prefab", LayerType::Normal) {}
};
struct StorePage : RecordingPage {
  StorePage() : RecordingPage("Store", "BundleRes/UI/UIStore.prefab", LayerType::Top) {}
};
struct BagPage : RecordingPage {
  BagPage() : RecordingPage("Bag", "BundleRes/UI/UIGoods.prefab", LayerType::Top) {}
};
struct QuickBuyPage : RecordingPage {
  QuickBuyPage() : RecordingPage("QuickBuy", "BundleRes/UI/UIQuickBuy.prefab", LayerType::Popup) {}
};
struct TipPage : RecordingPage {
  TipPage() : RecordingPage("Tip", "BundleRes/UI/UITipBox.prefab", LayerType::Idle) {}
};
// Its layout is left out of SetUp's list, so opening it fails until a test adds one.
struct MissingPage : RecordingPage {
  MissingPage() : RecordingPage("Missing", "BundleRes/UI/UIMissing.prefab", LayerType::Top) {}
};

// A page that listens to a bus event and counts it.
struct ListeningPage : UIBase {
  std::string OnPath() override { return "BundleRes/UI/UIMain.prefab"; }
  void InitView() override {
    // The callback captures this, so it must be gone before the page is; the tests check that
    // disposing removes it.
    EventListen(GameEventID::UserData, [this](const IEventData&) { ++heard; });
  }
  int heard = 0;
};

class PageTest : public GameUiTest {
 protected:
  // Every page gets a root with one 400 x 400 image panel, which gives taps and raycasts something
  // to hit. The log is cleared because it outlives the single test.
  void SetUp() override {
    GameUiTest::SetUp();
    gLog.clear();
    for (const char* page : {"UIMain", "UIStore", "UIGoods", "UIQuickBuy", "UITipBox"}) {
      // Layout roots as designed: inactive, so the first open's Close runs before its Show.
      AddLayout(std::string("BundleRes/UI/") + page + ".prefab",
                sftest::LayoutDocument(page, sftest::ElementJson("Panel", R"("sizeDelta": [400, 400])",
                                                                 R"({"type": "Image"})")));
    }
  }
  // Hands over the log and empties it, so each check sees only the calls made since the one
  // before. Called alone, it throws away calls that don't matter.
  std::vector<std::string> Log() {
    auto out = gLog;
    gLog.clear();
    return out;
  }
};

TEST_F(PageTest, TheRootHasACanvasFiveLayersAndAnEventSystem) {
  UIPage* page = UIPage::Instance();
  engine::GameObject* root = page->gameObject();
  EXPECT_EQ(root->name(), "UIRoot");
  EXPECT_EQ(root->layer(), 5);
  // ASSERT here, because the next line follows the parent pointer.
  ASSERT_NE(root->transform().parent(), nullptr);
  engine::GameObject* holder = root->transform().parent()->gameObject();
  EXPECT_EQ(holder->name(), "[GameUI]");
  auto* scaler = root->GetComponent<engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{1080, 1920}));
  EXPECT_EQ(scaler->screenMatchMode, engine::ScreenMatchMode::Expand);
  EXPECT_NE(root->GetComponent<engine::GraphicRaycaster>(), nullptr);
  ASSERT_EQ(root->transform().childCount(), 5);
  const char* names[] = {"Normal", "Middle", "Top", "Popup", "Idle"};
  for (int i = 0; i < 5; ++i) {
    engine::GameObject* layer = root->transform().GetChild(i)->gameObject();
    EXPECT_EQ(layer->name(), names[i]);
    // The cast ties the enum to the child order, from Normal at 0 to Idle at 4, and that order
    // also decides which layer draws on top.
    EXPECT_EQ(layer, page->LayerRoot(LayerType(i)));
    auto* rt = layer->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rt->anchorMin(), (engine::Vector2{0, 0}));
    EXPECT_EQ(rt->anchorMax(), (engine::Vector2{1, 1}));
  }
  engine::Transform* es = holder->transform().Find("EventSystem");
  ASSERT_NE(es, nullptr);
  EXPECT_NE(es->gameObject()->GetComponent<engine::EventSystem>(), nullptr);
  EXPECT_EQ(UIPage::Instance(), page);
  // The canvas covers the screen.
  engine::UISystem::Ins().Layout();
  // The screen equals the reference resolution, so the canvas scale is 1 and a stretched layer
  // measures exactly 1080 x 1920.
  engine::Rect r = page->LayerRoot(LayerType::Top)->GetComponent<engine::RectTransform>()->pixelRect();
  EXPECT_NEAR(r.width, 1080, 0.01f);
  EXPECT_NEAR(r.height, 1920, 0.01f);
}

TEST_F(PageTest, AnExistingEventSystemIsNotDuplicated) {
  // Made before the first call to Instance, so the root finds an event system already there when
  // it is built.
  engine::GameObject* mine = engine::GameObject::Create("EventSystem");
  mine->AddComponent<engine::EventSystem>();
  UIPage::Instance();
  int count = 0;
  engine::SceneManager::Current()->active().ForEachObject(
      [&](engine::GameObject* o) { count += o->name() == "EventSystem"; });
  EXPECT_EQ(count, 1);
}

TEST_F(PageTest, CreationRunsInOrderAndTheFirstOpenClosesBeforeShowing) {
  MenuPage* menu = UIPage::Instance()->Open<MenuPage>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Menu.OnPath", "Menu.Load", "Menu.InitView",
                                             "Menu.OnRefreshLanguage", "Menu.Close", "Menu.Show"}));
  EXPECT_EQ(menu->parentAtInit, nullptr);  // not yet on its layer while it initialises
  EXPECT_EQ(menu->view->transform().parent()->gameObject(), UIPage::Instance()->LayerRoot(LayerType::Normal));
  auto* rt = menu->view->GetComponent<engine::RectTransform>();
  // The layout root asks for a sizeDelta of 1080 x 1920 on stretched anchors. Placing the page on
  // its layer sets that to 0, so the page fills the layer exactly.
  EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{0, 0}));
  EXPECT_EQ(rt->anchorMax(), (engine::Vector2{1, 1}));
  EXPECT_TRUE(menu->visible());
  // Opening it again closes and shows the same page.
  EXPECT_EQ(UIPage::Instance()->Open<MenuPage>(), menu);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Menu.Close", "Menu.Show"}));
  EXPECT_EQ(UIPage::viewCount(), 1u);
}

TEST_F(PageTest, DataArrivesAfterShowAndOnlyWhenGiven) {
  auto* tip = UIPage::Instance()->Open<TipPage>(std::string("购买成功！"));
  auto log = Log();
  // Must be an ASSERT: with fewer than two entries, size() - 2 would wrap round and index far
  // outside the vector.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "Tip.Show");
  EXPECT_EQ(log.back(), "Tip.SetDate");
  EXPECT_EQ(tip->lastData, "购买成功！");
  // No argument means no SetDate at all, rather than a call with empty data.
  UIPage::Instance()->Open<TipPage>();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Tip.Close", "Tip.Show"}));
  UIPage::Instance()->Open<TipPage>(std::string("完成任务:"));
  EXPECT_EQ(tip->lastData, "完成任务:");
}

TEST_F(PageTest, LayersExcludeWithinThemselvesOnly) {
  UIPage* ui = UIPage::Instance();
  auto* menu = ui->Open<MenuPage>();
  auto* store = ui->Open<StorePage>();
  auto* bag = ui->Open<BagPage>();
  EXPECT_TRUE(menu->visible());
  EXPECT_FALSE(store->visible());
  EXPECT_TRUE(bag->visible());
  auto* buy = ui->Open<QuickBuyPage>();
  auto* tip = ui->Open<TipPage>();
  EXPECT_TRUE(bag->visible());
  EXPECT_TRUE(buy->visible());
  EXPECT_TRUE(tip->visible());
  // Drops the calls of the opens above, so that only the store's second open is examined.
  Log();
  ui->Open<StorePage>();
  // Every page of the layer is closed, shown or not, then the store shows.
  auto log = Log();
  // Searched for rather than compared in order, since the test fixes only that the closes happen
  // and that the store's Show comes last.
  EXPECT_NE(std::find(log.begin(), log.end(), "Bag.Close"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Store.Close"), log.end());
  EXPECT_EQ(log.back(), "Store.Show");
  EXPECT_TRUE(store->visible());
  EXPECT_FALSE(bag->visible());
  EXPECT_TRUE(menu->visible() && buy->visible() && tip->visible());
  // Later layers draw over earlier ones: a tap in the middle lands on the tip's panel.
  engine::Vector2 centre = CentreOf(tip->view.get());
  // Hits come topmost first, so the front one tells which page would receive the tap.
  auto hits = engine::EventSystem::current()->RaycastAll(centre);
  ASSERT_FALSE(hits.empty());
  EXPECT_TRUE(hits.front().gameObject->transform().IsChildOf(&tip->view->transform()));
}

TEST_F(PageTest, CloseNeverCreates) {
  UIPage::Instance()->Close<StorePage>();
  EXPECT_EQ(UIPage::Instance()->getView<StorePage>(false), nullptr);
  // An empty log shows that no page was even begun, since creation would have noted OnPath.
  EXPECT_TRUE(Log().empty());
  auto* store = UIPage::Instance()->Open<StorePage>();
  UIPage::Instance()->Close<StorePage>();
  EXPECT_FALSE(store->visible());
}

TEST_F(PageTest, AMissingLayoutAbandonsTheOpenAndALaterOpenTriesAgain) {
  sftest::LogCapture logs;
  EXPECT_EQ(UIPage::Instance()->Open<MissingPage>(), nullptr);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "请检查路径 uiPath:BundleRes/UI/UIMissing.prefab"));
  // The failed page is not kept. If it were, the later open would find it and never ask for the
  // layout again.
  EXPECT_EQ(UIPage::viewCount(), 0u);
  AddLayout("BundleRes/UI/UIMissing.prefab", sftest::LayoutDocument("UIMissing"));
  EXPECT_NE(UIPage::Instance()->Open<MissingPage>(), nullptr);
}

TEST_F(PageTest, GetResCopiesATemplateOrLogs) {
  auto* menu = UIPage::Instance()->Open<MenuPage>();
  sftest::LogCapture logs;
  engine::GameObject* copy = menu->GetRes("BundleRes/UI/UIGoods.prefab");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "UIGoods");
  // A second call gives another object, so callers can change their copy without touching the
  // template or each other's.
  EXPECT_NE(copy, menu->GetRes("BundleRes/UI/UIGoods.prefab"));
  EXPECT_EQ(menu->GetRes("BundleRes/UI/Nope.prefab"), nullptr);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "请检查路径 path:BundleRes/UI/Nope.prefab"));
}

TEST_F(PageTest, ASceneChangeBuildsAFreshRootAndFreshPages) {
  UIPage* first = UIPage::Instance();
  auto* store = first->Open<StorePage>();
  auto* listener = first->Open<ListeningPage>();
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::UserData), 1);
  // The change takes place in the next frame, so the log can be emptied here of the opens and then
  // holds only what the change causes.
  app_->scenes().LoadScene("Next");
  Log();
  // After this frame the pages opened above are disposed, so `store` and `listener` are not
  // followed again.
  app_->RunFrame();
  // The old root went with its scene: every page was disposed and forgotten.
  EXPECT_EQ(UIPage::viewCount(), 0u);
  auto log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "Store.Dispose"), log.end());
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::UserData), 0);
  (void)store;
  (void)listener;
  UIPage* second = UIPage::Instance();
  EXPECT_NE(second, nullptr);
  // The new root must belong to the new active scene, or it would not go away with that scene in
  // turn.
  EXPECT_EQ(second->gameObject()->scene(), &app_->scenes().active());
  auto* again = second->Open<StorePage>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Log().front(), "Store.OnPath");  // made anew, layout loaded anew
  EXPECT_TRUE(again->view->transform().IsChildOf(&second->gameObject()->transform()));
  // A language change reaches the live page only (the disposed ones are gone).
  Log();
  // The choice does not leak into later tests, since the fixture's TearDown disposes the language
  // manager.
  LanguageManager::Instance().SetLanguage(LanguageType::EN);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Store.OnRefreshLanguage"}));
}

// A page shows its layout's labels in the current language, and again whenever it changes; a label the
// page has set itself is left to the page.
struct LabelledPage : UIBase {
  std::string OnPath() override { return "BundleRes/UI/UILabelled.prefab"; }
  void InitView() override {
    owned = view->transform().Find("Owned")->gameObject()->GetComponent<engine::Text>();
    owned->SetText("3/5");
  }
  engine::Text* Label() {
    return view->transform().Find("Label")->gameObject()->GetComponent<engine::Text>();
  }
  engine::Text* owned = nullptr;
};

TEST_F(PageTest, TheLayoutsLabelsFollowTheLanguageAndThePagesOwnTextsStayThePages) {
  ConfigManager::Dispose();
  ConfigManager::Instance().SetTextSource([](const std::string& path) -> std::optional<std::string> {
    if (path != "BundleRes/Config/config_language.csv") return std::nullopt;
    return "Texts\nid,中文(string),英文(string),中文大小(int),英文大小(int)\n1,商店,Store,1,1\n2,任务,Tasks,"
           "1,1\n";
  });
  auto label = [](const char* name, const char* text) {
    return sftest::ElementJson(name, R"("sizeDelta": [400, 80])",
                               std::string(R"({"type": "Text", "text": ")") + text + R"("})");
  };
  AddLayout("BundleRes/UI/UILabelled.prefab",
            sftest::LayoutDocument("UILabelled", label("Label", "商店") + "," + label("Owned", "任务")));
  LanguageManager::Instance().SetLanguage(LanguageType::EN);
  auto* page = UIPage::Instance()->Open<LabelledPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Label()->text(), "Store") << "made in English";
  EXPECT_EQ(page->owned->text(), "3/5");
  LanguageManager::Instance().SetLanguage(LanguageType::CN);
  EXPECT_EQ(page->Label()->text(), "商店");
  EXPECT_EQ(page->owned->text(), "3/5") << "the page's own text";
  LanguageManager::Instance().SetLanguage(LanguageType::EN);
  EXPECT_EQ(page->Label()->text(), "Store");
  ConfigManager::Dispose();
}

TEST_F(PageTest, EventListenRecordsOneCallbackPerEventAndDisposeRemovesThem) {
  auto* page = UIPage::Instance()->Open<ListeningPage>();
  GameEvent::TriggerEvent(GameEventID::UserData);
  app_->RunFrame();
  EXPECT_EQ(page->heard, 1);
  int other = 0;
  // A page keeps one callback for each event, so the count stays at 1 and `heard` stops at 1 while
  // `other` takes over.
  page->EventListen(GameEventID::UserData, [&](const IEventData&) { ++other; });  // replaces the first
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::UserData), 1);
  GameEvent::TriggerEvent(GameEventID::UserData);
  app_->RunFrame();
  EXPECT_EQ(page->heard, 1);
  EXPECT_EQ(other, 1);
  // Dispose must remove the callback, which refers to the local `other`. The event triggered after
  // it leaves the count at 1.
  page->Dispose();
  GameEvent::TriggerEvent(GameEventID::UserData);
  app_->RunFrame();
  EXPECT_EQ(other, 1);
}

TEST_F(PageTest, ClickListenersPlayTheClickSoundFirstAndAddUp) {
  std::vector<std::string> heard;
  // The player holds a reference to the local `heard`, so it has to be taken out before the test
  // returns.
  ButtonExt::SetSoundPlayer([&](const std::string& path) { heard.push_back("sound " + path); });
  auto* page = UIPage::Instance()->Open<MenuPage>();
  engine::GameObject* panel = page->view->transform().Find("Panel")->gameObject();
  auto* button = panel->AddComponent<engine::Button>();
  ButtonExt::OnClickListener(button, [&] { heard.push_back("first"); });
  ButtonExt::OnClickListener(button, [&] { heard.push_back("second"); });
  // A null callback still adds a listener that plays the sound. One tap therefore gives three
  // sounds but only two callbacks, each right after its own sound.
  ButtonExt::OnClickListener(button, nullptr);
  Tap(CentreOf(panel));
  EXPECT_EQ(heard, (std::vector<std::string>{"sound BundleRes/Audio/Click.mp3", "first",
                                             "sound BundleRes/Audio/Click.mp3", "second",
                                             "sound BundleRes/Audio/Click.mp3"}));
  ButtonExt::SetSoundPlayer(nullptr);
  sftest::LogCapture logs;
  // A null button is logged as an error and nothing is attached.
  ButtonExt::OnClickListener(nullptr, [] {});
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "ButtonExt.OnClickListener"));
}

}  // namespace
