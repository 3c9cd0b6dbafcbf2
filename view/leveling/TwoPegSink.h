// Takes the stations of the file (or the run of it) named as a two-peg test on their way
// to the next sink, which gets everything unchanged; the test is worked out after the last
// file (TwoPeg.h). It keeps the first two stations, never a sight.
#pragma once

#include <cstdint>
#include <string>

#include "view/leveling/LevelingSink.h"
#include "view/leveling/TwoPeg.h"

namespace TopconView {

class TwoPegSink final : public LevelingSink {
 public:
  // `file` as named on the command line or its name without directories; `run` from 1, or
  // 0 for every run of the file.
  TwoPegSink(LevelingSink& out, const std::string& file, std::int64_t run, double refraction) : out_(out) {
    test_.file = file;
    test_.run = run;
    test_.refraction = refraction;
  }

  // The file whose journal comes next, as named.
  void BeginFile(const std::string& file) {
    const std::size_t slash = file.find_last_of("/\\");
    inFile_ = file == test_.file || (slash != std::string::npos && file.substr(slash + 1) == test_.file);
    read_ = read_ || inFile_;
  }
  void OnRun(const RunHeader& run) override {
    run_ = run.number;
    out_.OnRun(run);
  }
  void OnPoint(const ReducedPoint& point) override { out_.OnPoint(point); }
  void OnStation(const Station& station) override {
    if (inFile_ && (test_.run == 0 || test_.run == run_)) AddTwoPegStation(test_, run_, station);
    out_.OnStation(station);
  }
  void OnRunEnd(const ReducedRun& run) override { out_.OnRunEnd(run); }
  void OnFileEnd(const ReducedFile& file) override { out_.OnFileEnd(file); }
  bool Failed() const override { return out_.Failed(); }

  // The test worked out: c, or why there is none.
  TwoPegTest Result() const {
    TwoPegTest test = test_;
    if (!read_) {
      test.problem = "no file of the command is " + test.file;
    } else {
      SolveTwoPeg(test);
    }
    return test;
  }

 private:
  LevelingSink& out_;
  TwoPegTest test_;
  std::int64_t run_ = 0;
  bool inFile_ = false, read_ = false;
};

}  // namespace TopconView
