// Import speed: from memory and from a file, into a target that does nothing, against a
// floor that only loads the same file and finds every line end, and the calls on the target
// alone. Sizes 1, 10 and 100 MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "bench/IdleTarget.h"
#include "bench/SampleFile.h"
#include "topcon/RecordLoop.h"
#include "topcon/TextBuffer.h"
#include "topcon/TextLoader.h"

namespace {

constexpr std::size_t kMegabyte = 1000 * 1000;

// The sample of each size, in memory and as a file in the temporary directory.
struct Sample {
  std::string text;  // as loaded: CR LF already folded
  std::filesystem::path path;
  std::size_t fileBytes = 0;
};

const Sample& SampleOf(std::size_t megabytes) {
  static std::map<std::size_t, Sample> samples;
  Sample& sample = samples[megabytes];
  if (sample.path.empty()) {
    std::string raw = Bench::MakeSampleText(megabytes * kMegabyte);
    sample.fileBytes = raw.size();
    sample.path = std::filesystem::temp_directory_path() / ("topcon-bench-" + std::to_string(megabytes) + "mb.txt");
    std::FILE* file = std::fopen(sample.path.string().c_str(), "wb");
    std::fwrite(raw.data(), 1, raw.size(), file);
    std::fclose(file);
    Topcon::ApplyTextMode(raw);
    sample.text = std::move(raw);
  }
  return sample;
}

void ImportFromMemory(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    IdleTarget target;
    Topcon::ParseText(sample.text, target);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.fileBytes));
}

void ImportFromFile(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<std::size_t>(state.range(0)));
  const std::u16string path = sample.path.u16string();
  for (auto _ : state) {
    IdleTarget target;
    Topcon::ParseFile(reinterpret_cast<const OLECHAR*>(path.c_str()), target);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.fileBytes));
}

// The least any import must do: read the file whole, into the same kind of storage the
// import uses, and find each line end.
void Floor(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::FILE* file = std::fopen(sample.path.string().c_str(), "rb");
    Topcon::TextBuffer bytes(sample.fileBytes);
    bytes.resize(std::fread(bytes.data(), 1, bytes.capacity(), file));
    std::fclose(file);
    std::size_t lines = 0;
    const char* const end = bytes.data() + bytes.size();
    for (const char* at = bytes.data();
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.fileBytes));
}

// The calls on the target that no import can leave out: the floor's line ends, and for each
// line the calls a typical observation record makes (ContinueImport, SetProgress and the
// nine of the sight), with fixed arguments. What the import costs above this is its own
// reading of the fields and numbers.
void TargetCalls(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    IdleTarget concrete;
    Plugin::IImportTarget* target = &concrete;
    benchmark::DoNotOptimize(target);  // calls through the table, as from the library
    const char* const end = sample.text.data() + sample.text.size();
    std::int32_t offset = 0;
    for (const char* at = sample.text.data();
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
      if (!target->ContinueImport()) break;
      target->SetProgress(offset++);
      target->BeginPoint();
      target->SetRecordCode("g");
      target->SetSightKind(1);
      if (target->GetSightKind(-1) == 1) target->ReportRepeatedKind1(offset);
      target->SetReading(1.2345);
      target->SetDistance(12.34);
      target->SetPointName("TP1");
      target->CommitPoint();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.fileBytes));
}

}  // namespace

BENCHMARK(ImportFromMemory)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportFromFile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(TargetCalls)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
