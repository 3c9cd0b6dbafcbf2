// An import target that passes every call on to another target unchanged. Targets that
// add one concern (tracing, progress, interruption) derive from it and override only the
// calls they care about, calling the base to pass the call on. BoundaryTarget, the
// outermost, also keeps every exception of the targets beneath it from the plug-in.
#pragma once

#include <type_traits>

#include "plugin/interface/IImportTarget.h"
#include "tools/QuietTarget.h"

namespace TopconView {

class ForwardingTarget : public Plugin::IImportTarget {
 public:
  explicit ForwardingTarget(Plugin::IImportTarget& inner) : inner_(inner) {}
  virtual ~ForwardingTarget() = default;

#define TOPCON_IMPORT_TARGET_SLOT(Answer, Name, Parameters, Arguments) \
  Answer PLUGIN_CALL Name Parameters override {                        \
    return Forward([&] { return inner_.Name Arguments; });             \
  }
#include "plugin/interface/ImportTargetSlots.def"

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

// The outermost target that the plug-in calls. An exception of the host's own (its memory
// running out while it keeps its journal or writes its output) must not pass into the
// plug-in, as the plug-in's own must not pass into a host: the first one ends the
// forwarding, ContinueImport then answers false, so that the import ends through the
// plug-in, and Failed() tells the host afterwards.
class BoundaryTarget final : public ForwardingTarget {
 public:
  explicit BoundaryTarget(Plugin::IImportTarget& inner) : ForwardingTarget(inner, Guard::kExceptions) {}
  bool Failed() const { return failed_; }
};

}  // namespace TopconView
