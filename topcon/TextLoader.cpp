#include "topcon/TextLoader.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Topcon {
namespace {

constexpr char kEndOfData = '\x1A';

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Opens the file named by `path` for reading in binary, without denying other programs read
// or write access. Only a file that can be read to an end is opened: a directory, a device
// (on Windows also the reserved names such as "aux.txt" or "COM1.txt"), a pipe or a socket
// gives null, as a missing file does, and opening never waits for a writer.
std::FILE* OpenShared(const OLECHAR* path) {
#if defined(_WIN32)
  const HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (descriptor == -1) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "rb");
  if (file == nullptr) _close(descriptor);
  return file;
#else
  const std::optional<std::string> name = PathToUtf8(path);
  if (!name) return nullptr;
  // Non-blocking, so that a FIFO without a writer does not hold the open.
  const int descriptor = open(name->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor == -1) return nullptr;
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return nullptr;
  }
  std::FILE* file = fdopen(descriptor, "rb");
  if (file == nullptr) close(descriptor);
  return file;
#endif
}

// The size of a regular file, so that its text is allocated once; 0 for anything else
// (pipes, devices, directories), which is then read in growing steps.
std::size_t SizeHint(std::FILE* file) {
#if defined(_WIN32)
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return 0;
#else
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
#endif
  return status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

}  // namespace

std::size_t ApplyTextMode(char* const data, std::size_t size) {
  if (const void* end = std::memchr(data, kEndOfData, size))
    size = static_cast<std::size_t>(static_cast<const char*>(end) - data);

  // Fold CR LF to LF in place: copy the stretches between such pairs down.
  std::size_t read = 0;
  std::size_t write = 0;
  while (read < size) {
    const void* cr = std::memchr(data + read, '\r', size - read);
    const std::size_t stop = cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : size;
    if (write != read) std::memmove(data + write, data + read, stop - read);
    write += stop - read;
    read = stop;
    if (read == size) break;
    if (read + 1 < size && data[read + 1] == '\n') {
      ++read;  // drop the CR; the LF is copied with the next stretch
    } else {
      data[write++] = data[read++];  // a lone CR stays
    }
  }

  if (const void* nul = std::memchr(data, '\0', write))
    write = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
  return write;
}

RawTextExtent MeasureRawText(std::string_view bytes) {
  const char* const data = bytes.data();
  std::size_t end = bytes.size();
  std::size_t pairs = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  // Blocks of sixteen bytes, each with the byte after it, for the LF of a CR at its end;
  // the block with the first Ctrl-Z or NUL is left to the byte loop at the end.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i endOfData = _mm_set1_epi8(kEndOfData);
  const __m128i nul = _mm_setzero_si128();
  // Pairs are counted per byte lane (a lane's count going down by one per pair: the
  // comparison gives -1), summed up before a lane could wrap.
  __m128i lanes = _mm_setzero_si128();
  int steps = 0;
  const auto sumLanes = [&] {
    const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), lanes), _mm_setzero_si128());
    pairs += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    lanes = _mm_setzero_si128();
    steps = 0;
  };
  // Four blocks a step while no Ctrl-Z or NUL comes: a lane then counts at most four
  // pairs a step. The step that holds one is read again below, block by block.
  const auto pairsIn = [&](std::size_t from) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + 1));
    return _mm_and_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(next, lf));
  };
  // A byte is a Ctrl-Z or a NUL exactly when the smaller of it and its difference from
  // Ctrl-Z (bits that differ) is 0; so is the smallest over a step when the step holds one.
  const auto stopLows = [&](std::size_t from) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    return _mm_min_epu8(block, _mm_xor_si128(block, endOfData));
  };
  for (; at + 65 <= end; at += 64) {
    const __m128i lows =
        _mm_min_epu8(_mm_min_epu8(stopLows(at), stopLows(at + 16)), _mm_min_epu8(stopLows(at + 32), stopLows(at + 48)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(lows, nul)) != 0) break;
    lanes = _mm_add_epi8(lanes, _mm_add_epi8(_mm_add_epi8(pairsIn(at), pairsIn(at + 16)),
                                             _mm_add_epi8(pairsIn(at + 32), pairsIn(at + 48))));
    if (++steps == 63) sumLanes();
  }
  sumLanes();
  for (; at + 17 <= end; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, endOfData), _mm_cmpeq_epi8(block, nul))) != 0) break;
    lanes = _mm_add_epi8(lanes, _mm_and_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(next, lf)));
    if (++steps == 255) sumLanes();
  }
  sumLanes();
#endif
  for (std::size_t i = at; i < end; ++i) {
    if (data[i] == kEndOfData || data[i] == '\0') {
      end = i;
      break;
    }
  }
  for (; at < end; ++at) {
    if (data[at] == '\r' && at + 1 < end && data[at + 1] == '\n') ++pairs;
  }
  return {end, pairs};
}

std::optional<TextBuffer> LoadText(const OLECHAR* path) {
  std::optional<TextBuffer> text = LoadBytes(path);
  if (text) text->resize(ApplyTextMode(text->data(), text->size()));
  return text;
}

std::optional<TextBuffer> LoadBytes(const OLECHAR* path) {
  const std::unique_ptr<std::FILE, FileCloser> file(OpenShared(path));
  if (!file) return std::nullopt;

  // One read at the file's size, and one more to see the end; a stream of unknown size
  // (or a file that grows meanwhile) is read in growing steps.
  TextBuffer text(SizeHint(file.get()) + 1);
  for (;;) {
    const std::size_t used = text.size();
    text.resize(used + std::fread(text.data() + used, 1, text.capacity() - used, file.get()));
    if (text.size() < text.capacity()) break;
    text.Reserve(text.capacity() + text.capacity() / 2 + 4096);
  }
  if (std::ferror(file.get())) return std::nullopt;
  return text;
}

std::optional<std::string> PathToUtf8(const OLECHAR* path) {
  std::string utf8;
  for (std::size_t i = 0; path[i] != 0; ++i) {
    char32_t c = path[i];
    if (c >= 0xD800 && c <= 0xDBFF && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (path[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      utf8 += static_cast<char>(c - 0xDC00);  // a byte of a name that is not UTF-8
      continue;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return std::nullopt;  // names no file
    }
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

}  // namespace Topcon
