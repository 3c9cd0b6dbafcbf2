// The host's import target: the object that receives one import, slot by slot.
//
// The host implements it; the plug-in calls it only from the thread that called
// ImportFile and only during that call, and never takes a reference on it. Every text
// argument is a NUL-terminated 8-bit text made of the file's bytes, valid only during the
// call: the target copies what it keeps. The slots named Unused* are never called by the
// plug-in, but hold their places in the table.
#pragma once

#include "PluginTypes.h"

namespace Plugin {

struct IImportTarget {
  virtual void PLUGIN_CALL Unused1() = 0;                            //  1
  // Once per import, first: the length of the loaded text in bytes.
  virtual void PLUGIN_CALL BeginImport(std::int32_t length) = 0;   //  2
  // Once per line: the sum of the lengths of the lines so far, without line ends.
  virtual void PLUGIN_CALL SetProgress(std::int32_t offset) = 0;   //  3
  // Once per import, last, whenever BeginImport came.
  virtual void PLUGIN_CALL EndImport() = 0;                         //  4
  // Asked before every line: false stops the import (EndImport still follows).
  virtual bool PLUGIN_CALL ContinueImport() = 0;                    //  5
  // A run start record opens a run; the text is always empty.
  virtual void PLUGIN_CALL BeginRun(const char* text) = 0;          //  6
  // A "v" line; the value is always -1.
  virtual void PLUGIN_CALL OnRecordV(std::int32_t value) = 0;       //  7
  virtual void PLUGIN_CALL Unused8() = 0;                            //  8
  virtual void PLUGIN_CALL Unused9() = 0;                            //  9
  // A "t", "u" or "w" line.
  virtual void PLUGIN_CALL OnRecordTUW() = 0;                       // 10
  virtual void PLUGIN_CALL SetRunName(const char* name) = 0;        // 11
  // The current run's name; the plug-in copies it at once and never frees it.
  virtual const char* PLUGIN_CALL GetRunName() = 0;                 // 12
  // 0 after a "b" record, 1 after a "c" record.
  virtual void PLUGIN_CALL SetRunMode(std::int32_t mode) = 0;       // 13
  // Always 1.
  virtual void PLUGIN_CALL SetRunOption(std::int32_t option) = 0;   // 14
  virtual void PLUGIN_CALL BeginPoint() = 0;                        // 15
  virtual void PLUGIN_CALL CommitPoint() = 0;                       // 16
  // Ends a flagged point with the index GetPointIndex answered in the same record.
  virtual void PLUGIN_CALL CommitPointAt(std::int32_t index) = 0;   // 17
  // Asked once in a flagged observation; the answer comes back through CommitPointAt.
  virtual std::int32_t PLUGIN_CALL GetPointIndex() = 0;             // 18
  virtual void PLUGIN_CALL SetPointName(const char* name) = 0;      // 19
  virtual void PLUGIN_CALL SetPointHeight(double height) = 0;       // 20
  virtual void PLUGIN_CALL SetReading(double reading) = 0;          // 21
  virtual void PLUGIN_CALL Unused22() = 0;                           // 22
  virtual void PLUGIN_CALL SetDistance(double distance) = 0;        // 23
  // The observation's record letter as a one-character text.
  virtual void PLUGIN_CALL SetRecordCode(const char* code) = 0;     // 24
  // 1 for "g" and "h", 2 for "i" and "j", 3 for "k".
  virtual void PLUGIN_CALL SetSightKind(std::int32_t kind) = 0;     // 25
  // Asked with -1; the answer is compared with the kind just set.
  virtual std::int32_t PLUGIN_CALL GetSightKind(std::int32_t which) = 0;  // 26
  virtual void PLUGIN_CALL Unused27() = 0;                           // 27
  virtual void PLUGIN_CALL Unused28() = 0;                           // 28
  virtual void PLUGIN_CALL Unused29() = 0;                           // 29
  virtual void PLUGIN_CALL Unused30() = 0;                           // 30
  // Two sights of kind 1 in a row; the value is the record's 1-based line number.
  virtual void PLUGIN_CALL ReportRepeatedKind1(std::int32_t line) = 0;  // 31
  // Two sights of kind 2 in a row; the value is the record's 1-based line number.
  virtual void PLUGIN_CALL ReportRepeatedKind2(std::int32_t line) = 0;  // 32
};

}  // namespace Plugin
