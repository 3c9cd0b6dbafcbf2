// Peak memory of one import.
//
//   peak_memory --make MEGABYTES PATH   writes a sample file of that size
//   peak_memory PATH                    imports it into a target that does nothing and
//                                       prints "file-bytes peak-resident-bytes"
//
// The two steps run as two processes, so the peak counts the import alone.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/IdleTarget.h"
#include "bench/SampleFile.h"
#include "topcon/RecordLoop.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--make") {
    const std::string text = Bench::MakeSampleText(std::stoul(argv[2]) * 1000 * 1000);
    std::FILE* file = std::fopen(argv[3], "wb");
    if (file == nullptr) return 1;
    std::fwrite(text.data(), 1, text.size(), file);
    return std::fclose(file) == 0 ? 0 : 1;
  }
  if (argc != 2) {
    std::fputs("usage: peak_memory --make MEGABYTES PATH | peak_memory PATH\n", stderr);
    return 2;
  }
  const std::filesystem::path path(argv[1]);
  const std::u16string wide = path.u16string();
  IdleTarget target;
  Topcon::ParseFile(reinterpret_cast<const OLECHAR*>(wide.c_str()), target);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ju %ld\n", static_cast<std::uintmax_t>(std::filesystem::file_size(path)), usage.ru_maxrss * 1024L);
  return 0;
}
