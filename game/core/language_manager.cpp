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

}  // namespace

// The stored number is cast unchecked, so a value such as 5 stays current until SetLanguage; the
// lookups handle it as an unknown language. The list starts empty rather than null because
// subscribing and removing dereference it.
LanguageManager::LanguageManager()
    : languageType(LanguageType(engine::Settings::Current().GetInt(conf_Name, int(LanguageType::CN)))),
      changeCallback(std::make_shared<const Subscribers>()) {}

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

int32_t LanguageManager::GetFontSize(int32_t id) {
  // Tested before the row, unlike in GetTextByID: an unknown language gives 1 even when the row is
  // missing.
  if (languageType != LanguageType::EN && languageType != LanguageType::CN) return 1;
  const ConfigLanuage* row = ConfigManager::Instance().GetConfigByID<ConfigLanuage>(id);
  if (!row) return 0;
  return languageType == LanguageType::EN ? row->EN_Size() : row->CN_Size();
}

}  // namespace Common
