// TraceTarget: a ScriptedTarget with a trace of every call, the target of the tests that
// compare the calls of an import with an expected sequence.
#pragma once

#include <utility>

#include "tests/support/ScriptedTarget.h"
#include "view/targets/TracingTarget.h"

namespace TopconView {

class TraceTarget : public TracingTarget {
 public:
  explicit TraceTarget(Script script = {}) : TracingTarget(scripted_), scripted_(std::move(script)) {}

 private:
  ScriptedTarget scripted_;
};

}  // namespace TopconView
