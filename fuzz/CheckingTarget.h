// An import target that checks, call by call, what must hold for every input, and stops
// the program at the first violation. Its answers (when to stop, which sight kind, which
// point index) are chosen by the caller so that a fuzzer can vary them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/IImportTarget.h"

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

  void PLUGIN_CALL Unused1() override;
  void PLUGIN_CALL BeginImport(std::int32_t length) override;
  void PLUGIN_CALL SetProgress(std::int32_t offset) override;
  void PLUGIN_CALL EndImport() override;
  bool PLUGIN_CALL ContinueImport() override;
  void PLUGIN_CALL BeginRun(const char* text) override;
  void PLUGIN_CALL OnRecordV(std::int32_t value) override;
  void PLUGIN_CALL Unused8() override;
  void PLUGIN_CALL Unused9() override;
  void PLUGIN_CALL OnRecordTUW() override;
  void PLUGIN_CALL SetRunName(const char* name) override;
  const char* PLUGIN_CALL GetRunName() override;
  void PLUGIN_CALL SetRunMode(std::int32_t mode) override;
  void PLUGIN_CALL SetRunOption(std::int32_t option) override;
  void PLUGIN_CALL BeginPoint() override;
  void PLUGIN_CALL CommitPoint() override;
  void PLUGIN_CALL CommitPointAt(std::int32_t index) override;
  std::int32_t PLUGIN_CALL GetPointIndex() override;
  void PLUGIN_CALL SetPointName(const char* name) override;
  void PLUGIN_CALL SetPointHeight(double height) override;
  void PLUGIN_CALL SetReading(double reading) override;
  void PLUGIN_CALL Unused22() override;
  void PLUGIN_CALL SetDistance(double distance) override;
  void PLUGIN_CALL SetRecordCode(const char* code) override;
  void PLUGIN_CALL SetSightKind(std::int32_t kind) override;
  std::int32_t PLUGIN_CALL GetSightKind(std::int32_t which) override;
  void PLUGIN_CALL Unused27() override;
  void PLUGIN_CALL Unused28() override;
  void PLUGIN_CALL Unused29() override;
  void PLUGIN_CALL Unused30() override;
  void PLUGIN_CALL ReportRepeatedKind1(std::int32_t line) override;
  void PLUGIN_CALL ReportRepeatedKind2(std::int32_t line) override;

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
