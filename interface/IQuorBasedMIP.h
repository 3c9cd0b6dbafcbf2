// The most derived plug-in interface, the one `CreatePluginQuor` answers: slots 14 to 19.
// This plug-in has no entries; the slots answer fixed values.
#pragma once

#include "interface/IFileImportPlugin.h"

namespace Plugin {

struct IQuorBasedMIP : IFileImportPlugin {
  // Slot 14. Number of entries.
  virtual std::int32_t PLUGIN_CALL GetEntryCount() = 0;
  // Slot 15. Name of entry `index`, as a new BSTR.
  virtual BSTR PLUGIN_CALL GetEntryName(std::int32_t index) = 0;
  // Slot 16. Index of the entry with the given key, or -1.
  virtual std::int32_t PLUGIN_CALL FindEntry(std::int32_t key) = 0;
  // Slot 17. Whether entry `index` is enabled.
  virtual bool PLUGIN_CALL IsEntryEnabled(std::int32_t index) = 0;
  // Slot 18. Text of entry `index`, as a new BSTR.
  virtual BSTR PLUGIN_CALL GetEntryText(std::int32_t index) = 0;
  // Slot 19. Value `column` of entry `index`, as a new BSTR.
  virtual BSTR PLUGIN_CALL GetEntryValue(std::int32_t index, std::int32_t column) = 0;
};

}  // namespace Plugin

// Type of the library's only export, `CreatePluginQuor` (C linkage, undecorated name):
// makes a new plug-in object holding one reference, which the
// caller owns and ends with Release. Null when memory runs out.
using CreatePluginQuorFn = Plugin::IQuorBasedMIP* (*)();
