// What every output form of the stand-in host is: a journal sink that writes as the
// import goes, told when each file begins.
#pragma once

#include <cstdint>
#include <string>

#include "tools/Journal.h"

namespace TopconView {

// What the plug-in said about itself, and the file that is imported.
struct ImportInfo {
  std::string pluginName;
  std::string fileMask;
  std::string pluginId;  // the usual text form of the identifier
  std::string file;      // as the user named it, UTF-8 or the bytes of the command line
};

class OutputSink : public JournalSink {
 public:
  virtual ~OutputSink() = default;
  // A file's import begins. `index` counts the files from 0, `count` is their number.
  virtual void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) = 0;
  // Every file is done; anything still owed is written.
  virtual void OnEnd() {}
};

// "backsight", "foresight", "intermediate" for the kinds 1 to 3; "start" for 0.
const char* KindName(std::int32_t kind);

// Appends how the point was committed: "yes", "at N" for a flagged mark committed at the
// index N the host gave, "no" when its record ended before its commit.
void AppendCommit(std::string& out, const Point& point);

}  // namespace TopconView
