// Window GL: an SDL2 window with a GL 3.3 core or GL ES 3.0 context. SDL stays inside this file.
#include <SDL2/SDL.h>

#include "engine/platform/log.h"
#include "engine/render/gl/gl_context.h"

namespace engine::gl {

namespace {

// Opens an SDL window with a GL context and wraps both in a GlContext. CreateSdlWindowContext
// starts the video subsystem, sets the GL attributes, then creates the window and the context,
// undoing the earlier steps by hand if one fails. Once the SdlContext exists it owns all three,
// and its destructor does the undoing.
class SdlContext final : public GlContext {
 public:
  SdlContext(bool gles, SDL_Window* window, SDL_GLContext context)
      : GlContext(gles), window_(window), context_(context) {}
  ~SdlContext() override {
    ForgetCurrent();
    // Teardown runs in reverse order of creation: the context is released and deleted while its
    // window still exists, and the video subsystem goes last.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool hasWindow() const override { return true; }
  void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
  void DrawableSize(int& width, int& height) const override {
    // This is in pixels, while SetWindowSize takes window units. On a display scaled by 2, an
    // 800x600 window can report 1600x1200.
    SDL_GL_GetDrawableSize(window_, &width, &height);
  }
  void SetWindowSize(int width, int height) override { SDL_SetWindowSize(window_, width, height); }
  void* nativeWindow() const override { return window_; }
  std::string kind() const override { return Cat("window (", SDL_GetCurrentVideoDriver(), ")"); }

 protected:
  bool DoMakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateSdlWindowContext(const DeviceSettings& settings, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = Cat("SDL video cannot start: ", SDL_GetError());
    return nullptr;
  }
  // SDL keeps these attributes globally, so the reset drops values from an earlier window. They
  // have to be set before the window is created, because they influence its pixel format.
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
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  if (!window) {
    // The error text is read before the cleanup calls, which could replace it.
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
  // No manual cleanup on this path: returning destroys result, which frees the context, the window
  // and the subsystem.
  if (!result->MakeCurrent()) {
    error = Cat("SDL cannot make the GL context current: ", SDL_GetError());
    return nullptr;
  }
  // The swap interval applies to the current context, so this has to follow MakeCurrent. A failure
  // matters only when vsync was requested, and even then it is just a warning.
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync)
    Log::Warning(Cat("Window: vsync unavailable: ", SDL_GetError()));
  return result;
}

}  // namespace engine::gl
