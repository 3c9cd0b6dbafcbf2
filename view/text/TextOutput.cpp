#include "view/text/TextOutput.h"

namespace TopconView {

void TextOutput::Flush() {
  if (error_ == 0 && !buffer_.empty()) error_ = sink_->Write(buffer_);
  buffer_.clear();
  if (error_ == 0) error_ = sink_->Flush();
}

}  // namespace TopconView
