// Point names numbered in the order they are first given, each held once, so that what
// refers to a point holds its number (4 bytes) rather than its text. A name longer than
// kShortText that comes with the share the reduction holds it in is kept as that share,
// not copied: a name can be as long as a record, and every part that numbers names keeps
// the one text.
//
//   NameTable names;
//   names.Number("BM1") == 0;  names.Number("TP2") == 1;  names.Number("BM1") == 0
//   names[1] == "TP2";  names.size() == 2
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "view/leveling/SharedName.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

class NameTable {
 public:
  // The number of `name`, a new one (the next, from 0) when it was not given before.
  // `shared`, when not null, holds the same text: a long name is kept as that share.
  std::uint32_t Number(std::string_view name, const SharedName* shared = nullptr) {
    if (const auto found = index_.find(name); found != index_.end()) return found->second;
    const auto number = static_cast<std::uint32_t>(names_.size());
    Kept& kept = names_.emplace_back();
    if (shared != nullptr && name.size() > kShortText) {
      kept.shared = *shared;
    } else {
      kept.text = name;
    }
    index_.emplace(kept.str(), number);
    return number;
  }
  std::uint32_t Number(const SharedName& name) { return Number(name.str(), &name); }

  const std::string& operator[](std::uint32_t number) const { return names_[number].str(); }
  // The name of `number` as a shared text: the share a long name is kept as, or a new one.
  SharedText Shared(std::uint32_t number) const {
    const Kept& kept = names_[number];
    return kept.shared.empty() ? SharedText(kept.text) : SharedText(kept.shared);
  }
  std::size_t size() const { return names_.size(); }
  // Lets go of every name.
  void clear() {
    index_ = {};
    std::deque<Kept>().swap(names_);
  }

 private:
  // A short name as its own text, a long one as the share it came with.
  struct Kept {
    std::string text;
    SharedName shared;
    const std::string& str() const { return shared.empty() ? text : shared.str(); }
  };
  std::deque<Kept> names_;  // each where it was put (a deque's elements stay as it grows)
  std::unordered_map<std::string_view, std::uint32_t> index_;  // the texts of names_
};

}  // namespace TopconView
