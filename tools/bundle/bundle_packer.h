#pragma once
// The content packer: turns <root>/BundleRes/<Folder>/... into one scrambled bundle per folder plus the
// scrambled resource map, in <out>/Bundle/, and copies <root>/Scenes/ to <out>/Scenes/.
//
// A bundle is named after the last folder of its files' paths, in lower case ("BundleRes/UI/x.prefab" ->
// bundle "ui", entry "x.prefab"), as the asset loader looks them up. Later inputs override earlier ones
// path by path. Bundle files are named by a digest of their bytes, so an unchanged bundle keeps its file.
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace bundle_tool {

namespace fs = std::filesystem;

// The source files of every bundle: bundle name -> entry name -> file.
struct Sources {
  std::map<std::string, std::map<std::string, fs::path>> bundles;
  std::vector<std::string> errors;  // conflicts that make the inputs unusable
  std::vector<std::string> notes;   // skipped files and missing inputs
};

Sources CollectSources(const std::vector<fs::path>& inputs);

// Whether an entry is stored as is (data that is compressed already) rather than deflated.
bool StoredUncompressed(const std::string& entry);

// The file name of a bundle in the bundle folder: 16 hex digits of its digest + ".bundle".
std::string BundleFileName(const std::string& bundle, const std::vector<uint8_t>& scrambled);
bool IsBundleFileName(const std::string& name);

struct PackOptions {
  fs::path out;
  std::vector<fs::path> inputs;
  std::string key;
};

// Packs; progress goes to `log`, problems to `errors`. False if nothing could be written as asked.
bool Pack(const PackOptions& options, std::ostream& log, std::ostream& errors);

}  // namespace bundle_tool
