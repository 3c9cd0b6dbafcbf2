#include "topcon/RecordLoop.h"

#include <cstdint>

#include "topcon/RecordHandlers.h"
#include "topcon/TextLoader.h"

namespace Topcon {
namespace {

// Lengths and offsets travel to the target as 32-bit values; they wrap rather than
// overflow for texts beyond 2 GiB.
std::int32_t To32(std::uint32_t value) { return static_cast<std::int32_t>(value); }

void Dispatch(ParseState& state) {
  if (state.record.empty()) return;
  switch (state.record.front()) {
    case 'a':
      HandleJobHeader(state);
      break;
    case 'b':
      HandleRunStartB(state);
      break;
    case 'c':
      HandleRunStartC(state);
      break;
    case 'g':
    case 'h':
    case 'i':
    case 'j':
    case 'k':
      HandleObservation(state);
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

// The record loop over `text`, whose length after the text-mode rules is `total`. With
// `kRawCrLf` the text is raw bytes in which a CR LF pair ends a line as an LF does: the CR
// is dropped from the line, as the rules would have dropped it from the text.
template <bool kRawCrLf>
void ParseLines(std::string_view text, std::size_t total, Plugin::IImportTarget& target) {
  ParseState state(target);
  target.BeginImport(To32(static_cast<std::uint32_t>(total)));

  // The offset is the sum of the lengths of the lines split off so far, without their
  // "\n"; an unterminated last line adds nothing.
  std::uint32_t runningOffset = 0;
  std::string_view remaining = text;
  while (!remaining.empty()) {
    const std::size_t end = remaining.find('\n');
    if (end != std::string_view::npos) {
      state.record = remaining.substr(0, end);
      if constexpr (kRawCrLf) {
        if (end != 0 && remaining[end - 1] == '\r') state.record.remove_suffix(1);
      }
      runningOffset += static_cast<std::uint32_t>(state.record.size());
      remaining.remove_prefix(end + 1);
    } else {
      state.record = remaining;
      remaining = {};
    }

    if (!target.ContinueImport()) break;
    target.SetProgress(To32(runningOffset));
    // Past 2^31 lines the number wraps, as the offsets do, instead of overflowing.
    state.recordNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.recordNumber) + 1u);
    Dispatch(state);
  }
  target.EndImport();
}

}  // namespace

void ParseText(std::string_view text, Plugin::IImportTarget& target) { ParseLines<false>(text, text.size(), target); }

void ParseRawText(std::string_view bytes, Plugin::IImportTarget& target) {
  const RawTextExtent extent = MeasureRawText(bytes);
  ParseLines<true>(bytes.substr(0, extent.size), extent.size - extent.crLfPairs, target);
}

void ParseFile(const OLECHAR* path, Plugin::IImportTarget& target) {
  // The file's bytes stay as read: the text-mode rules are measured, not applied.
  const std::optional<TextBuffer> bytes = LoadBytes(path);
  if (!bytes) return;
  ParseRawText(bytes->view(), target);
}

}  // namespace Topcon
