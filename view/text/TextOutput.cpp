#include "view/text/TextOutput.h"

namespace TopconView {

void TextOutput::Flush() {
  if (error_ == 0 && !buffer_.empty()) {
    errno = 0;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) error_ = errno != 0 ? errno : EIO;
  }
  buffer_.clear();
  if (buffer_.capacity() > 4 * kBlock) {
    buffer_.shrink_to_fit();
    buffer_.reserve(kBlock + 4096);
  }
  if (error_ == 0) {
    errno = 0;
    if (std::fflush(stream_) != 0) error_ = errno != 0 ? errno : EIO;
  }
}

TextOutput& TextOutput::WriteThrough(std::string_view text) {
  Flush();
  if (error_ == 0) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) error_ = errno != 0 ? errno : EIO;
  }
  return *this;
}

}  // namespace TopconView
