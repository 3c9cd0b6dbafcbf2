// Loads the plug-in library by path exactly as the host does (dlopen or LoadLibraryW, then
// the export CreatePluginQuor by name) and keeps it loaded while this object lives.
#pragma once

#include <string>

#include "interface/IQuorBasedMIP.h"
#include "view/base/Result.h"

namespace TopconView {

class PluginLibrary {
 public:
  // Loads the library at the UTF-8 `path`: "PATH: cannot load: REASON" or "PATH: has no
  // export CreatePluginQuor" when it cannot be used.
  static Result<PluginLibrary> Load(const std::string& path);

  ~PluginLibrary();
  PluginLibrary(PluginLibrary&& other) noexcept : handle_(other.handle_), create_(other.create_) {
    other.handle_ = nullptr;
  }
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  PluginLibrary& operator=(PluginLibrary&&) = delete;

  // A new plug-in object with one reference owned by the caller; null when it failed.
  Plugin::IQuorBasedMIP* Create() const { return create_(); }

  // The library beside the running program, as an installation places it.
  static std::string DefaultPath();

 private:
  PluginLibrary(void* handle, CreatePluginQuorFn create) : handle_(handle), create_(create) {}

  void* handle_ = nullptr;
  CreatePluginQuorFn create_ = nullptr;
};

}  // namespace TopconView
