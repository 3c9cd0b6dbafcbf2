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
#endif

#include "view/system/TemporaryFile.h"
#include "view/text/Unicode.h"

namespace TopconView {

namespace {

// Standard input was closed when the program started.
bool standardInputClosed = false;

// Keeps the first bytes that pass, for a byte order mark.
class Start {
 public:
  void Take(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count && size_ < sizeof bytes_; ++i) bytes_[size_++] = bytes[i];
  }
  std::string_view Mark() const { return ByteOrderMarkOf(std::string_view(bytes_, size_)); }

 private:
  char bytes_[3] = {};
  std::size_t size_ = 0;
};

#if !defined(_WIN32)

bool Stopped(const volatile std::sig_atomic_t* stop) { return stop != nullptr && *stop != 0; }

std::string DescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// Copies everything `from` delivers to `to`; answers why it could not, empty when done.
std::string Copy(int from, int to, const volatile std::sig_atomic_t* stop, Start& start) {
  char block[1 << 16];
  for (;;) {
    if (Stopped(stop)) return "interrupted";
    const ssize_t read = ::read(from, block, sizeof block);
    if (read == 0) return {};
    if (read < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    start.Take(block, static_cast<std::size_t>(read));
    for (ssize_t written = 0; written < read;) {
      const ssize_t part = write(to, block + written, static_cast<std::size_t>(read - written));
      if (part < 0 && errno == EINTR) {
        if (Stopped(stop)) return "interrupted";
        continue;
      }
      // With SIGXFSZ ignored, a file size limit is an error like a full disk.
      if (part < 0) return std::string("cannot copy it to a temporary file: ") + std::strerror(errno);
      written += part;
    }
  }
}

#endif

}  // namespace

bool Input::StandardInputClosed() { return standardInputClosed; }

std::string_view ByteOrderMarkOf(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) return "UTF-8";
  if (start.starts_with("\xFF\xFE")) return "UTF-16LE";
  if (start.starts_with("\xFE\xFF")) return "UTF-16BE";
  return {};
}

#if defined(_WIN32)

void Input::ReserveStandardStreams() { standardInputClosed = _get_osfhandle(0) < 0; }

Result<Input> Input::Open(const std::string& name, const volatile std::sig_atomic_t*) {
  Input input;
  Start start;
  std::string error;
  if (name == "-") {
    if (standardInputClosed) return Error{"standard input is closed"};
    _setmode(_fileno(stdin), _O_BINARY);
    wchar_t directory[MAX_PATH + 1] = {};
    wchar_t temporary[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, directory) == 0 || GetTempFileNameW(directory, L"tcv", 0, temporary) == 0) {
      return Error{"cannot make a temporary file"};
    }
    input.path_ = WideToUtf8(temporary);
    input.removal_ = input.path_;  // removed with the object, whatever happens to the copy
    std::FILE* to = _wfopen(temporary, L"wb");
    if (to == nullptr) return Error{std::string("cannot make a temporary file: ") + std::strerror(errno)};
    char block[1 << 16];
    std::size_t read = 0;
    while (error.empty() && (read = std::fread(block, 1, sizeof block, stdin)) > 0) {
      start.Take(block, read);
      if (std::fwrite(block, 1, read, to) != read) {
        error = std::string("cannot copy it to a temporary file: ") + std::strerror(errno);
      }
    }
    if (error.empty() && std::ferror(stdin) != 0) error = std::strerror(errno);
    if (std::fclose(to) != 0 && error.empty()) {
      error = std::string("cannot copy it to a temporary file: ") + std::strerror(errno);
    }
    if (!error.empty()) return Error{error};
    input.mark_ = start.Mark();
    return input;
  }
  const std::u16string wide = Utf8ToUtf16(name);
  struct _stat64 status;
  if (_wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &status) != 0) {
    error = std::strerror(errno);
  } else if ((status.st_mode & _S_IFMT) == _S_IFDIR) {
    error = std::strerror(EISDIR);
  } else if ((status.st_mode & _S_IFMT) != _S_IFREG) {
    error = "not a regular file";
  } else if (std::FILE* file = _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb")) {
    char bytes[3];
    start.Take(bytes, std::fread(bytes, 1, sizeof bytes, file));
    std::fclose(file);
  } else {
    error = std::strerror(errno);
  }
  if (!error.empty()) return Error{error};
  input.path_ = name;
  input.mark_ = start.Mark();
  return input;
}

#else

void Input::ReserveStandardStreams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one. Standard output gets a descriptor that cannot
    // be written, so that its writes fail as they would on the closed one.
    const int taken = open("/dev/null", descriptor == 2 ? O_WRONLY : O_RDONLY);
    if (descriptor == 0) standardInputClosed = true;
    if (taken != -1 && taken != descriptor) close(taken);
  }
}

Result<Input> Input::Open(const std::string& name, const volatile std::sig_atomic_t* stop) {
  int from = -1;
  if (name == "-") {
    if (standardInputClosed) return Error{"standard input is closed"};
    from = 0;
  } else {
    // A FIFO is not opened to look at it: a reader that opens and closes it lets its
    // writer write and go, and what it wrote is lost with the last reader.
    struct stat named;
    const bool fifo = stat(name.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
    // Otherwise opened without waiting for a FIFO's writer and without reading anything.
    const int descriptor = fifo ? -1 : open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    std::string error;
    if (fifo) {
      // opened below
    } else if (descriptor == -1 || fstat(descriptor, &status) != 0) {
      error = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
      error = std::strerror(EISDIR);
    } else if (S_ISREG(status.st_mode)) {
      Input input;
      input.path_ = name;
      char bytes[3];
      Start start;
      const ssize_t read = pread(descriptor, bytes, sizeof bytes, 0);
      if (read > 0) start.Take(bytes, static_cast<std::size_t>(read));
      input.mark_ = start.Mark();
      close(descriptor);
      return input;
    } else if (!S_ISFIFO(status.st_mode)) {
      error = "not a regular file";
    }
    if (descriptor != -1) close(descriptor);
    if (!error.empty()) return Error{error};
    // A FIFO: opened again to wait for its writer, as a reader of a FIFO does.
    while ((from = open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC)) == -1 && errno == EINTR && !Stopped(stop)) {
    }
    if (from == -1) return Error{Stopped(stop) ? "interrupted" : std::strerror(errno)};
  }
  Result<TemporaryFile> temporary = MakeTemporaryFile();
  std::string error = temporary ? std::string() : temporary.Reason();
  Start start;
  if (temporary) error = Copy(from, temporary->descriptor, stop, start);
  if (from != 0) close(from);
  Input input;
  if (temporary) {
    input.descriptor_ = temporary->descriptor;
    input.removal_ = temporary->name;
    input.path_ = temporary->name.empty() ? DescriptorPath(temporary->descriptor) : temporary->name;
  }
  if (!error.empty()) return Error{error};  // the copy goes with `input`
  input.mark_ = start.Mark();
  return input;
}

#endif

bool Input::MayOpen(const std::string& name) {
  if (name == "-") return !standardInputClosed;
#if !defined(_WIN32)
  struct stat named;
  if (stat(name.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) return true;
#endif
  return static_cast<bool>(Open(name));
}

Input::~Input() {
#if !defined(_WIN32)
  if (descriptor_ != -1) close(descriptor_);
#endif
  if (!removal_.empty()) std::remove(removal_.c_str());
}

}  // namespace TopconView
