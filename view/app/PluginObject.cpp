/*
 * Asks the plug-in for its name, file mask and id and turns each answer into plain text, freeing
 * the two strings it is handed.
 */
#include "view/app/PluginObject.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace TopconView {
namespace {

// A text the plug-in answers, for the headings: ASCII, anything else as '?'.
std::string Text(BSTR text) {
  std::string ascii;
  for (std::uint32_t i = 0; text != nullptr && i < SysStringLen(text); ++i) {
    ascii += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  }
  // Text takes ownership: a string passed in must not be used or freed again; null gives an empty
  // text.
  SysFreeString(text);
  return ascii;
}

std::string IdText(const GUID& id) {
  // The id takes 36 characters, 32 digits and 4 hyphens, plus the closing zero.
  char text[40];
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

}  // namespace

ImportInfo Describe(Plugin::IQuorBasedMIP& plugin) {
  ImportInfo info;
  info.pluginName = Text(plugin.GetName());
  info.fileMask = Text(plugin.GetFileMask());
  GUID id;
  info.pluginId = IdText(*plugin.GetId(&id));
  return info;
}

}  // namespace TopconView
