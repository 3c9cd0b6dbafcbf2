// A file named on the command line to be written (the report), by its name as the user gave
// it, UTF-8 on Windows too. A regular file is replaced only when it is complete: it is
// written to a temporary file in the same folder, which Commit() renames over it, so that
// until then, and whenever the program ends otherwise, the file named is untouched and no
// temporary file is left (on Linux the temporary file has no name until Commit()). A
// device or a FIFO is written as it is. What the shell's ">" would refuse is refused: a
// read-only file, a loop of symbolic links.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include "view/base/Result.h"

namespace TopconView {

class OutputFile {
 public:
  // `name` ready to be written from its start, in binary; or why it cannot be, as the C
  // library words it ("Permission denied", "Is a directory"). Opening a FIFO waits for its
  // reader; the wait ends with the reason "interrupted" once `stop` is set (by a signal
  // handler that does not restart the calls it interrupts).
  static Result<OutputFile> Open(const std::string& name, const volatile std::sig_atomic_t* stop = nullptr);

  // Discards what was written when Commit() was not called: the file named is untouched.
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept
      : stream_(std::exchange(other.stream_, nullptr)),
        target_(std::move(other.target_)),
        temporary_(std::move(other.temporary_)),
        replacing_(other.replacing_) {
    other.temporary_.clear();
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile& operator=(OutputFile&&) = delete;

  // Where to write.
  std::FILE* Stream() const { return stream_; }
  // Everything written reaches the file, which then takes the place of the one named;
  // answers why it could not, empty when done. Nothing is replaced then.
  std::string Commit();

 private:
  OutputFile() = default;
  void Discard();

  std::FILE* stream_ = nullptr;
  std::string target_;      // the file to replace
  std::string temporary_;   // the named temporary file, while it has a name
  bool replacing_ = false;  // written to a temporary file that replaces the target
};

}  // namespace TopconView
