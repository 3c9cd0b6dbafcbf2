// The plug-in object the session imports with: one reference, released when it goes
// (std::unique_ptr with PluginRelease), whatever way the session ends; and what the object
// says of itself, for the headings of the output.
#pragma once

#include <memory>

#include "interface/IQuorBasedMIP.h"
#include "view/output/OutputSink.h"

namespace TopconView {

struct PluginRelease {
  void operator()(Plugin::IQuorBasedMIP* plugin) const { plugin->Release(); }
};
using PluginObject = std::unique_ptr<Plugin::IQuorBasedMIP, PluginRelease>;

// The plug-in's name, file mask and id, as the headings show them: ASCII, anything else
// as '?'; the id as "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
ImportInfo Describe(Plugin::IQuorBasedMIP& plugin);

}  // namespace TopconView
