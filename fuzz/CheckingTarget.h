// An import target that checks, call by call, what must hold for every input, and stops
// the program at the first violation. Its answers (when to stop, which sight kind, which
// point index) are chosen by the caller so that a fuzzer can vary them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/interface/IImportTarget.h"

namespace Fuzz {

struct Answers {
  std::uint32_t stopAtPoll = 0;     // ContinueImport answers false at this poll (1-based); 0 never
  std::vector<std::int32_t> kinds;  // GetSightKind answers these in turn
  std::int32_t pointIndexSeed = 0;  // GetPointIndex answers grow from this
};

class CheckingTarget final : public Plugin::IImportTarget {
 public:
  CheckingTarget(std::string_view text, Answers answers);
  // Checks what must hold once the import has returned.
  void Finish() const;

#define TOPCON_IMPORT_TARGET_SLOT(Answer, Name, Parameters, Arguments) Answer PLUGIN_CALL Name Parameters override;
#include "plugin/interface/ImportTargetSlots.def"

 private:
  // Every call but the bracketing ones comes between BeginImport and EndImport, inside a
  // line that was allowed to go on.
  void InLine() const;
  // A name is the line's bytes: a piece of the current line, or something, one blank and
  // such a piece (a run name or a joined point name).
  void CheckName(const char* text) const;

  std::string_view text_;
  Answers answers_;
  std::string_view remaining_;
  std::string_view line_;
  std::uint32_t expectedLines_ = 0;
  std::uint32_t polls_ = 0;
  std::size_t nextKind_ = 0;
  std::int32_t total_ = -1;
  std::int32_t lastProgress_ = 0;
  bool begun_ = false;
  bool ended_ = false;
  bool stopped_ = false;
  bool lineOpen_ = false;
  bool hasPointIndex_ = false;
  std::int32_t pointIndex_ = 0;
  std::string runName_ = "RUN";
};

}  // namespace Fuzz
