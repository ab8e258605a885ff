// File and folder operations, text reading with encodings and line ends, and SHA-1 digests.
#include "game/content/file_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace {

using Common::Encoding;
using Common::FileHelper;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Runs Common::FileHelper against real files, from raw bytes through text and lines to folders and
// SHA-1 digests. Tests that touch the disk work in their own temporary folder, so none depends on
// another. Content is often written or read with the sftest helpers instead of FileHelper, which
// checks the bytes on disk independently. The tests also pin how failure is reported: writers
// return false, readers of a missing file return nullopt, and only the byte reader throws when
// given a folder.
TEST(FileHelperBytes, WriteCreatesTheFolderReplacesOrAppends) {
  sftest::TempDir dir;
  std::string file = (dir / "a/b/data.bin").string();
  EXPECT_TRUE(FileHelper::WriteBytesToFile(file, {1, 2, 3}, false));
  EXPECT_TRUE(FileHelper::WriteBytesToFile(file, {4}, true));
  EXPECT_EQ(FileHelper::ReadBytesFromFile(file), (Bytes{1, 2, 3, 4}));
  EXPECT_TRUE(FileHelper::WriteBytesToFile(file, {9}, false));
  EXPECT_EQ(FileHelper::ReadBytesFromFile(file), (Bytes{9}));
}

TEST(FileHelperBytes, EmptyPathOrDataOrAnUnwritablePlaceIsFalse) {
  sftest::TempDir dir;
  EXPECT_FALSE(FileHelper::WriteBytesToFile("", {1}, false));
  // Empty data is refused rather than taken as a request for an empty file, so no x.bin may be
  // left behind.
  EXPECT_FALSE(FileHelper::WriteBytesToFile((dir / "x.bin").string(), {}, false));
  EXPECT_FALSE(fs::exists(dir / "x.bin"));
  EXPECT_FALSE(FileHelper::WriteBytesToFile(dir.path().string(), {1}, false));  // a folder
}

TEST(FileHelperBytes, MissingFileReadsAsNothingAndAFolderThrows) {
  sftest::TempDir dir;
  EXPECT_EQ(FileHelper::ReadBytesFromFile((dir / "missing").string()), std::nullopt);
  EXPECT_THROW(FileHelper::ReadBytesFromFile(dir.path().string()), fs::filesystem_error);
  // An existing empty file gives an engaged optional with zero bytes, which lets callers tell it
  // from the nullopt of a missing file.
  sftest::WriteWholeFile(dir / "empty", "");
  EXPECT_EQ(FileHelper::ReadBytesFromFile((dir / "empty").string()), Bytes{});
}

TEST(FileHelperText, EmptyContentsWritesNothingAndErrorsGoToStandardOutput) {
  sftest::TempDir dir;
  EXPECT_FALSE(FileHelper::WriteAllText((dir / "log.txt").string(), "", true));
  EXPECT_FALSE(fs::exists(dir / "log.txt"));
  EXPECT_FALSE(FileHelper::WriteAllText("", "text", true));

  testing::internal::CaptureStdout();
  // WriteBytesToFile creates missing parent folders, but WriteAllText does not, and that is the
  // failure provoked here.
  EXPECT_FALSE(FileHelper::WriteAllText((dir / "no/such/folder/log.txt").string(), "text", false));
  // With start position 0, rfind can match only at the very beginning, so a result of 0 means the
  // output starts with the prefix.
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("[WriteAllText] ", 0), 0u);
}

TEST(FileHelperText, WritesUtf8AndAppends) {
  sftest::TempDir dir;
  std::string file = (dir / "log.txt").string();
  EXPECT_TRUE(FileHelper::WriteAllText(file, "金币\n", false));
  EXPECT_TRUE(FileHelper::WriteAllText(file, "gold\n", true));
  // The raw file is compared, so a byte order mark at the start or between the two writes would
  // fail here.
  EXPECT_EQ(sftest::ReadWholeFile(file), "金币\ngold\n");
  EXPECT_TRUE(FileHelper::WriteAllText(file, "new", false));
  EXPECT_EQ(FileHelper::ReadAllText(file), "new");
}

