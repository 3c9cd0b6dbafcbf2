// The outermost target of an import: what the plug-in calls.
#pragma once

#include "view/targets/ForwardingTarget.h"

namespace TopconView {

// The outermost target that the plug-in calls. An exception of the host's own (its memory
// running out while it keeps its journal or writes its output) must not pass into the
// plug-in, as the plug-in's own must not pass into a host: the first one ends the
// forwarding, ContinueImport then answers false, so that the import ends through the
// plug-in, and Failed() tells the host afterwards.
class BoundaryTarget final : public ForwardingTarget {
 public:
  explicit BoundaryTarget(Plugin::IImportTarget& inner) : ForwardingTarget(inner, Guard::kExceptions) {}
  bool Failed() const { return GuardFailed(); }
  // Runs a call of the host's own after the import (ending the journal) under the same
  // guard: an exception ends it as it would have ended the import.
  template <typename Call>
  void Guard(Call call) {
    Forward([&] { call(); });
  }
};

}  // namespace TopconView
