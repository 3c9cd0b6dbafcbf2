// Imports on several threads at once share nothing; reference counts change atomically.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plugin/ImportPlugin.h"
#include "tests/ImportHelpers.h"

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

}  // namespace
