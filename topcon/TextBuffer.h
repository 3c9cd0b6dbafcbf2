// Storage for one loaded file: one block, allocated once at the file's size and filled in
// place. A file of many megabytes is a block of fresh memory, and every page of it is
// touched once; on Linux the block asks for huge pages, so that this costs a few hundred
// page faults instead of tens of thousands, and on Windows its pages are written once
// before the file is read into them, so that each costs one fault, not two.
#pragma once

#include <cstddef>
#include <string_view>

namespace Topcon {

class TextBuffer {
 public:
  TextBuffer() = default;
  // A block of `capacity` bytes, size 0. Throws std::bad_alloc when memory runs out.
  explicit TextBuffer(std::size_t capacity);
  ~TextBuffer();
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer&& other) noexcept;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  char* data() { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  // Sets the size; at most the capacity.
  void resize(std::size_t size) { size_ = size < capacity_ ? size : capacity_; }
  // Moves the content to a block of `capacity` bytes (at least the size).
  void Reserve(std::size_t capacity);
  std::string_view view() const { return {data_, size_}; }

 private:
  void Release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace Topcon
