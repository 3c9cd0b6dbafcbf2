// The field cursor: a record's text is a std::string_view, and reading a field shrinks
// that view from the front. Nothing is copied; a field is a view into the loaded text.
//
// Fields are separated by commas. A field is read only when a comma follows it: text after
// the last comma of a record is never read.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "topcon/TrailingZeros.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Topcon {

// No position: what NextComma answers when there is no comma.
inline constexpr std::int32_t kNoPosition = -1;

// Answers the index of the first "," in `text`, or kNoPosition when there is none (also
// for an empty text).
//
//   NextComma("g,12,") == 1;  NextComma(",x") == 0;  NextComma("abc") == -1
inline std::int32_t NextComma(std::string_view text) {
  // Fields are short: a plain scan beats a library call per field.
  const auto comma = std::find(text.begin(), text.end(), ',');
  return comma == text.end() ? kNoPosition : static_cast<std::int32_t>(comma - text.begin());
}

// Removes the first `count` characters of `text`; a count beyond its length empties it.
//
//   std::string_view t = "ab,cd";  DropField(t, 3);  // t == "cd"
inline void DropField(std::string_view& text, std::size_t count) { text.remove_prefix(std::min(count, text.size())); }

// Answers the first `count` characters of `text`, or an empty text when `text` is shorter
// than `count` (never a partial field).
//
//   TakeField("ab,cd", 2) == "ab";  TakeField("ab", 3) == ""
inline std::string_view TakeField(std::string_view text, std::size_t count) {
  return count > text.size() ? std::string_view() : text.substr(0, count);
}

// Answers the one character at `pos` as a text, or an empty text when `pos` is negative
// or not inside `text`.
//
//   CharAt("a3", 1) == "3";  CharAt("a3", 2) == "";  CharAt("", -1) == ""
std::string_view CharAt(std::string_view text, std::int32_t pos);

// Removes the blanks (" " only; tabs stay) at both ends of `text`; inner blanks stay. A
// text of blanks only becomes empty.
//
//   std::string_view t = "  P 12 ";  TrimBlanks(t);  // t == "P 12"
inline void TrimBlanks(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
}

// Reads an integer as the C library's atoi does: leading white space, an optional sign,
// decimal digits up to the first other character; no digits give 0. Values beyond the
// 32-bit range saturate.
//
//   ParseInteger("7") == 7;  ParseInteger(" -12x") == -12;  ParseInteger("x") == 0
std::int32_t ParseInteger(std::string_view text);

// Reads the next field of `record`: when a comma follows it, stores the field (without the
// comma) in `field`, cuts field and comma off the front of `record` and answers true.
// Without a comma answers false and changes nothing: the record ends there.
//
//   std::string_view r = "12,P1,", f;
//   CutField(r, f);  // true, f == "12", r == "P1,"
//   CutField(r, f);  // true, f == "P1", r == ""
//   CutField(r, f);  // false
inline bool CutField(std::string_view& record, std::string_view& field) {
  const std::int32_t comma = NextComma(record);
  if (comma == kNoPosition) return false;
  field = TakeField(record, static_cast<std::size_t>(comma));
  DropField(record, static_cast<std::size_t>(comma) + 1);
  return true;
}

// The fields of one record, found in one pass over it: the handlers ask for the fields
// they read by number instead of cutting them off one after the other. It gives the same
// fields as CutField would: field n is there only when its comma is there.
//
//   const RecordFields fields("g,00,14235,", 8);
//   fields.count() == 3;  fields[2] == "00";  fields[3] == "14235";  !fields.MoreAfter(3)
class RecordFields {
 public:
  // The most fields any record handler reads.
  static constexpr std::size_t kMaxFields = 8;

  // Finds the commas of the first `wanted` fields of `record` (at most kMaxFields). The
  // record is read in blocks of 64 bytes, each turned into one bit per comma. A record of
  // one block (nearly every record) takes its commas lowest first in a fixed number of
  // steps without a branch; a longer one stops at the last comma wanted.
  RecordFields(std::string_view record, std::size_t wanted)
      : RecordFields(record, wanted, record.data() + record.size()) {}

