// The Topcon import plug-in object: fixed answers that describe it, the import entry and
// the format probe. It holds nothing but its reference count.
#pragma once

#include "interface/IImportTarget.h"
#include "interface/IQuorBasedMIP.h"
#include "plugin/PluginImpl.h"

namespace Plugin {

class CImportPluginImpl final : public CPluginImpl<IQuorBasedMIP> {
 public:
  // Makes a new object with one reference; null when memory runs out.
  static IQuorBasedMIP* Create() noexcept;

  BSTR PLUGIN_CALL GetName() override;
  GUID* PLUGIN_CALL GetId(GUID* out) override;
  std::int32_t PLUGIN_CALL GetStatus() override;
  void PLUGIN_CALL Configure(std::int32_t value) override;
  void PLUGIN_CALL Notify(std::int32_t value) override;
  std::int32_t PLUGIN_CALL GetFlags() override;
  BSTR PLUGIN_CALL GetFileMask() override;
  BSTR PLUGIN_CALL GetFormatName() override;
  void PLUGIN_CALL ImportFile(const OLECHAR* path, IImportTarget* target) override;
  bool PLUGIN_CALL CanImport(const char* first, const char* second) override;
  std::int32_t PLUGIN_CALL GetEntryCount() override;
  BSTR PLUGIN_CALL GetEntryName(std::int32_t index) override;
  std::int32_t PLUGIN_CALL FindEntry(std::int32_t key) override;
  bool PLUGIN_CALL IsEntryEnabled(std::int32_t index) override;
  BSTR PLUGIN_CALL GetEntryText(std::int32_t index) override;
  BSTR PLUGIN_CALL GetEntryValue(std::int32_t index, std::int32_t column) override;

 private:
  CImportPluginImpl() = default;
  ~CImportPluginImpl() override = default;
};

// The plug-in's identifier, b1cd84cf-8262-4e11-9a9d-a1a1902df27b, as its 16 stored bytes.
inline constexpr unsigned char kPluginIdBytes[16] = {0xcf, 0x84, 0xcd, 0xb1, 0x62, 0x82, 0x11, 0x4e,
                                                     0x9a, 0x9d, 0xa1, 0xa1, 0x90, 0x2d, 0xf2, 0x7b};

}  // namespace Plugin
