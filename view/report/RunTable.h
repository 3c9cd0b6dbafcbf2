// The table of runs at the head of the report, bounded whatever the number of runs: the
// first kListed runs get a row, and after them the runs that failed, were not checked or
// wait for a known height, up to kMoreListed more; the others are counted by their
// verdict. A row holds only what the table shows, its texts already HTML and cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "view/leveling/Checks.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

struct RunRow {
  std::size_t file = 0;  // the index of its file
  std::int64_t run = 0;  // its number within the file
  std::string name;      // HTML
  std::int64_t stations = 0;
  double length = 0;  // metres
  // The closure that decides (the first outside the tolerance, else the largest against
  // what is allowed), of how many the run has.
  std::optional<Closure> decisive;
  std::int64_t closures = 0;
  Verdict::Kind kind = Verdict::kNotChecked;
  std::string verdict;  // HTML
  bool shown = false;   // the run has its part in the page (#run-FILE-RUN)
  // A run that waited for a known height and whose closure was told at the end of file
  // `settledIn`: its final verdict there.
  std::optional<Verdict::Kind> finalKind;
  std::string finalVerdict;  // HTML
  std::size_t settledIn = 0;
};

// The closure of `checks` that decides its run's verdict: the first outside the
// tolerance, else the one of the largest misclosure against its allowed value (or the
// largest misclosure, without a tolerance); none when the run closed nowhere.
const Closure* DecisiveClosure(const RunChecks& checks);

class RunTable {
 public:
  static constexpr std::size_t kListed = 1000, kMoreListed = 1000;

  // The row of a run at its end.
  void Add(RunRow row);
  // A closure told at the end of file `toldIn` for run `run` of file `file`, with the
  // run's final verdict: it goes into the run's row, when the table keeps it.
  void Settle(std::size_t file, std::int64_t run, const Closure& closure, std::string finalVerdict, std::size_t toldIn);

  // Appends the table; `files` are the files' names as HTML, by index.
  void AppendTo(OutputBuffer& out, const std::vector<std::string>& files) const;

  std::int64_t Runs() const { return static_cast<std::int64_t>(rows_.size()) + unlisted_; }
  std::int64_t Unlisted() const { return unlisted_; }

 private:
  static std::uint64_t Key(std::size_t file, std::int64_t run) {
    return (static_cast<std::uint64_t>(file) << 40) ^ static_cast<std::uint64_t>(run);
  }

  std::vector<RunRow> rows_;
  std::unordered_map<std::uint64_t, std::size_t> waiting_;  // rows of runs waiting for a height
  std::int64_t unlisted_ = 0;
  CheckTally unlistedKinds_;  // the verdicts at their run's end of the runs not listed
};

}  // namespace TopconView
