// generate_topcon_files DIRECTORY COUNT [SEED]: writes COUNT realistic Topcon data files,
// the same ones for the same seed on every machine, for comparing what the plug-in builds
// of different platforms make of them. Every file holds job headers, run starts of both
// kinds with every height scale code, observations of every letter with every reading and
// distance scale code, signal and ignored lines, and number fields in every form a file
// may carry: plain raw values, decimals with "." or ",", long mantissas, exponents,
// hexadecimal forms, signs and blanks, and broken numbers.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

class FileMaker {
 public:
  explicit FileMaker(std::uint64_t seed) : random_(seed) {}

  std::string Text() {
    std::string text;
    const int runs = 1 + Below(6);
    for (int run = 0; run < runs; ++run) {
      if (Below(3) != 0) text += Line("a,1," + Name("Job") + "," + Name("Section") + ",DL-502 SN 4417,");
      text += RunStart();
      const int sights = Below(40);
      for (int sight = 0; sight < sights; ++sight) {
        text += Observation();
        if (Below(12) == 0) text += Signal();
      }
    }
    if (Below(4) == 0) text.resize(text.size() - (crlf_ ? 2 : 1));  // no final line end
    return text;
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  std::string Digit() { return std::to_string(Below(10)); }

  std::string Line(const std::string& record) {
    if (Below(60) == 0)
      return record.substr(0, static_cast<std::size_t>(Below(static_cast<int>(record.size()) + 1))) + End();
    return record + End();
  }
  std::string End() { return crlf_ ? "\r\n" : "\n"; }

  std::string Name(const char* stem) {
    switch (Below(8)) {
      case 0:
        return "";
      case 1:
        return "  " + std::string(stem) + " " + Digit() + "  ";
      case 2:
        return std::string(stem) + "\xC2\xB9" + Digit();  // bytes beyond ASCII
      default:
        return std::string(stem) + " " + std::to_string(Below(1000));
    }
  }

  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += Digit();
    return digits;
  }

  // A raw number field: mostly what instruments write, sometimes any other form.
  std::string Number(int plainDigits) {
    const char point = Below(4) == 0 ? ',' : '.';  // "," also ends the field, as in a real file
    const std::string sign = Below(10) == 0 ? "-" : "";
    switch (Below(20)) {
      case 0:
        return sign + Digits(1 + Below(6)) + point + Digits(1 + Below(25));  // long mantissa
      case 1:
        return sign + Digits(1 + Below(3)) + point + Digits(Below(8)) + (Below(2) == 0 ? "e" : "E") +
               std::to_string(Below(30) - 15);
      case 2:
        return sign + "0x" + Digits(1 + Below(4)) + "a" + point + "8" + "p" + std::to_string(Below(20) - 10);
      case 3:
        return sign + Digits(20 + Below(10));  // beyond 2^64
      case 4: {
        const char* const broken[] = {"",     "--1", "-x",    "-.",      "- 1",  "-+1",   "-e5",   "-in",
                                      "12ab", " 42", "+7",    "inf",     "-nan", "1.2.3", "1,2.3", "0x",
                                      "-0x",  "-0",  "1e400", "-1e-999", "\t5",  ".5"};
        return broken[Below(static_cast<int>(std::size(broken)))];
      }
      case 5:
        return sign + Digits(1 + Below(3)) + point + Digits(plainDigits);
      default:
        return sign + Digits(plainDigits);
    }
  }

  std::string RunStart() {
    const std::string code = Below(10) == 0 ? "" : Digit();
    if (Below(2) == 0) return Line("b," + code + "," + Name("Line") + "," + Name("BM") + "," + Number(6) + ",");
    return Line("c," + code + "," + Name("Line") + "," + (Below(2) == 0 ? "2" : "1") + ",," + Name("BM") + "," +
                Number(7) + ",");
  }

  std::string Observation() {
    const char letters[] = "gghhiijjk";
    const std::string letter(1, letters[Below(9)]);
    const std::string mark(1, "0123456789"[Below(10)]);
    const std::string code = Below(30) == 0 ? Digit() : mark + Digit();  // a short code field now and then
    return Line(letter + "," + code + "," + Number(5) + "," + Number(4) + ",0,0,0," + Name("TP") +
                (Below(8) == 0 ? "," : ",1"));
  }

  std::string Signal() {
    const char* const lines[] = {
        "t,2026-11-14,08:41", "u,14,3", "v", "w,closed", "f,note", "l,x", "m,y", "n,end", "T,upper", "",
        "x,unknown",          "a",      "b", "c,1"};
    return Line(lines[Below(static_cast<int>(std::size(lines)))]);
  }

  std::mt19937_64 random_;
  bool crlf_ = random_() % 2 == 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: generate_topcon_files DIRECTORY COUNT [SEED]\n", stderr);
    return 2;
  }
  const std::string directory = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261214;
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/file-%04ld.txt", i);
    const std::string text = FileMaker(seed * 1000003 + static_cast<std::uint64_t>(i)).Text();
    std::FILE* file = std::fopen((directory + name).c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
      std::perror((directory + name).c_str());
      return 1;
    }
  }
  return 0;
}
