#include "view/system/OutputFile.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "view/text/Unicode.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace TopconView {
namespace {

// The folder of `name` as a path ("." for a name without one), and the name in it.
std::pair<std::string, std::string> Split(const std::string& name) {
#if defined(_WIN32)
  const std::size_t slash = name.find_last_of("/\\:");
#else
  const std::size_t slash = name.rfind('/');
#endif
  if (slash == std::string::npos) return {".", name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

// The name of a temporary file beside `name`, the `attempt`-th: hidden, and telling whose
// it is.
std::string TemporaryName(const std::string& name, unsigned attempt) {
  const auto [folder, base] = Split(name);
  std::string path = folder == "." ? std::string() : folder;
#if defined(_WIN32)
  const unsigned long process = GetCurrentProcessId();
#else
  const unsigned long process = static_cast<unsigned long>(getpid());
#endif
  return path + "." + base + "." + std::to_string(process) + "-" + std::to_string(attempt) + ".part";
}

}  // namespace

#if defined(_WIN32)

Result<OutputFile> OutputFile::Open(const std::string& name, const volatile std::sig_atomic_t*) {
  const std::u16string wide = Utf8ToUtf16(name);
  const wchar_t* path = reinterpret_cast<const wchar_t*>(wide.c_str());
  OutputFile file;
  file.target_ = name;
  struct _stat64 status;
  const bool exists = _wstat64(path, &status) == 0;
  if (exists && (status.st_mode & _S_IFMT) == _S_IFDIR) return Error{std::strerror(EISDIR)};
  // A read-only file is refused, as the shell refuses to write it, rather than replaced.
  if (exists && (status.st_mode & _S_IFMT) == _S_IFREG && (status.st_mode & _S_IWRITE) == 0) {
    return Error{std::strerror(EACCES)};
  }
  if (exists && (status.st_mode & _S_IFMT) != _S_IFREG) {  // a device
    file.stream_ = _wfopen(path, L"wbN");
    if (file.stream_ == nullptr) return Error{std::strerror(errno)};
    return file;
  }
  for (unsigned attempt = 0;; ++attempt) {
    const std::string temporary = TemporaryName(name, attempt);
    const std::u16string wideTemporary = Utf8ToUtf16(temporary);
    const int descriptor = _wopen(reinterpret_cast<const wchar_t*>(wideTemporary.c_str()),
                                  _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (descriptor == -1 && errno == EEXIST && attempt < 100) continue;
    if (descriptor == -1) return Error{std::strerror(errno)};
    file.temporary_ = temporary;
    file.replacing_ = true;
    file.stream_ = _fdopen(descriptor, "wb");
    if (file.stream_ == nullptr) {
      _close(descriptor);
      return Error{std::strerror(errno)};  // the temporary file goes with `file`
    }
    return file;
  }
}

std::string OutputFile::Commit() {
  if (stream_ == nullptr) return "not open";
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  std::string problem = written ? std::string() : std::strerror(errno);
  if (std::fclose(stream_) != 0 && problem.empty()) problem = std::strerror(errno);
  stream_ = nullptr;
  if (!problem.empty() || !replacing_) return problem;
  const std::u16string from = Utf8ToUtf16(temporary_);
  const std::u16string to = Utf8ToUtf16(target_);
  if (MoveFileExW(reinterpret_cast<const wchar_t*>(from.c_str()), reinterpret_cast<const wchar_t*>(to.c_str()),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    return GetLastError() == ERROR_ACCESS_DENIED ? std::strerror(EACCES) : "cannot replace it";
  }
  temporary_.clear();
  return {};
}

void OutputFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) {
    const std::u16string wide = Utf8ToUtf16(temporary_);
    _wremove(reinterpret_cast<const wchar_t*>(wide.c_str()));
  }
  temporary_.clear();
}

#else

namespace {

// A named temporary file, removed should SIGTERM or SIGHUP end the program before it takes
// its target's place (Ctrl-C ends the program in order, and removes it then).
char pendingName[PATH_MAX];
volatile std::sig_atomic_t pending = 0;

extern "C" void RemovePending(int signal) {
  if (pending != 0) unlink(pendingName);
  std::signal(signal, SIG_DFL);
  raise(signal);
}

void Track(const std::string& name) {
  if (name.size() >= sizeof pendingName) return;
  std::memcpy(pendingName, name.c_str(), name.size() + 1);
  pending = 1;
  for (const int signal : {SIGTERM, SIGHUP}) {
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    if (action.sa_handler == SIG_DFL) std::signal(signal, RemovePending);
  }
}

void Untrack() { pending = 0; }

// The permissions of a new file: what the user's file mask leaves of read and write for all.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

Result<OutputFile> OutputFile::Open(const std::string& name, const volatile std::sig_atomic_t* stop) {
  OutputFile file;
  file.target_ = name;
  struct stat status;
  const bool exists = stat(name.c_str(), &status) == 0;
  // Refused as the shell's ">" refuses it: a name that cannot be followed (a loop of
  // symbolic links, a folder on the way that cannot be searched), and a file that may not
  // be written (read-only to this user), which replacing it would otherwise get around.
  if (!exists && errno != ENOENT) return Error{std::strerror(errno)};
  if (exists && S_ISDIR(status.st_mode)) return Error{std::strerror(EISDIR)};
  if (exists && S_ISREG(status.st_mode) && access(name.c_str(), W_OK) != 0) return Error{std::strerror(errno)};
  if (exists && !S_ISREG(status.st_mode)) {
    // A device or a FIFO, written as it is; a FIFO's opening waits for its reader.
    int descriptor;
    while ((descriptor = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)) == -1 && errno == EINTR) {
      if (stop != nullptr && *stop != 0) return Error{"interrupted"};
    }
    if (descriptor == -1) return Error{std::strerror(errno)};
    file.stream_ = fdopen(descriptor, "wb");
    if (file.stream_ == nullptr) {
      close(descriptor);
      return Error{std::strerror(errno)};
    }
    return file;
  }
  // A link is replaced at the file it leads to, not turned into a file itself.
  if (exists) {
    if (char* real = realpath(name.c_str(), nullptr)) {
      file.target_ = real;
      std::free(real);
    }
  }
  const mode_t mode = exists ? (status.st_mode & 07777) : NewFileMode();
  int descriptor = -1;
#if defined(O_TMPFILE)
  descriptor = open(Split(file.target_).first.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor != -1 && access(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), F_OK) != 0) {
    close(descriptor);  // without /proc it could not be given a name
    descriptor = -1;
  }
#endif
  if (descriptor == -1) {
    std::string temporary = TemporaryName(file.target_, 0);
    temporary.replace(temporary.size() - 6, 1, "XXXXXX");  // the counter's place: mkstemps's
    descriptor = mkstemps(temporary.data(), 5);
    if (descriptor == -1) return Error{std::strerror(errno)};
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    file.temporary_ = temporary;
    Track(temporary);
  }
  file.replacing_ = true;
  fchmod(descriptor, mode);
  file.stream_ = fdopen(descriptor, "wb");
  if (file.stream_ == nullptr) {
    close(descriptor);
    return Error{std::strerror(errno)};  // a named temporary file goes with `file`
  }
  return file;
}

std::string OutputFile::Commit() {
  if (stream_ == nullptr) return "not open";
  std::string problem;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) problem = std::strerror(errno);
  const int descriptor = fileno(stream_);
  // On the disk before it takes the old file's place, so that a crash leaves one of them.
  if (problem.empty() && replacing_ && fsync(descriptor) != 0 && errno != EINVAL) problem = std::strerror(errno);
  if (problem.empty() && replacing_ && temporary_.empty()) {
    // Without a name so far: given one beside the target, which then replaces the target.
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    for (unsigned attempt = 0; temporary_.empty(); ++attempt) {
      const std::string temporary = TemporaryName(target_, attempt);
      Track(temporary);
      if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = temporary;
      } else if (errno != EEXIST || attempt == 100) {
        Untrack();
        problem = std::strerror(errno);
        break;
      }
    }
  }
  if (std::fclose(stream_) != 0 && problem.empty()) problem = std::strerror(errno);
  stream_ = nullptr;
  if (problem.empty() && replacing_ && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    problem = std::strerror(errno);
  }
  if (problem.empty()) {
    temporary_.clear();
    Untrack();
  }
  return problem;
}

void OutputFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    Untrack();
  }
  temporary_.clear();
}

#endif

OutputFile::~OutputFile() { Discard(); }

}  // namespace TopconView
