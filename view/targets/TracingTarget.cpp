#include "view/targets/TracingTarget.h"

#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {

void TracingTarget::Append(std::int32_t value) { AppendInteger(lines_, value); }
void TracingTarget::Append(double value) { AppendNumber(lines_, value); }
void TracingTarget::Append(const char* text) {
  const std::string_view bytes = text != nullptr ? text : "";
  if (out_ == nullptr || bytes.size() <= kTextPiece) return AppendQuoted(lines_, bytes, encoding_);
  // A long text a piece at a time, each passed on before the next is made.
  lines_ += '"';
  for (std::size_t at = 0; at < bytes.size(); at += kTextPiece) {
    AppendQuotedPiece(lines_, bytes.substr(at, kTextPiece), encoding_);
    out_->Written();
  }
  lines_ += '"';
}
void TracingTarget::Append(bool value) { lines_ += value ? "true" : "false"; }

void TracingTarget::EndLine() {
  lines_ += '\n';
  if (out_ != nullptr) out_->Written();
}

}  // namespace TopconView
