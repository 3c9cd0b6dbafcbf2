// The level book, for the surveyor who checks a day's leveling as a field book keeps it:
// per run a table of its sights station by station, each reading in its column
// (backsight, intermediate sight, foresight) with its distance, its rise or fall from the
// station's previous sight, the station's height of collimation and the reduced level;
// below each station its difference, its imbalance and the imbalance accumulated, and for
// a station read twice its two differences. At the foot of the run the full arithmetic
// check, in the rise and fall form and in the height-of-collimation form, then the run's
// checks as the listing gives them; counts at the end of each file.
//
//    stn   line  point          back m  inter m   fore m   dist m    rise m    fall m  collim m  reduced m
//      1      4  BM1            1.5234                      30.12                      101.5234   100.0000
//             5  TP1                             1.2102     29.87    0.3132                       100.3132
//          station 1: difference +0.3132 m, imbalance +0.25 m, accumulated +0.25 m
//
// A station's rows are in the book's order (BookOrder): an intermediate sight read after
// the foresight is written before it, with the remark "read after the foresight", so that
// each rise or fall is from the row above it in its station.
//
// Readings, rises, falls and heights to 0.1 mm, distances to the centimetre. Where the
// readings are corrected, the columns show the corrected reading and the remark the
// reading as read.
#pragma once

#include <optional>
#include <string>

#include "view/output/BookOrder.h"
#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class BookWriter final : public OutputSink {
 public:
  BookWriter(TextOutput& out, std::optional<Encoding> encoding) : out_(out), encoding_(encoding) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const ReducedPoint& point) override;
  void OnStation(const Station& station) override;
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& file) override;
  bool Failed() const override { return out_.Failed(); }

 private:
  void Head();
  // A row of the table, in the book's order: an intermediate sight read after its
  // station's foresight is written before it.
  void Row(const ReducedPoint& point);

  TextOutput& out_;
  std::optional<Encoding> encoding_;
  OutputBuffer line_;
  OutputBuffer cell_;               // a cell of a point's row, as it is made
  BookOrder order_;                 // the open station's rows, in the book's order
  const RunHeader* run_ = nullptr;  // the current run's, until it ends
  std::string file_;                // the current file's name, as shown
  std::int64_t lastStation_ = 0;    // the station whose number is shown already
  bool headed_ = false;             // the current run's table has its headings
  bool begun_ = false;              // a file was written
};

}  // namespace TopconView
