// Imports on several threads at once share nothing; reference counts change atomically.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "plugin/ImportPlugin.h"
#include "tests/ImportHelpers.h"
#include "view/system/InTurns.h"

namespace {

TEST(Concurrency, ImportsOnSeveralThreadsGiveTheSameCalls) {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += "a,1,Job " + std::to_string(i) + ",Part,\nb,2,L,BM,15000" + std::to_string(i % 10) + ",\n";
    text += "g,01,12345,2500,,,,P" + std::to_string(i) + ",x\ni,41,1234,2400,,,,Q,x\nc,3,R,2,,S,7,\n";
  }
  const std::string expected = TestSupport::Import(text);
  Plugin::IQuorBasedMIP* plugin = Plugin::CImportPluginImpl::Create();
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < 5; ++round) {
        if (TestSupport::Import(text) != expected) ++mismatches;
        BSTR name = plugin->GetName();
        if (!plugin->CanImport("a,", "b,")) ++mismatches;
        SysFreeString(name);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_TRUE(plugin->Release());
}

TEST(Concurrency, AddRefAndReleaseFromManyThreads) {
  for (int trial = 0; trial < 20; ++trial) {
    Plugin::IQuorBasedMIP* plugin = Plugin::CImportPluginImpl::Create();
    constexpr int kThreads = 4;
    constexpr int kPairs = 10000;
    for (int i = 0; i < kThreads; ++i) plugin->AddRef();
    std::atomic<int> destroyed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&] {
        for (int k = 0; k < kPairs; ++k) {
          plugin->AddRef();
          if (plugin->Release()) ++destroyed;
        }
        // Each thread drops the reference it was given; only the last of all destroys.
        if (plugin->Release()) ++destroyed;
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_TRUE(plugin->Release()) << "the creation's reference ends the object";
  }
}

// Each task runs once, never while the others running and it need more than the budget
// (but alone, however much it needs), and with room, on several threads at once.
TEST(Concurrency, TasksRunInTurnsWithinTheirBudget) {
  struct Case {
    const char* what;
    std::vector<std::size_t> weights;
    std::size_t budget;
    std::size_t mostAtOnce;  // by hand: the most tasks whose weights fit the budget together
  };
  const Case cases[] = {
      {"light tasks, several at once", std::vector<std::size_t>(40, 1), 1000, 40},
      {"two at a time", std::vector<std::size_t>(12, 10), 25, 2},
      {"one heavier than the budget runs alone", {5, 5, 100, 5, 5}, 10, 2},
      {"none", {}, 10, 0},
      {"one", {7}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mutex mutex;
    std::condition_variable started;
    std::size_t held = 0, running = 0, most = 0, mostHeld = 0, begun = 0;
    bool heavyShared = false;
    std::vector<int> runs(c.weights.size(), 0);
    // Where two may run at once, the first waits (a while at most) for a second to begin.
    const bool together = c.mostAtOnce > 1 && std::thread::hardware_concurrency() > 1;
    TopconView::RunInTurns(
        c.weights.size(), [&](std::size_t i) { return c.weights[i]; }, c.budget,
        [&](std::size_t i) {
          std::unique_lock lock(mutex);
          ++runs[i];
          held += c.weights[i];
          ++running;
          ++begun;
          most = std::max(most, running);
          if (running > 1) mostHeld = std::max(mostHeld, held);
          if (c.weights[i] > c.budget && running > 1) heavyShared = true;
          started.notify_all();
          if (together) started.wait_for(lock, std::chrono::seconds(5), [&] { return begun > 1; });
          held -= c.weights[i];
          --running;
        });
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), static_cast<std::ptrdiff_t>(c.weights.size()));
    EXPECT_LE(mostHeld, c.budget);
    EXPECT_FALSE(heavyShared);
    EXPECT_LE(most, std::min<std::size_t>(c.mostAtOnce, std::max(1u, std::thread::hardware_concurrency())));
    if (std::thread::hardware_concurrency() > 1 && c.mostAtOnce > 1) EXPECT_GT(most, 1u) << "no two ran at once";
  }
}

}  // namespace
