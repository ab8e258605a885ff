// The input system of an app: the event queue, key/pad/pointer state, named axes and buttons.
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/app/app.h"
#include "engine/input/input_system.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

struct Installed {
  App* app;
  InputSystem* system;
};
// Holds one entry per app, plus one with a null app for input used while no app is current. The
// systems are held by pointer, so references to them survive growth of the vector.
std::vector<Installed>& Systems() {
  static std::vector<Installed> systems;
  return systems;
}

InputSystem& System() {
  App* app = App::TryCurrent();
  for (auto& s : Systems())
    if (s.app == app) return *s.system;
  if (app) {
    Input::Install(*app);
    // The loop above found no entry for this app, so Install has just appended one and it is the
    // last.
    return *Systems().back().system;
  }
  // Created once, on the first use without an app. It is also listed under the null app, so later
  // calls find it in the loop.
  static InputSystem* loose = [] {
    auto* s = new InputSystem(nullptr, InputMapping::Defaults());
    Systems().push_back({nullptr, s});
    return s;
  }();
  return *loose;
}

// Rescales what lies past the dead zone so the output starts from 0 instead of jumping: with dead
// 0.2, an input of 0.6 gives 0.4 / 0.8 = 0.5, and -0.6 gives -0.5. Pad values are clamped to 1, so
// a dead zone of 1 returns 0 before the division.
float DeadZone(float v, float dead) {
  float a = std::fabs(v);
  if (a <= dead) return 0;
  return std::copysign(std::min(1.0f, (a - dead) / (1 - dead)), v);
}

// Lands exactly on the target when it is within one step, so the value cannot overshoot or
// oscillate: 0.9 towards 1 by 0.3 gives 1.
float MoveTowards(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from + std::copysign(step, to - from);
}

}  // namespace

// ---- InputSystem --------------------------------------------------------------------------------------

InputSystem::InputSystem(App* owner, InputMapping m) : app(owner) {
  SetMapping(std::move(m));
}

InputSystem::~InputSystem() {
  ShutdownPlatform();
}

// `buttons` and `axes` run parallel to the lists in `map` and share their indices, so all three
// must change together. Smoothed axes restart at 0.
void InputSystem::SetMapping(InputMapping m) {
  map = std::move(m);
  buttons.assign(map.buttons.size(), {});
  axes.assign(map.axes.size(), 0.0f);
  // Seeds the held state directly rather than through Edge, so a key already down during the
  // change does not count as a fresh press.
  for (size_t i = 0; i < buttons.size(); ++i)
    buttons[i].held = ButtonHeld(map.buttons[i]);
}

bool InputSystem::ButtonHeld(const ButtonMapping& b) const {
  for (KeyCode k : b.keys)
    if (keys[size_t(k)].held) return true;
  for (GamepadButton g : b.gamepadButtons)
    if (pad[size_t(g)].held) return true;
  return false;
}

// Only a change of state raises a flag, so a repeated key-down event gives no second press. The
// flags stay until Step clears them: a press and release within one step leave both `down` and
// `up` set with `held` false.
void InputSystem::Edge(Switch& s, bool down) {
  if (down && !s.held) s.down = true;
  if (!down && s.held) s.up = true;
  s.held = down;
}

