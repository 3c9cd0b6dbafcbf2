/*
 * Turns a reader's problem into a message led by the file's name, with the line number moved up
 * beside it.
 */
#include "view/app/FileMessages.h"

namespace TopconView {

std::string AtLine(const std::string& shown, std::string_view problem) {
  constexpr std::string_view kLine = "line ";
  if (problem.starts_with(kLine)) {
    const std::size_t colon = problem.find(':');
    const std::string_view number = problem.substr(kLine.size(), colon - kLine.size());
    if (colon != std::string_view::npos && !number.empty() &&
        number.find_first_not_of("0123456789") == std::string_view::npos) {
      return shown + ':' + std::string(number) + std::string(problem.substr(colon));
    }
  }
  return shown + ": " + std::string(problem);
}

}  // namespace TopconView
