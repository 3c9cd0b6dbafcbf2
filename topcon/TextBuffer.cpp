#include "topcon/TextBuffer.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace Topcon {
namespace {

#if defined(__linux__)
// Blocks from this size on are mapped directly, aligned to and rounded up to whole huge
// pages, which the kernel only uses for aligned stretches.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedFrom = kHugePage;

std::size_t MappedLength(std::size_t capacity) { return (capacity + kHugePage - 1) / kHugePage * kHugePage; }
#elif defined(_WIN32)
// Blocks from this size on are the system's pages directly, each written once before the
// file is read into them. A page's first touch is a fault either way; a read into pages
// never touched (Wine's reading looks at each page before the system writes it) costs two.
constexpr std::size_t kPage = 4096;
constexpr std::size_t kMappedFrom = std::size_t{2} << 20;
#endif

char* Allocate(std::size_t capacity) {
#if defined(__linux__)
  if (capacity >= kMappedFrom) {
    const std::size_t length = MappedLength(capacity);
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    // Keep the aligned stretch of the mapping and give back what lies before and after it.
    auto* const start = static_cast<char*>(mapped);
    const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    if (head != 0) munmap(start, head);
    if (kHugePage - head != 0) munmap(start + head + length, kHugePage - head);
    madvise(start + head, length, MADV_HUGEPAGE);  // a hint; without it the block still works
    return start + head;
  }
#endif
#if defined(_WIN32)
  if (capacity >= kMappedFrom) {
    auto* const block = static_cast<char*>(VirtualAlloc(nullptr, capacity, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (block == nullptr) throw std::bad_alloc();
    for (std::size_t at = 0; at < capacity; at += kPage) block[at] = 0;
    return block;
  }
#endif
  return new char[capacity == 0 ? 1 : capacity];
}

void Free(char* block, std::size_t capacity) {
  if (block == nullptr) return;
#if defined(__linux__)
  if (capacity >= kMappedFrom) {
    munmap(block, MappedLength(capacity));
    return;
  }
#endif
#if defined(_WIN32)
  if (capacity >= kMappedFrom) {
    VirtualFree(block, 0, MEM_RELEASE);
    return;
  }
#endif
  (void)capacity;
  delete[] block;
}

}  // namespace

TextBuffer::TextBuffer(std::size_t capacity) : data_(Allocate(capacity)), capacity_(capacity) {}

TextBuffer::~TextBuffer() { Release(); }

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void TextBuffer::Reserve(std::size_t capacity) {
  if (capacity < size_) capacity = size_;
  TextBuffer larger(capacity);
  if (size_ != 0) std::memcpy(larger.data_, data_, size_);
  larger.size_ = size_;
  *this = std::move(larger);
}

void TextBuffer::Release() {
  Free(data_, capacity_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace Topcon
