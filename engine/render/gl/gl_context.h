#pragma once
// A GL context the GL device draws with: EGL surfaceless (headless) or an SDL window. Internal to
// engine/render. Contexts track which of them is current, so GPU objects of one device can be freed
// while another device is drawing.
#include <memory>
#include <string>

#include "engine/render/render_device.h"

namespace engine::gl {

class GlContext {
 public:
  virtual ~GlContext();
  bool gles() const { return gles_; }
  // Makes this context current on the calling thread (cheap when it already is).
  bool MakeCurrent();
  // The context made current last through MakeCurrent, or null.
  static GlContext* Current();

  // True when the default framebuffer is a window's (object 0); otherwise the device makes its own.
  virtual bool hasWindow() const { return false; }
  virtual void SwapBuffers() {}
  virtual void DrawableSize(int& width, int& height) const {
    width = 0;
    height = 0;
  }
  virtual void SetWindowSize(int, int) {}
  virtual bool fullscreen() const { return false; }
  virtual void SetFullscreen(bool) {}
  // Client size in screen units while windowed.
  virtual void WindowSize(int& width, int& height) const {
    width = 0;
    height = 0;
  }
  virtual void* nativeWindow() const { return nullptr; }
  // Called as each frame starts (a window finishes what it left for later).
  virtual void FrameStarted() {}
  virtual std::string kind() const = 0;

 protected:
  explicit GlContext(bool gles) : gles_(gles) {}
  virtual bool DoMakeCurrent() = 0;
  // Subclasses call this before destroying their context.
  void ForgetCurrent();

 private:
  bool gles_;
};

// EGL on Mesa's surfaceless platform; null with `error` set when EGL cannot start.
std::unique_ptr<GlContext> CreateEglSurfacelessContext(bool gles, std::string& error);
// An SDL2 window with a GL context; null with `error` set when SDL video or the context fails.
std::unique_ptr<GlContext> CreateSdlWindowContext(const DeviceSettings& settings, std::string& error);

}  // namespace engine::gl
