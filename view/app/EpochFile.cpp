#include "view/app/EpochFile.h"

#include <string_view>

#include "view/settlement/Settlement.h"
#include "view/system/ReadFile.h"
#include "view/text/Escape.h"

namespace TopconView {
namespace {

// The reader's "line N: REASON" of the list `shown` as "SHOWN:N: REASON"; any other
// reason as "SHOWN: REASON".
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

Result<Epoch> ReadOne(const Options::Compare& compare, const volatile std::sig_atomic_t* stop) {
  const std::string shown = ShownName(compare.file);
  Result<ReadFile> file = ReadFile::Open(compare.file, stop);
  if (!file) return Error{shown + ": cannot read the earlier epoch: " + file.Reason()};
  std::string text;
  for (;;) {
    if (stop != nullptr && *stop != 0) return Error{shown + ": cannot read the earlier epoch: interrupted"};
    Result<std::string_view> bytes = file->Read();
    if (!bytes) return Error{shown + ": cannot read the earlier epoch: " + bytes.Reason()};
    if (bytes->empty()) break;
    if (text.size() + bytes->size() > kLargestEpochFile) {
      return Error{shown + ": cannot read the earlier epoch: longer than " + std::to_string(kLargestEpochFile >> 20) +
                   " MiB"};
    }
    text += *bytes;
  }
  Result<Epoch> epoch = ReadEpoch(text);
  if (!epoch) return Error{AtLine(shown, epoch.Reason())};
  epoch->file = compare.file;
  if (compare.date) epoch->date = compare.date;
  return epoch;
}

}  // namespace

Result<std::vector<Epoch>> ReadEpochFiles(const Options& options, const volatile std::sig_atomic_t* stop) {
  std::vector<Epoch> epochs;
  for (const Options::Compare& compare : options.compare) {
    Result<Epoch> epoch = ReadOne(compare, stop);
    if (!epoch) return Error{epoch.Reason()};
    epochs.push_back(std::move(*epoch));
  }
  if (const std::optional<std::size_t> late = EpochNotEarlier(epochs, options.date)) {
    return Error{ShownName(epochs[*late].file) + ": its date " + epochs[*late].date->text +
                 " is not before this survey's, " + options.date->text + " (--date)"};
  }
  return epochs;
}

}  // namespace TopconView
