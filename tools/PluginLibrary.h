// Loads the plug-in library by path exactly as the host does (dlopen or LoadLibraryW, then
// the export CreatePluginQuor by name) and keeps it loaded while this object lives.
#pragma once

#include <string>

#include "plugin/interface/IQuorBasedMIP.h"

namespace TopconView {

class PluginLibrary {
 public:
  // Loads the library at the UTF-8 `path`. On failure, Loaded() is false and Error() says
  // why.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  bool Loaded() const { return create_ != nullptr; }
  const std::string& Error() const { return error_; }

  // A new plug-in object with one reference owned by the caller; null when it failed.
  Plugin::IQuorBasedMIP* Create() const { return create_ != nullptr ? create_() : nullptr; }

  // The library's file name for this platform, to be found next to `directory`.
  static std::string DefaultPath(const std::string& directory);

 private:
  void* handle_ = nullptr;
  CreatePluginQuorFn create_ = nullptr;
  std::string error_;
};

}  // namespace TopconView
