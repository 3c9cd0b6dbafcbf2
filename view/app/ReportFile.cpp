#include "view/app/ReportFile.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include "view/report/ReportSpool.h"

namespace TopconView {

// When the check is made, for the report: now, or SOURCE_DATE_EPOCH (seconds since 1970)
// where it is set, so that a report can be made again byte for byte. In UTC, the same
// text on every platform: "2026-11-24 07:35 UTC".
std::string ReportDate() {
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (*end == '\0' && seconds >= 0) now = static_cast<std::time_t>(seconds);
  }
  std::tm parts{};
#if defined(_WIN32)
  if (gmtime_s(&parts, &now) != 0) return "?";
#else
  if (gmtime_r(&now, &parts) == nullptr) return "?";
#endif
  char text[40];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts) == 0) return "?";
  return text;
}

Status ReportFile::Open(const Options& options, std::string date, const volatile std::sig_atomic_t* stop) {
  Result<OutputFile> file = OutputFile::Open(options.report, stop);
  if (!file) return Error{file.Reason()};
  file_.emplace(std::move(*file));
  Result<ReportSpool> spool = ReportSpool::Make();
  if (!spool) return Error{spool.Reason()};
  out_ = std::make_unique<TextOutput>(file_->Stream());
  ReportSettings settings;
  settings.files = options.files;
  settings.control = options.control;
  settings.settings = options.settings;
  settings.checks = options.checks;
  settings.adjust = options.adjust;
  settings.adjustment = options.adjustment;
  settings.exclude = options.exclude;
  settings.date = std::move(date);
  writer_ = std::make_unique<HtmlReportWriter>(*out_, std::move(*spool), options.encoding, std::move(settings));
  return {};
}

bool ReportFile::Commit() {
  if (!file_) return false;
  if (out_) out_->Flush();
  if (Failed()) return false;
  writer_.reset();  // before the buffer it writes to, and that before its file
  out_.reset();
  problem_ = file_->Commit();
  file_.reset();
  return problem_.empty();
}

ReportFile::~ReportFile() {
  if (writer_ && writer_->Failed() && problem_.empty()) problem_ = writer_->Problem();
  writer_.reset();
  if (out_) {
    // What is buffered is not written: the page is not complete, and its file goes unused.
    out_->Buffer().clear();
    out_.reset();
  }
  file_.reset();  // the target untouched
}

}  // namespace TopconView