void InputSystem::Step() {
  // The frame's edges and events start over; ended touches leave.
  for (auto& k : keys)
    k.down = k.up = false;
  for (auto& g : pad)
    g.down = g.up = false;
  for (auto& b : buttons)
    b.down = b.up = false;
  for (auto& m : mouse)
    m.down = m.up = false;
  scrollDelta = Vector2::zero();
  frame.clear();
  pointerFrame.clear();
  typed.clear();
  pointerList.erase(std::remove_if(pointerList.begin(), pointerList.end(),
                                   [](auto& p) { return p.id >= 0 && p.phase == TouchPhase::Ended; }),
                    pointerList.end());
  for (auto& p : pointerList) {
    p.delta = Vector2::zero();
    p.phase = TouchPhase::Stationary;  // mouse pointers stay, at rest
  }

  if (polling) PollPlatform();
  std::vector<InputEvent> pending;
  pending.swap(queue);  // events injected while processing wait for the next frame
  int frameIndex = app ? app->clock().frameCount : 0;
  for (const InputEvent& e : pending) {
    for (size_t i = 0; i < observers.size(); ++i) {
      auto observer = observers[i].fn;
      observer(e, frameIndex);
    }
    Apply(e);
  }

  float dt = 0;
  if (app)
    dt = app->options().fixedDelta > 0 ? float(app->options().fixedDelta) : app->clock().unscaledDeltaTime;
  for (size_t i = 0; i < map.axes.size(); ++i) {
    const AxisMapping& a = map.axes[i];
    float target = KeysRaw(a);
    float& v = axes[i];
    if (a.snap && target != 0 && v != 0 && (target > 0) != (v > 0)) v = 0;
    v = MoveTowards(v, target, (target != 0 ? a.sensitivity : a.gravity) * dt);
  }
}

void InputSystem::Apply(const InputEvent& e) {
  frame.push_back(e);
  switch (e.type) {
    case InputEvent::Type::Key:
      if (e.key == KeyCode::None || int(e.key) >= kKeyCodeCount) return;
      Edge(keys[size_t(e.key)], e.down);
      RefreshButtons();
      break;
    case InputEvent::Type::GamepadButton:
      if (int(e.button) >= kGamepadButtonCount) return;
      Edge(pad[size_t(e.button)], e.down);
      RefreshButtons();
      break;
    case InputEvent::Type::GamepadAxis:
      if (int(e.axis) >= kGamepadAxisCount || !std::isfinite(e.value)) return;
      padAxes[size_t(e.axis)] = std::clamp(e.value, -1.0f, 1.0f);
      break;
    case InputEvent::Type::Pointer:
      ApplyPointer(e);
      break;
    case InputEvent::Type::Scroll:
      if (!std::isfinite(e.scroll.x) || !std::isfinite(e.scroll.y)) return;
      pointerFrame.push_back(e);  // the UI scrolls what lies under it
      scrollDelta += e.scroll;
      break;
    case InputEvent::Type::Text:
      typed += e.text;
      break;
  }
}

// A button bound to several keys acts as one switch: pressing a second key while the first is held
// gives no new press, and the release comes only when the last one is let go.
void InputSystem::RefreshButtons() {
  for (size_t i = 0; i < buttons.size(); ++i)
    Edge(buttons[i], ButtonHeld(map.buttons[i]));
}

void InputSystem::ApplyPointer(const InputEvent& e) {
  pointerFrame.push_back(e);
  auto it =
      std::find_if(pointerList.begin(), pointerList.end(), [&](auto& p) { return p.id == e.pointerId; });
  if (it == pointerList.end()) {
    PointerState fresh;
    fresh.id = e.pointerId;
    // Starting at the event's own position makes the first delta zero instead of a jump from the
    // default position.
    fresh.position = e.position;
    pointerList.push_back(fresh);
    it = pointerList.end() - 1;
  }
  PointerState& p = *it;
  // Adds up all movement in the step: x going from 10 to 14 to 15 gives a delta of 5. Step resets
  // it to zero.
  p.delta += e.position - p.position;
  p.position = e.position;
  switch (e.phase) {
    case PointerPhase::Down:
      p.pressed = true;
      p.phase = TouchPhase::Began;
      break;
    case PointerPhase::Moved:
      // A move in the same step as the press must not hide Began from code that reads the phase
      // once per frame.
      if (p.phase != TouchPhase::Began) p.phase = TouchPhase::Moved;
      break;
    case PointerPhase::Up:
      p.pressed = false;
      p.phase = TouchPhase::Ended;
      break;
  }
  // Negative ids are mouse buttons, and one that is neither left nor right counts as the middle,
  // index 2. Moves update the position but leave the switches alone.
  if (e.pointerId < 0) {
    mousePos = e.position;
    int button = e.pointerId == kMouseLeftPointer ? 0 : e.pointerId == kMouseRightPointer ? 1 : 2;
    if (e.phase != PointerPhase::Moved) Edge(mouse[size_t(button)], e.phase == PointerPhase::Down);
  }
}

