// Fuzz target: arbitrary bytes go through the text-mode rules and the record loop of a
// file import, into a target that checks every call; the same bytes imported in place (as
// a file import reads them) must make the very same calls and leave the bytes as they
// were. The first bytes choose the target's answers: when to stop, which sight kinds to
// answer, which point indices.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/CheckingTarget.h"
#include "topcon/RecordLoop.h"
#include "topcon/TextLoader.h"
#include "view/targets/TracingTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Answers answers;
  if (size >= 4) {
    answers.stopAtPoll = data[0] < 200 ? 0 : data[0] - 199u;
    for (int bit = 0; bit < 4; ++bit) answers.kinds.push_back((data[1] >> (2 * bit)) & 3);
    answers.pointIndexSeed = static_cast<std::int32_t>(data[2] << 8 | data[3]) - 1000;
    data += 4;
    size -= 4;
  }
  std::string raw(reinterpret_cast<const char*>(data), size);
  std::string text = raw;
  Topcon::ApplyTextMode(text);
  Fuzz::CheckingTarget target(text, answers);
  TopconView::TracingTarget traced(target);
  Topcon::ParseText(text, traced);
  target.Finish();

  // The raw bytes imported in place, as a file import does, make the same calls.
  Fuzz::CheckingTarget inPlaceTarget(text, answers);
  TopconView::TracingTarget inPlace(inPlaceTarget);
  const std::string before = raw;
  Topcon::ParseRawText(raw, inPlace);
  inPlaceTarget.Finish();
  if (raw != before) {
    std::fprintf(stderr, "the raw import left its bytes changed\n");
    std::abort();
  }
  if (inPlace.Lines() != traced.Lines()) {
    std::fprintf(stderr, "raw import differs:\n%s\nfrom the text's:\n%s\n", inPlace.Lines().c_str(),
                 traced.Lines().c_str());
    std::abort();
  }
  return 0;
}
