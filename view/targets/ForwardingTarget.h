// An import target that passes every call on to another target unchanged. Targets that
// add one concern (tracing, progress, interruption) derive from it and override only the
// calls they care about, calling the base to pass the call on. Guarded (BoundaryTarget),
// it also keeps every exception of the targets beneath it from the plug-in.
#pragma once

#include <type_traits>

#include "interface/IImportTarget.h"
#include "view/targets/CallGuard.h"
#include "view/targets/QuietTarget.h"

namespace TopconView {

class ForwardingTarget : public Plugin::IImportTarget {
 public:
  explicit ForwardingTarget(Plugin::IImportTarget& inner) : inner_(inner) {}
  virtual ~ForwardingTarget() = default;

#define TOPCON_IMPORT_TARGET_SLOT(Answer, Name, Parameters, Arguments) \
  Answer PLUGIN_CALL Name Parameters override {                        \
    return Forward([&] { return inner_.Name Arguments; });             \
  }
#include "interface/ImportTargetSlots.def"

 protected:
  enum class Guard { kNone, kExceptions };
  ForwardingTarget(Plugin::IImportTarget& inner, Guard guard) : inner_(inner), guard_(guard == Guard::kExceptions) {}

  // Passes a call on and returns its answer. Guarded, the first exception is caught, and
  // from then on every call is answered quietly without being passed on (CallGuard).
  template <typename Call>
  std::invoke_result_t<Call> Forward(Call call) {
    return guard_.Run(call);
  }
  bool GuardFailed() const { return guard_.Failed(); }

  Plugin::IImportTarget& inner_;
  CallGuard guard_{false};
};

static_assert(!std::is_abstract_v<ForwardingTarget>);  // as QuietTarget

}  // namespace TopconView
