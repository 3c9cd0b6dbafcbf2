// A point's or a run's name that the checks of a run refer to many times (its start and
// end, each section's ends, the closure): kept once, each copy shares it. A name can be
// as long as a record (tens of megabytes), so a copy per section or closure would grow
// memory by a multiple of the longest record.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "view/base/SharedText.h"

namespace TopconView {

// The reduction's names: a shared text made from a view only where that is asked for
// (explicitly), never by a conversion. As a SharedText it passes its share on, so the
// network's sections hold the very text the reduction read.
class SharedName : public SharedText {
 public:
  SharedName() = default;
  explicit SharedName(std::string_view name) : SharedText(std::string(name)) {}
  // The name taken over, not copied.
  static SharedName Adopt(std::string&& name) {
    SharedName adopted;
    static_cast<SharedText&>(adopted) = SharedText(std::move(name));
    return adopted;
  }
};

// `name` as a shared name: `same` when it holds these bytes already, else a copy.
inline SharedName Share(std::string_view name, const SharedName& same) {
  return same == name ? same : SharedName(name);
}

}  // namespace TopconView
