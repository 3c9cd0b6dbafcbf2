// Which file a name or a standard stream is, after links: so that a file this program is
// to write is never one it reads or already writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace TopconView {

// A file as the system knows it: its device (volume) and its number on it. Two names,
// through symbolic or hard links, of one file have one identity.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t number = 0;
  bool device = false;  // a character or block device (/dev/null), which writing does not destroy
  bool operator==(const FileIdentity& other) const { return volume == other.volume && number == other.number; }
};

// The file `name` names, after every link; none when there is no such file (or it cannot
// be looked at).
std::optional<FileIdentity> IdentifyFile(const std::string& name);

// The file open as standard input (0) or standard output (1); none when it is closed or is
// no file the system can name (a console on Windows).
std::optional<FileIdentity> IdentifyStream(int stream);

}  // namespace TopconView
