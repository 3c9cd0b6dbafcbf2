#include "view/targets/ProgressTarget.h"

namespace TopconView {

void ProgressTarget::BeginImport(std::int32_t length) {
  total_ = length;
  Draw(0);
  ForwardingTarget::BeginImport(length);
}

void ProgressTarget::SetProgress(std::int32_t offset) {
  // Offsets leave out line ends, so they stop short of the total; 100 % is drawn at the end.
  if (total_ > 0) Draw(static_cast<int>(static_cast<long long>(offset) * 100 / total_));
  ForwardingTarget::SetProgress(offset);
}

void ProgressTarget::EndImport() {
  Draw(100);
  Clear();
  ForwardingTarget::EndImport();
}

namespace {
// The bar: "importing [" kWidth marks "] 100%".
constexpr int kWidth = 40;
constexpr int kLine = 11 + kWidth + 2 + 4;
}  // namespace

void ProgressTarget::Clear() {
  if (shown_ < 0) return;
  shown_ = -1;
  // Blanks over the bar, then back to the line's start: no escape code, which a Windows
  // console without escape processing or a dumb terminal would show as text.
  char blanks[kLine + 3];
  blanks[0] = '\r';
  for (int i = 1; i <= kLine; ++i) blanks[i] = ' ';
  blanks[kLine + 1] = '\r';
  blanks[kLine + 2] = '\0';
  std::fputs(blanks, out_);
  std::fflush(out_);
}

void ProgressTarget::Draw(int percent) {
  if (percent == shown_ || percent < 0 || percent > 100) return;
  shown_ = percent;
  char bar[kWidth + 1];
  for (int i = 0; i < kWidth; ++i) bar[i] = i < percent * kWidth / 100 ? '#' : '.';
  bar[kWidth] = '\0';
  std::fprintf(out_, "\rimporting [%s] %3d%%", bar, percent);
  std::fflush(out_);
}

}  // namespace TopconView
