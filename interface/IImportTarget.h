// The host's import target: the object that receives one import, slot by slot.
//
// The host implements it; the plug-in calls it only from the thread that called
// ImportFile and only during that call, and never takes a reference on it. Every text
// argument is a NUL-terminated 8-bit text made of the file's bytes, valid only during the
// call: the target copies what it keeps. The slots named Unused* are never called by the
// plug-in, but hold their places in the table, which is fixed in this order.
#pragma once

#include "interface/PluginTypes.h"

namespace Plugin {

struct IImportTarget {
  // Slot 1. Not called by the plug-in.
  virtual void PLUGIN_CALL Unused1() = 0;
  // Slot 2. Once per import, first of all: the length of the loaded text in bytes.
  virtual void PLUGIN_CALL BeginImport(std::int32_t length) = 0;
  // Slot 3. Once per line: the sum of the lengths of the lines so far, line ends left out.
  virtual void PLUGIN_CALL SetProgress(std::int32_t offset) = 0;
  // Slot 4. Once per import, last of all, whenever BeginImport came; also after a stop
  // answer of ContinueImport. Not called when memory runs out during the import: the
  // import then ends without it, and a target must not wait for it to free what it holds.
  virtual void PLUGIN_CALL EndImport() = 0;
  // Slot 5. Asked before every line: false stops the import; EndImport still follows.
  virtual bool PLUGIN_CALL ContinueImport() = 0;
  // Slot 6. A run start record opens a run; the text is always empty.
  virtual void PLUGIN_CALL BeginRun(const char* text) = 0;
  // Slot 7. A "v" line; the value is always -1.
  virtual void PLUGIN_CALL OnRecordV(std::int32_t value) = 0;
  // Slots 8 and 9. Not called by the plug-in.
  virtual void PLUGIN_CALL Unused8() = 0;
  virtual void PLUGIN_CALL Unused9() = 0;
  // Slot 10. A "t", "u" or "w" line.
  virtual void PLUGIN_CALL OnRecordTUW() = 0;
  // Slot 11. Names the current run.
  virtual void PLUGIN_CALL SetRunName(const char* name) = 0;
  // Slot 12. The current run's name, owned by the target; the plug-in copies it at once.
  virtual const char* PLUGIN_CALL GetRunName() = 0;
  // Slot 13. 0 for a run opened by a "b" record, 1 for one opened by a "c" record.
  virtual void PLUGIN_CALL SetRunMode(std::int32_t mode) = 0;
  // Slot 14. Always 1: the run start record's flag field begins with "2".
  virtual void PLUGIN_CALL SetRunOption(std::int32_t option) = 0;
  // Slot 15. Opens a point: a run's starting point or one sight.
  virtual void PLUGIN_CALL BeginPoint() = 0;
  // Slot 16. Commits the open point.
  virtual void PLUGIN_CALL CommitPoint() = 0;
  // Slot 17. Commits a flagged point at the index GetPointIndex answered in its record.
  virtual void PLUGIN_CALL CommitPointAt(std::int32_t index) = 0;
  // Slot 18. Asked once per flagged sight; the answer comes back through CommitPointAt.
  virtual std::int32_t PLUGIN_CALL GetPointIndex() = 0;
  // Slot 19. The open point's name.
  virtual void PLUGIN_CALL SetPointName(const char* name) = 0;
  // Slot 20. The starting point's height in metres.
  virtual void PLUGIN_CALL SetPointHeight(double height) = 0;
  // Slot 21. The sight's staff reading in metres.
  virtual void PLUGIN_CALL SetReading(double reading) = 0;
  // Slot 22. Not called by the plug-in.
  virtual void PLUGIN_CALL Unused22() = 0;
  // Slot 23. The sight's distance in metres.
  virtual void PLUGIN_CALL SetDistance(double distance) = 0;
  // Slot 24. The sight's record letter, as a one-character text.
  virtual void PLUGIN_CALL SetRecordCode(const char* code) = 0;
  // Slot 25. 1 for "g" and "h", 2 for "i" and "j", 3 for "k".
  virtual void PLUGIN_CALL SetSightKind(std::int32_t kind) = 0;
  // Slot 26. Asked with -1 in runs of mode 0; the answer is compared with the kind just set.
  virtual std::int32_t PLUGIN_CALL GetSightKind(std::int32_t which) = 0;
  // Slots 27 to 30. Not called by the plug-in.
  virtual void PLUGIN_CALL Unused27() = 0;
  virtual void PLUGIN_CALL Unused28() = 0;
  virtual void PLUGIN_CALL Unused29() = 0;
  virtual void PLUGIN_CALL Unused30() = 0;
  // Slot 31. A kind-1 sight after a kind-1 sight; the value is the record's 1-based line.
  virtual void PLUGIN_CALL ReportRepeatedKind1(std::int32_t line) = 0;
  // Slot 32. A kind-2 sight after a kind-2 sight; the value is the record's 1-based line.
  virtual void PLUGIN_CALL ReportRepeatedKind2(std::int32_t line) = 0;
};

}  // namespace Plugin
