// The target of the benchmarks: it lets the import go on and does nothing with what it
// is told, so that what is measured is the import itself.
#pragma once

#include "view/targets/QuietTarget.h"

class IdleTarget final : public TopconView::QuietTarget {
 public:
  bool PLUGIN_CALL ContinueImport() override { return true; }
};
