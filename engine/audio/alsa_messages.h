#pragma once
// Sends ALSA's library diagnostics to the engine log (debug level) instead of stderr, so a machine without a
// sound card prints one line about it (the audio device's warning), not ALSA's probe chain. Harmless where
// ALSA isn't installed. Call before the audio subsystem starts; once is enough (later calls do nothing).
// Returns whether ALSA's messages now go to the log.
namespace engine {

bool RouteAlsaMessagesToLog();

}  // namespace engine