float InputSystem::KeysRaw(const AxisMapping& a) const {
  auto any = [&](const std::vector<KeyCode>& list) {
    for (KeyCode k : list)
      if (keys[size_t(k)].held) return true;
    return false;
  };
  return float(any(a.positive)) - float(any(a.negative));
}

float InputSystem::PadValue(const AxisMapping& a) const {
  if (!a.hasGamepadAxis) return 0;
  float v = padAxes[size_t(a.gamepadAxis)];
  return DeadZone(a.invert ? -v : v, a.deadZone);
}

// Returns the first match, so a later axis with a duplicate name cannot be reached. Callers must
// check for -1 before indexing.
int InputSystem::AxisIndex(std::string_view name) {
  for (size_t i = 0; i < map.axes.size(); ++i)
    if (map.axes[i].name == name) return int(i);
  Unknown("axis", name);
  return -1;
}

int InputSystem::ButtonIndex(std::string_view name) {
  for (size_t i = 0; i < map.buttons.size(); ++i)
    if (map.buttons[i].name == name) return int(i);
  Unknown("button", name);
  return -1;
}

// The kind is part of the key, so an axis and a button with the same unmapped name are each
// reported once.
void InputSystem::Unknown(const char* kind, std::string_view name) {
  std::string key = std::string(kind) + ":" + std::string(name);
  if (warned.insert(key).second) Log::Error(Cat("input ", kind, " \"", name, "\" is not mapped"));
}

// ---- Input --------------------------------------------------------------------------------------------

namespace Input {

namespace {
// Compares by size but keeps the sign. On a tie the first argument wins, which is the keys in both
// callers: keys at 1 and stick at -1 give 1.
float Larger(float a, float b) {
  return std::fabs(a) >= std::fabs(b) ? a : b;
}
}  // namespace

float GetAxis(std::string_view name) {
  InputSystem& s = System();
  int i = s.AxisIndex(name);
  return i < 0 ? 0 : Larger(s.axes[size_t(i)], s.PadValue(s.map.axes[size_t(i)]));
}

float GetAxisRaw(std::string_view name) {
  InputSystem& s = System();
  int i = s.AxisIndex(name);
  if (i < 0) return 0;
  const AxisMapping& a = s.map.axes[size_t(i)];
  return Larger(s.KeysRaw(a), s.PadValue(a));
}

bool GetButton(std::string_view name) {
  InputSystem& s = System();
  int i = s.ButtonIndex(name);
  return i >= 0 && s.buttons[size_t(i)].held;
}
bool GetButtonDown(std::string_view name) {
  InputSystem& s = System();
  int i = s.ButtonIndex(name);
  return i >= 0 && s.buttons[size_t(i)].down;
}
bool GetButtonUp(std::string_view name) {
  InputSystem& s = System();
  int i = s.ButtonIndex(name);
  return i >= 0 && s.buttons[size_t(i)].up;
}

// The range test comes first because the code is used directly as an array index; out-of-range
// keys read as not held.
bool GetKey(KeyCode key) {
  return int(key) < kKeyCodeCount && System().keys[size_t(key)].held;
}
bool GetKeyDown(KeyCode key) {
  return int(key) < kKeyCodeCount && System().keys[size_t(key)].down;
}
bool GetKeyUp(KeyCode key) {
  return int(key) < kKeyCodeCount && System().keys[size_t(key)].up;
}
bool GetGamepadButton(GamepadButton button) {
  return int(button) < kGamepadButtonCount && System().pad[size_t(button)].held;
}
float GetGamepadAxis(GamepadAxis axis) {
  return int(axis) < kGamepadAxisCount ? System().padAxes[size_t(axis)] : 0.0f;
}

bool GetMouseButton(int button) {
  return button >= 0 && button < 3 && System().mouse[size_t(button)].held;
}
bool GetMouseButtonDown(int button) {
  return button >= 0 && button < 3 && System().mouse[size_t(button)].down;
}
bool GetMouseButtonUp(int button) {
  return button >= 0 && button < 3 && System().mouse[size_t(button)].up;
}
Vector2 mousePosition() {
  return System().mousePos;
}
Vector2 mouseScrollDelta() {
  return System().scrollDelta;
}

std::vector<PointerState> touches() {
  std::vector<PointerState> out;
  for (auto& p : System().pointerList)
    if (p.id >= 0) out.push_back(p);
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.id < b.id; });
  return out;
}
const std::vector<PointerState>& pointers() {
  return System().pointerList;
}
const std::vector<InputEvent>& pointerEvents() {
  return System().pointerFrame;
}
const std::vector<InputEvent>& frameEvents() {
  return System().frame;
}
const std::string& typedText() {
  return System().typed;
}
void SetTextInput(bool on) {
  System().textInput = on;
}
bool textInput() {
  return System().textInput;
}

