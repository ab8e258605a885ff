// Bundle archives: writing and reading back, determinism, and damaged or foreign data.
#include "engine/assets/bundle_archive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>

namespace {

using engine::BundleArchive;
using engine::BundleWriter;
using Bytes = std::vector<uint8_t>;

Bytes B(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Uses EXPECT because the fatal ASSERT macros need a function that returns void. If writing fails,
// the test is marked as failed and gets empty bytes.
Bytes Archive(std::initializer_list<std::pair<const char*, Bytes>> entries, bool compress = true) {
  BundleWriter writer;
  for (const auto& [name, data] : entries)
    writer.Add(name, data, compress);
  std::string error;
  auto out = writer.Finish(error);
  EXPECT_TRUE(out) << error;
  return out.value_or(Bytes{});
}

TEST(BundleArchive, EntriesReadBackExactlyInTheOrderWritten) {
  // Larger than 64 KiB and starting with a zero byte. The i / 251 term shifts the pattern as it
  // goes, so a block that is lost or swapped shows up in the comparison.
  Bytes binary(70000);
  for (size_t i = 0; i < binary.size(); ++i)
    binary[i] = uint8_t(i * 7 + i / 251);
  for (bool compress : {true, false}) {
    std::string error;
    auto archive = BundleArchive::Open(
        Archive({{"UIMain.prefab", B("{\"a\":1}")}, {"Icon.png", binary}, {"Empty.txt", {}}}, compress),
        error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(archive->EntryNames(), (std::vector<std::string>{"UIMain.prefab", "Icon.png", "Empty.txt"}));
    EXPECT_EQ(archive->Read("UIMain.prefab", error), B("{\"a\":1}"));
    EXPECT_EQ(archive->Read("Icon.png", error), binary);
    // An empty entry reads as a present but empty value; a failed read would not compare equal to
    // it.
    EXPECT_EQ(archive->Read("Empty.txt", error), Bytes{});
    EXPECT_EQ(archive->EntrySize("Icon.png"), binary.size());
    EXPECT_TRUE(archive->Contains("Empty.txt"));
  }
}

// An archive that lies elsewhere, read through a ByteSource: here, bytes it counts as it hands them out.
class CountingSource : public BundleArchive::ByteSource {
 public:
  CountingSource(Bytes bytes, size_t* read) : bytes_(std::move(bytes)), read_(read) {}
  uint64_t size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string& error) override {
    if (failing) {
      error = "the disk went away";
      return false;
    }
    std::copy_n(bytes_.begin() + long(offset), out.size(), out.begin());
    *read_ += out.size();
    return true;
  }
  bool failing = false;

 private:
  Bytes bytes_;
  size_t* read_;
};

TEST(BundleArchive, AnArchiveReadInPlaceReadsOnlyWhatIsAskedFor) {
  Bytes big(300000);  // noise, which no compression shrinks
  uint32_t state = 12345;
  for (uint8_t& b : big) {
    state = state * 1664525u + 1013904223u;
    b = uint8_t(state >> 24);
  }
  for (bool compress : {true, false}) {
    SCOPED_TRACE(compress);
    const Bytes data = Archive({{"big.bin", big}, {"small.txt", B("small")}}, compress);
    size_t read = 0;
    auto source = std::make_unique<CountingSource>(data, &read);
    CountingSource* handle = source.get();
    std::string error;
    auto archive = BundleArchive::Open(std::move(source), error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(archive->EntryNames(), (std::vector<std::string>{"big.bin", "small.txt"}));
    EXPECT_EQ(archive->Read("small.txt", error), B("small"));
    EXPECT_LT(read, data.size() / 4) << "the large entry was never read";
    EXPECT_EQ(archive->Read("big.bin", error), big);
    // A read that fails says why, in the source's words.
    handle->failing = true;
    EXPECT_FALSE(archive->Read("small.txt", error));
    EXPECT_NE(error.find("the disk went away"), std::string::npos) << error;
  }
  // What does not open from memory does not open from a source either.
  const Bytes good = Archive({{"a.txt", B("hello")}});
  for (const Bytes& bad : {Bytes{}, B("not an archive at all"), Bytes(good.begin(), good.end() - 1)}) {
    size_t read = 0;
    std::string error;
    EXPECT_EQ(BundleArchive::Open(std::make_unique<CountingSource>(bad, &read), error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST(BundleArchive, SameEntriesGiveTheSameBytesAndALaterAddReplaces) {
  Bytes a = Archive({{"a.txt", B("one")}, {"b.txt", B("two")}});
  // Built a second time from the same input and compared byte for byte.
  EXPECT_EQ(a, Archive({{"a.txt", B("one")}, {"b.txt", B("two")}}));

  BundleWriter writer;
  writer.Add("a.txt", B("old"));
  // Adding a name again replaces its data and does not make a second entry.
  writer.Add("a.txt", B("new"));
  std::string error;
  auto archive = BundleArchive::Open(*writer.Finish(error), error);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->EntryNames().size(), 1u);
  EXPECT_EQ(archive->Read("a.txt", error), B("new"));
}

TEST(BundleArchive, AnArchiveWithoutEntriesOpens) {
  std::string error;
  auto archive = BundleArchive::Open(Archive({}), error);
  ASSERT_TRUE(archive) << error;
  EXPECT_TRUE(archive->EntryNames().empty());
}

TEST(BundleArchive, MissingEntryIsAnErrorNamingIt) {
  std::string error;
  auto archive = BundleArchive::Open(Archive({{"a.txt", B("x")}}), error);
  // "a.txt" exists, so only the capital makes this lookup fail.
  EXPECT_FALSE(archive->Read("A.txt", error));  // names are exact
  EXPECT_NE(error.find("\"A.txt\""), std::string::npos);
  EXPECT_FALSE(archive->EntrySize("b.txt"));
}

TEST(BundleArchive, ForeignEmptyOrTruncatedDataDoesNotOpen) {
  Bytes good = Archive({{"a.txt", B("hello hello hello")}, {"b.txt", B("world")}});
  // In turn: no bytes, plain text, the first half, the last byte missing, and the first byte
  // missing. Each one must give null and a reason.
  std::vector<Bytes> bad = {{},
                            B("not an archive at all"),
                            Bytes(good.begin(), good.begin() + good.size() / 2),
                            Bytes(good.begin(), good.end() - 1),
                            Bytes(good.begin() + 1, good.end())};
  for (const Bytes& data : bad) {
    std::string error;
    EXPECT_EQ(BundleArchive::Open(data, error), nullptr) << data.size();
    EXPECT_FALSE(error.empty());
  }
}

TEST(BundleArchive, DamagedEntryDataFailsTheChecksumOnRead) {
  const std::string content = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG";
  // Stored without compression so that the text can be found as it is in the archive bytes.
  Bytes data = Archive({{"fox.txt", B(content)}}, /*compress=*/false);
  auto at = std::search(data.begin(), data.end(), content.begin(), content.end());
  // Without a match, the write below would go past the end of the data.
  ASSERT_NE(at, data.end());
  // Index 4 is the Q of QUICK, which becomes q. The size and the archive's directory stay intact,
  // so Open succeeds and the damage only shows when Read checks the content.
  at[4] ^= 0x20;
  std::string error;
  auto archive = BundleArchive::Open(data, error);
  ASSERT_TRUE(archive) << error;
  EXPECT_FALSE(archive->Read("fox.txt", error));
  EXPECT_FALSE(error.empty());
}

TEST(BundleArchive, FolderEntriesAreNotListed) {
  // An archive made by another tool, with a folder entry.
  zip_error_t zerror;
  zip_error_init(&zerror);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerror);
  // Closing the archive gives up its reference to the source. This extra one keeps the written
  // bytes readable afterwards.
  zip_source_keep(target);
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &zerror);
  ASSERT_NE(zip, nullptr);
  zip_dir_add(zip, "sub", ZIP_FL_ENC_UTF_8);
  static const char kText[] = "inside";
  // Length 6 leaves out the final zero. The last 0 tells libzip not to free the buffer, which it
  // reads when the archive is closed, so the text has to live until then.
  zip_file_add(zip, "sub/a.txt", zip_source_buffer(zip, kText, 6, 0), ZIP_FL_ENC_UTF_8);
  ASSERT_EQ(zip_close(zip), 0);
  // The size is asked for after zip_close, which is what writes the archive into the source.
  zip_stat_t stat;
  zip_source_stat(target, &stat);
  Bytes bytes(stat.size);
  zip_source_open(target);
  zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  // Gives back the reference taken with zip_source_keep.
  zip_source_free(target);
  zip_error_fini(&zerror);

  std::string error;
  auto archive = BundleArchive::Open(bytes, error);
  ASSERT_TRUE(archive) << error;
  EXPECT_EQ(archive->EntryNames(), std::vector<std::string>{"sub/a.txt"});
}

}  // namespace
