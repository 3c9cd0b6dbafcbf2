#include "view/sections/CandidateSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <type_traits>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "view/system/TemporaryFile.h"

namespace TopconView {
namespace {

static_assert(std::is_trivially_copyable_v<CutCandidate>);

#if defined(_WIN32)
long long WriteSome(int descriptor, const char* bytes, std::size_t count) {
  return _write(descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(count, 1 << 30)));
}
long long ReadSome(int descriptor, char* bytes, std::size_t count) {
  return _read(descriptor, bytes, static_cast<unsigned>(count));
}
bool Seek(int descriptor, long long offset) { return _lseeki64(descriptor, offset, SEEK_SET) == offset; }
void Close(int descriptor) { _close(descriptor); }
#else
long long WriteSome(int descriptor, const char* bytes, std::size_t count) { return write(descriptor, bytes, count); }
long long ReadSome(int descriptor, char* bytes, std::size_t count) { return read(descriptor, bytes, count); }
bool Seek(int descriptor, long long offset) {
  return lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) == offset;
}
void Close(int descriptor) { close(descriptor); }
#endif

constexpr std::size_t kRecord = sizeof(CutCandidate);

// Where candidate `index` lies in the file, in 64 bits on every build.
long long Offset(std::size_t index) { return static_cast<long long>(index) * static_cast<long long>(kRecord); }

}  // namespace

CandidateSpool::~CandidateSpool() {
  if (descriptor_ != -1) Close(descriptor_);
  if (!name_.empty()) std::remove(name_.c_str());
}

void CandidateSpool::push_back(const CutCandidate& candidate) {
  memory_.push_back(candidate);
  ++count_;
  if (spooling_ && memory_.size() >= kBlock) Drain();
}

void CandidateSpool::Drain() {
  if (descriptor_ == -1) {
    Result<TemporaryFile> file = MakeTemporaryFile();
    if (!file) {
      spooling_ = false;  // kept in memory, as they come
      return;
    }
    descriptor_ = file->descriptor;
    name_ = file->name;
  }
  // Written at the file's end, where the last write left it: a read back puts the
  // position there again.
  const char* bytes = reinterpret_cast<const char*>(memory_.data());
  const std::size_t size = memory_.size() * kRecord;
  std::size_t written = 0;
  while (written < size) {
    const long long part = WriteSome(descriptor_, bytes + written, size - written);
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) break;
    written += static_cast<std::size_t>(part);
  }
  // What did not reach the file whole stays in memory, from the first candidate written
  // only in part on, and the file takes no more.
  const std::size_t whole = written / kRecord;
  if (written < size) {
    spooling_ = false;
    const bool back = Seek(descriptor_, Offset(spooled_ + whole));
    if (!back) {
      // Its end cannot even be found again: what the file holds is no more to be read.
      throw std::bad_alloc();
    }
  }
  spooled_ += whole;
  memory_.erase(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(whole));
}

const CutCandidate& CandidateSpool::Reader::operator[](std::size_t index) {
  if (index >= spool_.spooled_) return spool_.memory_[index - spool_.spooled_];
  if (index < first_ || index >= first_ + block_.size()) {
    const std::size_t count = std::min(kBlock, spool_.spooled_ - index);
    block_.resize(count);
    first_ = index;
    char* bytes = reinterpret_cast<char*>(block_.data());
    const std::size_t size = count * kRecord;
    std::size_t read = 0;
    if (!Seek(spool_.descriptor_, Offset(index))) throw std::bad_alloc();
    while (read < size) {
      const long long part = ReadSome(spool_.descriptor_, bytes + read, size - read);
      if (part < 0 && errno == EINTR) continue;
      if (part <= 0) throw std::bad_alloc();
      read += static_cast<std::size_t>(part);
    }
    // Back at the file's end, for the candidates that may still come.
    if (!Seek(spool_.descriptor_, Offset(spool_.spooled_))) throw std::bad_alloc();
  }
  return block_[index - first_];
}

}  // namespace TopconView
