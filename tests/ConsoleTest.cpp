// Text for a Windows console: when it is written as UTF-16, when the program waits for a
// key, and the UTF-16 made of UTF-8 that arrives in blocks. The console itself is behind a
// writer of UTF-16, which these tests replace by one that records.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "view/system/Console.h"
#include "view/text/Escape.h"
#include "view/text/TextOutput.h"
#include "view/text/TextSink.h"

namespace {

using TopconView::ConsoleFacts;
using TopconView::Writing;

// Each row gives the facts by position: input, output and errors on a console, then the number of
// processes attached to it. Output and errors are decided separately, so redirecting output to a
// file turns it to bytes and leaves errors wide. Input has no say in how either is written, only
// in the waiting.
TEST(Console, WideToAConsoleAndWaitingOnlyInAWindowOfItsOwn) {
  const struct {
    const char* name;
    ConsoleFacts facts;
    Writing output;
    Writing errors;
    // Expected true only where all three streams are consoles and the count is exactly 1. A
    // prompt's shell makes the count 2 or more, and 0, where no list was to be had, must not pass
    // for a window of its own.
    bool ownWindow;
  } cases[] = {
      {"no console (Linux, a service, a pipe throughout)",
       {false, false, false, 0},
       Writing::kBytes,
       Writing::kBytes,
       false},
      {"dropped on the program in Explorer", {true, true, true, 1}, Writing::kWide, Writing::kWide, true},
      {"from a command prompt", {true, true, true, 2}, Writing::kWide, Writing::kWide, false},
      {"from a batch file run by a command prompt", {true, true, true, 3}, Writing::kWide, Writing::kWide, false},
      {"output redirected to a file", {true, false, true, 2}, Writing::kBytes, Writing::kWide, false},
      {"own window, output redirected", {true, false, true, 1}, Writing::kBytes, Writing::kWide, false},
      {"own window, errors redirected", {true, true, false, 1}, Writing::kWide, Writing::kBytes, false},
      {"own window, input redirected", {false, true, true, 1}, Writing::kWide, Writing::kWide, false},
      {"both redirected from a prompt", {true, false, false, 2}, Writing::kBytes, Writing::kBytes, false},
      {"console streams, but no process list", {true, true, true, 0}, Writing::kWide, Writing::kWide, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TopconView::ConsoleUse use = TopconView::ChooseConsoleUse(c.facts);
    EXPECT_EQ(use.output, c.output);
    EXPECT_EQ(use.errors, c.errors);
    EXPECT_EQ(use.ownWindow, c.ownWindow);
  }
}

TEST(Console, NoConsoleWhereThereIsNone) {
#if !defined(_WIN32)
  // Outside Windows the report has to be empty: no stream is a console and the process count is 0,
  // which the first row of the table above turns into plain bytes.
  const ConsoleFacts facts = TopconView::ReportConsole();
  EXPECT_FALSE(facts.outputConsole || facts.errorsConsole || facts.inputConsole);
  EXPECT_EQ(facts.processes, 0u);
#endif
  // A stream that is no console (a file) takes the bytes as they are, whatever is asked.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    // The sink lives in its own scope so that it is gone before the file is read back. The file
    // must stay open after that, since the test still rewinds and closes it.
    const std::unique_ptr<TopconView::TextSink> sink = TopconView::OpenSink(file, Writing::kWide);
    EXPECT_EQ(sink->Stream(), file);
    // The lone 0x80 is not valid UTF-8, so a sink that decoded the text would change it. Nine
    // bytes go in: three high ones, a space, the four characters of the written-out escape and the
    // line end.
    EXPECT_EQ(sink->Write("\xD0\x9F\x80 \\x1B\n"), 0);
    EXPECT_EQ(sink->Flush(), 0);
  }
  std::rewind(file);
  // Zeroed and longer than the nine bytes expected, so what is read ends in a null and can be
  // compared as a string.
  char read[32] = {};
  EXPECT_EQ(std::fread(read, 1, sizeof read, file), 9u);
  EXPECT_EQ(std::string(read), "\xD0\x9F\x80 \\x1B\n");
  std::fclose(file);
}

// The UTF-16 of `blocks` through a decoder, with the end of the text.
std::u16string Decoded(const std::vector<std::string>& blocks) {
  // One decoder serves all the blocks, because it carries the bytes of an unfinished character
  // from one call to the next. Finish turns what is still left over into U+FFFD.
  TopconView::Utf8BlockDecoder decoder;
  std::u16string out;
  for (const std::string& block : blocks) decoder.Decode(block, out);
  decoder.Finish(out);
  return out;
}

TEST(Console, Utf8InBlocksBecomesUtf16WithoutSplittingACharacter) {
  const struct {
    const char* name;
    std::vector<std::string> blocks;
    // The number of U+FFFD matters. C0 AF gives two, as C0 can begin no character and AF is then a
    // stray continuation; ED A0 80 gives three, as A0 may not follow ED. E2 84 cut off by the end
    // gives one, being a sound beginning of a single character.
    std::u16string wide;
  } cases[] = {
      {"ASCII", {"BM1 100.0000\n"}, u"BM1 100.0000\n"},
      {"Cyrillic", {"\xD0\x9F\xD0\xA0 12"}, u"\u041F\u0420 12"},
      {"two bytes split between blocks", {"\xD0", "\x9F!"}, u"\u041F!"},
      {"three bytes over three blocks", {"a\xE2", "\x84", "\x96 4"}, u"a\u2116 4"},
      {"four bytes split, a surrogate pair", {"\xF0\x9F\x93", "\x8F"}, u"\U0001F4CF"},
      {"an empty block between", {"\xD0", "", "\x9F"}, u"\u041F"},
      {"the escapes of control bytes stay", {"P\\x091\\x1B\\\\"}, u"P\\x091\\x1B\\\\"},
      {"tabs and line ends pass", {"a\tb\r\n"}, u"a\tb\r\n"},
      {"a byte outside UTF-8", {"a\x80", "b"}, u"a\uFFFDb"},
      {"a lead byte followed by no continuation", {"\xD0", "A"}, u"\uFFFDA"},
      {"an overlong form", {"\xC0\xAF"}, u"\uFFFD\uFFFD"},
      {"a surrogate's UTF-8", {"\xED\xA0\x80"}, u"\uFFFD\uFFFD\uFFFD"},
      {"unfinished at the end of the text", {"ok \xE2\x84"}, u"ok \uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decoded(c.blocks), c.wide);
  }
}

// What a console would have been given.
struct RecordingConsole {
  std::u16string shown;
  std::vector<std::size_t> writes;
  // What the writer returns: 0 for success, anything else a failure, in which case the text is not
  // added to what was shown.
  int error = 0;
  TopconView::WideSink::WideWriter Writer() {
    // The lambda keeps a pointer to this console, so the console must outlive the sink, which may
    // still write while it is being destroyed.
    return [this](std::u16string_view text) {
      writes.push_back(text.size());
      if (error == 0) shown += text;
      return error;
    };
  }
};

// The bytes take the whole path: AppendEscaped makes UTF-8 of them by the rules, TextOutput
// buffers it and WideSink hands UTF-16 to the recorder. D0 EF under windows-1251 becomes D0 A0 D0
// BF and is shown as U+0420 U+043F; with the default rules the same two bytes come out as written
// escapes.
TEST(Console, TextOutputToAConsoleShowsNamesInAnyCodePage) {
  using TopconView::EscapeRules;
  const EscapeRules hex{};
  const EscapeRules cp1251{EscapeRules::High::kCodePage, TopconView::Encoding::kWindows1251};
  const EscapeRules cp866{EscapeRules::High::kCodePage, TopconView::Encoding::kCp866};
  const EscapeRules utf8{EscapeRules::High::kUtf8};
  const struct {
    const char* name;
    std::string bytes;
    EscapeRules rules;
    std::u16string shown;
  } cases[] = {
      {"windows-1251 name", "\xD0\xEF 12", cp1251, u"\u0420\u043F 12"},
      {"cp866 name", "\x8F\xE0 1", cp866, u"\u041F\u0440 1"},
      {"no code page: escaped", "\xD0\xEF 12", hex, u"\\xD0\\xEF 12"},
      {"a control byte in a windows-1251 name", "\xCF\x1B", cp1251, u"\u041F\\x1B"},
      {"a UTF-8 file name",
       "\xD0\xBD\xD0\xB8\xD0\xB2 \xE2\x84\x96"
       "4.txt",
       utf8, u"\u043D\u0438\u0432 \u21164.txt"},
      {"not UTF-8 in a file name", "a\xFF.txt", utf8, u"a\\xFF.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingConsole console;
    {
      TopconView::WideSink sink(stdout, console.Writer());
      TopconView::TextOutput out(sink);
      std::string text;
      TopconView::AppendEscaped(text, c.bytes, c.rules);
      out << text << '\n';
      out.Flush();
      EXPECT_FALSE(out.Failed());
    }
    EXPECT_EQ(console.shown, c.shown + u"\n");
  }
}

TEST(Console, ACharacterCutAtTheEndOfABlockWaitsForTheNext) {
  RecordingConsole console;
  {
    TopconView::WideSink sink(stdout, console.Writer());
    TopconView::TextOutput out(sink);
    // A writer that appends in place fills the block up to a cut "П".
    TopconView::OutputBuffer& buffer = out.Buffer();
    // 65535 letters and the lead byte D0 make exactly 65536 bytes, a full block whose last
    // character is cut.
    buffer.append((1 << 16) - 1, 'a');
    buffer += "\xD0";
    // Text appended straight to the buffer has to be reported this way. The full block then goes
    // out without a Flush, showing 65535 units while D0 is held back.
    out.Written();
    EXPECT_EQ(console.shown.size(), std::size_t{(1 << 16) - 1});
    out << "\x9F\xD0\xA0\n";
  }
  // 9F completes the held D0, so three units follow the letters: the two Cyrillic ones and the
  // line end.
  ASSERT_EQ(console.shown.size(), std::size_t{(1 << 16) - 1 + 3});
  EXPECT_EQ(console.shown.substr((1 << 16) - 1), u"\u041F\u0420\n");
}

TEST(Console, AConsoleThatRefusesIsAFailedWrite) {
  RecordingConsole console;
  console.error = EIO;
  TopconView::WideSink sink(stdout, console.Writer());
  TopconView::TextOutput out(sink);
  out << "\xD0\x9F\n";
  // The text is short enough to stay in the buffer, so the refusal comes to light only once it is
  // flushed; the writer's own code must then reach Error unchanged.
  out.Flush();
  EXPECT_TRUE(out.Failed());
  EXPECT_EQ(out.Error(), EIO);
}

TEST(Console, AnUnfinishedCharacterIsShownWhenTheSinkCloses) {
  RecordingConsole console;
  {
    TopconView::WideSink sink(stdout, console.Writer());
    // Holding back an unfinished character is no error: the write returns 0 and only the x is
    // shown.
    EXPECT_EQ(sink.Write("x\xE2\x84"), 0);
    EXPECT_EQ(console.shown, u"x");
  }
  // Checked after the scope, since it is the sink's destructor that gives up waiting for the third
  // byte and writes the replacement.
  EXPECT_EQ(console.shown, u"x\uFFFD");
}

}  // namespace
