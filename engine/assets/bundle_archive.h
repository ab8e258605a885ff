#pragma once
// The bundle container: a zip archive. BundleArchive reads one, held in memory (opened from bytes) or read
// where it lies as entries are asked for (opened from a ByteSource, such as a file); entries are looked up by
// name. BundleWriter builds one, byte for byte the same for the same entries.
//
//   std::string error;
//   auto archive = engine::BundleArchive::Open(std::move(bytes), error);  // null + error if not an archive
//   if (auto data = archive->Read("UIMain.prefab", error)) ...            // nullopt + error if
//   missing/damaged
//
// An archive is not safe to share between threads; distinct archives are independent.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BundleArchive {
 public:
  // Entries larger than this are refused, whatever the archive claims.
  static constexpr uint64_t kMaxEntryBytes = uint64_t(1) << 30;

  // Where an archive lies when it is not held in memory: its size, and reads at an offset.
  class ByteSource {
   public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Fills `out` with the bytes from `offset` on; false (with `error`) when they can't be had.
    virtual bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string& error) = 0;
  };

  // Takes the archive's bytes. Null, with the reason in `error`, when they are not a consistent zip archive.
  static std::unique_ptr<BundleArchive> Open(std::vector<uint8_t> bytes, std::string& error);
  // The same, reading from `source` only what the directory and the entries asked for take.
  static std::unique_ptr<BundleArchive> Open(std::unique_ptr<ByteSource> source, std::string& error);
  ~BundleArchive();
  BundleArchive(const BundleArchive&) = delete;
  BundleArchive& operator=(const BundleArchive&) = delete;

  // File entries (folders left out), in archive order.
  const std::vector<std::string>& EntryNames() const { return names_; }
  bool Contains(std::string_view name) const;
  // The entry's size as recorded, or nullopt if there is no such entry.
  std::optional<uint64_t> EntrySize(std::string_view name) const;
  // The entry's bytes, checked against its recorded size and checksum. Nullopt with `error` set if it is
  // missing or damaged.
  std::optional<std::vector<uint8_t>> Read(std::string_view name, std::string& error) const;

 private:
  struct Impl;
  explicit BundleArchive(std::unique_ptr<Impl> impl);
  static std::unique_ptr<BundleArchive> OpenImpl(std::unique_ptr<Impl> impl, std::string& error);
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> names_;
};

class BundleWriter {
 public:
  BundleWriter();
  ~BundleWriter();
  BundleWriter(const BundleWriter&) = delete;
  BundleWriter& operator=(const BundleWriter&) = delete;

  // Adds an entry (an entry of the same name is replaced). `compress`: deflate, else stored as is (for data
  // that is compressed already, like PNG or MP3).
  void Add(std::string name, std::vector<uint8_t> bytes, bool compress = true);
  // The archive, entries in the order added, with fixed time stamps. Nullopt with `error` on failure.
  std::optional<std::vector<uint8_t>> Finish(std::string& error);

 private:
  struct Entry {
    std::string name;
    std::vector<uint8_t> bytes;
    bool compress;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
