// The one-line text box.
#include "engine/ui/input_field.h"

#include <cmath>
#include <utility>

#include "engine/app/time.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

bool Continuation(char c) {
  return (uint8_t(c) & 0xC0) == 0x80;
}

// Characters (not bytes) of UTF-8 text.
int CountCharacters(const std::string& text) {
  int n = 0;
  for (char c : text)
    n += !Continuation(c);
  return n;
}

// The last `count` characters.
std::string Tail(const std::string& text, int count) {
  size_t at = text.size();
  for (int kept = 0; at > 0 && kept < count;) {
    --at;
    if (!Continuation(text[at])) ++kept;
  }
  return text.substr(at);
}

// The first `count` characters.
std::string Head(const std::string& text, int count) {
  size_t at = 0;
  for (int kept = 0; at < text.size(); ++at) {
    if (!Continuation(text[at]) && kept++ == count) break;
  }
  return text.substr(0, at);
}

// Typed text without control characters (a paste may bring tabs or line ends).
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text)
    if (uint8_t(c) >= 0x20 && c != 0x7f) out += c;
  return out;
}

InputField*& Focused() {
  static InputField* focused = nullptr;
  return focused;
}

}  // namespace

void InputField::SetText(std::string text) {
  text_ = std::move(text);
  Show();
}

void InputField::Focus() {
  if (focused_ || !IsInteractable()) return;
  if (InputField* other = Focused(); other && other != this) other->EndEdit();
  Focused() = this;
  focused_ = true;
  before_ = text_;
  Input::SetTextInput(true);
  Show();
}

void InputField::Blur() {
  if (!focused_) return;
  focused_ = false;
  if (Focused() == this) {
    Focused() = nullptr;
    Input::SetTextInput(false);
  }
  Show();
}

void InputField::EndEdit() {
  if (!focused_) return;
  Blur();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  pressedHere_ = true;
}

void InputField::OnPointerClick(PointerEventData&) {
  Focus();
}

void InputField::Update() {
  // The UI takes the frame's presses before updates run: one that did not land here went elsewhere.
  bool pressedHere = std::exchange(pressedHere_, false);
  if (!focused_) return;
  // A press elsewhere ends the edit.
  for (const InputEvent& e : Input::pointerEvents())
    if (e.phase == PointerPhase::Down && !pressedHere) {
      EndEdit();
      return;
    }
  if (Input::GetKeyDown(KeyCode::Escape)) {
    text_ = before_;
    EndEdit();
    return;
  }
  bool changed = false;
  if (std::string typed = Printable(Input::typedText()); !typed.empty()) {
    std::string take = characterLimit > 0 ? Head(typed, characterLimit - CountCharacters(text_)) : typed;
    text_ += take;
    changed = !take.empty();
  }
  if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
    size_t at = text_.size() - 1;
    while (at > 0 && Continuation(text_[at]))
      --at;
    text_.erase(at);
    changed = true;
  }
  if (changed) onValueChanged.Invoke(text_);
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
    EndEdit();
    return;
  }
  Show();
}

void InputField::Show() {
  if (Graphic* p = placeholder.get()) p->gameObject()->SetActive(text_.empty() && !focused_);
  Text* t = textComponent.get();
  if (!t) return;
  t->richText = false;
  std::string shown = text_;
  if (visibleCharacters > 0 && CountCharacters(shown) > visibleCharacters)
    shown = "…" + Tail(shown, visibleCharacters - 1);
  // The caret blinks on the unscaled clock: a page that pauses the game still edits.
  if (focused_ && std::fmod(Time::unscaledTime(), 1.0f) < 0.5f) shown += "|";
  t->SetText(shown);
}

void InputField::OnDisable() {
  EndEdit();
  Selectable::OnDisable();
}

void InputField::OnDestroy() {
  Blur();
}

void InputField::Serialize(FieldVisitor& v) {
  Selectable::Serialize(v);
  textComponent.Visit(v, "textComponent");
  placeholder.Visit(v, "placeholder");
  v.Field("text", text_);
  v.Field("characterLimit", characterLimit);
  v.Field("visibleCharacters", visibleCharacters);
}

}  // namespace engine
