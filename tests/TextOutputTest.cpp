// Ctrl-C while a long output is written: once armed, the output ends at the next block
// and passes nothing on after it; before it is armed, Ctrl-C changes nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "view/text/TextOutput.h"
#include "view/text/TextSink.h"

namespace {

using TopconView::OutputStopped;
using TopconView::StringSink;
using TopconView::TextOutput;

TEST(TextOutput, CtrlCEndsAnArmedOutputAtTheNextBlock) {
  const std::string line(100, 'x');  // 100 bytes; a block is 64 KiB
  const std::string longText(100000, 'y');
  const struct {
    const char* name;
    bool armed;
    bool longWrite;      // after Ctrl-C, a text longer than a block (written through)
    bool stops;          // the next block's write throws
    std::size_t passed;  // bytes passed on in the end
  } cases[] = {
      // Before Ctrl-C, 1000 lines: the first block (656 lines, 65 600 bytes) was passed on;
      // the rest is dropped.
      {"armed", true, false, true, 65600},
      {"armed, then a long text", true, true, true, 65600},
      // Not armed: everything passes, 2000 lines and the long text.
      {"not armed", false, false, false, 200000},
      {"not armed, a long text", false, true, false, 200000 + 100000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string passed;
    volatile std::sig_atomic_t interrupted = 0;
    bool threw = false;
    {
      StringSink sink(passed);
      TextOutput out(sink);
      if (c.armed) out.StopOn(&interrupted);
      try {
        for (int i = 0; i < 1000; ++i) out << line;
        interrupted = 1;  // Ctrl-C
        if (c.longWrite) out << longText;
        for (int i = 0; i < 1000; ++i) out << line;
      } catch (const OutputStopped&) {
        threw = true;
      }
      out << line;  // after it: dropped when stopped
      out.Flush();
      EXPECT_EQ(out.Stopped(), c.armed);
    }  // and the end of the output passes nothing more either
    EXPECT_EQ(threw, c.stops);
    EXPECT_EQ(passed.size(), c.passed + (c.armed ? 0 : line.size()));
  }
}

// A text longer than a block (a network block made whole before it is written) goes a
// block at a time once armed: Ctrl-C while it is written ends it at the next block.
TEST(TextOutput, CtrlCEndsALongTextAtTheNextBlock) {
  // Ctrl-C comes while the sink takes the text, once it has taken 200 000 bytes.
  class InterruptedSink final : public TopconView::TextSink {
   public:
    InterruptedSink(std::string& text, volatile std::sig_atomic_t& flag) : text_(text), flag_(flag) {}
    int Write(std::string_view text) override {
      text_ += text;
      if (text_.size() >= 200000) flag_ = 1;
      return 0;
    }
    int Flush() override { return 0; }
    std::FILE* Stream() const override { return nullptr; }

   private:
    std::string& text_;
    volatile std::sig_atomic_t& flag_;
  };
  const std::string longText(1000000, 'z');
  for (const bool armed : {true, false}) {
    SCOPED_TRACE(armed ? "armed" : "not armed");
    std::string passed;
    volatile std::sig_atomic_t interrupted = 0;
    InterruptedSink sink(passed, interrupted);
    TextOutput out(sink);
    if (armed) out.StopOn(&interrupted);
    bool threw = false;
    try {
      out << longText;
    } catch (const OutputStopped&) {
      threw = true;
    }
    EXPECT_EQ(threw, armed);
    // Armed: four blocks of 65 536 bytes, the one that crossed 200 000 the last.
    EXPECT_EQ(passed.size(), armed ? 4u * 65536 : longText.size());
  }
}

}  // namespace
