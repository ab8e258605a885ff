// The one-line text box: focus by a click, typed and pasted text from the input queue, Backspace by
// character, the limit, and the ways an edit ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;

class InputFieldTest : public sftest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Input::Install(*app_);
    UISystem::Ins().Attach(*app_, static_cast<RenderDevice*>(nullptr));  // pointers reach the UI each frame
    Image* box = ImageElement("Field", nullptr, {600, 80}, {0, 0});
    GameObject* label = Element("Text", box->gameObject(), {0, 0}, {1, 1}, {0, 0});
    text = label->AddComponent<Text>();
    GameObject* hint = Element("Placeholder", box->gameObject(), {0, 0}, {1, 1}, {0, 0});
    placeholder = hint->AddComponent<Text>();
    field = box->gameObject()->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = placeholder;
    field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    app_->RunFrame();
  }
  void Type(const std::string& s) {
    Input::InjectText(s);
    app_->RunFrame();
  }
  void Press(KeyCode key) {
    Input::InjectKey(key, true);
    app_->RunFrame();
    Input::InjectKey(key, false);
    app_->RunFrame();
  }
  // A click as the platform sends it: down and up in one frame, through the input queue.
  void Click(Vector2 at) {
    Input::InjectPointer(-1, PointerPhase::Down, at);
    Input::InjectPointer(-1, PointerPhase::Up, at);
    app_->RunFrame();
  }
  // What the box shows, without the blinking caret.
  std::string Shown() const {
    std::string t = text->text();
    if (!t.empty() && t.back() == '|') t.pop_back();
    return t;
  }

  InputField* field = nullptr;
  Text* text = nullptr;
  Text* placeholder = nullptr;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, AClickFocusesAndTypedTextGoesInUntilReturn) {
  EXPECT_TRUE(placeholder->gameObject()->activeSelf());
  Type("ignored");  // not focused: nothing goes in
  EXPECT_EQ(field->text(), "");
  Click(CentreOf(field->gameObject()));
  ASSERT_TRUE(field->isFocused()) << "the press that focused it does not end the edit";
  EXPECT_TRUE(Input::textInput());
  EXPECT_FALSE(placeholder->gameObject()->activeSelf());
  Type("http://");
  Type("127.0.0.1\t:8787");  // a pasted tab is dropped
  EXPECT_EQ(field->text(), "http://127.0.0.1:8787");
  Press(KeyCode::Backspace);
  Type("8");
  EXPECT_EQ(Shown(), "http://127.0.0.1:8788");
  EXPECT_TRUE(ended.empty());
  Press(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(Input::textInput());
  EXPECT_EQ(ended, (std::vector<std::string>{"http://127.0.0.1:8788"}));
}

TEST_F(InputFieldTest, BackspaceTakesWholeCharactersAndTheLimitCountsThem) {
  field->characterLimit = 4;
  field->Focus();
  Type("蛇王ab");
  Type("cd");  // past the limit
  EXPECT_EQ(field->text(), "蛇王ab");
  Press(KeyCode::Backspace);
  Press(KeyCode::Backspace);
  Press(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "蛇");
}

TEST_F(InputFieldTest, EscapePutsTheTextBackAndAPressElsewhereEndsTheEdit) {
  field->SetText("keep");
  field->Focus();
  Type("XYZ");
  Press(KeyCode::Escape);
  EXPECT_EQ(field->text(), "keep");
  EXPECT_EQ(ended, (std::vector<std::string>{"keep"}));

  field->Focus();
  Type("!");
  Click({5, 5});  // far from the box
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "keep!");

  // A long text shows its end.
  field->visibleCharacters = 6;
  field->SetText("http://leaderboard.example.test");
  EXPECT_EQ(Shown(), "….test") << "six characters, the first an ellipsis";
}

}  // namespace