  // The same for a record with more text behind it: the bytes from the record up to
  // `readableEnd` (at or after its end, in the same block of memory) may be read. A record
  // of up to 32 bytes is then read in two fixed steps of 16 bytes, the commas behind it
  // left out.
  RecordFields(std::string_view record, std::size_t wanted, const char* readableEnd) : record_(record) {
    wanted = std::min(wanted, kMaxFields);
    if (record.size() <= 32) {
      // The commas of a short record fit a 32-bit word, which a 32-bit target takes in
      // one register.
      TakeLowestCommas(ShortCommaBits(record.data(), record.size(), readableEnd), wanted);
      return;
    }
    if (record.size() <= 64) {
      TakeLowestCommas(CommaBits(record.data(), record.size()), wanted);
      return;
    }
    std::size_t found = 0;
    for (std::size_t block = 0; block < record.size() && found < wanted; block += 64) {
      std::uint64_t commas = CommaBits(record.data() + block, std::min<std::size_t>(64, record.size() - block));
      for (; commas != 0 && found < wanted; commas &= commas - 1) {
        ends_[found++] = block + static_cast<unsigned>(TrailingZeros(commas));
      }
    }
    count_ = found;
  }

  // The commas of a record of at most 32 bytes, found already with its line end: bit i set
  // when record[i] is a comma, no bit at or beyond the record's end.
  struct KnownCommas {
    std::uint32_t bits;
  };

  // The same from commas found already.
  RecordFields(std::string_view record, std::size_t wanted, KnownCommas commas) : record_(record) {
    TakeLowestCommas(commas.bits, std::min(wanted, kMaxFields));
  }

  // The number of fields found: the commas found, at most the number wanted.
  std::size_t count() const { return count_; }

  // Field `n` (1-based, at most count()), without its comma.
  std::string_view operator[](std::size_t n) const {
    const std::size_t begin = n == 1 ? 0 : ends_[n - 2] + 1;
    return {record_.data() + begin, ends_[n - 1] - begin};
  }

  // True when any text follows the comma of field `n` (at most count()): what a record
  // that ends with that comma lacks.
  bool MoreAfter(std::size_t n) const { return n < count_ || ends_[n - 1] + 1 < record_.size(); }

 private:
  // Records the first `wanted` commas of `commas` (bit i for a comma at index i) lowest
  // first, in a fixed number of steps without a branch. No comma left: the end recorded
  // is the width of the word, at or beyond the record's end, and never read.
  template <typename Word>
  void TakeLowestCommas(Word commas, std::size_t wanted) {
    std::size_t found = 0;
    for (std::size_t n = 0; n < wanted; ++n) {
      ends_[n] = static_cast<unsigned>(TrailingZeros(commas));
      found += commas != 0;
      commas &= commas - 1;
    }
    count_ = found;
  }

#if defined(__SSE2__)
  // Bit i set when text[i] is a comma, for the 16 bytes at `text`.
  static std::uint32_t BlockCommaBits(const char* text) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
  }
#endif

  // The same as the other CommaBits for at most 32 bytes, reading up to `readableEnd`.
  static std::uint32_t ShortCommaBits(const char* text, std::size_t size, const char* readableEnd) {
#if defined(__SSE2__)
    if (readableEnd - text >= 32) {
      const std::uint32_t bits = BlockCommaBits(text) | BlockCommaBits(text + 16) << 16;
      return size == 32 ? bits : bits & ((std::uint32_t{1} << size) - 1);
    }
#else
    (void)readableEnd;
#endif
    return static_cast<std::uint32_t>(CommaBits(text, size));
  }

  // Bit i set when text[i] is a comma, for the `size` (at most 64) bytes at `text`.
  static std::uint64_t CommaBits(const char* text, std::size_t size) {
    std::uint64_t bits = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    if (size >= 16) {
      for (; at + 16 <= size; at += 16) bits |= std::uint64_t{BlockCommaBits(text + at)} << at;
      // The rest in one more step: the last 16 bytes, without those already read.
      if (at != size) bits |= std::uint64_t{BlockCommaBits(text + size - 16) >> (at + 16 - size)} << at;
      return bits;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
      for (; at + 8 <= size; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text + at, 8);
        bits |= CommaByteBits(word) << at;
      }
    }
    for (; at < size; ++at) bits |= std::uint64_t{text[at] == ','} << at;
    return bits;
  }

  // One bit per comma byte of `word` (bit i for byte i, the lowest byte first). Exact: a
  // comma byte becomes 0 and only a 0 byte keeps its top bit clear below, with no carry
  // from byte to byte; the multiplication gathers the eight top bits into one byte.
  static std::uint64_t CommaByteBits(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t diff = word ^ 0x2C2C2C2C2C2C2C2Cull;
    const std::uint64_t tops = ~(((diff & kLow7) + kLow7) | diff | kLow7);
    return ((tops >> 7) * 0x0102040810204080ull) >> 56;
  }

  std::string_view record_;
  std::array<std::size_t, kMaxFields> ends_;  // the index of each field's comma, of the first count_ only
  std::size_t count_ = 0;
};

}  // namespace Topcon
