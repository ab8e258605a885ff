// Packing bundle folders into scrambled bundles and the resource map.
#include "tools/bundle/bundle_packer.h"

#include <fstream>
#include <optional>
#include <set>
#include <system_error>

#include "engine/assets/bundle_archive.h"
#include "game/content/file_helper.h"
#include "game/content/res_map.h"

namespace bundle_tool {

namespace {

// Turns folders of source files into scrambled bundle files and a map from bundle name to file
// name. The order is fixed: inputs are merged and checked before anything is written; then bundles
// are read, archived, scrambled, named by digest and written one by one; then comes the map; last,
// bundle files the map doesn't name are deleted and scene files copied. Bundles, map and scenes go
// to disk through the same write helper. A bundle that fails doesn't stop the others, but it makes
// the final result false.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// Expects a path relative to the scanned folder, so a dot folder above it doesn't hide everything.
// ".git/x" and "UI/.cache/x" are hidden, "UI/a.b" is not.
bool Hidden(const fs::path& relative) {
  for (const fs::path& part : relative)
    if (!part.empty() && part.string()[0] == '.') return true;
  return false;
}

// An empty result can mean an empty file or a failure; only `error` tells them apart. It is set on
// failure but not cleared on success, so callers pass in a fresh string.
std::vector<uint8_t> ReadFile(const fs::path& file, std::string& error) {
  try {
    if (std::optional<std::vector<uint8_t>> data = Common::FileHelper::ReadBytesFromFile(file.string()))
      return std::move(*data);
    error = "cannot read " + file.string() + ": it does not exist";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return {};
}

// Writes through a temporary file and a rename, so a reader never sees half a file; leaves an identical
// file alone. True if the file now holds `data`.
bool WriteIfChanged(const fs::path& file, const std::vector<uint8_t>& data, std::ostream& errors) {
  std::error_code ec;
  // Sizes are compared first, so the old file is read only when it could be equal.
  if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == data.size()) {
    std::string error;
    // The error test matters for empty `data`: a failed read also returns no bytes and would
    // otherwise pass as identical.
    if (ReadFile(file, error) == data && error.empty()) return true;
  }
  fs::path temporary = file;
  // The temporary file sits beside the target, because a rename can't cross filesystems.
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // Closing before the test brings out errors of the final flush, and the file has to be closed
    // before it is renamed.
    out.close();
    if (!out) {
      errors << "cannot write " << temporary.string() << "\n";
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, file, ec);
  if (ec) {
    errors << "cannot write " << file.string() << ": " << ec.message() << "\n";
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// Goes on after a file that fails and returns false at the end. `copied` counts the files that are
// in place afterwards, including identical ones that were left alone.
bool CopyScenes(const fs::path& from, const fs::path& to, std::ostream& errors, int& copied) {
  bool ok = true;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::path relative = fs::relative(it->path(), from);
    if (Hidden(relative) || !it->is_regular_file()) continue;
    std::string error;
    std::vector<uint8_t> data = ReadFile(it->path(), error);
    // A failure here shows up when the write below fails. The loop's increment sets ec anew, so
    // after the loop ec tells only how the walk itself ended.
    fs::create_directories((to / relative).parent_path(), ec);
    if (!error.empty()) {
      errors << error << "\n";
      ok = false;
    } else if (WriteIfChanged(to / relative, data, errors)) {
      ++copied;
    } else {
      ok = false;
    }
  }
  if (ec) {
    errors << "cannot read " << from.string() << ": " << ec.message() << "\n";
    ok = false;
  }
  return ok;
}

}  // namespace

// First merges the inputs by relative path, then sorts the merged files into bundles, so the
// conflict checks see only the files that won.
Sources CollectSources(const std::vector<fs::path>& inputs) {
  Sources sources;
  // relative path under BundleRes -> file; later inputs replace earlier ones
  std::map<std::string, fs::path> files;
  for (const fs::path& root : inputs) {
    fs::path base = root / "BundleRes";
    std::error_code ec;
    if (!fs::is_directory(base, ec)) {
      // Only a note, so an input may consist of nothing but Scenes.
      sources.notes.push_back("no BundleRes folder in " + root.string());
      continue;
    }
    for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      fs::path relative = fs::relative(it->path(), base);
      if (Hidden(relative)) continue;
      if (!relative.has_parent_path()) {
        sources.notes.push_back("skipped " + it->path().string() + ": not inside a folder");
        continue;
      }
      // Plain assignment makes the later input win: with UI/x.prefab in two roots, the second
      // root's file is kept. The key is case-sensitive, so ui/x.prefab doesn't replace
      // UI/x.prefab.
      files[relative.generic_string()] = it->path();
    }
    if (ec) sources.errors.push_back("cannot read " + base.string() + ": " + ec.message());
  }

