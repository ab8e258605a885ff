#pragma once
// Looking into packed content: listing bundles and entries, extracting them, and checking that everything
// the resource map names can be read (and, given the sources, that it matches them).
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/bundle_archive.h"
#include "game/content/res_map.h"

namespace bundle_tool {

namespace fs = std::filesystem;

// The resource map of the content folder `dir` (which holds Bundle/). Nullopt with `error` if it can't be
// read; bad entries are counted in `badEntries`.
std::optional<Common::ResMap> ReadResMap(const fs::path& dir, const std::string& key, std::string& error,
                                         int* badEntries = nullptr);
// A bundle file of `dir`, unscrambled and opened; null with `error` on failure.
std::unique_ptr<engine::BundleArchive> OpenBundleFile(const fs::path& dir, const std::string& file,
                                                      const std::string& key, std::string& error);

// Each returns the process exit code: 0 when all is well, 1 on problems.
int List(const fs::path& dir, const std::string& key, std::ostream& out, std::ostream& errors);
// Writes every entry of the named bundles (all when none are named) to <to>/<bundle>/<entry>.
int Extract(const fs::path& dir, const std::string& key, const fs::path& to,
            const std::vector<std::string>& bundles, std::ostream& out, std::ostream& errors);
int Verify(const fs::path& dir, const std::string& key, const std::vector<fs::path>& inputs,
           std::ostream& out, std::ostream& errors);

}  // namespace bundle_tool
