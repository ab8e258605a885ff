// LanguageManager: the stored language, lookups in the language table and change notices.
#include "game/core/language_manager.h"

#include <mutex>

#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/core/config_manager.h"

namespace Common {

namespace {

std::unique_ptr<LanguageManager>& LanguageSlot() {
  static std::unique_ptr<LanguageManager> instance;
  return instance;
}

// Subscribers may come from any thread, so even the first use may be on two at once.
std::mutex& LanguageLock() {
  static std::mutex lock;
  return lock;
}

std::atomic<int>& FallbackLanguage() {
  static std::atomic<int> fallback{int(LanguageType::CN)};
  return fallback;
}

// The next code point of UTF-8 text from `i` (a broken byte reads as itself).
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  for (; extra > 0 && i < s.size(); --extra)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

}  // namespace

bool HasChinese(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t cp = NextCodePoint(text, i);
    // CJK ideographs and their punctuation, full-width forms.
    if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFF00 && cp <= 0xFFEF))
      return true;
  }
  return false;
}

LanguageManager::LanguageManager()
    : languageType(LanguageType(engine::Settings::Current().GetInt(conf_Name, FallbackLanguage().load()))),
      changeCallback(std::make_shared<const Subscribers>()) {}

void LanguageManager::SetFallbackLanguage(LanguageType type) {
  FallbackLanguage() = int(type);
}

LanguageType LanguageManager::FromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* locale : {lcAll, lcMessages, lang}) {
    if (!locale || !*locale) continue;
    std::string_view name(locale);
    return name.substr(0, 2) == "zh" ? LanguageType::CN : LanguageType::EN;
  }
  return LanguageType::EN;
}

LanguageManager& LanguageManager::Instance() {
  // Covers only finding or making the instance; the returned reference is used unlocked and must
  // not be kept across Dispose().
  std::lock_guard lock(LanguageLock());
  auto& slot = LanguageSlot();
  if (!slot) slot.reset(new LanguageManager());
  return *slot;
}

void LanguageManager::Dispose() {
  std::lock_guard lock(LanguageLock());
  LanguageSlot().reset();
}

int LanguageManager::OnChangeLanguage(Action handle) {
  if (!handle) return 0;
  // Ids start at 1, which leaves 0 free to mean that nothing was added.
  const int id = nextId.fetch_add(1);
  auto action = std::make_shared<const Action>(std::move(handle));
  std::lock_guard lock(subscribersLock);
  auto next = std::make_shared<Subscribers>(*changeCallback);
  next->push_back({id, std::move(action)});
  changeCallback = std::move(next);
  return id;
}

// Rebuilds the list without `id`; an unknown id, 0 included, leaves the same subscribers.
void LanguageManager::RemoveChangeLanguage(int id) {
  std::lock_guard lock(subscribersLock);
  auto next = std::make_shared<Subscribers>();
  next->reserve(changeCallback->size());
  for (const Subscriber& s : *changeCallback)
    if (s.id != id) next->push_back(s);
  changeCallback = std::move(next);
}

std::shared_ptr<const LanguageManager::Subscribers> LanguageManager::Snapshot() const {
  std::lock_guard lock(subscribersLock);
  return changeCallback;
}

void LanguageManager::SetLanguage(LanguageType type) {
  engine::Settings& settings = engine::Settings::Current();
  settings.SetInt(conf_Name, int(type));
  settings.Save();
  // Set before the calls below, so a subscriber that looks up its text again gets the new
  // language.
  languageType = type;
  // The lock is released before the calls, so subscribers may subscribe or remove. One added
  // during the round waits for the next change; one removed during it is still called.
  std::shared_ptr<const Subscribers> subscribers = Snapshot();
  for (const Subscriber& s : *subscribers)
    (*s.action)();
}

std::string LanguageManager::GetTextByID(int32_t id) {
  const ConfigLanuage* row = ConfigManager::Instance().GetConfigByID<ConfigLanuage>(id);
  if (!row) return {};
  switch (languageType) {
    case LanguageType::EN:
      return row->EN();
    case LanguageType::CN:
      return row->CN();
  }
  engine::Log::Error("找不到对应ID的语言");
  return {};
}

const std::map<std::string, std::string, std::less<>>& LanguageManager::EnglishTexts() {
  if (englishRead_) return english_;
  englishRead_ = true;  // a missing table has said so once; the texts then stay Chinese
  if (const auto* rows = ConfigManager::Instance().GetConfigAll<ConfigLanuage>())
    for (const ConfigLanuage* row : *rows)
      if (std::string en = row->EN(); !en.empty()) english_.emplace(row->CN(), std::move(en));
  return english_;
}

std::string LanguageManager::Tr(std::string_view chinese) {
  if (languageType != LanguageType::EN || !HasChinese(chinese)) return std::string(chinese);
  const auto& texts = EnglishTexts();
  if (auto it = texts.find(chinese); it != texts.end()) return it->second;
  if (untranslated_.emplace(std::string(chinese), true).second)
    engine::Log::Warning(engine::Cat("language: no English text for \"", chinese, "\""));
  return std::string(chinese);
}

bool LanguageManager::HasText(std::string_view chinese) {
  if (languageType != LanguageType::EN || !HasChinese(chinese)) return true;
  return EnglishTexts().count(chinese) != 0;
}

std::string LanguageManager::TrFormat(std::string_view chinese,
                                      std::initializer_list<std::string_view> args) {
  std::string text = Tr(chinese);
  size_t i = 0;
  for (std::string_view arg : args) {
    std::string mark = "{" + std::to_string(i++) + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arg.size()))
      text.replace(at, mark.size(), arg);
  }
  return text;
}

std::string Tr(std::string_view chinese) {
  return LanguageManager::Instance().Tr(chinese);
}

std::string TrFormat(std::string_view chinese, std::initializer_list<std::string_view> args) {
  return LanguageManager::Instance().TrFormat(chinese, args);
}

int32_t LanguageManager::GetFontSize(int32_t id) {
  // Tested before the row, unlike in GetTextByID: an unknown language gives 1 even when the row is
  // missing.
  if (languageType != LanguageType::EN && languageType != LanguageType::CN) return 1;
  const ConfigLanuage* row = ConfigManager::Instance().GetConfigByID<ConfigLanuage>(id);
  if (!row) return 0;
  return languageType == LanguageType::EN ? row->EN_Size() : row->CN_Size();
}

}  // namespace Common
