#include "view/system/Input.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#endif

#include "view/text/Unicode.h"

namespace TopconView {

namespace {

// Copies everything `from` delivers into a new temporary file; answers its path, or empty
// with `error` set.
std::string Spool(std::FILE* from, std::string& error) {
#if defined(_WIN32)
  wchar_t directory[MAX_PATH + 1] = {};
  wchar_t name[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, directory) == 0 || GetTempFileNameW(directory, L"tcv", 0, name) == 0) {
    error = "cannot make a temporary file";
    return {};
  }
  std::FILE* to = _wfopen(name, L"wb");
  const std::string path = WideToUtf8(name);
#else
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/topcon-view-XXXXXX";
  const int descriptor = mkstemp(path.data());
  std::FILE* to = descriptor == -1 ? nullptr : fdopen(descriptor, "wb");
#endif
  if (to == nullptr) {
    error = std::strerror(errno);
    return {};
  }
  char block[1 << 16];
  std::size_t read = 0;
  bool failed = false;
  while (!failed && (read = std::fread(block, 1, sizeof block, from)) > 0)
    failed = std::fwrite(block, 1, read, to) != read;
  failed = failed || std::ferror(from) != 0;
  const int reason = errno;
  if (std::fclose(to) != 0) failed = true;
  if (failed) {
    error = std::strerror(reason);
    std::remove(path.c_str());
    return {};
  }
  return path;
}

}  // namespace

Result<Input> Input::Open(const std::string& name) {
  std::string error;
  if (name == "-") {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::string path = Spool(stdin, error);
    if (!error.empty()) return Error{error};
    return Input(std::move(path), true);
  }
#if defined(_WIN32)
  const std::u16string wide = Utf8ToUtf16(name);
  struct _stat64 status;
  if (_wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &status) != 0) {
    error = std::strerror(errno);
  } else if ((status.st_mode & _S_IFMT) == _S_IFDIR) {
    error = std::strerror(EISDIR);
  } else if ((status.st_mode & _S_IFMT) != _S_IFREG) {
    error = "not a regular file";
  } else if (std::FILE* file = _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb")) {
    std::fclose(file);
  } else {
    error = std::strerror(errno);
  }
#else
  // Opened without waiting for a FIFO's writer and without reading anything.
  const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat status;
  if (descriptor == -1 || fstat(descriptor, &status) != 0) {
    error = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    error = std::strerror(EISDIR);
  } else if (S_ISFIFO(status.st_mode)) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (std::FILE* pipe = fdopen(dup(descriptor), "rb")) {
      std::string path = Spool(pipe, error);
      std::fclose(pipe);
      close(descriptor);
      if (!error.empty()) return Error{error};
      return Input(std::move(path), true);
    } else {
      error = std::strerror(errno);
    }
  } else if (!S_ISREG(status.st_mode)) {
    error = "not a regular file";
  }
  if (descriptor != -1) close(descriptor);
#endif
  if (!error.empty()) return Error{error};
  return Input(name, false);
}

Input::~Input() {
  if (temporary_) std::remove(path_.c_str());
}

}  // namespace TopconView
