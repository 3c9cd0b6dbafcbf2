#include "view/text/TextOutput.h"

namespace TopconView {

void TextOutput::Flush() {
  if (stop_ != nullptr && *stop_ != 0) stopped_ = true;
  if (stopped_) {
    buffer_.clear();
    return;
  }
  if (error_ == 0 && !buffer_.empty()) error_ = sink_->Write(buffer_);
  buffer_.clear();
  if (buffer_.capacity() > 4 * kBlock) buffer_.ShrinkTo(kBlock + 4096);
  if (error_ == 0) error_ = sink_->Flush();
}

TextOutput& TextOutput::WriteThrough(std::string_view text) {
  PassBlock();
  // Armed, a long text goes a block at a time, so that Ctrl-C is heard between two.
  for (; stop_ != nullptr && text.size() > kBlock && error_ == 0; text.remove_prefix(kBlock)) {
    PassBlock();
    error_ = sink_->Write(text.substr(0, kBlock));
  }
  if (stop_ != nullptr) PassBlock();
  if (error_ == 0) error_ = sink_->Write(text);
  return *this;
}

void TextOutput::PassBlock() {
  if (stop_ != nullptr && *stop_ != 0) {
    stopped_ = true;
    buffer_.clear();
    throw OutputStopped();
  }
  Flush();
}

}  // namespace TopconView
