// The earlier epochs named on the command line (--compare), read whole: a point list is
// small, and its lines are read from one buffer.
#pragma once

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "view/app/Options.h"
#include "view/base/Result.h"
#include "view/settlement/Epoch.h"

namespace TopconView {

// A point list longer than this is refused: no survey's list of marks comes near it.
inline constexpr std::size_t kLargestEpochFile = std::size_t{256} << 20;

// Reads every earlier epoch of `options`, each with the date its option gives (else its
// own line's), in the order given. Answers what went wrong, in words with the file's name
// as shown: "NAME: cannot read the earlier epoch: REASON", "NAME:4: ...", or that an
// epoch's date is not before this survey's (--date). Reading stops, with the reason
// "interrupted", once `stop` is set.
Result<std::vector<Epoch>> ReadEpochFiles(const Options& options, const volatile std::sig_atomic_t* stop);

}  // namespace TopconView
