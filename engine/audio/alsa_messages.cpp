// ALSA's own diagnostics into the engine log. When SDL probes ALSA on a machine without a sound card, the
// library prints a chain of lines ("cannot find card '0'", "Unknown PCM default", ...) straight to stderr;
// the audio device already says in one warning that it plays silently, so these go to the log file only.
#include "engine/audio/alsa_messages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/platform/log.h"

namespace engine {

namespace {

// snd_lib_error_handler_t of <alsa/error.h>; declared here so the engine needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using SetHandler = int (*)(AlsaErrorHandler);

void ToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  std::string where = Cat(file ? file : "?", ":", line, ":(", function ? function : "?", ") ");
  Log::Debug(Cat("ALSA: ", where, text, err ? Cat(": error ", err) : std::string()));
}

}  // namespace

bool RouteAlsaMessagesToLog() {
  static const bool routed = [] {
    // SDL opens the library by this name when it starts its ALSA driver, and gets this same copy.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set && set(&ToLog) == 0;
  }();
  return routed;
}

}  // namespace engine
