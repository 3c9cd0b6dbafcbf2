// The yardstick of an output form's pace: the import of a file plus the same bytes as the
// form wrote them, made again with fmt's number formatting and plain copies.
//
//   form_reference SAMPLE OUTPUT
//
// OUTPUT is what a form wrote for SAMPLE. It is read and cut into pieces 16 MiB at a time,
// untimed: numbers (integers, doubles in their shortest text or with a fixed count of
// decimals), each taken as a number only where fmt gives back exactly its bytes, and the
// texts between them. Then, timed: the import of SAMPLE into a target that does nothing,
// and the pieces written again with fmt::format_to into a buffer that goes to fwrite every
// 64 KiB (to the null device), as a writer of the form with fmt would. A double is
// written in its shortest text wherever that gives its bytes (fmt's fastest conversion)
// and with fixed decimals only where it does not ("105.2340").
//
// Prints "import-seconds write-seconds output-bytes numbers" on one line.
#include <fmt/compile.h>
#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/IdleTarget.h"
#include "topcon/RecordLoop.h"

namespace {

// A piece of the output: a text (`at`, `length` into the block read) or a number.
struct Piece {
  enum Kind : std::uint8_t { kText, kInteger, kShortest, kFixed };
  Kind kind = kText;
  std::uint8_t decimals = 0;
  std::uint32_t length = 0;
  union {
    std::size_t at = 0;
    std::int64_t integer;
    double value;
  };
};

template <int Decimals, typename Out>
Out FixedWith(Out out, double value) {
  if constexpr (Decimals == 1) return fmt::format_to(out, FMT_COMPILE("{:.1f}"), value);
  if constexpr (Decimals == 2) return fmt::format_to(out, FMT_COMPILE("{:.2f}"), value);
  if constexpr (Decimals == 3) return fmt::format_to(out, FMT_COMPILE("{:.3f}"), value);
  if constexpr (Decimals == 4) return fmt::format_to(out, FMT_COMPILE("{:.4f}"), value);
  if constexpr (Decimals == 5) return fmt::format_to(out, FMT_COMPILE("{:.5f}"), value);
  if constexpr (Decimals == 6) return fmt::format_to(out, FMT_COMPILE("{:.6f}"), value);
}

// The number of a piece as fmt writes it.
template <typename Out>
Out WriteNumber(Out out, const Piece& piece) {
  switch (piece.kind) {
    case Piece::kInteger:
      return fmt::format_to(out, FMT_COMPILE("{}"), piece.integer);
    case Piece::kShortest:
      return fmt::format_to(out, FMT_COMPILE("{}"), piece.value);
    case Piece::kFixed:
      switch (piece.decimals) {
        case 1:
          return FixedWith<1>(out, piece.value);
        case 2:
          return FixedWith<2>(out, piece.value);
        case 3:
          return FixedWith<3>(out, piece.value);
        case 4:
          return FixedWith<4>(out, piece.value);
        case 5:
          return FixedWith<5>(out, piece.value);
        case 6:
          return FixedWith<6>(out, piece.value);
        default:
          return fmt::format_to(out, "{:.{}f}", piece.value, piece.decimals);
      }
    case Piece::kText:
      break;
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A byte that joins a number to a word ("TP12", "x_3", "1.2.3"): such digits are text.
bool IsWordByte(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The number text starting at `at` in `text`, or none: -?digits(.digits)?(e[+-]?digits)?,
// not part of a word.
std::string_view NumberAt(std::string_view text, std::size_t at) {
  if (at > 0 && (IsWordByte(text[at - 1]) || (text[at] == '-' && IsDigit(text[at - 1])))) return {};
  std::size_t end = at + (text[at] == '-' ? 1 : 0);
  const std::size_t digits = end;
  while (end < text.size() && IsDigit(text[end])) ++end;
  if (end == digits) return {};
  if (end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1])) {
    end += 2;
    while (end < text.size() && IsDigit(text[end])) ++end;
  }
  if (end + 1 < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && IsDigit(text[exponent])) {
      end = exponent;
      while (end < text.size() && IsDigit(text[end])) ++end;
    }
  }
  if (end < text.size() && IsWordByte(text[end]) && text[end] != '.') return {};
  return text.substr(at, end - at);
}

// `number` as a piece that fmt writes back as exactly its bytes, or a text piece.
Piece Classify(std::string_view number) {
  Piece piece;
  piece.length = static_cast<std::uint32_t>(number.size());
  const char* const first = number.data();
  const char* const last = first + number.size();
  const bool plain = number.find_first_of(".eE") == std::string_view::npos;
  char made[64];
  const auto same = [&](const Piece& candidate) {
    const char* end = WriteNumber(made, candidate);
    return std::string_view(made, static_cast<std::size_t>(end - made)) == number;
  };
  if (plain && number.size() <= 18) {
    piece.kind = Piece::kInteger;
    std::from_chars(first, last, piece.integer);
    if (same(piece)) return piece;
  }
  double value = 0;
  if (std::from_chars(first, last, value).ptr == last) {
    piece.value = value;
    piece.kind = Piece::kShortest;
    if (same(piece)) return piece;
    const std::size_t point = number.find('.');
    if (point != std::string_view::npos && number.find_first_of("eE") == std::string_view::npos) {
      piece.kind = Piece::kFixed;
      piece.decimals = static_cast<std::uint8_t>(number.size() - point - 1);
      if (same(piece)) return piece;
    }
  }
  piece.kind = Piece::kText;
  return piece;
}

// Cuts `text`, a block of the output, into pieces; counts the numbers.
void Cut(std::string_view text, std::vector<Piece>& pieces, std::size_t& numbers) {
  pieces.clear();
  std::size_t textStart = 0;
  const auto flush = [&](std::size_t end) {
    for (std::size_t at = textStart; at < end;) {  // a text piece holds at most 4 GiB
      Piece piece;
      piece.kind = Piece::kText;
      piece.at = at;
      piece.length = static_cast<std::uint32_t>(std::min<std::size_t>(end - at, UINT32_MAX));
      pieces.push_back(piece);
      at += piece.length;
    }
  };
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (!IsDigit(c) && !(c == '-' && at + 1 < text.size() && IsDigit(text[at + 1]))) {
      ++at;
      continue;
    }
    const std::string_view number = NumberAt(text, at);
    if (number.empty()) {  // digits within a word: skip the word's digits
      ++at;
      while (at < text.size() && IsDigit(text[at])) ++at;
      continue;
    }
    const Piece piece = Classify(number);
    if (piece.kind != Piece::kText) {
      flush(at);
      pieces.push_back(piece);
      ++numbers;
      textStart = at + number.size();
    }
    at += number.size();
  }
  flush(text.size());
}

