#pragma once
// Translated texts: LanguageType, the language table's row ConfigLanuage, and LanguageManager, which keeps
// the chosen language in the persistent setting "LanguageConfig", answers text and font-size lookups, and
// tells subscribers when the language changes.
//
//   int id = Common::LanguageManager::Instance().OnChangeLanguage([this] { OnRefreshLanguage(); });
//   ...
//   Common::LanguageManager::Instance().RemoveChangeLanguage(id);  // before the subscriber goes
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/config_base.h"

namespace Common {

enum class LanguageType : int32_t { CN = 0, EN = 1 };

// One text id of "BundleRes/Config/config_language.csv", whose columns have Chinese names.
class ConfigLanuage : public ConfigRow<ConfigLanuage> {
 public:
  static constexpr std::string_view kTypeName = "ConfigLanuage";
  static constexpr std::string_view kFile = "config_language.csv";
  std::string CN() const { return GetString("中文"); }
  std::string EN() const { return GetString("英文"); }
  int32_t CN_Size() const { return GetInt("中文大小"); }
  int32_t EN_Size() const { return GetInt("英文大小"); }
};

class LanguageManager {
 public:
  using Action = std::function<void()>;
  static constexpr const char* conf_Name = "LanguageConfig";

  // The instance; when it is made, the language is read from the setting (default CN).
  static LanguageManager& Instance();
  // Forgets the instance and its subscribers, so the next Instance() reads the setting again.
  static void Dispose();

  // Subscribes `handle` to language changes and returns the id that removes it (0, nothing added, for a
  // null action). Subscribing and removing are safe from any thread.
  int OnChangeLanguage(Action handle);
  void RemoveChangeLanguage(int id);

  // Stores `type` in the setting, makes it current, then calls every subscriber on this thread.
  void SetLanguage(LanguageType type);
  LanguageType GetLanguage() const { return languageType; }

  // The text of row `id` in the current language; "" when the row is missing (the table logs it) or the
  // language is unknown (logged).
  std::string GetTextByID(int32_t id);
  // The font size of row `id` in the current language; 1 for an unknown language, 0 for a missing row.
  int32_t GetFontSize(int32_t id);
  // Shows row `id` on a text label (anything with SetText(std::string) and SetFontSize(int)); a null
  // label does nothing.
  template <class TextLabel>
  void SetTextByID(TextLabel* text, int32_t id) {
    if (!text) return;
    text->SetText(GetTextByID(id));
    text->SetFontSize(GetFontSize(id));
  }

 private:
  LanguageManager();

  struct Subscriber {
    int id;
    std::shared_ptr<const Action> action;
  };
  using Subscribers = std::vector<Subscriber>;

  std::shared_ptr<const Subscribers> Snapshot() const;

  LanguageType languageType = LanguageType::CN;
  // Replaced whole on every change under a short lock, so a round of calls in progress keeps the list it
  // started with and a subscriber may remove itself while called.
  std::shared_ptr<const Subscribers> changeCallback;
  mutable std::mutex subscribersLock;
  std::atomic<int> nextId{1};
};

}  // namespace Common
