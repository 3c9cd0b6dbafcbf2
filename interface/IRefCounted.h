// Root of the plug-in's interface chain: lifetime and interface query.
//
// All interfaces of the chain share one table of operations and one address. The slots
// below are the first three of that table, in this order.
#pragma once

#include "interface/PluginTypes.h"

namespace Plugin {

struct IRefCounted {
  // Slot 1. Adds one reference, atomically. Answers the object itself.
  virtual IRefCounted* PLUGIN_CALL AddRef() = 0;
  // Slot 2. Drops one reference, atomically; the call that drops the last one destroys the
  // object and answers true, every other call answers false.
  virtual bool PLUGIN_CALL Release() = 0;
  // Slot 3. For the ids 0, 1 and 2 adds a reference and answers the object; for any other
  // id answers null and leaves the count alone.
  virtual void* PLUGIN_CALL QueryInterface(std::int32_t id) = 0;
};

}  // namespace Plugin