TEST(FileHelperText, ReadAllTextDecodesByByteOrderMarkElseByTheGivenEncoding) {
  sftest::TempDir dir;
  // The encoding is only a fallback. 金 is U+91D1, stored as D1 91 after the mark FF FE and as 91
  // D1 after FE FF, and both decode although UTF8 was passed. A lone E9 is é in Latin1 but
  // malformed UTF-8, so it becomes U+FFFD. The explicit length 4 keeps the zero bytes of the
  // UTF-16 text.
  struct Case {
    std::string bytes;
    Encoding encoding;
    std::string text;
  } cases[] = {
      {"\xEF\xBB\xBF金", Encoding::UTF8, "金"},   {"\xFF\xFE\xD1\x91", Encoding::UTF8, "金"},
      {"\xFE\xFF\x91\xD1", Encoding::UTF8, "金"}, {"caf\xE9", Encoding::Latin1, "café"},
      {"caf\xE9", Encoding::UTF8, "caf\uFFFD"},   {std::string("A\0B\0", 4), Encoding::Unicode, "AB"},
  };
  for (const Case& c : cases) {
    sftest::WriteWholeFile(dir / "t.txt", c.bytes);
    EXPECT_EQ(FileHelper::ReadAllText((dir / "t.txt").string(), c.encoding), c.text)
        << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(FileHelper::ReadAllText((dir / "missing.txt").string()), std::nullopt);
  EXPECT_EQ(FileHelper::ReadAllText(dir.path().string()), std::nullopt);
}

TEST(FileHelperText, ReadAllLinesSplitsAtEveryKindOfLineEnd) {
  sftest::TempDir dir;
  using Lines = std::vector<std::string>;
  // CR LF counts as one line end, and a line end at the very end of the file opens no further
  // line: "a\n" gives one line, while "a\n\nb" keeps the empty one in the middle.
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"", {}},
      {"\n\r", {"", ""}},  // LF then CR: two line ends
  };
  for (const Case& c : cases) {
    sftest::WriteWholeFile(dir / "t.txt", c.bytes);
    EXPECT_EQ(FileHelper::ReadAllLines((dir / "t.txt").string()), c.lines) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(FileHelper::ReadAllLines((dir / "missing.txt").string()), std::nullopt);
}

TEST(FileHelperFolders, ExistCreateAndDelete) {
  sftest::TempDir dir;
  std::string nested = (dir / "a/b/c").string();
  EXPECT_FALSE(FileHelper::IsExistDir(nested));
  EXPECT_TRUE(FileHelper::CreateDir(nested));
  EXPECT_TRUE(FileHelper::CreateDir(nested));  // already there
  EXPECT_TRUE(FileHelper::IsExistDir(nested));
  EXPECT_FALSE(FileHelper::IsExistFile(nested));
  sftest::WriteWholeFile(dir / "a/b/c/file.txt", "x");
  EXPECT_TRUE(FileHelper::IsExistFile((dir / "a/b/c/file.txt").string()));
  EXPECT_FALSE(FileHelper::IsExistDir((dir / "a/b/c/file.txt").string()));

  // Without the recursive flag a folder with content is refused, and the next check shows that it
  // is still there.
  EXPECT_FALSE(FileHelper::DeleteDir((dir / "a").string(), false));  // not empty
  EXPECT_TRUE(FileHelper::IsExistDir((dir / "a").string()));
  EXPECT_TRUE(FileHelper::DeleteDir((dir / "a").string(), true));
  EXPECT_FALSE(FileHelper::IsExistDir((dir / "a").string()));
  EXPECT_FALSE(FileHelper::DeleteDir((dir / "a").string(), true));  // missing

  sftest::WriteWholeFile(dir / "f.txt", "x");
  FileHelper::DeleteFile((dir / "f.txt").string());
  EXPECT_FALSE(fs::exists(dir / "f.txt"));
  EXPECT_NO_THROW(FileHelper::DeleteFile((dir / "f.txt").string()));
}

TEST(Sha1, KnownDigestsInLowerCaseHex) {
  // Building Bytes selects the overload that hashes data; passing a string would select the one
  // that takes a file path.
  auto digest = [](std::string_view text) { return FileHelper::GetSHA1(Bytes(text.begin(), text.end())); };
  EXPECT_EQ(digest(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // These 56 bytes plus the padding byte and the 8-byte length make 65, one more than a 64-byte
  // SHA-1 block, so the padding spills into a second block.
  EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // A million bytes is exactly 15625 blocks of 64, so the padding falls in a block of its own.
  std::string million(1000000, 'a');
  EXPECT_EQ(digest(million), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, FileFormMatchesTheDataFormAndReportsAMissingFile) {
  sftest::TempDir dir;
  Bytes data(200000);
  // A period of 253 shares no factor with power-of-two buffer sizes, so chunks that are swapped or
  // read twice would change the digest.
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(i % 253);
  ASSERT_TRUE(FileHelper::WriteBytesToFile((dir / "big.bin").string(), data, false));
  EXPECT_EQ(FileHelper::GetSHA1((dir / "big.bin").string()), FileHelper::GetSHA1(data));

  testing::internal::CaptureStdout();
  EXPECT_EQ(FileHelper::GetSHA1((dir / "missing.bin").string()), std::nullopt);
  EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
}

}  // namespace
