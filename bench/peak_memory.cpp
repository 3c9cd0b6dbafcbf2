// Peak memory of one import.
//
//   peak_memory --make MEGABYTES PATH   writes a sample file of that size
//   peak_memory PATH                    imports it into a target that does nothing and
//                                       prints "file-bytes peak-resident-bytes"
//   peak_memory --time RUNS PATH        imports it RUNS times and prints the median wall
//                                       seconds of one import, timed inside the process
//                                       (without a start such as Wine's)
//
// The two steps run as two processes, so the peak counts the import alone.
#if defined(_WIN32)
#include <windows.h>
// after windows.h
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
  if (argc == 4 && std::string(argv[1]) == "--time") {
    const std::u16string wide = std::filesystem::path(argv[3]).u16string();
    std::vector<double> seconds;
    for (unsigned long run = 0, runs = std::stoul(argv[2]); run < runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      IdleTarget target;
      Topcon::ParseFile(reinterpret_cast<const OLECHAR*>(wide.c_str()), target);
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (seconds.empty()) return 2;
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    std::printf("%.4f\n", seconds[seconds.size() / 2]);
    return 0;
  }
  if (argc != 2) {
    std::fputs("usage: peak_memory --make MEGABYTES PATH | peak_memory --time RUNS PATH | peak_memory PATH\n", stderr);
    return 2;
  }
  const std::filesystem::path path(argv[1]);
  const std::u16string wide = path.u16string();
  IdleTarget target;
  Topcon::ParseFile(reinterpret_cast<const OLECHAR*>(wide.c_str()), target);
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  const auto peak = static_cast<std::uintmax_t>(counters.PeakWorkingSetSize);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto peak = static_cast<std::uintmax_t>(usage.ru_maxrss) * 1024u;
#endif
  std::printf("%ju %ju\n", static_cast<std::uintmax_t>(std::filesystem::file_size(path)), peak);
  return 0;
}
