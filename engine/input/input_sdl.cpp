// SDL's events turned into input events: keys by scancode, game controllers, mouse and touch (pixels from
// the bottom left of the window).
#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/input/input_system.h"
#include "engine/platform/log.h"
#include "engine/platform/window_area.h"

namespace engine {

namespace {

std::optional<KeyCode> FromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return KeyCode(int(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
  switch (sc) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:  // a phone's back button goes back too
      return KeyCode::Escape;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_INSERT:
      return KeyCode::Insert;
    case SDL_SCANCODE_HOME:
      return KeyCode::Home;
    case SDL_SCANCODE_END:
      return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
      return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyCode::PageDown;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_MINUS:
      return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS:
      return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET:
      return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return KeyCode::RightBracket;
    case SDL_SCANCODE_SEMICOLON:
      return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
      return KeyCode::Quote;
    case SDL_SCANCODE_COMMA:
      return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD:
      return KeyCode::Period;
    case SDL_SCANCODE_SLASH:
      return KeyCode::Slash;
    case SDL_SCANCODE_BACKSLASH:
      return KeyCode::Backslash;
    case SDL_SCANCODE_GRAVE:
      return KeyCode::BackQuote;
    case SDL_SCANCODE_KP_0:
      return KeyCode::Keypad0;
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS:
      return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS:
      return KeyCode::KeypadMinus;
    default:
      return std::nullopt;
  }
}

float AxisValue(Sint16 raw) {
  // Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so the clamp
  // brings it back into range.
  return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

void InputSystem::NotifyFocus(bool focused) {
  // A copy: an observer may add or remove observers.
  std::vector<FocusObserver> list = focusObservers;
  for (auto& o : list)
    o.fn(focused);
}

void InputSystem::PollPlatform() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      Log::Error(Cat("input: SDL events unavailable: ", SDL_GetError()));
      return;
    }
    initedEvents = true;
  }
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    // Without game controllers the keyboard and pointers still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      initedPads = true;
    else
      Log::Warning(Cat("input: no game controller support: ", SDL_GetError()));
  }

  // Pixels from the window's lower left to pixels from the frame's, when the frame is shown with bars.
  auto inFrame = [](Vector2 p) {
    WindowArea::Area area = WindowArea::Get();
    return area.width > 0 ? Vector2(p.x - float(area.x), p.y - float(area.y)) : p;
  };
  // Window coordinates (points, y down) to pixels from the bottom left.
  auto toPixels = [this, inFrame](Uint32 windowId, float x, float y) {
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(w, &ww, &wh);
      SDL_GetWindowSizeInPixels(w, &pixelWidth, &pixelHeight);
      if (ww > 0 && wh > 0) {
        float sx = float(pixelWidth) / float(ww), sy = float(pixelHeight) / float(wh);
        return inFrame(Vector2(x * sx, float(pixelHeight) - 1 - y * sy));
      }
    }
    return inFrame(pixelHeight > 0 ? Vector2(x, float(pixelHeight) - 1 - y) : Vector2(x, y));
  };

  SyncPlatformTextInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    for (size_t i = 0; i < watches.size(); ++i) {
      auto watch = watches[i].fn;
      watch(e);
    }
    switch (e.type) {
      case SDL_QUIT:
        if (app) app->Quit();
        break;
      case SDL_TEXTINPUT:
        if (textInput) queue.push_back(InputEvent::Text(e.text.text));
        break;
      // The phone's life cycle: going away pauses what a focus loss pauses, and the app saves at once (the
      // phone may end a program in the background without a word).
      case SDL_APP_WILLENTERBACKGROUND:
        NotifyFocus(false);
        if (app) app->Notify(PlatformNotice::WillEnterBackground);
        break;
      case SDL_APP_DIDENTERBACKGROUND:
        if (app) app->Notify(PlatformNotice::DidEnterBackground);
        break;
      case SDL_APP_WILLENTERFOREGROUND:
        if (app) app->Notify(PlatformNotice::WillEnterForeground);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (app) app->Notify(PlatformNotice::DidEnterForeground);
        break;
      case SDL_APP_LOWMEMORY:
        if (app) app->Notify(PlatformNotice::LowMemory);
        break;
      case SDL_RENDER_DEVICE_RESET:  // SDL made a new GPU context: everything on the old one is gone
        if (app) app->Notify(PlatformNotice::GpuContextLost);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            NotifyFocus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            NotifyFocus(true);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A paste is text like any typed; one line of it (a field holds one line).
        if (e.type == SDL_KEYDOWN && textInput && e.key.keysym.sym == SDLK_v &&
            (e.key.keysym.mod & KMOD_CTRL)) {
          if (char* clip = SDL_GetClipboardText()) {
            std::string line = clip;
            SDL_free(clip);
            line = line.substr(0, line.find_first_of("\r\n"));
            if (!line.empty()) queue.push_back(InputEvent::Text(line));
          }
        }
        if (e.key.repeat) break;
        if (auto key = FromScancode(e.key.keysym.scancode))
          queue.push_back(InputEvent::Key(*key, e.type == SDL_KEYDOWN));
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) controllers.push_back(pad);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
          controllers.erase(std::remove(controllers.begin(), controllers.end(), pad), controllers.end());
          SDL_GameControllerClose(pad);
          // A pad pulled out lets go of everything it held.
          for (int b = 0; b < kGamepadButtonCount; ++b)
            if (this->pad[size_t(b)].held) queue.push_back(InputEvent::Button(GamepadButton(b), false));
          for (int a = 0; a < kGamepadAxisCount; ++a)
            if (padAxes[size_t(a)] != 0) queue.push_back(InputEvent::Axis(GamepadAxis(a), 0));
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        // SDL's button order is ours.
        if (e.cbutton.button < kGamepadButtonCount)
          queue.push_back(
              InputEvent::Button(GamepadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN));
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < kGamepadAxisCount) {
          auto axis = GamepadAxis(e.caxis.axis);
          float v = AxisValue(e.caxis.value);
          if (axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY) v = -v;  // SDL's y points down
          queue.push_back(InputEvent::Axis(axis, v));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
        int id = e.button.button == SDL_BUTTON_LEFT     ? kMouseLeftPointer
                 : e.button.button == SDL_BUTTON_RIGHT  ? kMouseRightPointer
                 : e.button.button == SDL_BUTTON_MIDDLE ? kMouseMiddlePointer
                                                        : 0;
        if (id == 0) break;
        queue.push_back(
            InputEvent::Pointer(id, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                                toPixels(e.button.windowID, float(e.button.x), float(e.button.y))));
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        queue.push_back(
            InputEvent::Pointer(kMouseLeftPointer, PointerPhase::Moved,
                                toPixels(e.motion.windowID, float(e.motion.x), float(e.motion.y))));
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        float mx = float(e.wheel.mouseX), my = float(e.wheel.mouseY);
#else
        int ix = 0, iy = 0;
        SDL_GetMouseState(&ix, &iy);
        float mx = float(ix), my = float(iy);
#endif
        queue.push_back(InputEvent::Scroll(toPixels(e.wheel.windowID, mx, my),
                                           {e.wheel.preciseX * flip, e.wheel.preciseY * flip}));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Touch ids are small numbers from 0, the lowest free one for each new finger.
        int id = -1;
        if (auto it = fingers.find(e.tfinger.fingerId); it != fingers.end()) {
          id = it->second;
        } else if (e.type == SDL_FINGERDOWN) {
          for (id = 0;; ++id)
            if (std::none_of(fingers.begin(), fingers.end(), [&](auto& f) { return f.second == id; })) break;
          fingers[e.tfinger.fingerId] = id;
        } else {
          break;  // a finger we never saw go down
        }
        if (SDL_Window* w = SDL_GetWindowFromID(e.tfinger.windowID))
          SDL_GetWindowSizeInPixels(w, &pixelWidth, &pixelHeight);
        Vector2 pos =
            pixelWidth > 0
                ? inFrame(Vector2(e.tfinger.x * float(pixelWidth), (1 - e.tfinger.y) * float(pixelHeight)))
                : Vector2(e.tfinger.x, 1 - e.tfinger.y);
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                      : PointerPhase::Moved;
        if (phase == PointerPhase::Up) fingers.erase(e.tfinger.fingerId);
        queue.push_back(InputEvent::Pointer(id, phase, pos));
        break;
      }
      default:
        break;
    }
  }
}

// SDL keeps text input on by default; it runs only while a field wants text (a phone's keyboard shows).
void InputSystem::SyncPlatformTextInput() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (textInput == platformText && SDL_IsTextInputActive() == SDL_bool(textInput)) return;
  if (textInput)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  platformText = textInput;
}

// Controllers are closed before their subsystem is shut down, as their handles are not valid after
// it. Clearing the list and flags makes a second call do nothing and lets PollPlatform start SDL
// again.
void InputSystem::ShutdownPlatform() {
  for (void* pad : controllers)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  controllers.clear();
  if (initedPads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (initedEvents) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  initedPads = initedEvents = false;
}

}  // namespace engine
