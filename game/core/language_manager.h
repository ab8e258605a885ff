#pragma once
// Translated texts: LanguageType, the language table's row ConfigLanuage, and LanguageManager, which keeps
// the chosen language in the persistent setting "LanguageConfig", answers text and font-size lookups, and
// tells subscribers when the language changes.
//
// The game writes its texts in Chinese and shows them through Tr: the Chinese text as it stands, or in
// English the 英文 text of the language table's row whose 中文 text it is.
//
//   label->SetText(Common::Tr("购买成功！"));                          // "Purchase successful!" in English
//   label->SetText(Common::TrFormat("解锁 <size=60>{0}</size>", {"3"}));
//   int id = Common::LanguageManager::Instance().OnChangeLanguage([this] { OnRefreshLanguage(); });
//   ...
//   Common::LanguageManager::Instance().RemoveChangeLanguage(id);  // before the subscriber goes
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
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

  // The instance; when it is made, the language is read from the setting (default: the fallback below).
  static LanguageManager& Instance();
  // The language of a start with none stored (CN unless set; the program sets the system's).
  static void SetFallbackLanguage(LanguageType type);
  // The language of a locale as LC_ALL, LC_MESSAGES and LANG give it, the first one set winning: Chinese
  // for "zh..." locales, English for every other (and for none).
  static LanguageType FromLocale(const char* lcAll, const char* lcMessages, const char* lang);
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
  // `chinese` in the current language: as it stands unless the language is English, where it is the 英文
  // text of the row whose 中文 text it is (a Chinese text without one stays as it is, with a warning once).
  std::string Tr(std::string_view chinese);
  // Tr, then every "{i}" filled with args[i].
  std::string TrFormat(std::string_view chinese, std::initializer_list<std::string_view> args);
  // Whether the current language has a text for `chinese` (any text without Chinese characters does).
  bool HasText(std::string_view chinese);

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
  // 中文 → 英文 over the whole table, read on the first English lookup.
  const std::map<std::string, std::string, std::less<>>& EnglishTexts();

  LanguageType languageType = LanguageType::CN;
  // Replaced whole on every change under a short lock, so a round of calls in progress keeps the list it
  // started with and a subscriber may remove itself while called.
  std::shared_ptr<const Subscribers> changeCallback;
  mutable std::mutex subscribersLock;
  std::atomic<int> nextId{1};
  std::map<std::string, std::string, std::less<>> english_;
  bool englishRead_ = false;
  std::map<std::string, bool, std::less<>> untranslated_;  // warned about once
};

// LanguageManager::Instance().Tr / TrFormat.
std::string Tr(std::string_view chinese);
std::string TrFormat(std::string_view chinese, std::initializer_list<std::string_view> args);
// Whether `text` holds a CJK character (a text the English language must translate).
bool HasChinese(std::string_view text);

}  // namespace Common
