// Which GL context is current, as far as the render layer made it so.
#include "engine/render/gl/gl_context.h"

namespace engine::gl {

namespace {
GlContext* g_current = nullptr;
}  // namespace

GlContext::~GlContext() = default;

bool GlContext::MakeCurrent() {
  if (g_current == this) return true;
  if (!DoMakeCurrent()) return false;
  g_current = this;
  return true;
}

GlContext* GlContext::Current() {
  return g_current;
}

void GlContext::ForgetCurrent() {
  if (g_current == this) g_current = nullptr;
}

}  // namespace engine::gl
