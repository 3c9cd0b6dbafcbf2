/*
 * Loads a library and looks up its one factory function, in a Windows and a dlopen variant with
 * the same behaviour. A failed load leaves both handle and function null; a missing export leaves
 * the handle set, so the destructor still unloads the library. Objects from Create run code inside
 * the library and must be released before this object goes.
 */
#include "tools/PluginLibrary.h"

#include "tools/Paths.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace TopconView {

#if defined(_WIN32)

namespace {
std::string LastError() {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                 sizeof text, nullptr);
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message.empty() ? "error " + std::to_string(GetLastError()) : message;
}
}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) {
  const std::u16string wide = Utf8ToUtf16(path);
  HMODULE module = LoadLibraryW(reinterpret_cast<const wchar_t*>(wide.c_str()));
  if (module == nullptr) {
    error_ = "cannot load " + path + ": " + LastError();
    return;
  }
  handle_ = module;
  create_ = reinterpret_cast<CreatePluginQuorFn>(reinterpret_cast<void*>(GetProcAddress(module, "CreatePluginQuor")));
  if (create_ == nullptr) error_ = path + " has no export CreatePluginQuor";
}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

std::string PluginLibrary::DefaultPath(const std::string& directory) { return directory + "\\TopconImport.dll"; }

#else

PluginLibrary::PluginLibrary(const std::string& path) {
  // RTLD_NOW makes an unresolved symbol fail here, with a message, instead of at some later call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // Read once into a variable, because dlerror clears its message when called.
    const char* why = dlerror();
    error_ = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
    return;
  }
  create_ = reinterpret_cast<CreatePluginQuorFn>(dlsym(handle_, "CreatePluginQuor"));
  if (create_ == nullptr) error_ = path + " has no export CreatePluginQuor";
}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

std::string PluginLibrary::DefaultPath(const std::string& directory) { return directory + "/TopconImport.so"; }

#endif

}  // namespace TopconView
