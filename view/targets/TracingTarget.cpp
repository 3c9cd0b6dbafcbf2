#include "view/targets/TracingTarget.h"

#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {

void TracingTarget::Append(std::int32_t value) { AppendInteger(lines_, value); }
void TracingTarget::Append(double value) { AppendNumber(lines_, value); }
void TracingTarget::Append(const char* text) { AppendQuoted(lines_, text != nullptr ? text : "", encoding_); }
void TracingTarget::Append(bool value) { lines_ += value ? "true" : "false"; }

void TracingTarget::EndLine() {
  lines_ += '\n';
  if (out_ != nullptr) out_->Written();
}

}  // namespace TopconView
