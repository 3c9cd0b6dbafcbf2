/*
 * Turns a name from the command line into a path that can be imported, and converts names between
 * UTF-8 and UTF-16. Input sorts a name by kind: a regular file is only checked, while standard
 * input and, outside Windows, a FIFO go through Spool into a temporary file that the destructor
 * removes. An error text, once set, means there is no usable path, and no temporary file is then
 * owned.
 */
#include "tools/Paths.h"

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

namespace TopconView {

namespace {

// The length of the well-formed UTF-8 sequence at `i` (shortest form, no surrogate, at
// most U+10FFFF), or 0, with its code point in `c`.
std::size_t Utf8Sequence(const std::string& utf8, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || i + length > utf8.size()) return 0;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  // E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
  c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by length. C0 80 decodes to 0, below the 0x80 that two bytes must reach, so such an
  // overlong form is refused.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = Utf8Sequence(utf8, i, c);
    if (length == 0) {
      // Only this byte is consumed, and the next one is tried afresh. Encoded surrogates are
      // refused too, so ED B3 BF becomes three units and cannot be confused with a single stray
      // byte FF, which gives U+DCFF.
      out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(utf8[i]));  // a byte that is not UTF-8
      ++i;
      continue;
    }
    i += length;
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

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
  // The length -1 makes the count include the terminating zero, hence one less for the string.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
  std::string path(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name, -1, path.data(), bytes, nullptr, nullptr);
#else
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/topcon-view-XXXXXX";
  // mkstemp creates the file and writes its real name over the X's, so `path` is valid only from
  // here on.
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
  // Closing writes out what is still buffered, so a full disk may show only now.
  if (std::fclose(to) != 0) failed = true;
  if (failed) {
    error = std::strerror(reason);
    std::remove(path.c_str());
    return {};
  }
  return path;
}

}  // namespace

Input::Input(const std::string& name) : path_(name) {
  if (name == "-") {
#if defined(_WIN32)
    // Text mode would turn CR LF into LF and stop at a 0x1A byte, changing the copy.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    path_ = Spool(stdin, error_);
    // Only a copy that succeeded belongs to this object; Spool removes a partial one itself.
    temporary_ = error_.empty();
    return;
  }
#if defined(_WIN32)
  const std::u16string wide = Utf8ToUtf16(name);
  struct _stat64 status;
  if (_wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &status) != 0) {
    error_ = std::strerror(errno);
  } else if ((status.st_mode & _S_IFMT) == _S_IFDIR) {
    error_ = std::strerror(EISDIR);
  } else if ((status.st_mode & _S_IFMT) != _S_IFREG) {
    error_ = "not a regular file";
  } else if (std::FILE* file = _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb")) {
    // Opened just to learn whether reading is allowed.
    std::fclose(file);
  } else {
    error_ = std::strerror(errno);
  }
#else
  // Opened without waiting for a FIFO's writer and without reading anything.
  const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat status;
  // Asks about the opened descriptor, not the name, so the checks below concern the very file that
  // was opened.
  if (descriptor == -1 || fstat(descriptor, &status) != 0) {
    error_ = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    error_ = std::strerror(EISDIR);
  } else if (S_ISFIFO(status.st_mode)) {
    // With O_NONBLOCK left on, a FIFO without a writer would read as empty, and one whose writer
    // is slow would fail. Cleared, the reads in Spool wait for data.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // The stream gets a duplicate, so fclose below and the close at the end each release their own
    // descriptor.
    if (std::FILE* pipe = fdopen(dup(descriptor), "rb")) {
      path_ = Spool(pipe, error_);
      temporary_ = error_.empty();
      std::fclose(pipe);
    } else {
      error_ = std::strerror(errno);
    }
  } else if (!S_ISREG(status.st_mode)) {
    error_ = "not a regular file";
  }
  if (descriptor != -1) close(descriptor);
#endif
}

Input::~Input() {
  if (temporary_) std::remove(path_.c_str());
}

#if defined(_WIN32)

std::string ProgramDirectory() {
  wchar_t path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::wstring wide(path, length);
  wide = wide.substr(0, wide.find_last_of(L"\\/"));
  // The length is passed explicitly here, so no terminating zero is counted.
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

#else

std::string ProgramDirectory() {
  char path[PATH_MAX] = {};
  // readlink adds no terminating zero; its result is the only measure of the length. A program at
  // /opt/view gives "/opt", and one directly under the root gives an empty string, to which
  // DefaultPath still adds its slash.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/'));
}

#endif

}  // namespace TopconView
