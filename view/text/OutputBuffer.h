// The bytes an output form has made and not yet passed on: a growable array whose appends
// are inline, so that the many short pieces of a line (a key, a quote, a number) are a
// few moves each and not a call. Its names are those of std::string, so that a routine
// written for one is written for the other (the text routines are made for both).
//
//   OutputBuffer out;
//   out += "\"line\": ";
//   out += '7';
//   out.view() == "\"line\": 7"
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace TopconView {

// A long text (a name as long as a record) goes to the output in pieces of this size, each
// passed on before the next is made; a text up to kShortText bytes is made whole.
inline constexpr std::size_t kTextPiece = 1 << 16;
inline constexpr std::size_t kShortText = 4096;

class OutputBuffer {
 public:
  OutputBuffer() { reserve(256); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void append(const char* text, std::size_t count) {
    if (count > Room()) Grow(count);
    if (__builtin_constant_p(count) || count > 16) {
      std::memcpy(end_, text, count);  // a constant count (a key, a literal) becomes its moves
    } else {
      CopyShort(end_, text, count);  // a name, a number: no call for a few bytes
    }
    end_ += count;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  void append(std::size_t count, char c) {
    if (count > Room()) Grow(count);
    std::memset(end_, c, count);
    end_ += count;
  }
  void push_back(char c) {
    if (Room() == 0) Grow(1);
    *end_++ = c;
  }
  OutputBuffer& operator=(std::string_view text) {
    clear();
    append(text.data(), text.size());
    return *this;
  }
  OutputBuffer& operator+=(std::string_view text) {
    append(text.data(), text.size());
    return *this;
  }
  OutputBuffer& operator+=(char c) {
    push_back(c);
    return *this;
  }

  // Room for `count` bytes written in place, which Commit then takes as written:
  //   char* at = out.Reserve(32);  at = WriteDigits(at);  out.Commit(at);
  char* Reserve(std::size_t count) {
    if (count > Room()) Grow(count);
    return end_;
  }
  void Commit(char* end) { end_ = end; }

  std::size_t size() const { return static_cast<std::size_t>(end_ - data_.get()); }
  bool empty() const { return end_ == data_.get(); }
  const char* data() const { return data_.get(); }
  char back() const { return end_[-1]; }
  std::string_view view() const { return std::string_view(data_.get(), size()); }
  operator std::string_view() const { return view(); }  // NOLINT: passes as a text where one is taken
  void clear() { end_ = data_.get(); }
  // Drops the bytes from `count` on.
  void resize(std::size_t count) {
    if (count < size()) end_ = data_.get() + count;
  }
  std::size_t capacity() const { return static_cast<std::size_t>(limit_ - data_.get()); }
  // Holds room for `count` bytes in all.
  void reserve(std::size_t count);
  // Empties the buffer and gives back what it grew beyond room for `count` bytes.
  void ShrinkTo(std::size_t count);

 private:
  // Copies up to 16 bytes as at most two overlapping moves. (The compiler, following a
  // text of known length in, may warn of the branch for longer ones that it cannot take.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  static void CopyShort(char* to, const char* from, std::size_t count) {
    if (count >= 8) {
      Move<8>(to, from);
      Move<8>(to + count - 8, from + count - 8);
    } else if (count >= 4) {
      Move<4>(to, from);
      Move<4>(to + count - 4, from + count - 4);
    } else if (count > 0) {
      to[0] = from[0];
      to[count / 2] = from[count / 2];
      to[count - 1] = from[count - 1];
    }
  }
  template <std::size_t N>
  static void Move(char* to, const char* from) {
    char word[N];
    std::memcpy(word, from, N);
    std::memcpy(to, word, N);
  }
#pragma GCC diagnostic pop
  std::size_t Room() const { return static_cast<std::size_t>(limit_ - end_); }
  // Makes room for `count` more bytes, at least doubling.
  void Grow(std::size_t count);

  std::unique_ptr<char[]> data_;
  char* end_ = nullptr;
  char* limit_ = nullptr;
};

}  // namespace TopconView
