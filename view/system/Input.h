// A file named on the command line, made ready for the plug-in.
#pragma once

#include <csignal>
#include <string>
#include <string_view>
#include <utility>

#include "view/base/Result.h"

namespace TopconView {

// A file named on the command line, made ready for the plug-in, which opens a path and
// imports only regular files. A pipe or FIFO, and "-" for standard input, are copied once
// to a temporary file, which goes with this object: on Linux a file without a name,
// which the plug-in opens as /proc/self/fd/N and which nothing can leave behind, however
// the program ends; elsewhere a named file removed when this object goes. A FIFO is read
// as a FIFO: its opening waits for a writer. Of a regular file only its first bytes are
// read, for a byte order mark.
class Input {
 public:
  // Keeps the standard streams' descriptors 0, 1 and 2 taken, so that no file this
  // program opens takes the place of a closed one (a temporary file read as standard
  // input, or written as the output). A closed standard input is then an error to read,
  // a closed standard output a failed write. Called once, before anything is opened.
  static void ReserveStandardStreams();
  // Standard input was closed when ReserveStandardStreams() looked.
  static bool StandardInputClosed();

  // The input `name` names, or why it cannot be imported, as the C library words it ("No
  // such file or directory"), or "not a regular file" for a device or a socket. Waiting
  // for a FIFO's writer or copying a pipe ends with an error once `stop` is set (by a
  // signal handler, which must not restart the calls it interrupts).
  static Result<Input> Open(const std::string& name, const volatile std::sig_atomic_t* stop = nullptr);
  // Whether Open(name) may succeed, found without reading anything or waiting: a regular
  // file is opened and closed again; a FIFO and "-" (standard input, unless closed) may,
  // and only their reading tells.
  static bool MayOpen(const std::string& name);

  ~Input();
  Input(Input&& other) noexcept
      : path_(std::move(other.path_)),
        removal_(std::move(other.removal_)),
        descriptor_(std::exchange(other.descriptor_, -1)),
        mark_(other.mark_) {
    other.removal_.clear();
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  Input& operator=(Input&&) = delete;

  // The path to import: the name itself, or the temporary copy's.
  const std::string& Path() const { return path_; }

  // The byte order mark the file begins with: "UTF-8", "UTF-16LE", "UTF-16BE", or empty.
  std::string_view ByteOrderMark() const { return mark_; }

 private:
  Input() = default;

  std::string path_;
  std::string removal_;  // a temporary file to remove, when it has a name
  int descriptor_ = -1;  // the temporary file, kept open while it is imported
  std::string_view mark_;
};

// The byte order mark `start` (a file's first bytes) begins with, as Input names it.
std::string_view ByteOrderMarkOf(std::string_view start);

}  // namespace TopconView
