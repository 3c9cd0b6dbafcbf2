// An import target that passes every call on to another target unchanged. Targets that
// add one concern (tracing, progress, interruption) derive from it and override only the
// calls they care about, calling the base to pass the call on. Guarded (BoundaryTarget),
// it also keeps every exception of the targets beneath it from the plug-in.
#pragma once

#include <type_traits>

#include "interface/IImportTarget.h"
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
  ForwardingTarget(Plugin::IImportTarget& inner, Guard guard) : inner_(inner), guard_(guard) {}

  // Passes a call on and returns its answer. Guarded, the first exception is caught, and
  // from then on every call is answered quietly without being passed on.
  template <typename Call>
  std::invoke_result_t<Call> Forward(Call call) {
    using Answer = std::invoke_result_t<Call>;
    if (guard_ == Guard::kNone) return call();
    if (failed_) return QuietAnswer<Answer>();
    try {
      return call();
    } catch (...) {
      failed_ = true;
      return QuietAnswer<Answer>();
    }
  }

  Plugin::IImportTarget& inner_;
  const Guard guard_ = Guard::kNone;
  bool failed_ = false;
};

static_assert(!std::is_abstract_v<ForwardingTarget>);  // as QuietTarget

}  // namespace TopconView
