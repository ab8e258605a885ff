#pragma once
// Input: named axes and buttons, keys, and pointers (mouse and touches), read by game code and the UI.
//
// Every source goes through one queue that the app's input step (FramePhase::Input) processes in order:
// SDL's events (PollPlatformEvents, once a window exists) and injected ones (tests, the bot, replays). An
// observer sees every processed event with its frame, which is all a recording needs.
//
//   Input::GetAxis("Horizontal")      smoothed keys (gravity/sensitivity, see AxisMapping) or the pad's
//                                     stick past its dead zone, whichever is larger in size
//   Input::GetAxisRaw("Horizontal")   -1, 0 or 1 from the keys (both directions cancel), or the raw stick
//   Input::GetButtonDown("Jump")      went down this frame (held: GetButton, released: GetButtonUp)
//   Input::pointerEvents()            this frame's pointer and wheel events in order, for the UI event system
//   Input::InjectKey(KeyCode::Space, true)
//
// Names that are not mapped log an error once and read as 0 / false. The mapping comes from "input.json"
// in the data folder (see input_mapping.h); an app without a data folder uses the defaults.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/input_mapping.h"
#include "engine/math/vector.h"

union SDL_Event;  // the window layer's watchers see SDL's own events; SDL's header stays out

namespace engine {

class App;

namespace Input {

float GetAxis(std::string_view name);
float GetAxisRaw(std::string_view name);
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
bool GetButtonUp(std::string_view name);

bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool GetGamepadButton(GamepadButton button);
float GetGamepadAxis(GamepadAxis axis);  // as the pad reports it, no dead zone

// Mouse: button 0 left, 1 right, 2 middle; position in pixels from the bottom left.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vector2 mousePosition();
// This frame's wheel notches (x right, y up).
Vector2 mouseScrollDelta();
// Touches (pointers with id >= 0) as this frame left them; an ended touch stays one frame.
std::vector<PointerState> touches();
// Every pointer the frame knows (mouse buttons and touches).
const std::vector<PointerState>& pointers();
const std::vector<InputEvent>& pointerEvents();
// Every event processed this frame, in order.
const std::vector<InputEvent>& frameEvents();
// The text typed (or pasted) this frame, while text input is on.
const std::string& typedText();
// Text input: on while a text field has the focus. The platform then sends typed text (and Ctrl+V the
// clipboard's) as text events, and a phone shows its keyboard.
void SetTextInput(bool on);
bool textInput();

// Synthetic events; processed at the next input step, in the order given.
void InjectKey(KeyCode key, bool down);
void InjectGamepadButton(GamepadButton button, bool down);
void InjectAxis(GamepadAxis axis, float value);
void InjectPointer(int id, PointerPhase phase, Vector2 position);
void InjectText(std::string text);
void Inject(const InputEvent& event);

// SDL's pending events into the queue (keys, pad, mouse and its wheel, touch); a quit request asks the app to
// quit. Initialises SDL's events and game-controller parts when nobody has. With platform polling on, the
// input step calls it itself before processing.
void PollPlatformEvents();
void SetPlatformPolling(bool on);
// Sees every SDL event PollPlatformEvents takes (window events too, which input itself ignores).
int AddPlatformEventWatch(std::function<void(const SDL_Event&)> watch);
void RemovePlatformEventWatch(int handle);

// Tells `observer` when the window gains (true) or loses (false) the player's attention: losing the input
// focus or being minimised or hidden loses it, gaining the focus or being restored gains it. Returns a
// handle for RemoveFocusObserver.
int AddFocusObserver(std::function<void(bool focused)> observer);
void RemoveFocusObserver(int handle);

// Sees every processed event with the frame (Time::frameCount() at that input step). Returns a handle.
int AddEventObserver(std::function<void(const InputEvent&, int frame)> observer);
void RemoveEventObserver(int handle);

const InputMapping& mapping();
void SetMapping(InputMapping mapping);

// Installs input on the app's input step (done on first use). Reads the mapping file of the app's data
// folder.
void Install(App& app);

}  // namespace Input

}  // namespace engine
