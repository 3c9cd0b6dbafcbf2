#include "view/app/ReportFile.h"

#include <utility>

#include "view/report/ReportSpool.h"

namespace TopconView {

std::optional<std::string> ReportFile::Open(const Options& options, std::string date,
                                            const volatile std::sig_atomic_t* stop) {
  Result<OutputFile> file = OutputFile::Open(options.report, stop);
  if (!file) return file.Reason();
  file_.emplace(std::move(*file));
  Result<ReportSpool> spool = ReportSpool::Make();
  if (!spool) return spool.Reason();
  out_ = std::make_unique<TextOutput>(file_->Stream());
  ReportSettings settings;
  settings.files = options.files;
  settings.control = options.control;
  settings.checks = options.checks;
  settings.adjust = options.adjust;
  settings.adjustment = options.adjustment;
  settings.exclude = options.exclude;
  settings.date = std::move(date);
  writer_ = std::make_unique<HtmlReportWriter>(*out_, std::move(*spool), options.encoding, std::move(settings));
  return std::nullopt;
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
