// What every output form of the stand-in host is: a sink of the reduced journal that
// writes as the import goes, told when each file begins and when all are done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "view/adjustment/AdjustmentResult.h"
#include "view/adjustment/Loops.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/TwoPeg.h"
#include "view/settlement/Settlement.h"

namespace TopconView {

// What the plug-in said about itself, and the file that is imported.
struct ImportInfo {
  std::string pluginName;
  std::string fileMask;
  std::string pluginId;  // the usual text form of the identifier
  std::string file;      // as the user named it, UTF-8 or the bytes of the command line
  std::string settings;  // the settings file whose settings were taken; empty: none
};

class OutputSink : public LevelingSink {
 public:
  virtual ~OutputSink() = default;
  // A file's import begins. `index` counts the files from 0, `count` is their number.
  virtual void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) = 0;
  // The network of every file adjusted (with --adjust), after the last file and before
  // OnEnd. A form that shows no adjustment ignores it.
  virtual void OnAdjustment(const Adjustment&) {}
  // The loop closures of the network (with a tolerance or --adjust), after the last file
  // and before the adjustment. A form that shows no checks ignores it.
  virtual void OnLoops(const LoopCheck&) {}
  // The two-peg test asked for (--two-peg), after the last file and before the loops. A
  // form that shows no checks ignores it.
  virtual void OnTwoPeg(const TwoPegTest&) {}
  // The adjusted heights compared with earlier epochs (with --compare), after
  // OnAdjustment. A form that shows no settlement ignores it.
  virtual void OnSettlement(const Settlement&) {}
  // Every file is done; anything still owed is written.
  virtual void OnEnd() {}
  // Findings the form made of its own after OnEnd (the point list's points whose
  // determinations part): each fails the check as a run's finding does.
  virtual std::int64_t Findings() const { return 0; }
};

}  // namespace TopconView
