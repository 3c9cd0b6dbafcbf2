/*
 * Opens an input by name and reads it in blocks through a bare descriptor. Open() sorts out what
 * the name stands for and fixes whether the descriptor is owned; Read() then fills the object's
 * one buffer and returns a view into it. Each Read() overwrites the bytes of the one before, so a
 * caller must use or copy them first. Outside Windows, the stop flag is looked at only after a
 * signal has interrupted a call.
 */
#include "view/system/ReadFile.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include "view/text/Unicode.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace TopconView {

// The buffer is not carried over: a view from an earlier Read() still points into the old object.
// The old descriptor becomes -1, so that only one of the two closes it.
ReadFile::ReadFile(ReadFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), stop_(other.stop_), own_(other.own_) {}

ReadFile::~ReadFile() {
#if defined(_WIN32)
  if (descriptor_ != -1 && own_) _close(descriptor_);
#else
  if (descriptor_ != -1 && own_) close(descriptor_);
#endif
}

#if defined(_WIN32)

Result<ReadFile> ReadFile::Open(const std::string& name, const volatile std::sig_atomic_t* stop) {
  if (name == "-") {
    // Text mode would turn CR LF into LF and take Ctrl-Z for the end of the input.
    _setmode(0, _O_BINARY);
    ReadFile file(0, stop);
    file.own_ = false;
    return file;
  }
  const std::u16string wide = Utf8ToUtf16(name);
  const wchar_t* path = reinterpret_cast<const wchar_t*>(wide.c_str());
  struct _stat64 status;
  if (_wstat64(path, &status) != 0) return Error{std::strerror(errno)};
  if ((status.st_mode & _S_IFMT) == _S_IFDIR) return Error{std::strerror(EISDIR)};
  if ((status.st_mode & _S_IFMT) != _S_IFREG) return Error{"not a regular file"};
  const int descriptor = _wopen(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (descriptor == -1) return Error{std::strerror(errno)};
  return ReadFile(descriptor, stop);
}

bool ReadFile::Exists(const std::string& name) {
  const std::u16string wide = Utf8ToUtf16(name);
  struct _stat64 status;
  return _wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &status) == 0;
}

bool ReadFile::IsRegular(const std::string& name) {
  const std::u16string wide = Utf8ToUtf16(name);
  struct _stat64 status;
  return _wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &status) == 0 &&
         (status.st_mode & _S_IFMT) == _S_IFREG;
}

Result<std::string_view> ReadFile::Read() {
  const int read = _read(descriptor_, block_, sizeof block_);
  if (read < 0) return Error{std::strerror(errno)};
  return std::string_view(block_, static_cast<std::size_t>(read));
}

#else

Result<ReadFile> ReadFile::Open(const std::string& name, const volatile std::sig_atomic_t* stop) {
  if (name == "-") {
    ReadFile file(0, stop);
    file.own_ = false;
    return file;
  }
  // A FIFO: opened to wait for its writer, as a reader of a FIFO does.
  const auto openFifo = [&]() -> Result<ReadFile> {
    int descriptor;
    // A signal that leaves the stop flag unset only restarts the wait.
    while ((descriptor = open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC)) == -1 && errno == EINTR) {
      if (stop != nullptr && *stop != 0) return Error{"interrupted"};
    }
    if (descriptor == -1) return Error{std::strerror(errno)};
    return ReadFile(descriptor, stop);
  };
  // A FIFO is not opened to look at it: a reader that opens and closes it lets its
  // writer write and go, and what it wrote is lost with the last reader.
  struct stat named;
  // When stat() fails, control goes on to open(), whose errno then gives the reason.
  if (stat(name.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) return openFifo();
  // Opened without waiting for a FIFO's writer, to see what it is first.
  const int probe = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (probe == -1) return Error{std::strerror(errno)};
  struct stat status;
  const int failed = fstat(probe, &status);
  // Kept before close(), which may change errno.
  const int error = errno;
  if (failed != 0) {
    close(probe);
    return Error{std::strerror(error)};
  }
  if (S_ISREG(status.st_mode)) {
    // O_NONBLOCK served only the probe; the descriptor handed out reads in the ordinary blocking
    // way.
    fcntl(probe, F_SETFL, fcntl(probe, F_GETFL) & ~O_NONBLOCK);
    return ReadFile(probe, stop);
  }
  close(probe);
  if (S_ISDIR(status.st_mode)) return Error{std::strerror(EISDIR)};
  if (!S_ISFIFO(status.st_mode)) return Error{"not a regular file"};
  // Reached only when the name became a FIFO after the stat() above.
  return openFifo();
}

bool ReadFile::Exists(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0;
}

bool ReadFile::IsRegular(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

Result<std::string_view> ReadFile::Read() {
  for (;;) {
    const ssize_t read = ::read(descriptor_, block_, sizeof block_);
    // Zero bytes mean the end and give an empty view, which is a value and not an error.
    if (read >= 0) return std::string_view(block_, static_cast<std::size_t>(read));
    if (errno != EINTR) return Error{std::strerror(errno)};
    if (stop_ != nullptr && *stop_ != 0) return Error{"interrupted"};
  }
}

#endif

}  // namespace TopconView
