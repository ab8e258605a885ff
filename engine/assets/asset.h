#pragma once
// Assets: the base of everything loaded from a bundle, and the text asset (tables, documents, raw bytes).
//
// An asset knows the path it was loaded from ("BundleRes/Config/Config_Food.csv") and its name, the file name
// without extension ("Config_Food"). Release() drops the content when its bundle is unloaded with its
// objects; holders keep a valid, empty asset.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

class Asset {
 public:
  explicit Asset(std::string path);
  virtual ~Asset();
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }

  // Frees the content. Subclasses drop their data and call the base.
  virtual void Release() { released_ = true; }
  bool released() const { return released_; }
  // Whether a loader that caches assets keeps this one while nothing else holds it; an asset that is large
  // and quickly made again from its bytes says no.
  virtual bool keptWhileUnused() const { return true; }

 private:
  std::string path_;
  std::string name_;
  bool released_ = false;
};

// Text or raw bytes, as stored.
class TextAsset : public Asset {
 public:
  TextAsset(std::string path, std::string bytes);

  // The bytes as UTF-8 text; a leading byte order mark is skipped.
  std::string_view text() const;
  std::span<const uint8_t> bytes() const {
    return {reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()};
  }
  void Release() override;

 private:
  std::string bytes_;
};

// A readable name for a type ("engine::TextAsset"), for messages.
std::string TypeName(const std::type_info& type);

}  // namespace engine
