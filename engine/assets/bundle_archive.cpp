// Zip archives through libzip, in memory or read where they lie: reading bundles, and writing them for the
// content tools.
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

// libzip's view of a ByteSource: a read-only stream with a position.
struct SourceStream {
  BundleArchive::ByteSource* source = nullptr;
  zip_uint64_t offset = 0;
  zip_error_t error{};
  std::string reason;  // the source's own words for the last failed read
};

zip_int64_t StreamCommand(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto& stream = *static_cast<SourceStream*>(user);
  const zip_uint64_t size = stream.source->size();
  switch (command) {
    case ZIP_SOURCE_OPEN:
      stream.offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const zip_uint64_t n = std::min<zip_uint64_t>(length, size - std::min(stream.offset, size));
      if (n > 0 &&
          !stream.source->ReadAt(stream.offset, {static_cast<uint8_t*>(data), size_t(n)}, stream.reason)) {
        zip_error_set(&stream.error, ZIP_ER_READ, 0);
        return -1;
      }
      stream.offset += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:  // the archive owns the stream
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = size;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&stream.error, data, length);
    case ZIP_SOURCE_SEEK: {
      zip_int64_t to = zip_source_seek_compute_offset(stream.offset, size, data, length, &stream.error);
      if (to < 0) return -1;
      stream.offset = zip_uint64_t(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return zip_int64_t(stream.offset);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&stream.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

struct BundleArchive::Impl {
  std::vector<uint8_t> bytes;          // an archive in memory reads from these until it goes
  std::unique_ptr<ByteSource> source;  // else from here
  SourceStream stream;
  zip_t* zip = nullptr;
  std::unordered_map<std::string, zip_uint64_t> index;

  ~Impl() {
    if (zip) zip_discard(zip);
    zip_error_fini(&stream.error);
  }
};

BundleArchive::BundleArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
BundleArchive::~BundleArchive() = default;

std::unique_ptr<BundleArchive> BundleArchive::Open(std::vector<uint8_t> bytes, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  if (impl->bytes.empty()) {
    error = "empty data is not an archive";
    return nullptr;
  }
  return OpenImpl(std::move(impl), error);
}

std::unique_ptr<BundleArchive> BundleArchive::Open(std::unique_ptr<ByteSource> source, std::string& error) {
  if (!source || source->size() == 0) {
    error = "empty data is not an archive";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->source = std::move(source);
  impl->stream.source = impl->source.get();
  zip_error_init(&impl->stream.error);
  return OpenImpl(std::move(impl), error);
}

std::unique_ptr<BundleArchive> BundleArchive::OpenImpl(std::unique_ptr<Impl> impl, std::string& error) {
  zip_error_t zerror;
  zip_error_init(&zerror);
  zip_source_t* source = impl->source
                             ? zip_source_function_create(StreamCommand, &impl->stream, &zerror)
                             : zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &zerror);
  if (!source) {
    error = ZipErrorText(&zerror);
    zip_error_fini(&zerror);
    return nullptr;
  }
  impl->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerror);
  if (!impl->zip) {
    error = impl->stream.reason.empty() ? ZipErrorText(&zerror) : impl->stream.reason;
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

std::optional<std::vector<uint8_t>> BundleArchive::Read(std::string_view name, std::string& error) const {
  auto it = impl_->index.find(std::string(name));
  if (it == impl_->index.end()) {
    error = "no entry \"" + std::string(name) + "\" in the archive";
    return std::nullopt;
  }
  impl_->stream.reason.clear();
  // A source's own words for what failed say more than libzip's.
  auto why = [this](const char* libzip) {
    return impl_->stream.reason.empty() ? libzip : impl_->stream.reason;
  };
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(impl_->zip, it->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    error = "entry \"" + std::string(name) + "\": " + why(zip_strerror(impl_->zip));
    return std::nullopt;
  }
  if (stat.size > kMaxEntryBytes) {
    error = "entry \"" + std::string(name) + "\" is too large";
    return std::nullopt;
  }
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(impl_->zip, it->second, 0));
  if (!file) {
    error = "entry \"" + std::string(name) + "\": " + why(zip_strerror(impl_->zip));
    return std::nullopt;
  }
  // Grown as data arrives, never trusted up front: a damaged header can claim any size.
  std::vector<uint8_t> data;
  data.reserve(size_t(std::min<uint64_t>(stat.size, 1 << 20)));
  uint8_t chunk[64 * 1024];
  for (;;) {
    zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
    if (n < 0) {
      error = "entry \"" + std::string(name) +
              "\": " + (impl_->stream.reason.empty() ? zip_file_strerror(file.get()) : impl_->stream.reason);
      return std::nullopt;
    }
    if (n == 0) break;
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
