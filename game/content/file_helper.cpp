// File and folder operations and SHA-1 digests (OpenSSL EVP).
#include "game/content/file_helper.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>

namespace Common {

namespace fs = std::filesystem;

namespace {

// Wraps whole-file reads and writes, folder handling and SHA-1 digests, mostly reporting failure
// through return values. Both readers share one helper that gives nullopt for a missing file and
// throws on other errors it meets; ReadBytesFromFile lets that exception out, while ReadAllText
// turns it into nullopt, and ReadAllLines builds on ReadAllText. Text is decoded after the bytes
// are in memory, so a byte order mark can overrule the encoding asked for.
std::string Hex(const unsigned char* digest, unsigned length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    // High half first: the byte 0x3A gives "3" and then "a".
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 15];
  }
  return out;
}

struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Reads the whole file; nullopt if it doesn't exist, an exception on any other error.
std::optional<FileHelper::Bytes> ReadFileOrThrow(const std::string& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return std::nullopt;
  // Checked by hand because on some platforms fopen opens a folder for reading without complaint
  // and only the read fails.
  if (fs::is_directory(status))
    throw fs::filesystem_error("cannot read file", path, std::make_error_code(std::errc::is_a_directory));
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    throw fs::filesystem_error("cannot open file", path, std::error_code(errno, std::generic_category()));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  FileHelper::Bytes data;
  uint8_t chunk[64 * 1024];
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof chunk, file);
    data.insert(data.end(), chunk, chunk + n);
    // A short read means the end or an error, and ferror below tells them apart. A file of exactly
    // 64 KiB takes a second read, which returns 0 bytes.
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file))
    throw fs::filesystem_error("cannot read file", path, std::error_code(EIO, std::generic_category()));
  return data;
}

// Splits decoded text into lines at CR LF, LF or CR; a line end at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and "b". Empty text gives no lines
  // at all.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\n' && c != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Decodes a file's bytes: a byte order mark picks the encoding and is dropped; otherwise `encoding`.
std::string Decode(const FileHelper::Bytes& data, Encoding encoding) {
  std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  // Data shorter than a mark is no problem: substr then returns what there is, and the comparison
  // fails.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
    return SerializeHelper::ConvertToString(bytes.substr(3), Encoding::UTF8);
  if (bytes.substr(0, 2) == "\xFF\xFE")
    return SerializeHelper::ConvertToString(bytes.substr(2), Encoding::Unicode);
  if (bytes.substr(0, 2) == "\xFE\xFF")
    return SerializeHelper::ConvertToString(bytes.substr(2), Encoding::BigEndianUnicode);
  return SerializeHelper::ConvertToString(bytes, encoding);
}

bool WriteFile(const std::string& path, const void* data, size_t size, bool append, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  size_t written = std::fwrite(data, 1, size, file);
  // Buffered data may reach the disk only here, so a full disk can show up as a failed close after
  // a complete fwrite.
  int closed = std::fclose(file);
  if (written != size || closed != 0) {
    error = path + ": " + std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}

}  // namespace

bool FileHelper::WriteBytesToFile(const std::string& path, const Bytes& data, bool append) {
  // Empty data is refused before the file is opened, so this can't be used to empty or create a
  // file.
  if (path.empty() || data.empty()) return false;
  try {
    fs::path folder = fs::path(path).parent_path();
    // A bare file name has no parent path, and create_directories would fail on an empty one.
    if (!folder.empty()) fs::create_directories(folder);
    std::string error;
    return WriteFile(path, data.data(), data.size(), append, error);
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<FileHelper::Bytes> FileHelper::ReadBytesFromFile(const std::string& path) {
  return ReadFileOrThrow(path);
}

bool FileHelper::WriteAllText(const std::string& path, std::string_view contents, bool append) {
  if (path.empty() || contents.empty()) return false;
  std::string error;
  // Unlike WriteBytesToFile, this makes no missing folders; the write fails and the reason is
  // printed.
  if (WriteFile(path, contents.data(), contents.size(), append, error)) return true;
  std::cout << "[WriteAllText] " << error << std::endl;
  return false;
}

std::optional<std::string> FileHelper::ReadAllText(const std::string& path, Encoding encoding) {
  try {
    std::optional<Bytes> data = ReadFileOrThrow(path);
    if (!data) return std::nullopt;
    return Decode(*data, encoding);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::string>> FileHelper::ReadAllLines(const std::string& path, Encoding encoding) {
  std::optional<std::string> text = ReadAllText(path, encoding);
  if (!text) return std::nullopt;
  return SplitLines(*text);
}

std::string FileHelper::GetSHA1(std::span<const uint8_t> data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  // Empty input is valid and has a digest of its own. SHA-1 yields 20 bytes, so the result is 40
  // characters, or "" if the digest fails.
  if (!EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha1(), nullptr)) return {};
  return Hex(digest, length);
}

std::optional<std::string> FileHelper::GetSHA1(const std::string& filePath) {
  std::FILE* file = std::fopen(filePath.c_str(), "rb");
  if (!file) {
    std::cout << filePath << ": " << std::strerror(errno) << std::endl;
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || !EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr)) {
    std::cout << "SHA-1 is not available" << std::endl;
    return std::nullopt;
  }
  unsigned char chunk[64 * 1024];
  for (;;) {
    // Hashes piece by piece, so memory use stays the same however large the file is.
    size_t n = std::fread(chunk, 1, sizeof chunk, file);
    if (n && !EVP_DigestUpdate(ctx.get(), chunk, n)) break;
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file)) {
    std::cout << filePath << ": read error" << std::endl;
    return std::nullopt;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (!EVP_DigestFinal_ex(ctx.get(), digest, &length)) return std::nullopt;
  return Hex(digest, length);
}

bool FileHelper::IsExistDir(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

bool FileHelper::IsExistFile(const std::string& filePath) {
  std::error_code ec;
  return !filePath.empty() && fs::is_regular_file(filePath, ec);
}

bool FileHelper::CreateDir(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  // Judged by what is there afterwards, because create_directories returns false for a folder that
  // already exists, which counts as success here.
  return fs::is_directory(path, ec);
}

bool FileHelper::DeleteDir(const std::string& path, bool recursive) {
  std::error_code ec;
  if (!IsExistDir(path)) return false;
  if (recursive) {
    fs::remove_all(path, ec);
    return !ec;
  }
  // Removes an empty folder only; one with content sets ec and gives false.
  return fs::remove(path, ec) && !ec;
}

void FileHelper::DeleteFile(const std::string& filePath) {
  // The link itself is examined through symlink_status, so a broken link or a link to a folder is
  // removed without touching its target. Real folders and missing paths are left alone. These
  // overloads throw on failure, unlike those in DeleteDir.
  if (fs::is_regular_file(filePath) || fs::is_symlink(fs::symlink_status(filePath))) fs::remove(filePath);
}

}  // namespace Common
