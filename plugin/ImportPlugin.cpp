#include "plugin/ImportPlugin.h"

#include <cstring>
#include <new>

#include "topcon/RecordLoop.h"

namespace Plugin {

// Every layer that sits in the table must keep the object to a table pointer and a count.
static_assert(sizeof(CImportPluginImpl) <= 2 * sizeof(void*), "object is a table pointer and a count");

IQuorBasedMIP* CImportPluginImpl::Create() noexcept {
  auto* plugin = new (std::nothrow) CImportPluginImpl;
  if (plugin == nullptr) return nullptr;
  plugin->AddRef();
  return plugin;
}

BSTR CImportPluginImpl::GetName() { return SysAllocString(OLESTR("Topcon")); }

GUID* CImportPluginImpl::GetId(GUID* out) {
  static_assert(sizeof(GUID) == sizeof kPluginIdBytes);
  std::memcpy(out, kPluginIdBytes, sizeof kPluginIdBytes);
  return out;
}

std::int32_t CImportPluginImpl::GetStatus() { return 1; }
void CImportPluginImpl::Configure(std::int32_t) {}
void CImportPluginImpl::Notify(std::int32_t) {}
std::int32_t CImportPluginImpl::GetFlags() { return 0; }
BSTR CImportPluginImpl::GetFileMask() { return SysAllocString(OLESTR("*.txt")); }
BSTR CImportPluginImpl::GetFormatName() { return SysAllocString(OLESTR("Topcon")); }

// No exception may cross into the host, which is built by another compiler: when memory
// runs out the import simply stops where it is, and the target hears nothing more.
void CImportPluginImpl::ImportFile(const OLECHAR* path, IImportTarget* target) {
  try {
    Topcon::ParseFile(path, *target);
  } catch (...) {
  }
}

// A record is a letter followed by a comma, so both texts must have "," second. The
// first characters are not examined, and a text too short for a second one never matches.
bool CImportPluginImpl::CanImport(const char* first, const char* second) {
  const auto commaSecond = [](const char* text) { return text[0] != '\0' && text[1] == ','; };
  return commaSecond(first) && commaSecond(second);
}

std::int32_t CImportPluginImpl::GetEntryCount() { return 0; }
BSTR CImportPluginImpl::GetEntryName(std::int32_t) { return SysAllocString(OLESTR("")); }
std::int32_t CImportPluginImpl::FindEntry(std::int32_t) { return -1; }
bool CImportPluginImpl::IsEntryEnabled(std::int32_t) { return false; }
BSTR CImportPluginImpl::GetEntryText(std::int32_t) { return SysAllocString(OLESTR("")); }
BSTR CImportPluginImpl::GetEntryValue(std::int32_t, std::int32_t) { return SysAllocString(OLESTR("")); }

}  // namespace Plugin
