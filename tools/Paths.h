// Paths and files as the stand-in host meets them: UTF-8 on its command line, UTF-16 for
// the plug-in, the program's own directory for the default library.
#pragma once

#include <string>

namespace TopconView {

// The directory of the running program, without a trailing separator.
std::string ProgramDirectory();

// A file named on the command line, made ready for the plug-in, which opens a path and
// imports only regular files. A pipe or FIFO, and "-" for standard input, are copied once
// to a temporary file, which goes with this object. Nothing is read from a regular file.
class Input {
 public:
  explicit Input(const std::string& name);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The path to import: the name itself, or the temporary copy.
  const std::string& Path() const { return path_; }
  // Empty when the file can be imported; else the reason, as the C library words it
  // ("No such file or directory"), or "not a regular file" for a device or a socket.
  const std::string& Error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  bool temporary_ = false;
};

// A UTF-8 text as UTF-16, the form in which the host passes paths. A byte that is not part
// of well-formed UTF-8 becomes the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF), which
// the plug-in turns back into that byte: every byte string comes back unchanged.
std::u16string Utf8ToUtf16(const std::string& utf8);

}  // namespace TopconView
