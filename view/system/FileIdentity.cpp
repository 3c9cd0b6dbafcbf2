/*
 * Gives a file an identity that does not depend on the name used to reach it, so that a path and
 * an open stream can be compared. Windows reads it from a handle, other systems from stat, and
 * both fill the same volume and number. A failed lookup gives nullopt rather than an identity of
 * zeros.
 */
#include "view/system/FileIdentity.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include "view/text/Unicode.h"
#else
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace TopconView {

#if defined(_WIN32)

namespace {

// Pipes and consoles are not of the disk type and get no identity.
std::optional<FileIdentity> IdentifyHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(handle, &information) == 0) {
    return std::nullopt;
  }
  FileIdentity identity;
  identity.volume = information.dwVolumeSerialNumber;
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and low 2
  // give 4294967298.
  identity.number = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return identity;
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::string& name) {
  const std::u16string wide = Utf8ToUtf16(name);
  // Opened for nothing but its information (a folder too); links are followed.
  const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = IdentifyHandle(handle);
  CloseHandle(handle);
  return identity;
}

// The handle belongs to the stream, so unlike the one opened in IdentifyFile it is not closed.
std::optional<FileIdentity> IdentifyStream(int stream) {
  return IdentifyHandle(reinterpret_cast<HANDLE>(_get_osfhandle(stream)));
}

#else

namespace {

// The device flag plays no part in comparing two identities.
FileIdentity Identity(const struct stat& status) {
  FileIdentity identity;
  identity.volume = static_cast<std::uint64_t>(status.st_dev);
  identity.number = static_cast<std::uint64_t>(status.st_ino);
  identity.device = S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
  return identity;
}

}  // namespace

// stat follows symbolic links, where lstat would identify the link itself.
std::optional<FileIdentity> IdentifyFile(const std::string& name) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return std::nullopt;
  return Identity(status);
}

std::optional<FileIdentity> IdentifyStream(int stream) {
  struct stat status;
  if (fstat(stream, &status) != 0) return std::nullopt;
  return Identity(status);
}

#endif

}  // namespace TopconView
