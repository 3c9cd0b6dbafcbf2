// What a routine of the output forms appends to an output buffer, as a string to search
// and compare:
//
//   const std::string json = Written([&](OutputBuffer& out) { AppendJsonNumber(out, 0.5); });
#pragma once

#include <string>

#include "view/text/OutputBuffer.h"

namespace TestSupport {

template <typename Append>
std::string Written(Append append) {
  TopconView::OutputBuffer out;
  append(out);
  return std::string(out.view());
}

}  // namespace TestSupport
