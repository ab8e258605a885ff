// Window GL: an SDL2 window with a GL 3.3 core or GL ES 3.0 context. SDL stays inside this file.
#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/window_layout.h"

namespace engine::gl {

namespace {

constexpr int kTitleBarGuess = 32;  // pixels: a common title bar, until the window manager says

// The display's usable area (without panels and docks), or nothing when the video driver can't tell.
bool UsableArea(int display, RectInt& area) {
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
  area = {r.x, r.y, r.w, r.h};
  return true;
}

// Sizes and places a shown window so that all of it, decorations included, lies in its display's usable
// area.
void FitToDisplay(SDL_Window* window, const DeviceSettings& settings, const WindowFrame& frame) {
  RectInt usable;
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  if (!UsableArea(display, usable)) return;
  RectInt placed = PlaceWindow(usable, frame, settings.windowAspect, {settings.width, settings.height});
  SDL_SetWindowSize(window, placed.width, placed.height);
  SDL_SetWindowPosition(window, placed.x, placed.y);
  Log::Info(Cat("Window: ", placed.width, "x", placed.height, " at (", placed.x, ", ", placed.y,
                ") in the display's usable ", usable.width, "x", usable.height, " (frame ", frame.left, "/",
                frame.top, "/", frame.right, "/", frame.bottom, ")"));
}

// The decorations the window manager has put around the window, or none yet.
bool Decorations(SDL_Window* window, WindowFrame& frame) {
  return SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
         frame.top + frame.left + frame.bottom + frame.right > 0;
}

class SdlContext final : public GlContext {
 public:
  SdlContext(bool gles, SDL_Window* window, SDL_GLContext context)
      : GlContext(gles), window_(window), context_(context) {}
  ~SdlContext() override {
    ForgetCurrent();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool hasWindow() const override { return true; }
  void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
  // The window manager tells the decorations a moment after the window shows (a window without one has
  // none): the window is placed at once with what is known then, and once more if they come later. Looked
  // at every frame for a quarter of a second, so the start never waits for them.
  void FitOnceFramed(const DeviceSettings& settings, WindowFrame guess) {
    fitSettings_ = settings;
    guess_ = guess;
    fitUntil_ = SDL_GetTicks64() + 250;
  }
  void FrameStarted() override {
    if (!fitUntil_) return;
    WindowFrame frame;
    bool known = Decorations(window_, frame);
    if (!known && SDL_GetTicks64() < fitUntil_) return;
    fitUntil_ = 0;
    if (!known) return;  // none came: a window without decorations, placed as such
    if (frame.left != guess_.left || frame.top != guess_.top || frame.right != guess_.right ||
        frame.bottom != guess_.bottom)
      FitToDisplay(window_, fitSettings_, frame);
  }
  void DrawableSize(int& width, int& height) const override {
    SDL_GL_GetDrawableSize(window_, &width, &height);
  }
  void SetWindowSize(int width, int height) override { SDL_SetWindowSize(window_, width, height); }
  bool fullscreen() const override {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  void SetFullscreen(bool on) override {
    if (on == fullscreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      Log::Error(Cat("Window: cannot ", on ? "go fullscreen" : "leave fullscreen", ": ", SDL_GetError()));
  }
  void WindowSize(int& width, int& height) const override {
    width = height = 0;
    if (fullscreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) return;
    SDL_GetWindowSize(window_, &width, &height);
  }
  void* nativeWindow() const override { return window_; }
  std::string kind() const override { return Cat("window (", SDL_GetCurrentVideoDriver(), ")"); }

 protected:
  bool DoMakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
  DeviceSettings fitSettings_;
  WindowFrame guess_;
  uint64_t fitUntil_ = 0;
};

}  // namespace

std::unique_ptr<GlContext> CreateSdlWindowContext(const DeviceSettings& settings, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = Cat("SDL video cannot start: ", SDL_GetError());
    return nullptr;
  }
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  int width = settings.width, height = settings.height;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (settings.fitDisplay) {
    // A first guess with a common title bar; corrected once the real decorations are known.
    flags |= SDL_WINDOW_HIDDEN;
    RectInt usable;
    if (UsableArea(0, usable)) {
      RectInt guess = PlaceWindow(usable, {0, kTitleBarGuess, 0, 0}, settings.windowAspect, {width, height});
      x = guess.x, y = guess.y, width = guess.width, height = guess.height;
    }
  }
  if (width <= 0 || height <= 0) {
    width = DeviceSettings{}.width;
    height = DeviceSettings{}.height;
  }
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), x, y, width, height, flags);
  if (!window) {
    error = Cat("SDL cannot open a window: ", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = Cat("SDL cannot create a ", settings.gles ? "GL ES 3.0" : "GL 3.3 core",
                " context: ", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  auto result = std::make_unique<SdlContext>(settings.gles, window, context);
  if (settings.fitDisplay) {
    SDL_ShowWindow(window);
    SDL_PumpEvents();
    WindowFrame frame;
    if (!Decorations(window, frame)) frame = {};  // none yet: placed as a window without any, for now
    FitToDisplay(window, settings, frame);
    result->FitOnceFramed(settings, frame);
  }
  if (!result->MakeCurrent()) {
    error = Cat("SDL cannot make the GL context current: ", SDL_GetError());
    return nullptr;
  }
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync)
    Log::Warning(Cat("Window: vsync unavailable: ", SDL_GetError()));
  return result;
}

}  // namespace engine::gl