// Writes the pieces with fmt, passing on every 64 KiB; answers the bytes written.
std::size_t Write(std::string_view text, const std::vector<Piece>& pieces, fmt::memory_buffer& out, std::FILE* sink) {
  std::size_t written = 0;
  auto into = std::back_inserter(out);
  for (const Piece& piece : pieces) {
    if (piece.kind == Piece::kText) {
      out.append(text.data() + piece.at, text.data() + piece.at + piece.length);
    } else {
      into = WriteNumber(into, piece);
    }
    if (out.size() >= (1 << 16)) {
      std::fwrite(out.data(), 1, out.size(), sink);
      written += out.size();
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), sink);
  written += out.size();
  out.clear();
  return written;
}

// Writes the pieces into a string, to check them against the block.
std::string Made(std::string_view text, const std::vector<Piece>& pieces) {
  fmt::memory_buffer out;
  for (const Piece& piece : pieces) {
    if (piece.kind == Piece::kText) {
      out.append(text.data() + piece.at, text.data() + piece.at + piece.length);
    } else {
      WriteNumber(std::back_inserter(out), piece);
    }
  }
  return fmt::to_string(out);
}

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: form_reference SAMPLE OUTPUT\n", stderr);
    return 2;
  }
  using Clock = std::chrono::steady_clock;

  const Clock::time_point importStarted = Clock::now();
  {
    const std::u16string wide = std::filesystem::path(argv[1]).u16string();
    IdleTarget target;
    Topcon::ParseFile(reinterpret_cast<const OLECHAR*>(wide.c_str()), target);
  }
  const double importSeconds = Seconds(Clock::now() - importStarted);

  std::FILE* output = std::fopen(argv[2], "rb");
  std::FILE* sink = std::fopen("/dev/null", "wb");
  if (output == nullptr || sink == nullptr) {
    std::fputs("form_reference: cannot open the output or the null device\n", stderr);
    return 1;
  }
  std::setvbuf(sink, nullptr, _IONBF, 0);  // the buffer is fmt's, passed on whole
  constexpr std::size_t kBlock = std::size_t{16} << 20;
  std::string block;
  std::vector<Piece> pieces;
  fmt::memory_buffer out;
  out.reserve(2 << 16);
  Clock::duration writing{};
  std::size_t bytes = 0, written = 0, numbers = 0;
  std::string carried;
  for (;;) {
    block = std::move(carried);
    carried.clear();
    const std::size_t had = block.size();
    block.resize(had + kBlock);
    const std::size_t read = std::fread(block.data() + had, 1, kBlock, output);
    block.resize(had + read);
    if (block.empty()) break;
    // A block ends at a line end where it has one, so that no number is cut.
    if (read == kBlock) {
      const std::size_t end = block.rfind('\n');
      if (end != std::string::npos) {
        carried.assign(block, end + 1);
        block.resize(end + 1);
      }
    }
    Cut(block, pieces, numbers);
    if (Made(block, pieces) != block) {
      std::fputs("form_reference: the pieces do not give back the output\n", stderr);
      return 1;
    }
    const Clock::time_point started = Clock::now();
    written += Write(block, pieces, out, sink);
    writing += Clock::now() - started;
    bytes += block.size();
  }
  std::fclose(output);
  std::fclose(sink);
  if (written != bytes) return 1;
  std::printf("%.6f %.6f %zu %zu\n", importSeconds, Seconds(writing), bytes, numbers);
  return 0;
}
