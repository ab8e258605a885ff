#pragma once
// FileHelper: file and folder operations, the two scramblers that keep content files from being readable
// as they are, and SHA-1 digests. Stateless; safe from any thread.
//
// Failures come back as false or nullopt, except where noted: ReadBytesFromFile and DeleteFile throw
// std::filesystem::filesystem_error on an I/O error, for the caller to handle.
//
// The scramblers are no cipher, only a light cover; each is undone by the same key:
//   text scrambler  TextEncrypt / TextDecrypt (the same operation): UTF-16 unit i ^= key unit (i mod n)
//   byte scrambler  Encrypt = reverse each key-sized block, then byte i ^= key[i mod n];
//                   Decrypt = the two steps the other way round, in place.
// An empty key leaves data as it is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/serialize_helper.h"

namespace Common {

class FileHelper {
 public:
  using Bytes = std::vector<uint8_t>;

  // False for an empty path or empty data. Creates the file's folder if missing; appends or replaces.
  static bool WriteBytesToFile(const std::string& path, const Bytes& data, bool append);
  // The file's bytes; nullopt if it doesn't exist. Throws filesystem_error if it can't be read.
  static std::optional<Bytes> ReadBytesFromFile(const std::string& path);
  // False for an empty path or empty contents. Appends to or replaces the file as UTF-8; on an error it
  // prints "[WriteAllText] " and the error to standard output.
  static bool WriteAllText(const std::string& path, std::string_view contents, bool append);
  // The whole file decoded (a byte order mark, if present, picks the encoding); nullopt if missing or on
  // any error.
  static std::optional<std::string> ReadAllText(const std::string& path, Encoding encoding = Encoding::UTF8);
  // The file's lines, split at CR LF, LF or CR, without the line ends; nullopt if missing or on any error.
  static std::optional<std::vector<std::string>> ReadAllLines(const std::string& path,
                                                              Encoding encoding = Encoding::UTF8);

  static std::string TextEncrypt(std::string_view content, std::string_view secretKey);
  static std::string TextDecrypt(std::string_view content, std::string_view secretKey);
  static std::u16string TextScramble(std::u16string_view content, std::u16string_view key);

  // The byte scrambler over a file's bytes; nullopt if the file is missing or unreadable.
  static std::optional<Bytes> Encrypt(const std::string& inPath, std::string_view secretKey);
  // Unscrambles in place and returns `data` itself.
  static Bytes& Decrypt(Bytes& data, std::string_view secretKey);
  static std::optional<Bytes> Decrypt(const std::string& inPath, std::string_view secretKey);
  // The byte scrambler on any buffer, in place.
  static void EncryptInPlace(std::span<uint8_t> data, std::string_view secretKey);
  static void DecryptInPlace(std::span<uint8_t> data, std::string_view secretKey);

  // 40 lower-case hexadecimal characters. The file form prints an error to standard output and returns
  // nullopt when the file can't be read.
  static std::string GetSHA1(std::span<const uint8_t> data);
  static std::optional<std::string> GetSHA1(const std::string& filePath);

  static bool IsExistDir(const std::string& path);
  static bool IsExistFile(const std::string& filePath);
  // Creates the folder and its parents if missing; true if the folder exists afterwards.
  static bool CreateDir(const std::string& path);
  // False if the folder is missing or can't be deleted (not empty without `recursive`).
  static bool DeleteDir(const std::string& path, bool recursive);
  // Deletes the file if it exists. Throws filesystem_error if it can't.
  static void DeleteFile(const std::string& filePath);
};

}  // namespace Common
