// The closures a file's end tells of runs that ended before the height of their end point
// was known. However many runs waited, they are made one at a time as a writer goes
// through them, so that only one closure's texts exist at once.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>

#include "view/leveling/Checks.h"

namespace TopconView {

class LateClosures {
 public:
  // Makes the closure of `index`, from 0 to the number of closures.
  using Make = std::function<Closure(std::size_t index)>;

  LateClosures() = default;
  LateClosures(std::size_t count, Make make) : count_(count), make_(std::move(make)) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Closure operator[](std::size_t index) const { return make_(index); }

  // Goes through the closures in their order, each made as it is reached.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Closure;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Closure;

    Iterator(const LateClosures& closures, std::size_t index) : closures_(&closures), index_(index) {}
    Closure operator*() const { return (*closures_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const LateClosures* closures_;
    std::size_t index_;
  };
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, count_}; }

 private:
  std::size_t count_ = 0;
  Make make_;
};

}  // namespace TopconView
