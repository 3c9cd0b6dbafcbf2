// A file the program writes (the report) replaces its target only when complete, and the
// names of one file, through links, are known as one file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "view/system/FileIdentity.h"
#include "view/system/OutputFile.h"

namespace {

namespace fs = std::filesystem;

// Checks that text written through OutputFile reaches its target only by Commit, and that
// IdentifyFile tells files apart by what they are, not by their names or contents. Each test works
// in a folder of its own, emptied before it and removed after it. An OutputFile that goes out of
// scope without Commit must leave the folder as it was, which the tests see from the names in it
// and the target's contents.
std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the file is complete when Put
// returns.
void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that tests run side by side do not share files; leftovers
    // of an earlier run are removed first.
    folder_ = fs::temp_directory_path() /
              ("topcon-output-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(OutputFileTest, TheOldFileStaysUntilTheNewOneIsCompleteAndNothingElseIsLeft) {
  const fs::path target = folder_ / "report.html";
  Put(target, "old");
  struct Case {
    const char* name;
    bool commit;
    const char* after;
  };
  // The abandoned case comes first: it leaves "old" in place, which the committed case needs as
  // its starting contents.
  const Case cases[] = {{"abandoned", false, "old"}, {"committed", true, "new page"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TopconView::Result<TopconView::OutputFile> file = TopconView::OutputFile::Open(target.string());
      ASSERT_TRUE(file) << file.Reason();
      std::fputs("new page", file->Stream());
      // Without the flush the text could still sit in the stream's buffer, and the check below
      // would pass even if the stream wrote straight to the target.
      std::fflush(file->Stream());
      EXPECT_EQ(Contents(target), "old") << "untouched while written";
      if (c.commit) EXPECT_EQ(file->Commit(), "");
    }
    EXPECT_EQ(Contents(target), c.after);
    EXPECT_EQ(Names(folder_), std::set<std::string>{"report.html"}) << "no temporary file left";
  }
}

TEST_F(OutputFileTest, ANewFileAppearsOnlyWhenComplete) {
  const fs::path target = folder_ / "new.html";
  {
    TopconView::Result<TopconView::OutputFile> file = TopconView::OutputFile::Open(target.string());
    ASSERT_TRUE(file) << file.Reason();
    std::fputs("page", file->Stream());
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(Names(folder_).empty());
  TopconView::Result<TopconView::OutputFile> file = TopconView::OutputFile::Open(target.string());
  ASSERT_TRUE(file) << file.Reason();
  std::fputs("page", file->Stream());
  EXPECT_EQ(file->Commit(), "");
  EXPECT_EQ(Contents(target), "page");
}

// Open itself must refuse both paths, before anything is written, and leave no file behind in the
// folder.
TEST_F(OutputFileTest, AFolderOrAMissingFolderIsNoTarget) {
  TopconView::Result<TopconView::OutputFile> folder = TopconView::OutputFile::Open(folder_.string());
  EXPECT_FALSE(folder);
  TopconView::Result<TopconView::OutputFile> missing =
      TopconView::OutputFile::Open((folder_ / "no" / "r.html").string());
  EXPECT_FALSE(missing);
  EXPECT_TRUE(Names(folder_).empty());
}

TEST_F(OutputFileTest, NamesOfOneFileAreOneFile) {
  const fs::path data = folder_ / "data.txt", other = folder_ / "other.txt";
  Put(data, "a");
  Put(other, "a");
  const auto identity = TopconView::IdentifyFile(data.string());
  ASSERT_TRUE(identity);
  EXPECT_EQ(TopconView::IdentifyFile((folder_ / "." / "data.txt").string()), identity);
  EXPECT_NE(TopconView::IdentifyFile(other.string()), identity) << "the same contents are not the same file";
  EXPECT_FALSE(TopconView::IdentifyFile((folder_ / "missing.txt").string()));
#if !defined(_WIN32)
  // The link's target is relative, so it resolves against the folder the link is in.
  fs::create_symlink("data.txt", folder_ / "link.txt");
  fs::create_hard_link(data, folder_ / "hard.txt");
  EXPECT_EQ(TopconView::IdentifyFile((folder_ / "link.txt").string()), identity);
  EXPECT_EQ(TopconView::IdentifyFile((folder_ / "hard.txt").string()), identity);
  // A report written through the link replaces the file it leads to; the link stays.
  TopconView::Result<TopconView::OutputFile> file = TopconView::OutputFile::Open((folder_ / "link.txt").string());
  ASSERT_TRUE(file) << file.Reason();
  std::fputs("page", file->Stream());
  EXPECT_EQ(file->Commit(), "");
  // Had the commit replaced the link itself, this name would now be a regular file and data.txt
  // would still hold "a".
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.txt"));
  EXPECT_EQ(Contents(data), "page");
  const auto device = TopconView::IdentifyFile("/dev/null");
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->device);
#endif
}

}  // namespace