  std::map<std::string, std::string> folderOf;                        // bundle -> the folder it comes from
  std::map<std::string, std::map<std::string, std::string>> entryOf;  // bundle -> lower-case entry -> entry
  for (const auto& [relative, file] : files) {
    fs::path rel(relative);
    std::string folder = rel.parent_path().generic_string();
    std::string bundle = Lower(rel.parent_path().filename().string());
    std::string entry = rel.filename().string();
    // The first folder in path order claims the bundle name. A/UI/x and B/UI/y both give "ui", so
    // the files of B/UI are refused; UI beside ui clashes in the same way.
    auto [it, fresh] = folderOf.emplace(bundle, folder);
    if (!fresh && it->second != folder) {
      sources.errors.push_back("bundle \"" + bundle + "\" would come from both BundleRes/" + it->second +
                               " and BundleRes/" + folder + "; rename one folder");
      continue;
    }
    if (!Common::IsPlainFileName(entry) || entry.find_first_of("|,") != std::string::npos) {
      sources.errors.push_back("BundleRes/" + relative + ": unusable file name");
      continue;
    }
    // Entries are found by exact name, but a case-insensitive filesystem keeps only one of two names that
    // differ in case (a checkout there loses one): both are packed, and the pair is pointed out.
    auto [named, first] = entryOf[bundle].emplace(Lower(entry), entry);
    if (!first && named->second != entry)
      sources.notes.push_back("BundleRes/" + folder + "/" + named->second + " and BundleRes/" + relative +
                              " differ only in case: a case-insensitive filesystem keeps one of them");
    sources.bundles[bundle][entry] = file;
  }
  // Checked after the grouping, so a bad folder name is reported once and not for each of its
  // files.
  for (const auto& [bundle, entries] : sources.bundles)
    if (bundle.find_first_of("|,") != std::string::npos)
      sources.errors.push_back("bundle \"" + bundle + "\": a folder name may not hold \"|\" or \",\"");
  return sources;
}

bool StoredUncompressed(const std::string& entry) {
  static const std::set<std::string> kCompressed = {".png", ".jpg", ".jpeg", ".mp3", ".ogg", ".zip", ".gz"};
  fs::path path(entry);
  return kCompressed.count(Lower(path.extension().string())) != 0;
}

// The digest covers the bundle name, a zero byte and the scrambled bytes. The name gives two
// bundles with equal contents separate files; the zero byte marks where it ends, so "ab" + "c" and
// "a" + "bc" differ.
std::string BundleFileName(const std::string& bundle, const std::vector<uint8_t>& scrambled) {
  std::vector<uint8_t> named(bundle.begin(), bundle.end());
  named.push_back(0);
  named.insert(named.end(), scrambled.begin(), scrambled.end());
  return Common::FileHelper::GetSHA1(named).substr(0, 16) + ".bundle";
}

// Decides what Pack may delete, so it has to accept exactly the form BundleFileName produces: 16
// digits and the 7 characters of ".bundle", 23 in all. The length is tested first because
// substr(16) throws on a name shorter than 16.
bool IsBundleFileName(const std::string& name) {
  if (name.size() != 16 + 7 || name.substr(16) != ".bundle") return false;
  for (size_t i = 0; i < 16; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return true;
}

bool Pack(const PackOptions& options, std::ostream& log, std::ostream& errors) {
  if (options.key.empty()) {
    errors << "the asset key is empty\n";
    return false;
  }
  Sources sources = CollectSources(options.inputs);
  for (const std::string& note : sources.notes)
    log << "note: " << note << "\n";
  if (!sources.errors.empty()) {
    for (const std::string& error : sources.errors)
      errors << "error: " << error << "\n";
    return false;
  }

  fs::path bundleDir = options.out / "Bundle";
  std::error_code ec;
  fs::create_directories(bundleDir, ec);
  if (ec) {
    errors << "cannot create " << bundleDir.string() << ": " << ec.message() << "\n";
    return false;
  }

  bool ok = true;
  Common::ResMap map;
  for (const auto& [bundle, entries] : sources.bundles) {
    engine::BundleWriter writer;
    size_t sourceBytes = 0;
    for (const auto& [entry, file] : entries) {
      std::string error;
      std::vector<uint8_t> data = ReadFile(file, error);
      if (!error.empty()) {
        errors << "error: " << error << "\n";
        ok = false;
        continue;
      }
      sourceBytes += data.size();
      // The last argument asks for compression, hence the negation.
      writer.Add(entry, std::move(data), !StoredUncompressed(entry));
    }
    std::string error;
    std::optional<std::vector<uint8_t>> archive = writer.Finish(error);
    if (!archive) {
      errors << "error: bundle " << bundle << ": " << error << "\n";
      ok = false;
      continue;
    }
    // Has to precede the naming, since the digest is taken over the scrambled bytes.
    Common::FileHelper::EncryptInPlace(*archive, options.key);
    std::string file = BundleFileName(bundle, *archive);
    if (!WriteIfChanged(bundleDir / file, *archive, errors)) {
      ok = false;
      continue;
    }
    // Reached only once the file is in place, so the map names no bundle that failed to be
    // written.
    map[bundle] = file;
    log << "bundle " << bundle << ": " << entries.size() << " files, " << sourceBytes << " bytes -> Bundle/"
        << file << " (" << archive->size() << " bytes)\n";
  }

  // Written after the bundles, so that whoever reads the new map finds the files it names.
  std::string mapText = Common::FileHelper::TextEncrypt(Common::FormatResMap(map), options.key);
  if (!WriteIfChanged(bundleDir / "resMap.txt", std::vector<uint8_t>(mapText.begin(), mapText.end()), errors))
    ok = false;

  // Bundle files of earlier builds that the map no longer names.
  std::set<std::string> current;
  for (const auto& [bundle, file] : map)
    current.insert(file);
  for (const auto& item : fs::directory_iterator(bundleDir, ec)) {
    std::string name = item.path().filename().string();
    // The name pattern protects resMap.txt and unrelated files in the folder; the set protects the
    // bundles of this run.
    if (item.is_regular_file() && IsBundleFileName(name) && !current.count(name)) {
      fs::remove(item.path(), ec);
      log << "removed the stale Bundle/" << name << "\n";
    }
  }

  // Roots are taken in order, so a later root's scene replaces an earlier one with the same
  // relative path. A root without Scenes is passed over silently.
  for (const fs::path& root : options.inputs) {
    if (!fs::is_directory(root / "Scenes", ec)) continue;
    int copied = 0;
    if (!CopyScenes(root / "Scenes", options.out / "Scenes", errors, copied)) ok = false;
    log << "scenes: " << copied << " files from " << (root / "Scenes").string() << "\n";
  }
  log << "resource map: " << map.size() << " bundles -> " << (bundleDir / "resMap.txt").string() << "\n";
  return ok;
}

}  // namespace bundle_tool
