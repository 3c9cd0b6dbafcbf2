// What every plug-in tells the host about itself: slots 4 to 9 of the table.
#pragma once

#include "interface/IRefCounted.h"

namespace Plugin {

struct IPlugin : IRefCounted {
  // Slot 4. The plug-in's name as a new BSTR owned by the caller; null when memory runs out.
  virtual BSTR PLUGIN_CALL GetName() = 0;
  // Slot 5. Fills the caller's 16 bytes at `out` with the plug-in's identifier and answers
  // `out`. Declared with the explicit out-parameter so that every compiler passes it alike.
  virtual GUID* PLUGIN_CALL GetId(GUID* out) = 0;
  // Slot 6. A fixed status value.
  virtual std::int32_t PLUGIN_CALL GetStatus() = 0;
  // Slot 7. Takes a value from the host; changes nothing.
  virtual void PLUGIN_CALL Configure(std::int32_t value) = 0;
  // Slot 8. Takes a value from the host; changes nothing.
  virtual void PLUGIN_CALL Notify(std::int32_t value) = 0;
  // Slot 9. A fixed set of flags.
  virtual std::int32_t PLUGIN_CALL GetFlags() = 0;
};

}  // namespace Plugin
