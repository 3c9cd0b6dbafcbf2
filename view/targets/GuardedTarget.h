// A target of the host's that is itself the plug-in's edge: every call made on `Target`'s
// own operations directly (not through its table again) under a CallGuard. A chain of one
// target takes one indirect call a call instead of the two of a BoundaryTarget in front of it.
//
//   GuardedTarget<JournalTarget> journal(true, sink);  // what the plug-in calls
//   ...; journal.Guard([&] { journal.Finish(); });   journal.Failed()
#pragma once

#include <utility>

#include "interface/IImportTarget.h"
#include "view/targets/CallGuard.h"

namespace TopconView {

template <typename Target>
class GuardedTarget final : public Target {
 public:
  // `guarding`: false where another target in front of it guards the edge.
  template <typename... Arguments>
  explicit GuardedTarget(bool guarding, Arguments&&... arguments)
      : Target(std::forward<Arguments>(arguments)...), guard_(guarding) {}

#define TOPCON_IMPORT_TARGET_SLOT(Answer, Name, Parameters, Arguments) \
  Answer PLUGIN_CALL Name Parameters override {                        \
    return guard_.Run([&] { return Target::Name Arguments; });         \
  }
#include "interface/ImportTargetSlots.def"

  // Runs a call of the host's own after the import under the same guard.
  template <typename Call>
  void Guard(Call call) {
    guard_.Run([&] { call(); });
  }
  bool Failed() const { return guard_.Failed(); }

 private:
  CallGuard guard_;
};

}  // namespace TopconView
