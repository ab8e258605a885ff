// Headless GL: an EGL context on Mesa's surfaceless platform, current without any surface.
#include <epoxy/egl.h>

#include <cstring>

#include "engine/platform/log.h"
#include "engine/render/gl/gl_context.h"

namespace engine::gl {

namespace {

// Creates a GL or GL ES context that needs no window and wraps it as a GlContext.
// CreateEglSurfacelessContext checks the client extensions, sets up the shared display on first
// use, checks that display's extensions, binds the API, chooses a config if one is needed, then
// creates the context and makes it current. Each step relies on those before it, and a failure
// sets `error` and returns null. An EglContext owns its context but not the display.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  size_t n = std::strlen(name);
  // Accepts whole names only: a hit inside a longer name, such as "EGL_EXT_foo" in
  // "EGL_EXT_foo_bar", fails the end test and the search goes on after it.
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// The surfaceless display is one per process. It stays initialised once made: terminating it unloads
// the driver, which costs a reload for the next device and leaves the driver's own allocations orphaned.
EGLDisplay g_display = EGL_NO_DISPLAY;

class EglContext final : public GlContext {
 public:
  EglContext(bool gles, EGLDisplay display, EGLContext context)
      : GlContext(gles), display_(display), context_(context) {}
  ~EglContext() override {
    // Must come first, or Current() would go on returning a destroyed object.
    ForgetCurrent();
    // eglGetCurrentContext and releasing with EGL_NO_CONTEXT both act on the bound API, so this
    // context's own API has to be bound before them.
    eglBindAPI(gles() ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
    if (eglGetCurrentContext() == context_)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  std::string kind() const override { return "headless"; }

 protected:
  bool DoMakeCurrent() override {
    eglBindAPI(gles() ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateEglSurfacelessContext(bool gles, std::string& error) {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") ||
      !HasExtension(clientExtensions, "EGL_EXT_platform_base")) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return nullptr;
  }
  if (g_display == EGL_NO_DISPLAY) {
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      error = Cat("eglInitialize failed on the surfaceless platform (0x", std::hex, eglGetError(), ")");
      return nullptr;
    }
    // Stored only after eglInitialize succeeds, so a failed start is tried afresh by the next
    // call.
    g_display = display;
  }
  EGLDisplay display = g_display;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!HasExtension(extensions, "EGL_KHR_surfaceless_context")) {
    error = "EGL display has no EGL_KHR_surfaceless_context";
    return nullptr;
  }
  // eglCreateContext makes a context for whichever API is bound, so this has to precede it.
  if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
    error = gles ? "EGL cannot bind the OpenGL ES API" : "EGL cannot bind the OpenGL API";
    return nullptr;
  }
  EGLConfig config = EGL_NO_CONFIG_KHR;
  if (!HasExtension(extensions, "EGL_KHR_no_config_context")) {
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                    EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the test of count as well.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
      error = "EGL has no config for the requested API";
      return nullptr;
    }
  }
  const EGLint glAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                              3,
                              EGL_CONTEXT_MINOR_VERSION,
                              3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_NONE};
  // No profile mask here: core and compatibility profiles exist in desktop GL only.
  const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, gles ? esAttribs : glAttribs);
  if (context == EGL_NO_CONTEXT) {
    error = Cat("eglCreateContext failed for ", gles ? "GL ES 3.0" : "GL 3.3 core", " (0x", std::hex,
                eglGetError(), ")");
    return nullptr;
  }
  auto result = std::make_unique<EglContext>(gles, display, context);
  // On failure `result` goes out of scope and its destructor destroys the context.
  if (!result->MakeCurrent()) {
    error = Cat("eglMakeCurrent failed (0x", std::hex, eglGetError(), ")");
    return nullptr;
  }
  return result;
}

}  // namespace engine::gl
