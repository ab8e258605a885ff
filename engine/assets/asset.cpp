// Asset base and the text asset.
#include "engine/assets/asset.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

Asset::Asset(std::string path) : path_(std::move(path)), name_(NameOf(path_)) {}
Asset::~Asset() = default;

TextAsset::TextAsset(std::string path, std::string bytes)
    : Asset(std::move(path)), bytes_(std::move(bytes)) {}

std::string_view TextAsset::text() const {
  std::string_view all(bytes_);
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  return all;
}

void TextAsset::Release() {
  std::string().swap(bytes_);
  Asset::Release();
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace engine
