// An import target that answers from a small script and does nothing else: the target of
// the tests, and the one "whose operations do nothing" of the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "view/targets/QuietTarget.h"

namespace TopconView {

struct Script {
  // ContinueImport answers false from this call on (1-based); 0 never stops.
  std::int64_t stopAtPoll = 0;
  // What GetRunName answers.
  std::string runName = "RUN";
  // GetPointIndex answers this, then one more on every call.
  std::int32_t firstPointIndex = 100;
  // What GetSightKind answers.
  std::int32_t sightKind = 0;
};

class ScriptedTarget : public QuietTarget {
 public:
  explicit ScriptedTarget(Script script) : script_(std::move(script)), nextPointIndex_(script_.firstPointIndex) {}

  bool PLUGIN_CALL ContinueImport() override { return script_.stopAtPoll == 0 || ++polls_ < script_.stopAtPoll; }
  const char* PLUGIN_CALL GetRunName() override { return script_.runName.c_str(); }
  std::int32_t PLUGIN_CALL GetPointIndex() override { return nextPointIndex_++; }
  std::int32_t PLUGIN_CALL GetSightKind(std::int32_t) override { return script_.sightKind; }

 private:
  Script script_;
  std::int64_t polls_ = 0;
  std::int32_t nextPointIndex_;
};

}  // namespace TopconView
