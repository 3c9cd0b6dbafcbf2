// Helpers for tests that compare the calls an import makes with an expected sequence.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/TraceTarget.h"
#include "topcon/RecordLoop.h"

namespace TestSupport {

// A UTF-16 text as the host passes paths.
inline const OLECHAR* Ole(const std::u16string& text) { return reinterpret_cast<const OLECHAR*>(text.c_str()); }

// Imports `text` from memory and answers every call on the target, one per line.
inline std::string Import(std::string_view text, TopconView::Script script = {}) {
  TopconView::TraceTarget target(std::move(script));
  Topcon::ParseText(text, target);
  return target.Lines();
}

// The given lines, each ended by "\n": the form TraceTarget writes.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (const std::string_view line : lines) (out += line) += '\n';
  return out;
}

// The calls a record makes: everything between the SetProgress of its line and the next
// ContinueImport or EndImport, for a text of one line.
inline std::string RecordCalls(std::string_view line, TopconView::Script script = {}) {
  const std::string all = Import(line, std::move(script));
  const std::size_t begin = all.find('\n', all.find("SetProgress")) + 1;
  const std::size_t end = all.rfind("EndImport\n");
  return all.substr(begin, end - begin);
}

}  // namespace TestSupport
