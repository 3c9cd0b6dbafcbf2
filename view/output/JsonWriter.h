// The journal as JSON, for programs, written as the import goes.
//
// JsonWriter gives one document per file: the program, its version and the format's
// version (JsonFormat.h), the plug-in, the file, its runs, each with its
// points one per line, its counts and its checks, then the closures known only at the
// end and the file's totals. Several files give several documents, one after the other.
// Texts and numbers as JsonText.h says.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class JsonWriter final : public OutputSink {
 public:
  JsonWriter(TextOutput& out, std::optional<Encoding> encoding)
      : out_(out), encoding_(encoding.value_or(Encoding::kLatin1)) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const ReducedPoint& point) override;
  void OnStation(const Station& station) override;
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& totals) override;
  void OnAdjustment(const Adjustment& adjustment) override;
  void OnSettlement(const Settlement& settlement) override;
  void OnLoops(const LoopCheck& check) override;
  void OnTwoPeg(const TwoPegTest& test) override;
  bool Failed() const override { return out_.Failed(); }

 private:
  // A document after the files' ones: the format, then the member `key` that `append`
  // writes into the line.
  template <typename Append>
  void WriteDocument(std::string_view key, Append append);
  TextOutput& out_;
  Encoding encoding_;
  OutputBuffer line_;
  const RunHeader* run_ = nullptr;  // the current run
  bool firstRun_ = true;
  bool firstPoint_ = true;
  bool pointOpen_ = false;  // the last point's object is not closed yet: a station may end on it
};

}  // namespace TopconView
