/*
 * Creates an open temporary file and settles who removes it: the system, when the returned name is
 * empty, or the caller. Outside Windows it tries a nameless file first, then a named one that it
 * unlinks if the file stays reachable through /proc.
 */
#include "view/system/TemporaryFile.h"

#include <cerrno>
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

namespace TopconView {

#if defined(_WIN32)

Result<TemporaryFile> MakeTemporaryFile() {
  wchar_t directory[MAX_PATH + 1] = {};
  wchar_t temporary[MAX_PATH + 1] = {};
  // GetTempFileNameW with 0 creates the file as well as naming it, so a failed open below has to
  // delete it.
  if (GetTempPathW(MAX_PATH + 1, directory) == 0 || GetTempFileNameW(directory, L"tcv", 0, temporary) == 0) {
    return Error{"cannot make a temporary file"};
  }
  // Deleted by the system when the descriptor closes, however the program ends.
  const int descriptor = _wopen(temporary, _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_NOINHERIT);
  if (descriptor == -1) {
    const int error = errno;
    DeleteFileW(temporary);
    return Error{std::string("cannot make a temporary file: ") + std::strerror(error)};
  }
  return TemporaryFile{descriptor, {}};
}

#else

namespace {

std::string DescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

}  // namespace

Result<TemporaryFile> MakeTemporaryFile() {
  const char* base = std::getenv("TMPDIR");
  const std::string directory = base != nullptr && *base != '\0' ? base : "/tmp";
#if defined(O_TMPFILE)
  const int unnamed = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed != -1) {
    // Without a readable /proc path nobody could open the nameless file again, so a named one is
    // made instead.
    if (access(DescriptorPath(unnamed).c_str(), R_OK) == 0) return TemporaryFile{unnamed, {}};
    close(unnamed);
  }
#endif
  std::string path = directory + "/topcon-view-XXXXXX";
  // mkstemp() replaces the six X's within path, which from here on holds the real name.
  const int descriptor = mkstemp(path.data());
  if (descriptor == -1) return Error{std::string("cannot make a temporary file: ") + std::strerror(errno)};
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  if (access(DescriptorPath(descriptor).c_str(), R_OK) == 0 && unlink(path.c_str()) == 0) {
    return TemporaryFile{descriptor, {}};
  }
  return TemporaryFile{descriptor, path};
}

#endif

}  // namespace TopconView
