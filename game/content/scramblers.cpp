// The text and byte scramblers. The byte scrambler runs a word at a time for 8-byte keys (the content key),
// so unscrambling a bundle costs about what copying it does.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/content/file_helper.h"

namespace Common {

namespace {

inline uint64_t Load64(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
inline void Store64(uint8_t* p, uint64_t w) {
  std::memcpy(p, &w, 8);
}

#if defined(__SSE2__)
// Reverses the bytes within each 8-byte half: the four 16-bit words of each half in reverse order, then
// the two bytes of every word swapped.
inline __m128i ReverseHalves(__m128i v) {
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
  return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// Whole 8-byte blocks, 32 bytes a step; returns how many blocks it did.
template <bool reverseFirst>
size_t ScrambleWide(uint8_t* data, size_t blocks, uint64_t key) {
  const __m128i k = _mm_set1_epi64x(int64_t(key));
  size_t done = 0;
  for (; done + 4 <= blocks; done += 4) {
    auto* p = reinterpret_cast<__m128i*>(data + done * 8);
    __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
    if (reverseFirst) {
      a = _mm_xor_si128(ReverseHalves(a), k);
      b = _mm_xor_si128(ReverseHalves(b), k);
    } else {
      a = ReverseHalves(_mm_xor_si128(a, k));
      b = ReverseHalves(_mm_xor_si128(b, k));
    }
    _mm_storeu_si128(p, a);
    _mm_storeu_si128(p + 1, b);
  }
  return done;
}
#endif

// One pass over the data doing both steps per block. `reverseFirst`: the scramble order (reverse, then mix);
// otherwise the unscramble order (mix, then reverse). Within a whole block, byte j always meets key[j].
template <bool reverseFirst>
void Scramble(uint8_t* data, size_t length, const uint8_t* key, size_t n) {
  size_t blocks = length / n;
  uint8_t* tail = data + blocks * n;
  size_t rest = length - blocks * n;
  if (n == 8) {
    const uint64_t k = Load64(key);
    size_t b = 0;
#if defined(__SSE2__)
    b = ScrambleWide<reverseFirst>(data, blocks, k);
#endif
    for (; b < blocks; ++b) {
      uint8_t* p = data + b * 8;
      uint64_t w = Load64(p);
      // Reversing the block's bytes is a byte swap of its word, whatever the machine's byte order.
      w = reverseFirst ? __builtin_bswap64(w) ^ k : __builtin_bswap64(w ^ k);
      Store64(p, w);
    }
  } else {
    for (size_t b = 0; b < blocks; ++b) {
      uint8_t* p = data + b * n;
      if (reverseFirst) std::reverse(p, p + n);
      for (size_t j = 0; j < n; ++j)
        p[j] ^= key[j];
      if (!reverseFirst) std::reverse(p, p + n);
    }
  }
  // The last, partial block: its bytes meet key[0 ... rest-1].
  if (reverseFirst) std::reverse(tail, tail + rest);
  for (size_t j = 0; j < rest; ++j)
    tail[j] ^= key[j];
  if (!reverseFirst) std::reverse(tail, tail + rest);
}

}  // namespace

void FileHelper::EncryptInPlace(std::span<uint8_t> data, std::string_view secretKey) {
  if (secretKey.empty() || data.empty()) return;
  Scramble<true>(data.data(), data.size(), reinterpret_cast<const uint8_t*>(secretKey.data()),
                 secretKey.size());
}

void FileHelper::DecryptInPlace(std::span<uint8_t> data, std::string_view secretKey) {
  if (secretKey.empty() || data.empty()) return;
  Scramble<false>(data.data(), data.size(), reinterpret_cast<const uint8_t*>(secretKey.data()),
                  secretKey.size());
}

FileHelper::Bytes& FileHelper::Decrypt(Bytes& data, std::string_view secretKey) {
  DecryptInPlace(data, secretKey);
  return data;
}

std::optional<FileHelper::Bytes> FileHelper::Encrypt(const std::string& inPath, std::string_view secretKey) {
  std::optional<Bytes> data;
  try {
    data = ReadBytesFromFile(inPath);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (data) EncryptInPlace(*data, secretKey);
  return data;
}

std::optional<FileHelper::Bytes> FileHelper::Decrypt(const std::string& inPath, std::string_view secretKey) {
  std::optional<Bytes> data;
  try {
    data = ReadBytesFromFile(inPath);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (data) DecryptInPlace(*data, secretKey);
  return data;
}

std::u16string FileHelper::TextScramble(std::u16string_view content, std::u16string_view key) {
  std::u16string out(content);
  if (key.empty()) return out;
  size_t j = 0;
  for (char16_t& unit : out) {
    unit = char16_t(unit ^ key[j]);
    if (++j == key.size()) j = 0;
  }
  return out;
}

std::string FileHelper::TextEncrypt(std::string_view content, std::string_view secretKey) {
  return Utf16ToUtf8(TextScramble(Utf8ToUtf16(content), Utf8ToUtf16(secretKey)));
}

std::string FileHelper::TextDecrypt(std::string_view content, std::string_view secretKey) {
  return TextEncrypt(content, secretKey);
}

}  // namespace Common
