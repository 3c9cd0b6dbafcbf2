/*
 * Passes text to a C stream byte for byte, or turns UTF-8 into UTF-16 for a wide writer. A block
 * may cut a character in two, so the decoder holds its first bytes until the next block. Bytes
 * still held when the wide sink is destroyed become one U+FFFD.
 */
#include "view/text/TextSink.h"

#include <cerrno>

#include "view/text/Unicode.h"

namespace TopconView {
namespace {

// The length of the UTF-8 sequence that `lead` begins; 0 for a byte that begins none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// True when `rest` is the beginning of a sequence that more bytes could complete.
bool Unfinished(std::string_view rest) {
  const std::size_t length = SequenceLength(static_cast<unsigned char>(rest[0]));
  // Length 0 ends here too: a stray 0xFF is not waited for, while E2 82 is.
  if (rest.size() >= length) return false;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

int StreamSink::Write(std::string_view text) {
  // Cleared first, so that an earlier call's error is not reported as this one's.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) return errno != 0 ? errno : EIO;
  return 0;
}

int StreamSink::Flush() {
  errno = 0;
  if (std::fflush(stream_) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

void Utf8BlockDecoder::Decode(std::string_view block, std::u16string& out) {
  std::string joined;
  if (!pending_.empty()) {
    joined = pending_ + std::string(block);
    pending_.clear();
    // The view now points into `joined`, which must outlive the loop.
    block = joined;
  }
  std::size_t i = 0;
  while (i < block.size()) {
    const auto byte = static_cast<unsigned char>(block[i]);
    if (byte < 0x80) {
      out += static_cast<char16_t>(byte);
      ++i;
      continue;
    }
    char32_t c;
    if (const std::size_t length = DecodeUtf8(block.substr(i), c); length != 0) {
      AppendUtf16(out, c);
      i += length;
    } else if (Unfinished(block.substr(i))) {
      pending_ = block.substr(i);
      return;
    } else {
      out += u'\uFFFD';
      // Only one byte is skipped, so a valid character right after it is still decoded.
      ++i;
    }
  }
}

void Utf8BlockDecoder::Finish(std::u16string& out) {
  if (!pending_.empty()) out += u'\uFFFD';
  pending_.clear();
}

WideSink::~WideSink() {
  if (!decoder_.Holding()) return;
  wide_.clear();
  decoder_.Finish(wide_);
  writer_(wide_);
}

int WideSink::Write(std::string_view text) {
  // Bytes waiting in the stream's buffer go out before the wide text.
  std::fflush(stream_);
  wide_.clear();
  decoder_.Decode(text, wide_);
  return wide_.empty() ? 0 : writer_(wide_);
}

}  // namespace TopconView
