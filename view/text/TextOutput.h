// Text written as it is made: a buffer over a sink (a C stream, or a console) that passes
// on whole blocks, so that an output form writes at the pace of the import and holds no
// more than a block.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "view/text/OutputBuffer.h"
#include "view/text/TextSink.h"

namespace TopconView {

// Thrown by a write of a TextOutput armed with StopOn once Ctrl-C has come.
struct OutputStopped {};

class TextOutput {
 public:
  explicit TextOutput(std::FILE* stream) : own_(stream), sink_(&own_) { buffer_.reserve(kBlock + 4096); }
  explicit TextOutput(TextSink& sink) : sink_(&sink) { buffer_.reserve(kBlock + 4096); }
  ~TextOutput() { Flush(); }
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  TextOutput& operator<<(std::string_view text) {
    if (text.size() >= kBlock) return WriteThrough(text);  // a long text (one long name) is not copied
    buffer_ += text;
    if (buffer_.size() >= kBlock) PassBlock();
    return *this;
  }
  TextOutput& operator<<(char c) {
    buffer_ += c;
    return *this;
  }

  // Passes the buffer to the sink, and the sink's buffer to the system. A buffer that grew
  // for a long line goes back to a block's size, so that the memory of one long line is
  // not kept.
  void Flush();
  // True once the sink refused what it was given; Error() is then the reason (an errno
  // value) of the write that failed.
  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }
  // What is written and not yet passed on; a writer may append to it in place, and then
  // call Written().
  OutputBuffer& Buffer() { return buffer_; }
  void Written() {
    if (buffer_.size() >= kBlock) PassBlock();
  }

  // From now on, Ctrl-C (`*stop` set) ends the writing at the next block: that write
  // throws OutputStopped, so that a long block (the network's) ends within a moment, and
  // whatever is written afterwards is dropped, so that nothing follows it (no closing that
  // would make a cut document look whole).
  void StopOn(const volatile std::sig_atomic_t* stop) { stop_ = stop; }
  bool Stopped() const { return stopped_; }

 private:
  TextOutput& WriteThrough(std::string_view text);
  void PassBlock();

  static constexpr std::size_t kBlock = 1 << 16;
  StreamSink own_{nullptr};  // the sink of a TextOutput made over a C stream
  TextSink* sink_;
  OutputBuffer buffer_;
  int error_ = 0;
  const volatile std::sig_atomic_t* stop_ = nullptr;
  bool stopped_ = false;
};

}  // namespace TopconView
