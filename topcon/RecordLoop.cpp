#include "topcon/RecordLoop.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "topcon/RecordHandlers.h"
#include "topcon/TextLoader.h"

namespace Topcon {
namespace {

// Lengths and offsets travel to the target as 32-bit values; they wrap rather than
// overflow for texts beyond 2 GiB.
std::int32_t To32(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// Hands the current record to the handler its letter `letter` selects. The letter is the
// byte the record starts at; an empty record has none, and the byte is then the "\r" or
// "\n" after it, which selects nothing.
inline void Dispatch(ParseState& state, char letter) {
  // Observations first, in one comparison: nearly every record is one.
  if (static_cast<unsigned char>(letter - 'g') <= 'k' - 'g') {
    HandleObservation(state);
    return;
  }
  switch (letter) {
    case 'a':
      HandleJobHeader(state);
      break;
    case 'b':
      HandleRunStartB(state);
      break;
    case 'c':
      HandleRunStartC(state);
      break;
    case 't':
    case 'u':
    case 'w':
      state.target.OnRecordTUW();
      break;
    case 'v':
      state.target.OnRecordV(-1);
      break;
    default:  // "f", "l", "m", "n" and everything else: nothing
      break;
  }
}

// The first "\n" in [at, end), or null: sixteen bytes a step where the text is long
// enough, since lines are short and a library call per line costs more than the search.
const char* LineEnd(const char* at, const char* end) {
#if defined(__SSE2__)
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds)));
    if (found != 0) return at + std::countr_zero(found);
  }
#endif
  return static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
}

// The record loop over `text`, whose length after the text-mode rules is `total`. With
// `kRawCrLf` the text is raw bytes in which a CR LF pair ends a line as an LF does: the CR
// is dropped from the line, as the rules would have dropped it from the text. The bytes
// from `text` up to `readableEnd` (at or after its end) may be read. `writable`, when not
// null, is the text's first byte to change (ParseState::PassText).
template <bool kRawCrLf>
void ParseLines(std::string_view text, std::size_t total, const char* readableEnd, Plugin::IImportTarget& target,
                char* writable = nullptr) {
  ParseState state(target, readableEnd, text.data(), writable);
  target.BeginImport(To32(static_cast<std::uint32_t>(total)));

  // The offset is the sum of the lengths of the lines split off so far, without their
  // "\n"; an unterminated last line adds nothing.
  std::uint32_t runningOffset = 0;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at != end) {
    const auto left = static_cast<std::size_t>(end - at);
    std::size_t length = left;  // an unterminated last line: the rest
    const char* lineEnd = nullptr;
    state.commasKnown = false;
#if defined(__SSE2__)
    // The line's end and its commas in one step of 32 bytes, as long as the line ends
    // within them: nearly every line does.
    if (readableEnd - at >= 32) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
      const auto bits = [&](char c) {
        const __m128i match = _mm_set1_epi8(c);
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, match))) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, match))) << 16;
      };
      std::uint32_t lineFeeds = bits('\n');
      if (left < 32) lineFeeds &= (std::uint32_t{1} << left) - 1;  // none behind the text
      if (lineFeeds != 0 || left <= 32) {
        if (lineFeeds != 0) {
          length = static_cast<std::size_t>(std::countr_zero(lineFeeds));
          lineEnd = at + length;
        }
        if constexpr (kRawCrLf) {
          if (lineEnd != nullptr && length != 0 && at[length - 1] == '\r') --length;
        }
        state.recordCommas = bits(',') & (length == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << length) - 1);
        state.commasKnown = true;
      } else {
        lineEnd = LineEnd(at + 32, end);
      }
    } else {
      lineEnd = LineEnd(at, end);
    }
#else
    lineEnd = LineEnd(at, end);
#endif
    if (!state.commasKnown && lineEnd != nullptr) {
      length = static_cast<std::size_t>(lineEnd - at);
      if constexpr (kRawCrLf) {
        if (length != 0 && at[length - 1] == '\r') --length;
      }
    }
    state.record = std::string_view(at, length);
    if (lineEnd != nullptr) {
      runningOffset += static_cast<std::uint32_t>(length);
      at = lineEnd + 1;
    } else {
      at = end;
    }

    if (!target.ContinueImport()) break;
    target.SetProgress(To32(runningOffset));
    // Past 2^31 lines the number wraps, as the offsets do, instead of overflowing.
    state.recordNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.recordNumber) + 1u);
    Dispatch(state, *state.record.data());  // a byte of the text even for an empty record
  }
  target.EndImport();
}

}  // namespace

void ParseText(std::string_view text, Plugin::IImportTarget& target) {
  ParseLines<false>(text, text.size(), text.data() + text.size(), target);
}

void ParseRawText(std::span<char> bytes, Plugin::IImportTarget& target) {
  const std::string_view view(bytes.data(), bytes.size());
  const RawTextExtent extent = MeasureRawText(view);
  ParseLines<true>(view.substr(0, extent.size), extent.size - extent.crLfPairs, view.data() + view.size(), target,
                   bytes.data());
}

void ParseFile(const OLECHAR* path, Plugin::IImportTarget& target) {
  // The file's bytes stay as read: the text-mode rules are measured, not applied.
  std::optional<TextBuffer> bytes = LoadBytes(path);
  if (!bytes) return;
  ParseRawText(std::span<char>(bytes->data(), bytes->size()), target);
}

}  // namespace Topcon
