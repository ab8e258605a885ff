// The program binary files: a header (magic, the two digests, format, size), the bytes, their checksum.
#include "engine/render/gl/gl_program_cache.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/platform/log.h"

namespace engine::gl {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'S', 'F', 'P', 'R', 'O', 'G', '1', '\n'};
constexpr size_t kHeader = sizeof kMagic + 8 + 8 + 4 + 4;
constexpr size_t kMaxBinary = size_t(64) << 20;

// FNV-1a over the parts, a zero byte after each so "ab" + "c" differs from "a" + "bc".
uint64_t Digest(uint64_t seed, std::initializer_list<std::string_view> parts) {
  uint64_t h = seed;
  for (std::string_view part : parts) {
    for (unsigned char c : part)
      h = (h ^ c) * 1099511628211ull;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4)
    out[size_t(i)] = digits[v & 15];
  return out;
}

void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(uint8_t(v >> (8 * i)));
}
uint64_t Get(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= uint64_t(p[i]) << (8 * i);
  return v;
}

uint64_t Checksum(const uint8_t* data, size_t size) {
  return Digest(0xcbf29ce484222325ull, {std::string_view(reinterpret_cast<const char*>(data), size)});
}

}  // namespace

ProgramCache::ProgramCache(const fs::path& folder, std::string_view driver) : driver_(driver) {
  if (folder.empty()) return;
  fs::path own = folder / Hex(Digest(0xcbf29ce484222325ull, {driver}));
  std::error_code ec;
  fs::create_directories(own, ec);
  if (ec) {
    Log::Warning(Cat("shader program cache off: cannot make ", own.string(), ": ", ec.message()));
    return;
  }
  // Programs compiled by another driver (or another version of it) can never be used again.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path() != own && it->is_directory()) fs::remove_all(it->path(), ec);
  folder_ = own;
}

ProgramCache::Key ProgramCache::KeyOf(std::string_view vertex, std::string_view fragment) const {
  return {Digest(0xcbf29ce484222325ull, {driver_, vertex, fragment}),
          Digest(0x84222325cbf29ce4ull, {fragment, vertex, driver_})};
}

fs::path ProgramCache::FileOf(const Key& key) const {
  return folder_ / (Hex(key.name) + ".bin");
}

std::optional<ProgramCache::Binary> ProgramCache::Find(std::string_view vertex,
                                                       std::string_view fragment) const {
  if (!enabled()) return std::nullopt;
  Key key = KeyOf(vertex, fragment);
  std::ifstream in(FileOf(key), std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (file.size() < kHeader + 8 || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  const uint8_t* p = file.data() + sizeof kMagic;
  uint64_t name = Get(p, 8), check = Get(p + 8, 8);
  auto format = uint32_t(Get(p + 16, 4));
  size_t size = size_t(Get(p + 20, 4));
  if (name != key.name || check != key.check || size == 0 || size > kMaxBinary ||
      file.size() != kHeader + size + 8)
    return std::nullopt;
  const uint8_t* bytes = file.data() + kHeader;
  if (Get(bytes + size, 8) != Checksum(bytes, size)) return std::nullopt;
  return Binary{format, std::vector<uint8_t>(bytes, bytes + size)};
}

void ProgramCache::Store(std::string_view vertex, std::string_view fragment, const Binary& binary) const {
  if (!enabled() || binary.bytes.empty() || binary.bytes.size() > kMaxBinary) return;
  Key key = KeyOf(vertex, fragment);
  std::vector<uint8_t> file(kMagic, kMagic + sizeof kMagic);
  Put(file, key.name, 8);
  Put(file, key.check, 8);
  Put(file, binary.format, 4);
  Put(file, binary.bytes.size(), 4);
  file.insert(file.end(), binary.bytes.begin(), binary.bytes.end());
  Put(file, Checksum(binary.bytes.data(), binary.bytes.size()), 8);
  fs::path target = FileOf(key);
  fs::path temporary = target;
  temporary += Cat(".", getpid(), ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
      std::error_code ec;
      fs::remove(temporary, ec);
      return;  // a cache that can't be written only costs the next start its compile
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) fs::remove(temporary, ec);
}

void ProgramCache::Forget(std::string_view vertex, std::string_view fragment) const {
  if (!enabled()) return;
  std::error_code ec;
  fs::remove(FileOf(KeyOf(vertex, fragment)), ec);
}

}  // namespace engine::gl
