// Where the report's runs wait while the import streams: a temporary file
// (TemporaryFile: on Linux without a name, on Windows deleted by the system when closed,
// so that none is left however the program ends), written as each run ends and copied
// behind the report's head at the end. The report's memory so stays bounded whatever the
// number of runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "view/base/Result.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class ReportSpool {
 public:
  // A new, empty spool, or why there is none.
  static Result<ReportSpool> Make();

  ~ReportSpool();
  ReportSpool(ReportSpool&& other) noexcept;
  ReportSpool(const ReportSpool&) = delete;
  ReportSpool& operator=(const ReportSpool&) = delete;
  ReportSpool& operator=(ReportSpool&&) = delete;

  // Appends `text`; it reaches the file a block at a time.
  void Write(std::string_view text);
  // Passes everything written, from the start, to `out`; false when the spool could not
  // be read back (Problem() then says why).
  bool CopyTo(TextOutput& out);

  // True once a write or a read of the spool failed; Problem() says why, with the
  // system's words ("cannot write its temporary file: No space left on device").
  bool Failed() const { return !problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  // Bytes written so far.
  std::int64_t Size() const { return size_; }

 private:
  ReportSpool(int descriptor, std::string name) : descriptor_(descriptor), name_(std::move(name)) {}
  void Drain();

  static constexpr std::size_t kBlock = 1 << 16;
  int descriptor_ = -1;
  std::string name_;  // a named temporary file, removed with the spool
  std::string buffer_;
  std::string problem_;
  std::int64_t size_ = 0;
};

}  // namespace TopconView
