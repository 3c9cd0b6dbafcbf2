// A plug-in that imports files: slots 10 to 13 of the table.
#pragma once

#include "interface/IPlugin.h"

namespace Plugin {

struct IImportTarget;

struct IFileImportPlugin : IPlugin {
  // Slot 10. The file mask of the files the plug-in reads, as a new BSTR.
  virtual BSTR PLUGIN_CALL GetFileMask() = 0;
  // Slot 11. The name of the file format, as a new BSTR.
  virtual BSTR PLUGIN_CALL GetFormatName() = 0;
  // Slot 12. Imports the file at the NUL-terminated UTF-16 `path` into `target`,
  // synchronously, on the caller's thread. Returns nothing: the host learns everything
  // from the calls on its target. The target is used, never referenced or owned.
  virtual void PLUGIN_CALL ImportFile(const OLECHAR* path, IImportTarget* target) = 0;
  // Slot 13. Answers whether both NUL-terminated texts have the shape of a record: a
  // character followed by a comma.
  virtual bool PLUGIN_CALL CanImport(const char* first, const char* second) = 0;
};

}  // namespace Plugin
