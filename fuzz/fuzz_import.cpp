// Fuzz target: arbitrary bytes go through the text-mode rules and the record loop of a
// file import, into a target that checks every call. The first bytes choose the target's
// answers: when to stop, which sight kinds to answer, which point indices.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/CheckingTarget.h"
#include "topcon/RecordLoop.h"
#include "topcon/TextLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Answers answers;
  if (size >= 4) {
    answers.stopAtPoll = data[0] < 200 ? 0 : data[0] - 199u;
    for (int bit = 0; bit < 4; ++bit) answers.kinds.push_back((data[1] >> (2 * bit)) & 3);
    answers.pointIndexSeed = static_cast<std::int32_t>(data[2] << 8 | data[3]) - 1000;
    data += 4;
    size -= 4;
  }
  std::string text(reinterpret_cast<const char*>(data), size);
  Topcon::ApplyTextMode(text);
  Fuzz::CheckingTarget target(text, answers);
  Topcon::ParseText(text, target);
  target.Finish();
  return 0;
}
