#pragma once
// InputField: a one-line text box. A click gives it the focus (and turns the platform's text input on);
// typed and pasted text goes in at the end, Backspace takes the last character out, Return or a press
// anywhere else ends the edit, Escape ends it and puts back the text it had. The text shows on
// `textComponent` with a blinking caret while focused, the tail of it when it is too long for the box;
// `placeholder` shows while the field is empty and not focused.
//
//   field->onEndEdit.AddListener([](const std::string& text) { Save(text); });
//   field->SetText("http://127.0.0.1:8787");   // no notice
//
// Typed text arrives as input events, so a recorded run types the same text again when replayed.
#include <string>

#include "engine/ui/component_ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
  SF_COMPONENT(InputField)
 public:
  ComponentRef<Text> textComponent;
  ComponentRef<Graphic> placeholder;
  int characterLimit = 256;    // characters; 0: none
  int visibleCharacters = 40;  // longer text shows its end

  const std::string& text() const { return text_; }
  // Replaces the text without a notice (the edit in progress, if any, goes on from it).
  void SetText(std::string text);
  bool isFocused() const { return focused_; }
  void Focus();
  // Ends the edit: onEndEdit hears the text (Escape's text is the one from before the edit).
  void EndEdit();

  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void Serialize(FieldVisitor& v) override;

 protected:
  void Start() override { Show(); }
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Show();
  void Blur();

  std::string text_;
  std::string before_;  // the text when the edit began
  bool focused_ = false;
  bool pressedHere_ = false;  // a press landed on the field this frame
};

}  // namespace engine