void Inject(const InputEvent& event) {
  System().queue.push_back(event);
}
void InjectKey(KeyCode key, bool down) {
  Inject(InputEvent::Key(key, down));
}
void InjectGamepadButton(GamepadButton button, bool down) {
  Inject(InputEvent::Button(button, down));
}
void InjectAxis(GamepadAxis axis, float value) {
  Inject(InputEvent::Axis(axis, value));
}
void InjectPointer(int id, PointerPhase phase, Vector2 position) {
  Inject(InputEvent::Pointer(id, phase, position));
}
void InjectText(std::string text) {
  Inject(InputEvent::Text(std::move(text)));
}

void PollPlatformEvents() {
  System().PollPlatform();
}
void SetPlatformPolling(bool on) {
  System().polling = on;
}

// Watches and observers draw handles from one counter, but each remove function searches only its
// own list. Handles belong to the system current at the time, so remove them while the same app is
// current.
int AddPlatformEventWatch(std::function<void(const SDL_Event&)> watch) {
  InputSystem& s = System();
  int handle = s.nextObserver++;
  s.watches.push_back({handle, std::move(watch)});
  return handle;
}
void RemovePlatformEventWatch(int handle) {
  auto& list = System().watches;
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& w) { return w.handle == handle; }),
             list.end());
}

int AddFocusObserver(std::function<void(bool focused)> observer) {
  InputSystem& s = System();
  int handle = s.nextObserver++;
  s.focusObservers.push_back({handle, std::move(observer)});
  return handle;
}
void RemoveFocusObserver(int handle) {
  auto& list = System().focusObservers;
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& o) { return o.handle == handle; }),
             list.end());
}

int AddEventObserver(std::function<void(const InputEvent&, int)> observer) {
  InputSystem& s = System();
  int handle = s.nextObserver++;
  s.observers.push_back({handle, std::move(observer)});
  return handle;
}
void RemoveEventObserver(int handle) {
  auto& list = System().observers;
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& o) { return o.handle == handle; }),
             list.end());
}

const InputMapping& mapping() {
  return System().map;
}
void SetMapping(InputMapping m) {
  System().SetMapping(std::move(m));
}

void Install(App& app) {
  for (auto& s : Systems())
    if (s.app == &app) return;
  std::filesystem::path file;
  if (!app.options().dataDir.empty()) file = app.options().dataDir / "input.json";
  auto* system = new InputSystem(&app, InputMapping::LoadOrCreate(file));
  Systems().push_back({&app, system});
  system->hook = app.AddHook(FramePhase::Input, HookOrder::kPlatformInput, [system] { system->Step(); });
  app.OnTeardown([system, &app] {
    app.RemoveHook(system->hook);
    auto& list = Systems();
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& s) { return s.system == system; }),
               list.end());
    delete system;
  });
}

}  // namespace Input

}  // namespace engine
