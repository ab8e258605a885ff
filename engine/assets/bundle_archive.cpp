// Zip archives in memory through libzip: reading bundles, and writing them for the content tools.
#include "engine/assets/bundle_archive.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <unordered_map>

namespace engine {

namespace {

// Reads zip archives from a memory buffer and writes new ones into another. Opening checks the
// archive and builds a map from entry name to zip index, which the lookups, size queries and reads
// then go through. Writing only collects entries until Finish, which hands them all to libzip,
// closes the archive to produce the bytes and reads these back. Much of the code is about
// ownership: which libzip object holds a source, and which buffers must outlive it.
std::string ZipErrorText(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  return text ? text : "unknown archive error";
}

// Closes a file inside the archive.
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

// The state behind an open archive, kept out of the header so that users of it don't need zip.h.
struct BundleArchive::Impl {
  std::vector<uint8_t> bytes;  // the archive reads from these until it goes
  zip_t* zip = nullptr;
  std::unordered_map<std::string, zip_uint64_t> index;

  // The destructor body runs before the members go, so libzip lets go of the archive while bytes
  // still exists. Discard is enough, as nothing is ever changed.
  ~Impl() {
    if (zip) zip_discard(zip);
  }
};

BundleArchive::BundleArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
BundleArchive::~BundleArchive() = default;

std::unique_ptr<BundleArchive> BundleArchive::Open(std::vector<uint8_t> bytes, std::string& error) {
  auto impl = std::make_unique<Impl>();
  // The bytes move to their final home before libzip is given a pointer to them; moving impl later
  // doesn't move the buffer.
  impl->bytes = std::move(bytes);
  if (impl->bytes.empty()) {
    error = "empty data is not an archive";
    return nullptr;
  }
  zip_error_t zerror;
  zip_error_init(&zerror);
  // The 0 tells libzip not to free the buffer, which stays with impl.
  zip_source_t* source = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &zerror);
  if (!source) {
    error = ZipErrorText(&zerror);
    zip_error_fini(&zerror);
    return nullptr;
  }
  // On success the archive owns the source; on failure it is still ours, hence the free below.
  // ZIP_CHECKCONS adds stricter consistency checks to the open.
  impl->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerror);
  if (!impl->zip) {
    error = ZipErrorText(&zerror);
    zip_error_fini(&zerror);
    zip_source_free(source);
    return nullptr;
  }
  zip_error_fini(&zerror);

  std::unique_ptr<BundleArchive> archive(new BundleArchive(std::move(impl)));
  zip_int64_t count = zip_get_num_entries(archive->impl_->zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive->impl_->zip, zip_uint64_t(i), 0);
    if (!name) continue;
    std::string entry(name);
    if (entry.empty() || entry.back() == '/') continue;  // folders
    // The first of two equal names wins, as a lookup by name in the archive would find it.
    if (archive->impl_->index.emplace(entry, zip_uint64_t(i)).second) archive->names_.push_back(entry);
  }
  return archive;
}

bool BundleArchive::Contains(std::string_view name) const {
  return impl_->index.count(std::string(name)) != 0;
}

