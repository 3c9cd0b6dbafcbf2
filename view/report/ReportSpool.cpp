/*
 * Holds text that must be written now and read back later, in a file with a small memory buffer
 * before it. Write gathers text in buffer_, Drain empties that to the descriptor, and CopyTo
 * drains the rest, rewinds and passes the file on block by block. The first failure stays in
 * problem_, after which writes are dropped and CopyTo returns false. CopyTo moves the file
 * position that Drain writes at, so it belongs after the last Write.
 */
#include "view/report/ReportSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "view/system/TemporaryFile.h"

namespace TopconView {
namespace {

#if defined(_WIN32)
// _write returns an int, so a count is capped at 2^30 to keep the result positive; Drain's loop
// sends the remainder.
long long WriteSome(int descriptor, const char* bytes, std::size_t count) {
  return _write(descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(count, 1 << 30)));
}
long long ReadSome(int descriptor, char* bytes, std::size_t count) {
  return _read(descriptor, bytes, static_cast<unsigned>(count));
}
bool Rewind(int descriptor) { return _lseeki64(descriptor, 0, SEEK_SET) == 0; }
void Close(int descriptor) { _close(descriptor); }
#else
long long WriteSome(int descriptor, const char* bytes, std::size_t count) { return write(descriptor, bytes, count); }
long long ReadSome(int descriptor, char* bytes, std::size_t count) { return read(descriptor, bytes, count); }
bool Rewind(int descriptor) { return lseek(descriptor, 0, SEEK_SET) == 0; }
void Close(int descriptor) { close(descriptor); }
#endif

}  // namespace

Result<ReportSpool> ReportSpool::Make() {
  Result<TemporaryFile> file = MakeTemporaryFile();
  if (!file) return Error{file.Reason()};
  return ReportSpool(file->descriptor, file->name);
}

// The source is left with -1 and an empty name, so that its destructor neither closes the
// descriptor nor removes the file the new spool now owns.
ReportSpool::ReportSpool(ReportSpool&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      name_(std::exchange(other.name_, std::string())),
      buffer_(std::move(other.buffer_)),
      problem_(std::move(other.problem_)),
      size_(other.size_) {}

ReportSpool::~ReportSpool() {
  // Closed before the removal below, since Windows does not normally delete a file that is still
  // open.
  if (descriptor_ != -1) Close(descriptor_);
  if (!name_.empty()) std::remove(name_.c_str());
}

void ReportSpool::Write(std::string_view text) {
  if (Failed()) return;
  size_ += static_cast<std::int64_t>(text.size());
  buffer_ += text;
  if (buffer_.size() >= kBlock) Drain();
}

void ReportSpool::Drain() {
  std::size_t written = 0;
  while (!Failed() && written < buffer_.size()) {
    const long long part = WriteSome(descriptor_, buffer_.data() + written, buffer_.size() - written);
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) {
      // A return of 0 sets no errno, so EIO stands in; treating 0 as progress would loop forever.
      problem_ = std::string("cannot write its temporary file: ") + std::strerror(part < 0 ? errno : EIO);
      break;
    }
    // A write may be partial: of 65,600 bytes with 40,000 taken, the next round sends the last
    // 25,600.
    written += static_cast<std::size_t>(part);
  }
  // Cleared after a failure too, so that a full disk does not make memory grow.
  buffer_.clear();
  if (buffer_.capacity() > 4 * kBlock) std::string().swap(buffer_);
}

bool ReportSpool::CopyTo(TextOutput& out) {
  Drain();
  if (Failed()) return false;
  if (!Rewind(descriptor_)) {
    problem_ = std::string("cannot read its temporary file back: ") + std::strerror(errno);
    return false;
  }
  std::string block(kBlock, '\0');
  for (;;) {
    const long long read = ReadSome(descriptor_, block.data(), block.size());
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      problem_ = std::string("cannot read its temporary file back: ") + std::strerror(errno);
      return false;
    }
    if (read == 0) return true;
    out << std::string_view(block.data(), static_cast<std::size_t>(read));
    // True here means just that the spool was readable; the caller still has to ask `out` whether
    // it failed.
    if (out.Failed()) return true;  // the output's own failure, told by the output
  }
}

}  // namespace TopconView
