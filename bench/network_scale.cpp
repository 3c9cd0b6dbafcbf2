// A large network adjusted as a whole process, to be timed and measured from outside side
// by side with a reference solver on the same normal equations:
//
//   network_scale grid|random|chain SECTIONS adjust|count [CTRL-C-AFTER-SECONDS]
//
// grid: a jittered grid of SECTIONS / 2 points levelled to neighbours within two cells;
// random: SECTIONS / 2 points and sections between any two; chain: SECTIONS + 1 points
// one after the other, the first held (Bench::ScaleNetwork). "adjust" adjusts it with
// every statistic (no memory bound); "count" only orders the normal equations and counts
// the factor (the memory bound set to nothing, so that it is refused). Prints the figures
// that show the work was done, and how long each phase took. With a last argument, a stop
// is asked that many seconds after the network is made, as Ctrl-C asks it, and the time
// from then to its being heard (asked and answered yes) and to the adjustment's end, the
// unfinished network freed, is told: how soon each phase hears it.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>

#include "bench/SampleNetwork.h"
#include "view/adjustment/Adjustment.h"

int main(int argc, char** argv) {
  std::optional<TopconView::Network> made =
      argc == 4 || argc == 5
          ? Bench::ScaleNetwork(argv[1], static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10)))
          : std::nullopt;
  if (!made) {
    std::fprintf(stderr, "usage: network_scale grid|random|chain SECTIONS adjust|count [CTRL-C-AFTER-SECONDS]\n");
    return 2;
  }
  TopconView::Network network = std::move(*made);
  made.reset();
  const std::string_view what = argv[3];
  TopconView::AdjustmentSettings settings;
  settings.memoryBound = what == "count" ? 0 : std::numeric_limits<std::uint64_t>::max();
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  std::string phase = "building";
  settings.progress = [&](std::string_view now, double) {
    if (now == phase) return;
    const Clock::time_point at = Clock::now();
    std::fprintf(stderr, "%-20s %8.3f s\n", phase.c_str(), std::chrono::duration<double>(at - last).count());
    phase = now;
    last = at;
  };
  std::atomic<bool> stop{false};
  Clock::time_point stoppedAt, heardAt;
  std::thread interrupter;
  if (argc == 5) {
    const auto after = std::chrono::duration<double>(std::strtod(argv[4], nullptr));
    interrupter = std::thread([&] {
      std::this_thread::sleep_for(after);
      stoppedAt = Clock::now();
      stop = true;
    });
    settings.stopped = [&stop, &heardAt] {
      const bool stopped = stop.load(std::memory_order_relaxed);
      if (stopped && heardAt == Clock::time_point{}) heardAt = Clock::now();
      return stopped;
    };
  }
  const std::size_t sectionCount = network.sections.size();
  const auto answer = TopconView::Adjust(std::move(network), settings);
  const bool interrupted = !answer && std::holds_alternative<TopconView::AdjustmentInterrupted>(answer.Failure());
  if (interrupter.joinable()) {
    interrupter.join();
    if (interrupted) {
      std::printf("stopped in %s, heard %.3f s and ended %.3f s after the question\n", phase.c_str(),
                  std::chrono::duration<double>(heardAt - stoppedAt).count(),
                  std::chrono::duration<double>(Clock::now() - stoppedAt).count());
      return 0;
    }
  }
  std::fprintf(stderr, "%-20s %8.3f s\n", phase.c_str(), std::chrono::duration<double>(Clock::now() - last).count());
  if (const auto* refused = answer ? nullptr : std::get_if<TopconView::AdjustmentRefused>(&answer.Failure())) {
    std::printf("%zu sections, factor %.1f MiB (refused)\n", sectionCount,
                static_cast<double>(refused->factorBytes) / (1 << 20));
    return 0;
  }
  const TopconView::Adjustment* result = TopconView::Shown(answer);
  if (result == nullptr) return 1;
  double variances = 0;
  for (const TopconView::NetworkPoint& point : result->points) variances += point.sigma.value_or(0);
  std::printf("%zu points, %zu sections, factor %.1f MiB, sigma0 %.6f mm, sum of sigmas %.6f mm\n",
              result->points.size(), result->sections.size(), static_cast<double>(result->factorBytes) / (1 << 20),
              result->test.sigma.value_or(0), variances);
  return 0;
}
