// Number text against fmt's formatting, the reference for the pace of writing numbers:
// the shortest text that reads back as the same double (JSON, the listing's plain
// numbers) and fixed decimals (heights, readings and distances in the text forms and the
// book), for the values an import gives: readings and distances divided by their scale
// divisor, and heights summed from them.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "view/text/NumberText.h"

namespace {

// Raw values as a level writes them, scaled as the import scales them, and running sums
// of their differences as the reduction's heights are.
const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::mt19937 random(5521);
    std::vector<double> out;
    double height = 105.234;
    for (int i = 0; i < 4096; ++i) {
      const double reading = std::uniform_int_distribution(5000, 29999)(random) / 10000.0;
      const double distance = std::uniform_int_distribution(500, 5000)(random) / 100.0;
      height += reading - std::uniform_int_distribution(5000, 29999)(random) / 10000.0;
      out.insert(out.end(), {reading, distance, height});
    }
    return out;
  }();
  return values;
}

void ShortestOurs(benchmark::State& state) {
  char buffer[32];
  for (auto _ : state) {
    for (const double value : Values()) benchmark::DoNotOptimize(TopconView::FormatNumber(buffer, value).size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
}
BENCHMARK(ShortestOurs);

void ShortestFmt(benchmark::State& state) {
  char buffer[32];
  for (auto _ : state) {
    for (const double value : Values()) benchmark::DoNotOptimize(fmt::format_to(buffer, "{}", value) - buffer);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
}
BENCHMARK(ShortestFmt);

void ShortestToChars(benchmark::State& state) {
  char buffer[32];
  for (auto _ : state) {
    for (const double value : Values()) benchmark::DoNotOptimize(std::to_chars(buffer, buffer + 32, value).ptr);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
}
BENCHMARK(ShortestToChars);

void FixedOurs(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (const double value : Values()) TopconView::AppendFixed(out, value, 4);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
}
BENCHMARK(FixedOurs);

void FixedFmt(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (const double value : Values()) fmt::format_to(std::back_inserter(out), "{:.4f}", value);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Values().size()));
}
BENCHMARK(FixedFmt);

}  // namespace

BENCHMARK_MAIN();
