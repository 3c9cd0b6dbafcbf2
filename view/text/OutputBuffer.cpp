/*
 * Manages the storage behind the inline appends; growth moves the bytes to a new array, so a
 * pointer from Reserve or data() does not outlive it.
 */
#include "view/text/OutputBuffer.h"

#include <algorithm>

namespace TopconView {

void OutputBuffer::reserve(std::size_t count) {
  if (count <= capacity()) return;
  const std::size_t used = size();
  auto data = std::make_unique_for_overwrite<char[]>(count);
  if (used != 0) std::memcpy(data.get(), data_.get(), used);
  data_ = std::move(data);
  end_ = data_.get() + used;
  limit_ = data_.get() + count;
}

void OutputBuffer::Grow(std::size_t count) { reserve(std::max(size() + count, 2 * capacity())); }

void OutputBuffer::ShrinkTo(std::size_t count) {
  clear();
  if (capacity() <= count) return;
  // Without an array, size and capacity are 0, so reserve copies nothing.
  data_.reset();
  end_ = limit_ = nullptr;
  reserve(count);
}

}  // namespace TopconView
