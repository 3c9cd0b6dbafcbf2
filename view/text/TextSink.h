// Where written text goes: the bytes of a C stream (a file, a pipe, a terminal), or the
// UTF-16 of a wide-character writer (a Windows console). TextOutput and the messages of
// the stand-in host write through one of these and do not ask which.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace TopconView {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Passes `text` (UTF-8, or bytes as they are) on; answers 0, or the errno value of the
  // write that failed.
  virtual int Write(std::string_view text) = 0;
  // Passes on whatever is held below, as far as the system; answers as Write.
  virtual int Flush() = 0;
  // The C stream underneath, for what is asked of it (whether it is a terminal) and for
  // the few notes written to it directly.
  virtual std::FILE* Stream() const = 0;
};

// The bytes as they are, to a C stream.
class StreamSink final : public TextSink {
 public:
  explicit StreamSink(std::FILE* stream) : stream_(stream) {}
  int Write(std::string_view text) override;
  int Flush() override;
  std::FILE* Stream() const override { return stream_; }

 private:
  std::FILE* stream_;
};

// The text appended to a string, for a writer that shows it another way afterwards (the
// report puts the listing's check lines into its HTML). Never fails; no C stream below.
class StringSink final : public TextSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  int Write(std::string_view text) override {
    text_ += text;
    return 0;
  }
  int Flush() override { return 0; }
  std::FILE* Stream() const override { return nullptr; }

 private:
  std::string& text_;
};

// UTF-8 arriving in blocks, as UTF-16: a character cut by the end of one block is
// completed by the next; a byte that is not part of well-formed UTF-8 becomes U+FFFD (a
// console has no way to show it as it is).
class Utf8BlockDecoder {
 public:
  // Appends the UTF-16 of `block`'s whole characters to `out`; keeps an unfinished
  // character at its end for the next block.
  void Decode(std::string_view block, std::u16string& out);
  // Ends the text: an unfinished character left over becomes U+FFFD.
  void Finish(std::u16string& out);
  bool Holding() const { return !pending_.empty(); }

 private:
  std::string pending_;
};

// UTF-8 text to a writer of UTF-16 (on Windows WriteConsoleW). The writer answers 0 or an
// errno value. What is still buffered in `stream` is passed on first, so that texts written
// to the stream directly keep their place.
class WideSink final : public TextSink {
 public:
  using WideWriter = std::function<int(std::u16string_view)>;
  WideSink(std::FILE* stream, WideWriter writer) : stream_(stream), writer_(std::move(writer)) {}
  ~WideSink() override;
  WideSink(const WideSink&) = delete;
  WideSink& operator=(const WideSink&) = delete;

  int Write(std::string_view text) override;
  int Flush() override { return 0; }
  std::FILE* Stream() const override { return stream_; }

 private:
  std::FILE* stream_;
  WideWriter writer_;
  Utf8BlockDecoder decoder_;
  std::u16string wide_;
};

}  // namespace TopconView
