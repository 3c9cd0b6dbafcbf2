/*
 * Supplies the pieces of a trace line: the Append overloads add one value each to lines_, and
 * EndLine closes the line and passes on full blocks.
 */
#include "tools/TracingTarget.h"

#include "tools/TextOutput.h"
#include "tools/TraceFormat.h"

namespace TopconView {

void TracingTarget::Flush() {
  if (sink_ == nullptr) return;
  std::fwrite(lines_.data(), 1, lines_.size(), sink_);
  lines_.clear();
}

void TracingTarget::Append(std::int32_t value) { lines_ += std::to_string(value); }
void TracingTarget::Append(double value) { AppendNumber(lines_, value); }
// A null pointer is shown as "", the same as an empty text.
void TracingTarget::Append(const char* text) { lines_ += Quote(text != nullptr ? text : "", encoding_); }
void TracingTarget::Append(bool value) { lines_ += value ? "true" : "false"; }

void TracingTarget::EndLine() {
  lines_ += '\n';
  constexpr std::size_t kBlock = 1 << 16;
  if (sink_ != nullptr && lines_.size() >= kBlock) Flush();
}

}  // namespace TopconView
