/*
 * Loads each earlier epoch whole into memory, parses it, and then checks the dates of them all
 * against this survey's. The first file that fails ends the work, and no partial list is returned.
 */
#include "view/app/EpochFile.h"

#include <string_view>

#include "view/app/FileMessages.h"
#include "view/settlement/Settlement.h"
#include "view/system/ReadFile.h"
#include "view/text/Escape.h"

namespace TopconView {
namespace {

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
    // Tested before the piece is appended, so the text never grows beyond the limit, while a file
    // of exactly that size still passes. The shift by 20 turns bytes into MiB: 268435456 gives
    // 256.
    if (text.size() + bytes->size() > kLargestEpochFile) {
      return Error{shown + ": cannot read the earlier epoch: longer than " + std::to_string(kLargestEpochFile >> 20) +
                   " MiB"};
    }
    text += *bytes;
  }
  Result<Epoch> epoch = ReadEpoch(text);
  if (!epoch) return Error{AtLine(shown, epoch.Reason())};
  epoch->file = compare.file;
  // A date given with the option wins over the one read from the file.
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
  // The message dereferences both dates, so it relies on an index coming back only when both are
  // set.
  if (const std::optional<std::size_t> late = EpochNotEarlier(epochs, options.date)) {
    return Error{ShownName(epochs[*late].file) + ": its date " + epochs[*late].date->text +
                 " is not before this survey's, " + options.date->text + " (--date)"};
  }
  return epochs;
}

}  // namespace TopconView
