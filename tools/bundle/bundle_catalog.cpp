// list, extract and verify over a packed content folder.
#include "tools/bundle/bundle_catalog.h"

#include <fstream>
#include <set>

#include "engine/platform/log.h"
#include "game/content/file_helper.h"
#include "tools/bundle/bundle_packer.h"

namespace bundle_tool {

namespace {

// Reads a packed content folder back by one route: the resource map is read and unscrambled first,
// then the bundle files it names are read, unscrambled with the same key and opened as archives.
// Listing, extracting and verifying are built on these two steps. Without the map they stop at
// once; a bad bundle or entry is reported, the rest is still processed, and the exit code becomes
// 1. File reading turns a missing file or an exception into text in the caller's error string, so
// callers test the returned value and use that string only after a failure.
std::optional<std::vector<uint8_t>> ReadAll(const fs::path& file, std::string& error) {
  try {
    if (auto data = Common::FileHelper::ReadBytesFromFile(file.string())) return data;
    error = file.string() + ": no such file";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

}  // namespace

std::optional<Common::ResMap> ReadResMap(const fs::path& dir, const std::string& key, std::string& error,
                                         int* badEntries) {
  std::optional<std::vector<uint8_t>> bytes = ReadAll(dir / "Bundle" / "resMap.txt", error);
  if (!bytes) return std::nullopt;
  std::string text = Common::FileHelper::TextDecrypt(Common::SerializeHelper::ConvertToString(*bytes), key);
  int bad = 0;
  // Bad entries are known only through the log, so a temporary sink counts the Error lines written
  // while the map is parsed. A bad entry doesn't make this function fail; the caller has to look
  // at the count.
  int sink = engine::Log::AddSink([&bad](engine::LogLevel level, std::string_view) {
    if (level == engine::LogLevel::Error) ++bad;
  });
  Common::ResMap map;
  Common::ParseResMap(text, map);
  // The sink refers to the local counter, so it has to be gone before this function returns.
  engine::Log::RemoveSink(sink);
  if (badEntries) *badEntries = bad;
  return map;
}

std::unique_ptr<engine::BundleArchive> OpenBundleFile(const fs::path& dir, const std::string& file,
                                                      const std::string& key, std::string& error) {
  std::optional<std::vector<uint8_t>> bytes = ReadAll(dir / "Bundle" / file, error);
  if (!bytes) return nullptr;
  // Works on the buffer in place and must come before Open, which takes the buffer over by move.
  Common::FileHelper::DecryptInPlace(*bytes, key);
  auto archive = engine::BundleArchive::Open(std::move(*bytes), error);
  if (!archive) error = file + ": " + error;
  return archive;
}

int List(const fs::path& dir, const std::string& key, std::ostream& out, std::ostream& errors) {
  std::string error;
  std::optional<Common::ResMap> map = ReadResMap(dir, key, error);
  if (!map) {
    errors << "error: " << error << "\n";
    return 1;
  }
  int status = 0;
  out << (dir / "Bundle").string() << ": " << map->size() << " bundles\n";
  for (const auto& [bundle, file] : *map) {
    auto archive = OpenBundleFile(dir, file, key, error);
    if (!archive) {
      // The bundle still gets its line, so the listing shows as many bundles as its heading
      // counts.
      out << bundle << "  " << file << "  UNREADABLE\n";
      errors << "error: " << error << "\n";
      status = 1;
      continue;
    }
    uint64_t total = 0;
    for (const std::string& entry : archive->EntryNames())
      total += archive->EntrySize(entry).value_or(0);
    out << bundle << "  " << file << "  " << archive->EntryNames().size() << " entries, " << total
        << " bytes\n";
    for (const std::string& entry : archive->EntryNames())
      out << "  " << entry << "  " << archive->EntrySize(entry).value_or(0) << "\n";
  }
  return status;
}

int Extract(const fs::path& dir, const std::string& key, const fs::path& to,
            const std::vector<std::string>& bundles, std::ostream& out, std::ostream& errors) {
  std::string error;
  std::optional<Common::ResMap> map = ReadResMap(dir, key, error);
  if (!map) {
    errors << "error: " << error << "\n";
    return 1;
  }
  int status = 0;
  // A set, so a bundle named twice is extracted once. Left empty, it lets the whole map through
  // the filter below.
  std::set<std::string> wanted(bundles.begin(), bundles.end());
  for (const std::string& name : wanted)
    if (!map->count(name)) {
      // An unknown name is an error, but the known ones are still extracted.
      errors << "error: no bundle \"" << name << "\" in the resource map\n";
      status = 1;
    }
  for (const auto& [bundle, file] : *map) {
    if (!wanted.empty() && !wanted.count(bundle)) continue;
    auto archive = OpenBundleFile(dir, file, key, error);
    if (!archive) {
      errors << "error: " << error << "\n";
      status = 1;
      continue;
    }
    for (const std::string& entry : archive->EntryNames()) {
      // Entry names come from the archive: only plain names are written, never a path out of `to`.
      if (!Common::IsPlainFileName(entry)) {
        errors << "error: " << bundle << ": skipped the entry \"" << entry << "\" (not a plain file name)\n";
        status = 1;
        continue;
      }
      std::optional<std::vector<uint8_t>> data = archive->Read(entry, error);
      if (!data) {
        errors << "error: " << bundle << "/" << entry << ": " << error << "\n";
        status = 1;
        continue;
      }
      fs::path target = to / bundle / entry;
      std::error_code ec;
      // The result is not tested here: if the folder can't be made, the stream fails to open and
      // the test after close reports the file.
      fs::create_directories(target.parent_path(), ec);
      std::ofstream written(target, std::ios::binary | std::ios::trunc);
      written.write(reinterpret_cast<const char*>(data->data()), std::streamsize(data->size()));
      // Closing flushes what is still buffered, so the test after it also catches a write that
      // fails only then, as on a full disk.
      written.close();
      if (!written) {
        errors << "error: cannot write " << target.string() << "\n";
        status = 1;
        continue;
      }
      out << target.string() << "\n";
    }
  }
  return status;
}

int Verify(const fs::path& dir, const std::string& key, const std::vector<fs::path>& inputs,
           std::ostream& out, std::ostream& errors) {
  int problems = 0;
  // Prints and counts; from here on the count decides the exit code, which is 1 however many
  // problems there are.
  auto problem = [&](const std::string& text) {
    errors << "error: " << text << "\n";
    ++problems;
  };
  std::string error;
  int bad = 0;
  std::optional<Common::ResMap> map = ReadResMap(dir, key, error, &bad);
  if (!map) {
    problem(error);
    return 1;
  }
  if (bad) problem("the resource map has " + std::to_string(bad) + " bad entries (wrong key?)");

  size_t entries = 0;
  // Keeps the archives that opened for the comparison with the sources, which then needn't load
  // them again.
  std::map<std::string, std::unique_ptr<engine::BundleArchive>> opened;
  for (const auto& [bundle, file] : *map) {
    auto archive = OpenBundleFile(dir, file, key, error);
    if (!archive) {
      problem("bundle " + bundle + ": " + error);
      continue;
    }
    for (const std::string& entry : archive->EntryNames()) {
      // The read itself is the check; the bytes are dropped.
      if (!archive->Read(entry, error)) problem("bundle " + bundle + ": " + error);
      ++entries;
    }
    opened[bundle] = std::move(archive);
  }

  // The reverse check, from the folder to the map. A stray file is only a warning and leaves the
  // exit code alone; the map file is exempt because it doesn't list itself.
  std::set<std::string> mapped;
  for (const auto& [bundle, file] : *map)
    mapped.insert(file);
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(dir / "Bundle", ec)) {
    std::string name = item.path().filename().string();
    if (name != "resMap.txt" && !mapped.count(name))
      out << "warning: Bundle/" << name << " is not in the map\n";
  }

  // Compares both ways: each source file against its packed bytes, then the packed entries and
  // bundles against the sources. An entry found only in the sources is missing; one found only in
  // the bundle has no source.
  if (!inputs.empty()) {
    Sources sources = CollectSources(inputs);
    for (const std::string& e : sources.errors)
      problem("sources: " + e);
    for (const auto& [bundle, files] : sources.bundles) {
      auto it = opened.find(bundle);
      if (it == opened.end()) {
        // A bundle that the map names but that didn't open was already reported in the first pass,
        // so only an unnamed one is missing.
        if (!map->count(bundle)) problem("bundle " + bundle + " is missing");
        continue;
      }
      for (const auto& [entry, file] : files) {
        std::optional<std::vector<uint8_t>> packed = it->second->Read(entry, error);
        // A source file that can't be read gives null here and is reported as a difference.
        std::optional<std::vector<uint8_t>> source = ReadAll(file, error);
        if (!packed)
          problem("bundle " + bundle + ": " + entry + " is missing");
        else if (!source || *source != *packed)
          problem("bundle " + bundle + ": " + entry + " differs from " + file.string());
      }
      for (const std::string& entry : it->second->EntryNames())
        if (!files.count(entry)) problem("bundle " + bundle + ": " + entry + " has no source");
    }
    for (const auto& [bundle, file] : *map)
      if (!sources.bundles.count(bundle)) problem("bundle " + bundle + " has no source folder");
  }

  if (problems) {
    out << "verify: " << problems << " problems\n";
    return 1;
  }
  out << "verify: ok (" << map->size() << " bundles, " << entries << " entries)\n";
  return 0;
}

}  // namespace bundle_tool
