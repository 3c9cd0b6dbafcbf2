// The floor of an import, as a program of its own: what any import of the file must do at
// least. It reads the file whole, in one read, into the same storage the import loads
// into (a block of huge pages on Linux), and finds every line end with memchr; it prints
// the number of lines. Timed beside `peak_memory PATH` (the import into a target that
// does nothing), the two give the import's cost as a multiple of the floor.
//
//   import_floor PATH
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "topcon/TextBuffer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: import_floor PATH\n", stderr);
    return 2;
  }
  std::error_code error;
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(argv[1], error));
  std::FILE* file = error ? nullptr : std::fopen(argv[1], "rb");
  if (file == nullptr) return 1;
  Topcon::TextBuffer bytes(size + 1);
  bytes.resize(std::fread(bytes.data(), 1, bytes.capacity(), file));
  std::fclose(file);

  std::size_t lines = 0;
  const char* const end = bytes.data() + bytes.size();
  for (const char* at = bytes.data();
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
    ++lines;
  }
  std::printf("%zu\n", lines);
  return 0;
}
