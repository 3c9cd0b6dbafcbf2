// The import of one file: opened (or standard input spooled), told to the writer, imported
// by the plug-in through the chain of targets into the journal and its reduction, and what
// came of it said and answered as a status.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "view/app/Interrupts.h"
#include "view/app/Session.h"
#include "view/leveling/KeyedHeights.h"
#include "view/leveling/ReducedJournal.h"
#include "view/output/Forms.h"
#include "view/system/Input.h"
#include "view/system/Terminal.h"
#include "view/text/Escape.h"
#include "view/text/Unicode.h"

namespace TopconView {
namespace {

// True when this program could have `bytes` more memory now.
bool Allocatable(std::size_t bytes) {
  try {
    std::vector<char> probe;
    probe.reserve(bytes);
    static char* volatile kept;  // so that the reservation is not left out
    kept = probe.data();
    return kept != nullptr || bytes == 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// What a byte order mark at the start of a file means for its import, which reads the
// file's bytes in a code page.
std::string MarkNote(std::string_view mark) {
  if (mark == "UTF-8") return "the plug-in reads the mark as part of line 1";
  return "the plug-in reads bytes of a code page, not UTF-16: its text ends at the first NUL byte";
}

}  // namespace

ExitStatus Session::KeyHeights(Plugin::IQuorBasedMIP& plugin) {
  inputs_.clear();
  inputs_.resize(options_.files.size());
  for (std::size_t index = 0; index < options_.files.size(); ++index) {
    const std::string& file = options_.files[index];
    const std::string shown = ShownName(file);
    {
      const InterruptScope scope(interrupted_, true);
      inputs_[index].emplace(Input::Open(file, &interrupted_));
    }
    if (interrupted_ != 0) {
      Say("interrupted while reading " + shown);
      return ExitStatus::kInterrupted;
    }
    Result<Input>& input = *inputs_[index];
    if (!input) continue;
    survey_.known.BeginFile(index, shown);
    KeyedHeights keyed(survey_.known, options_.checks.ignoreCase, &interrupted_);
    const std::u16string path = Utf8ToUtf16(input->Path());
    {
      const InterruptScope scope(interrupted_, false);
      plugin.ImportFile(reinterpret_cast<const OLECHAR*>(path.c_str()), &keyed.Target());
    }
    keyed.Finish();
    if (interrupted_ != 0) {
      Say("interrupted while reading " + shown);
      return ExitStatus::kInterrupted;
    }
    if (keyed.Failed()) {
      Say(shown + ": out of memory after line " + std::to_string(keyed.Totals().lines));
      return ExitStatus::kOutOfMemory;
    }
  }
  return ExitStatus::kImported;
}

ExitStatus Session::ImportOne(Plugin::IQuorBasedMIP& plugin, OutputSink& writer, std::size_t index) {
  const std::string& file = options_.files[index];
  const std::string shown = ShownName(file);
  if (!inputs_[index]) return ExitStatus::kCannotOpen;  // never opened
  Result<Input>& input = *inputs_[index];
  if (!input) {
    Say(shown + ": " + input.Reason());
    return ExitStatus::kCannotOpen;
  }
  if (const std::string_view mark = input->ByteOrderMark(); !mark.empty()) {
    Say("note: " + shown + " begins with a " + std::string(mark) + " byte order mark; " + MarkNote(mark));
  }
  info_.file = file;
  info_.settings = options_.settings;
  writer.OnFileBegin(info_, index, options_.files.size());

  // The chain: boundary -> trace (--trace) -> progress bar (on a terminal, where the output
  // does not stream to the same screen) -> journal -> reduction -> (with --adjust) section
  // collector -> output form.
  survey_.known.BeginFile(index, shown);
  if (sections_) sections_->BeginFile(file, shown);
  if (twoPeg_) twoPeg_->BeginFile(file);
  ChainSettings chain;
  chain.lastFile = index >= lastFile_;
  chain.stop = &interrupted_;
  chain.trace = TracesCalls(options_.form) ? &out_ : nullptr;
  chain.encoding = options_.encoding;
  chain.progress = options_.progress && IsTerminal(errors_) && !IsTerminal(stream_) ? errors_ : nullptr;
  ReducedJournal journal(twoPeg_     ? static_cast<LevelingSink&>(*twoPeg_)
                         : sections_ ? static_cast<LevelingSink&>(*sections_)
                                     : writer,
                         survey_, chain);

  const std::u16string path = Utf8ToUtf16(input->Path());
  {
    const InterruptScope scope(interrupted_, false);
    plugin.ImportFile(reinterpret_cast<const OLECHAR*>(path.c_str()), &journal.Target());
  }
  journal.Finish();
  out_.Flush();
  inputs_[index].reset();  // a pipe's copy goes

  const FileTotals& result = journal.Totals();
  where_ = "after line " + std::to_string(result.lines) + " of " + shown;
  if (journal.Failed()) {
    Say(shown + ": out of memory after line " + std::to_string(result.lines));
    return ExitStatus::kOutOfMemory;
  }
  if (out_.Failed() || ReportFailed()) return ExitStatus::kCannotWrite;
  if (result.interrupted) {
    Say("interrupted after line " + std::to_string(result.lines));
    return ExitStatus::kInterrupted;
  }
  if (!result.opened) {
    Say(shown + ": nothing imported (the plug-in could not open or load it)");
    return ExitStatus::kCannotOpen;
  }
  if (!result.finished) {
    // The plug-in ends an import early only when something failed inside it, which is
    // memory for a long record when this program cannot have twice the text's size
    // either (the plug-in holds the text and a copy of the record it reads).
    if (!Allocatable(2 * static_cast<std::size_t>(std::max(result.total, 0)))) {
      Say(shown + ": out of memory after line " + std::to_string(result.lines) + " (in the plug-in)");
      return ExitStatus::kOutOfMemory;
    }
    Say(shown + ": import incomplete after line " + std::to_string(result.lines));
    return ExitStatus::kIncomplete;
  }
  return ExitStatus::kImported;
}

}  // namespace TopconView
