// A file named on the command line that this program reads itself, a piece at a time (the
// control list): a regular file, a FIFO (whose opening waits for its writer), or "-" for
// standard input. A folder, a device or a socket is refused, so that nothing endless or
// meaningless is read.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

#include "view/base/Result.h"

namespace TopconView {

class ReadFile {
 public:
  // `name` opened to read, or why it cannot be, as the C library words it ("No such file or
  // directory", "Is a directory"), or "not a regular file". Waiting for a FIFO's writer
  // ends with the reason "interrupted" once `stop` is set (by a signal handler that does
  // not restart the calls it interrupts).
  static Result<ReadFile> Open(const std::string& name, const volatile std::sig_atomic_t* stop = nullptr);
  // True when `name` names something that exists (a file the program may look for, such as
  // a settings file, and read when it is there).
  static bool Exists(const std::string& name);
  // True when `name` is a regular file (not a FIFO, which is read once, nor a device).
  static bool IsRegular(const std::string& name);

  ~ReadFile();
  ReadFile(ReadFile&& other) noexcept;
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;
  ReadFile& operator=(ReadFile&&) = delete;

  // The next bytes, empty at the end; or why they cannot be read ("interrupted" once the
  // `stop` of Open() is set).
  Result<std::string_view> Read();

 private:
  ReadFile(int descriptor, const volatile std::sig_atomic_t* stop) : descriptor_(descriptor), stop_(stop) {}

  int descriptor_ = -1;
  const volatile std::sig_atomic_t* stop_ = nullptr;
  bool own_ = true;  // false for standard input, which stays open
  char block_[1 << 16];
};

}  // namespace TopconView
