// The read-ahead walk: seeds first, then every path the documents name, each bundle opened once.
#include "game/content/asset_prefetch.h"

#include <deque>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/assets/asset_kinds.h"
#include "game/content/bundle_file.h"

namespace Common {

namespace {

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// Every "BundleRes/..." string in a document's text.
void AddNamedPaths(std::string_view text, std::deque<std::string>& into) {
  for (size_t at = text.find("BundleRes/"); at != std::string_view::npos;
       at = text.find("BundleRes/", at + 1)) {
    size_t end = text.find_first_of("\"'\n\r ,|", at);
    into.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
  }
}

bool IsDocument(const std::string& extension) {
  return extension == ".prefab" || extension == ".mat" || extension == ".volume" || extension == ".scene";
}

}  // namespace

PrefetchResult RunPrefetch(const PrefetchJob& job) {
  PrefetchResult result;
  std::set<std::string> unreadable;  // bundles that could not be opened
  std::deque<std::string> queue(job.seeds.begin(), job.seeds.end());
  std::set<std::string> seen;
  while (!queue.empty()) {
    std::string path = std::move(queue.front());
    queue.pop_front();
    if (!seen.insert(path).second) continue;
    if (path.rfind("Scenes/", 0) == 0) {
      if (auto text = ReadFile(job.contentRoot + "/" + path))
        AddNamedPaths({reinterpret_cast<const char*>(text->data()), text->size()}, queue);
      continue;
    }
    // "BundleRes/<Folder>/<file>": the bundle is the last folder, lower-cased.
    size_t slash = path.find_last_of('/');
    size_t folder =
        slash == std::string::npos || slash == 0 ? std::string::npos : path.find_last_of('/', slash - 1);
    if (slash == std::string::npos || folder == std::string::npos || slash + 1 == path.size()) continue;
    std::string bundleName = Lower(path.substr(folder + 1, slash - folder - 1));
    std::string name = path.substr(slash + 1);
    if (job.skip.count(bundleName) || unreadable.count(bundleName)) continue;
    auto open = result.bundles.find(bundleName);
    if (open == result.bundles.end()) {
      std::string file = bundleName;
      if (job.scrambled) {
        auto mapped = job.files.find(bundleName);
        if (mapped == job.files.end()) {
          unreadable.insert(bundleName);
          continue;
        }
        file = mapped->second;
      }
      std::string error;
      std::unique_ptr<engine::BundleArchive> archive =
          OpenBundleFile(job.bundleFolder + "/" + Lower(file), job.scrambled ? job.key : "", error);
      if (!archive) {
        unreadable.insert(bundleName);
        continue;
      }
      open = result.bundles.emplace(bundleName, std::move(archive)).first;
    }
    engine::BundleArchive& archive = *open->second;
    if (!archive.Contains(name)) continue;
    std::string extension = engine::AssetKinds::ExtensionOf(name);
    auto maker = job.makers.find(extension);
    if (!IsDocument(extension) && maker == job.makers.end()) continue;
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = archive.Read(name, error);
    if (!bytes) continue;
    if (IsDocument(extension)) {
      AddNamedPaths({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, queue);
    } else if (std::shared_ptr<void> made = maker->second(path, std::move(*bytes))) {
      result.made.emplace(path, std::move(made));
    }
  }
  return result;
}

}  // namespace Common
