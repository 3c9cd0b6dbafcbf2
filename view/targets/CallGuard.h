// The guard at the plug-in's edge: an exception of the host's own (its memory running out
// while it keeps its journal or writes its output) must not pass into the plug-in, as the
// plug-in's own must not pass into a host. The first one is caught, and from then on every
// call is answered quietly (false, 0, the empty text) without being made, so that
// ContinueImport answers false and the import ends through the plug-in.
//
//   CallGuard guard(true);
//   guard.Run([&] { return inner.ContinueImport(); });  // false once a call threw
#pragma once

#include <type_traits>

#include "view/targets/QuietTarget.h"

namespace TopconView {

class CallGuard {
 public:
  // Unguarded, every call is made and what it throws passes on.
  explicit CallGuard(bool guarding) : guarding_(guarding) {}

  template <typename Call>
  std::invoke_result_t<Call> Run(Call call) {
    using Answer = std::invoke_result_t<Call>;
    if (!guarding_) return call();
    if (failed_) return QuietAnswer<Answer>();
    try {
      return call();
    } catch (...) {
      failed_ = true;
      return QuietAnswer<Answer>();
    }
  }
  // A call threw.
  bool Failed() const { return failed_; }

 private:
  const bool guarding_;
  bool failed_ = false;
};

}  // namespace TopconView
