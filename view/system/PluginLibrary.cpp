/*
 * Finds the plug-in's shared library, loads it and looks up its factory export by name, with one
 * implementation for Windows and one for the rest. Load() hands the open handle to a
 * PluginLibrary, whose destructor unloads it. Code and objects from the library are thus usable
 * only while that object lives, so plug-in objects must be released before it goes.
 */
#include "view/system/PluginLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

#include "view/text/Unicode.h"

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

Result<PluginLibrary> PluginLibrary::Load(const std::string& path) {
  const std::u16string wide = Utf8ToUtf16(path);
  HMODULE module = LoadLibraryW(reinterpret_cast<const wchar_t*>(wide.c_str()));
  if (module == nullptr) return Error{path + ": cannot load: " + LastError()};
  const auto create =
      reinterpret_cast<CreatePluginQuorFn>(reinterpret_cast<void*>(GetProcAddress(module, "CreatePluginQuor")));
  if (create == nullptr) {
    // No PluginLibrary owns the module yet, so this path must free it itself.
    FreeLibrary(module);
    return Error{path + ": has no export CreatePluginQuor"};
  }
  return PluginLibrary(module, create);
}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

std::string PluginLibrary::DefaultPath() {
  wchar_t path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::wstring program(path, length);
  return WideToUtf8(program.substr(0, program.find_last_of(L"\\/")).c_str()) + "\\TopconImport.dll";
}

#else

Result<PluginLibrary> PluginLibrary::Load(const std::string& path) {
  // RTLD_NOW resolves the library's symbols here, so a missing function is reported as a load
  // error and not at its first call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return Error{path + ": cannot load: " + (why != nullptr ? why : "unknown error")};
  }
  const auto create = reinterpret_cast<CreatePluginQuorFn>(dlsym(handle, "CreatePluginQuor"));
  if (create == nullptr) {
    dlclose(handle);
    return Error{path + ": has no export CreatePluginQuor"};
  }
  // The temporary is moved into the Result, which nulls its handle; otherwise its destructor would
  // unload the library just loaded.
  return PluginLibrary(handle, create);
}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

std::string PluginLibrary::DefaultPath() {
  char path[PATH_MAX] = {};
  // readlink() writes no terminating zero, so the string below is built from the returned length.
  // A program at /opt/view/app gives /opt/view/TopconImport.so.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./TopconImport.so";
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/')) + "/TopconImport.so";
}

#endif

}  // namespace TopconView
