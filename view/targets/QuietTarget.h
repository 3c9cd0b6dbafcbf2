// A target that does nothing and answers every question quietly, and the quiet answers
// themselves, which other targets give where they pass nothing on.
#pragma once

#include <type_traits>

#include "interface/IImportTarget.h"

namespace TopconView {

// The quiet answer to a call: nothing, false, 0, or the empty text.
template <typename Answer>
Answer QuietAnswer() {
  if constexpr (std::is_void_v<Answer>) {
    return;
  } else if constexpr (std::is_same_v<Answer, const char*>) {
    return "";
  } else {
    return Answer{};
  }
}

// A target that does nothing and answers every question quietly (false, 0, the empty
// text); targets that need only a few operations derive from it.
class QuietTarget : public Plugin::IImportTarget {
 public:
  virtual ~QuietTarget() = default;

 private:
  template <typename... Arguments>
  static void Ignore(const Arguments&...) {}

 public:
#define TOPCON_IMPORT_TARGET_SLOT(Answer, Name, Parameters, Arguments) \
  Answer PLUGIN_CALL Name Parameters override {                        \
    Ignore Arguments;                                                  \
    return QuietAnswer<Answer>();                                      \
  }
#include "interface/ImportTargetSlots.def"
};

// Made from the list of operations, a QuietTarget overrides every one of them: were the
// list and the interface to disagree, it would not compile or be abstract.
static_assert(!std::is_abstract_v<QuietTarget>);

}  // namespace TopconView
