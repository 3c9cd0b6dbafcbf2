// A file named on the command line, made ready for the plug-in.
#pragma once

#include <string>
#include <utility>

#include "view/system/Result.h"

namespace TopconView {

// A file named on the command line, made ready for the plug-in, which opens a path and
// imports only regular files. A pipe or FIFO, and "-" for standard input, are copied once
// to a temporary file, which goes with this object. Nothing is read from a regular file.
class Input {
 public:
  // The input `name` names, or why it cannot be imported, as the C library words it ("No
  // such file or directory"), or "not a regular file" for a device or a socket.
  static Result<Input> Open(const std::string& name);

  ~Input();
  Input(Input&& other) noexcept : path_(std::move(other.path_)), temporary_(other.temporary_) {
    other.temporary_ = false;
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  Input& operator=(Input&&) = delete;

  // The path to import: the name itself, or the temporary copy.
  const std::string& Path() const { return path_; }

 private:
  Input(std::string path, bool temporary) : path_(std::move(path)), temporary_(temporary) {}

  std::string path_;
  bool temporary_ = false;
};

}  // namespace TopconView
