// A point's or a run's name that the checks of a run refer to many times (its start and
// end, each section's ends, the closure): kept once, each copy shares it. A name can be
// as long as a record (tens of megabytes), so a copy per section or closure would grow
// memory by a multiple of the longest record.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace TopconView {

class SharedName {
 public:
  SharedName() = default;
  explicit SharedName(std::string_view name) : text_(std::make_shared<const std::string>(name)) {}
  // The name taken over, not copied.
  static SharedName Adopt(std::string&& name) {
    SharedName adopted;
    adopted.text_ = std::make_shared<const std::string>(std::move(name));
    return adopted;
  }

  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }  // NOLINT: used as the text it is
  operator std::string_view() const { return str(); }    // NOLINT
  bool empty() const { return str().empty(); }

  friend bool operator==(const SharedName& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const SharedName& a, const SharedName& b) { return a.text_ == b.text_ || a.str() == b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const SharedName& name) { return out << name.str(); }

 private:
  static const std::string& Empty() {
    static const std::string kEmpty;
    return kEmpty;
  }

  std::shared_ptr<const std::string> text_;
};

// `name` as a shared name: `same` when it holds these bytes already, else a copy.
inline SharedName Share(std::string_view name, const SharedName& same) {
  return same == name ? same : SharedName(name);
}

}  // namespace TopconView