// Reads the directory record only, without unpacking, so the size is the recorded one and is not
// compared with the data.
std::optional<uint64_t> BundleArchive::EntrySize(std::string_view name) const {
  auto it = impl_->index.find(std::string(name));
  if (it == impl_->index.end()) return std::nullopt;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(impl_->zip, it->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    return std::nullopt;
  return stat.size;
}

// Looks up the index, checks the recorded size against the limit, then unpacks in chunks while
// holding the result to that size. Each failure returns nullopt with a message that names the
// entry.
std::optional<std::vector<uint8_t>> BundleArchive::Read(std::string_view name, std::string& error) const {
  auto it = impl_->index.find(std::string(name));
  if (it == impl_->index.end()) {
    error = "no entry \"" + std::string(name) + "\" in the archive";
    return std::nullopt;
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(impl_->zip, it->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    error = "entry \"" + std::string(name) + "\": " + zip_strerror(impl_->zip);
    return std::nullopt;
  }
  if (stat.size > kMaxEntryBytes) {
    error = "entry \"" + std::string(name) + "\" is too large";
    return std::nullopt;
  }
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(impl_->zip, it->second, 0));
  if (!file) {
    error = "entry \"" + std::string(name) + "\": " + zip_strerror(impl_->zip);
    return std::nullopt;
  }
  // Grown as data arrives, never trusted up front: a damaged header can claim any size.
  std::vector<uint8_t> data;
  // Reserves 1 MiB at most: an entry recorded as 5 MiB starts with 1 MiB and grows from there, a
  // 10 KiB one gets exactly 10 KiB.
  data.reserve(size_t(std::min<uint64_t>(stat.size, 1 << 20)));
  uint8_t chunk[64 * 1024];
  // Runs until libzip reports the end instead of stopping at the recorded size, because the
  // checksum is compared at the end of the data and a mismatch comes back as n < 0.
  for (;;) {
    zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
    if (n < 0) {
      error = "entry \"" + std::string(name) + "\": " + zip_file_strerror(file.get());
      return std::nullopt;
    }
    if (n == 0) break;
    // Tested before the insert, so data never grows past the recorded size.
    if (data.size() + uint64_t(n) > stat.size) {
      error = "entry \"" + std::string(name) + "\" holds more data than recorded";
      return std::nullopt;
    }
    data.insert(data.end(), chunk, chunk + n);
  }
  if (data.size() != stat.size) {
    error = "entry \"" + std::string(name) + "\" is truncated";
    return std::nullopt;
  }
  return data;
}

BundleWriter::BundleWriter() = default;
BundleWriter::~BundleWriter() = default;

// A replaced entry keeps its old place in the order. The search is linear, so adding n distinct
// names takes about n * n / 2 comparisons.
void BundleWriter::Add(std::string name, std::vector<uint8_t> bytes, bool compress) {
  for (Entry& e : entries_)
    if (e.name == name) {
      e.bytes = std::move(bytes);
      e.compress = compress;
      return;
    }
  entries_.push_back({std::move(name), std::move(bytes), compress});
}

// Leaves entries_ as it is, so more entries can be added and Finish called again.
std::optional<std::vector<uint8_t>> BundleWriter::Finish(std::string& error) {
  if (entries_.empty()) {
    // The end-of-directory record alone: a valid archive with no entries.
    std::vector<uint8_t> empty(22, 0);
    empty[0] = 'P', empty[1] = 'K', empty[2] = 5, empty[3] = 6;
    return empty;
  }
  zip_error_t zerror;
  zip_error_init(&zerror);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerror);
  if (!target) {
    error = ZipErrorText(&zerror);
    zip_error_fini(&zerror);
    return std::nullopt;
  }
  zip_source_keep(target);  // outlives the archive, so the written bytes can be read back
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &zerror);
  zip_error_fini(&zerror);
  if (!zip) {
    error = "cannot start an archive";
    // Two references to drop: the one from creation, which the failed open did not take over, and
    // the one from zip_source_keep.
    zip_source_free(target);
    zip_source_free(target);
    return std::nullopt;
  }
  // For failures while the archive is open: discarding it drops its reference to target, and the
  // free drops the kept one. The message is built before the call, since zip_strerror needs the
  // archive.
  auto fail = [&](std::string message) {
    error = std::move(message);
    zip_discard(zip);
    zip_source_free(target);
    return std::nullopt;
  };
  // A fixed time stamp keeps the archive the same from build to build: 2020-01-01 00:00.
  const time_t stamp = 1577836800;
  for (const Entry& e : entries_) {
    // Only borrows the entry's bytes; libzip reads them in zip_close, so entries_ must not change
    // before then.
    zip_source_t* data = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
    if (!data) return fail("entry \"" + e.name + "\": " + zip_strerror(zip));
    zip_int64_t index = zip_file_add(zip, e.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // zip_file_add takes the source over only when it succeeds.
      zip_source_free(data);
      return fail("entry \"" + e.name + "\": " + zip_strerror(zip));
    }
    if (zip_set_file_compression(zip, zip_uint64_t(index), e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9) !=
            0 ||
        zip_file_set_mtime(zip, zip_uint64_t(index), stamp, 0) != 0)
      return fail("entry \"" + e.name + "\": " + zip_strerror(zip));
  }
  // The compression and writing happen here. A failed close leaves the archive open, so fail still
  // has to discard it; a successful one frees it, and only target remains.
  if (zip_close(zip) != 0) {
    std::string message = zip_strerror(zip);
    return fail("cannot write the archive: " + message);
  }

  std::vector<uint8_t> out;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The open comes last in the condition, so on this failure path there is nothing to close.
  if (zip_source_stat(target, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(target) != 0) {
    error = "cannot read the written archive";
    zip_source_free(target);
    return std::nullopt;
  }
  out.resize(size_t(stat.size));
  zip_int64_t n = zip_source_read(target, out.data(), out.size());
  zip_source_close(target);
  zip_source_free(target);
  if (n < 0 || uint64_t(n) != out.size()) {
    error = "cannot read the written archive";
    return std::nullopt;
  }
  return out;
}

}  // namespace engine
