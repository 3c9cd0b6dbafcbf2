// When memory runs out, no exception leaves the plug-in: the object is not made, or the
// import stops where it is and the target hears nothing more. This program replaces the
// global operator new so that a test can make the next allocation fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "plugin/ImportPlugin.h"
#include "tests/support/TraceTarget.h"

namespace {
thread_local bool failNextAllocation = false;
}  // namespace

void* operator new(std::size_t size) {
  if (failNextAllocation) {
    failNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failNextAllocation) {
    failNextAllocation = false;
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

// Records calls; after SetRunMode the plug-in's next allocation, the join of the run
// name, fails.
class FailingTarget : public TopconView::TraceTarget {
 public:
  void PLUGIN_CALL SetRunMode(std::int32_t mode) override {
    TraceTarget::SetRunMode(mode);
    failNextAllocation = true;
  }
};

TEST(OutOfMemory, CreateAnswersNull) {
  failNextAllocation = true;
  EXPECT_EQ(Plugin::CImportPluginImpl::Create(), nullptr);
  failNextAllocation = false;
}

TEST(OutOfMemory, ImportStopsWithoutFurtherCalls) {
  const std::string path = testing::TempDir() + "/oom.txt";
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("a,1,A title long enough to need the heap,,\nb,0,Line one,P,1,\nv\n", file);
    std::fclose(file);
  }
  const std::u16string wide(path.begin(), path.end());
  Plugin::IQuorBasedMIP* plugin = Plugin::CImportPluginImpl::Create();
  FailingTarget target;
  plugin->ImportFile(reinterpret_cast<const OLECHAR*>(wide.c_str()), &target);  // returns normally
  failNextAllocation = false;
  const std::string& calls = target.Lines();
  EXPECT_EQ(calls.substr(calls.size() - std::string("SetRunMode 0\n").size()), "SetRunMode 0\n")
      << "the failed run name join ends the import: " << calls;
  EXPECT_EQ(calls.find("EndImport"), std::string::npos);
  EXPECT_TRUE(plugin->Release());
  std::remove(path.c_str());
}

}  // namespace
