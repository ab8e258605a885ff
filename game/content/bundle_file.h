#pragma once
// A bundle read from its file as its entries are asked for, unscrambled on the way: only the archive's
// directory is held in memory, not the file (a bundle stays open for the whole run). The byte scrambler
// works on key-sized blocks counted from the file's start, so any stretch of the file can be unscrambled
// on its own.
//
//   std::string error;
//   auto archive = OpenBundleFile(folder + "/" + file, AppConfig::AssetSecretKey(), error);  // "" key: plain
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/bundle_archive.h"

namespace Common {

// Null, with the reason in `error`, when the file can't be opened or holds no bundle.
std::unique_ptr<engine::BundleArchive> OpenBundleFile(const std::string& path, std::string_view key,
                                                      std::string& error);

}  // namespace Common
