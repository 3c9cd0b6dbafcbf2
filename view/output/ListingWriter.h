// The listing, for people: per run its name and start record, a table of its points
// (line, record code, sight kind, point name, reading, distance, the height the record
// gives, the height the reduction gives, how it was committed) with the plug-in's
// warnings below the sights they concern, then the run's checks; counts at the end.
//
// A "c" record's start point, which the plug-in names with the run's name in front, shows
// as the point alone. The table streams with fixed column widths; a cell wider than its column (a long point
// name) pushes the rest of its line to the right. Texts from the file are shown with
// ForDisplay, so without an encoding every byte outside printable ASCII reads \xHH.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class ListingWriter final : public OutputSink {
 public:
  // `notes` takes what is said about the output rather than of the file (the hint to
  // name an encoding).
  ListingWriter(TextOutput& out, std::FILE* notes, std::optional<Encoding> encoding)
      : out_(out), notes_(notes), encoding_(encoding) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const ReducedPoint& point) override;
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& file) override;
  void OnAdjustment(const Adjustment& adjustment) override;
  void OnSettlement(const Settlement& settlement) override;
  void OnLoops(const LoopCheck& check) override;
  void OnTwoPeg(const TwoPegTest& test) override;
  void OnEnd() override;
  bool Failed() const override { return out_.Failed(); }

 private:
  // `bytes` from the file, for display; each notes whether a byte had to be escaped.
  // Writes `bytes` as shown to the output a piece at a time, never held shown whole.
  void WriteText(std::string_view bytes);
  // Appends `bytes` as shown to `out`.
  void AppendText(OutputBuffer& out, std::string_view bytes);
  void NoteEscapes(std::string_view bytes);

  TextOutput& out_;
  std::FILE* notes_;
  std::optional<Encoding> encoding_;
  OutputBuffer line_;
  OutputBuffer cell_;
  const RunHeader* run_ = nullptr;  // the current run's, until it ends
  std::string file_;                // the current file's name, as shown
  bool escaped_ = false;
  bool headed_ = false;  // the current run's table has its headings
  bool begun_ = false;   // a file was written
};

}  // namespace TopconView
