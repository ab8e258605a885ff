#pragma once
// WebDownload: fetches files, sounds and images from web addresses in the background and hands them to a
// callback on the main thread. Downloaded images are cached by address until the program ends.
//
//   WebDownload::GetTexture(url, [this](std::shared_ptr<engine::Texture> t, int id) { ... }, 0, lifeline());
//
// The holder "[WebDownload]" survives scene loads; the first use creates it and logs "Create WebDownload".
// Transfers run on one background thread (libcurl), at most kMaxParallel at a time; completions run on the
// main thread at the frame's asynchronous step. A failed download is logged (error text + "url:" + url) and
// its callback never runs. Only http and https are fetched (redirects too); a response is cut off above
// maxBytes (default 16 MiB) and a transfer gives up after timeoutSeconds (default 30 s; 10 s to connect),
// so a stuck server never holds a request for long.
//
// A callback may name an owner lifeline (a component's or a page's); once the owner is gone the callback is
// skipped, so a page that went away with its scene is never called back.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace Common {

class WebDownload final : public engine::Component {
  SF_COMPONENT(WebDownload)
 public:
  static constexpr size_t kDefaultMaxBytes = 16u << 20;
  static constexpr long kDefaultTimeoutSeconds = 30;
  static constexpr long kConnectTimeoutSeconds = 10;
  static constexpr int kMaxParallel = 8;
  // The engine's audio formats for GetAudioClip.
  static constexpr int kAudioMpeg = 13;

  using Owner = std::shared_ptr<engine::Lifeline>;

  // The single instance on "[WebDownload]", made on first use.
  static WebDownload* Ins();
  static void GetFile(const std::string& url, std::function<void(std::vector<uint8_t>)> callback,
                      Owner owner = nullptr);
  // `type` is the clip's format; only MPEG audio (kAudioMpeg) decodes here, anything else fails.
  static void GetAudioClip(const std::string& url, int type,
                           std::function<void(std::shared_ptr<engine::AudioClip>, int)> callback, int id,
                           Owner owner = nullptr);
  // Calls back at once, before returning, when the image at url was downloaded already.
  static void GetTexture(const std::string& url,
                         std::function<void(std::shared_ptr<engine::Texture>, int)> callback, int id,
                         Owner owner = nullptr);
  // Limits for requests made from now on.
  static void SetLimits(size_t maxBytes, long timeoutSeconds);

  // The single instance (reads as null once its holder is destroyed).
  static inline engine::WeakPtr<WebDownload> _instacne;
  // Downloaded images by address; never cleared.
  std::map<std::string, std::shared_ptr<engine::Texture>> _textures;
  // Requests sent and not yet completed on the main thread.
  size_t pendingCount() const { return pending_.size(); }

  WebDownload();
  ~WebDownload() override;

 protected:
  void OnDestroy() override;

 private:
  enum class Kind { File, Audio, Image };
  struct Result;
  struct Pending {
    Kind kind;
    std::string url;
    int id = 0;
    int audioType = 0;
    Owner owner;
    std::function<void(std::vector<uint8_t>)> onFile;
    std::function<void(std::shared_ptr<engine::AudioClip>, int)> onAudio;
    std::function<void(std::shared_ptr<engine::Texture>, int)> onImage;
  };
  struct Worker;

  void Send(Pending pending);
  void Complete(uint64_t ticket, Result& result);

  std::map<uint64_t, Pending> pending_;
  uint64_t nextTicket_ = 1;
  std::unique_ptr<Worker> worker_;
};

}  // namespace Common
