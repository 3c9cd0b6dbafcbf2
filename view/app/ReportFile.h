// The report (--report FILE): its file, the buffer over it and its writer, for the session.
// The page takes the place of FILE only when it is complete (OutputFile); a report that
// fails, or a program that ends early, leaves FILE as it was.
#pragma once

#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "view/app/Options.h"
#include "view/base/Result.h"
#include "view/report/HtmlReportWriter.h"
#include "view/system/OutputFile.h"
#include "view/text/TextOutput.h"

namespace TopconView {

// When the check is made, for the report: now, or SOURCE_DATE_EPOCH (seconds since 1970)
// where it is set, so that a report can be made again byte for byte. In UTC, the same
// text on every platform: "2026-11-24 07:35 UTC".
std::string ReportDate();

class ReportFile {
 public:
  // Opens the report of `options` (waiting for a FIFO's reader until `stop` is set) with its
  // spool; answers why it cannot be written, in the system's words, or none.
  Status Open(const Options& options, std::string date, const volatile std::sig_atomic_t* stop);
  ~ReportFile();

  HtmlReportWriter& Writer() { return *writer_; }
  // The page could not be written; Problem() says why.
  bool Failed() const { return (writer_ && writer_->Failed()) || !problem_.empty(); }
  std::string Problem() const { return writer_ && writer_->Failed() ? writer_->Problem() : problem_; }
  // The page is complete: what is buffered is written and the page takes its file's place.
  // False when it could not (Problem() says why); the file is then untouched.
  bool Commit();

 private:
  std::optional<OutputFile> file_;
  std::unique_ptr<TextOutput> out_;
  std::unique_ptr<HtmlReportWriter> writer_;
  std::string problem_;
};

}  // namespace TopconView
