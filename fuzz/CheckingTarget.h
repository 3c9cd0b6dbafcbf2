// An import target that checks, call by call, what must hold for every input, and stops
// the program at the first violation. Its answers (when to stop, which sight kind, which
// point index) are chosen by the caller so that a fuzzer can vary them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "interface/IImportTarget.h"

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

  // Every operation, made from the list: what every call must meet (Enter), then the
  // operation's own check, which gives its answer.
#define TOPCON_IMPORT_TARGET_SLOT(Answer, Name, Parameters, Arguments)                                            \
  Answer PLUGIN_CALL Name Parameters override {                                                                   \
    Enter(#Name);                                                                                                 \
    return std::apply([this](const auto&... a) { return Check(Name##Call{}, a...); }, std::make_tuple Arguments); \
  }
#include "interface/ImportTargetSlots.def"

 private:
  // One tag per operation, to choose its own check.
#define TOPCON_IMPORT_TARGET_SLOT(Answer, Name, Parameters, Arguments) \
  struct Name##Call {};
#include "interface/ImportTargetSlots.def"

  // What every call must meet: an unused slot is never called; every call but the
  // bracketing ones (BeginImport, EndImport, ContinueImport) comes between BeginImport and
  // EndImport, inside a line that was allowed to go on.
  void Enter(std::string_view name) const;
  void InLine() const;

  // The operations' own checks. Every operation that passes a value or answers has one,
  // taking its parameters as the list declares them; the others (BeginPoint, CommitPoint,
  // the unused slots) are checked by Enter alone.
  template <typename Call>
  void Check(Call) {}
  void Check(BeginImportCall, std::int32_t length);
  void Check(SetProgressCall, std::int32_t offset);
  void Check(EndImportCall);
  bool Check(ContinueImportCall);
  void Check(BeginRunCall, const char* text);
  void Check(OnRecordVCall, std::int32_t value);
  void Check(OnRecordTUWCall);
  void Check(SetRunNameCall, const char* name);
  const char* Check(GetRunNameCall);
  void Check(SetRunModeCall, std::int32_t mode);
  void Check(SetRunOptionCall, std::int32_t option);
  void Check(CommitPointAtCall, std::int32_t index);
  std::int32_t Check(GetPointIndexCall);
  void Check(SetPointNameCall, const char* name);
  void Check(SetPointHeightCall, double height);
  void Check(SetReadingCall, double reading);
  void Check(SetDistanceCall, double distance);
  void Check(SetRecordCodeCall, const char* code);
  void Check(SetSightKindCall, std::int32_t kind);
  std::int32_t Check(GetSightKindCall, std::int32_t which);
  void Check(ReportRepeatedKind1Call, std::int32_t line);
  void Check(ReportRepeatedKind2Call, std::int32_t line);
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
