#pragma once
// Internal to the input module: the state behind the Input functions, one per app.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/input_mapping.h"

union SDL_Event;

namespace engine {

class App;

struct InputSystem {
  InputSystem(App* app, InputMapping mapping);
  ~InputSystem();

  struct Switch {
    bool held = false, down = false, up = false;
  };
  struct Observer {
    int handle;
    std::function<void(const InputEvent&, int)> fn;
  };

  // The input step: new frame, platform events (when polling), the queue in order, axis smoothing.
  void Step();
  void Apply(const InputEvent& e);
  void ApplyPointer(const InputEvent& e);
  void SetMapping(InputMapping mapping);
  void RefreshButtons();
  bool ButtonHeld(const ButtonMapping& b) const;
  static void Edge(Switch& s, bool down);
  float KeysRaw(const AxisMapping& a) const;
  float PadValue(const AxisMapping& a) const;
  int AxisIndex(std::string_view name);
  int ButtonIndex(std::string_view name);
  void Unknown(const char* kind, std::string_view name);

  // SDL (input_sdl.cpp).
  void PollPlatform();
  void ShutdownPlatform();
  void SyncPlatformTextInput();

  App* app;
  int hook = 0;
  InputMapping map;
  std::vector<InputEvent> queue;
  std::array<Switch, kKeyCodeCount> keys{};
  std::array<Switch, kGamepadButtonCount> pad{};
  std::array<float, kGamepadAxisCount> padAxes{};
  std::array<Switch, 3> mouse{};
  std::vector<Switch> buttons;  // parallel to map.buttons
  std::vector<float> axes;      // smoothed key values, parallel to map.axes
  std::vector<PointerState> pointerList;
  Vector2 mousePos;
  Vector2 scrollDelta;  // this frame's wheel notches
  std::vector<InputEvent> frame, pointerFrame;
  std::string typed;          // this frame's text
  bool textInput = false;     // a text field wants text
  bool platformText = false;  // the platform's text input as last set
  std::vector<Observer> observers;
  struct Watch {
    int handle;
    std::function<void(const SDL_Event&)> fn;
  };
  std::vector<Watch> watches;
  struct FocusObserver {
    int handle;
    std::function<void(bool)> fn;
  };
  std::vector<FocusObserver> focusObservers;
  int nextObserver = 1;
  std::set<std::string> warned;
  bool polling = false;

  // Platform side.
  bool initedEvents = false, initedPads = false;
  std::vector<void*> controllers;       // SDL_GameController*
  std::map<int64_t, int> fingers;       // SDL finger id -> touch pointer id
  int pixelWidth = 0, pixelHeight = 0;  // the window's size in pixels, as last seen

  // Tells the focus observers, in the order they came.
  void NotifyFocus(bool focused);
};

}  // namespace engine
