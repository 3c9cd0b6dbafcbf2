// The import of one file: opened (or standard input spooled), told to the writer, imported
// by the plug-in through the chain of targets into the journal and its reduction, and what
// came of it said and answered as a status.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "view/app/Interrupts.h"
#include "view/app/Session.h"
#include "view/leveling/KeyedHeights.h"
#include "view/leveling/ReducedJournal.h"
#include "view/output/Forms.h"
#include "view/system/InTurns.h"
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
  const std::size_t count = options_.files.size();
  inputs_.clear();
  inputs_.resize(count);
  // Opened one after the other: standard input or a FIFO is copied, and Ctrl-C ends a wait
  // for its writer.
  std::vector<std::size_t> sizes(count, 0);
  for (std::size_t index = 0; index < count; ++index) {
    {
      const InterruptScope scope(interrupted_, true);
      inputs_[index].emplace(Input::Open(options_.files[index], &interrupted_));
    }
    if (interrupted_ != 0) {
      Say("interrupted while reading " + ShownName(options_.files[index]));
      return ExitStatus::kInterrupted;
    }
    if (const Result<Input>& input = *inputs_[index]) {
      std::error_code error;
      const std::uintmax_t size = std::filesystem::file_size(input->Path(), error);
      sizes[index] = error ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, SIZE_MAX / 4));
    }
  }
  // Then read several at once, each on a thread of its own, while the texts being read
  // take no more memory than the largest file (or 64 MiB) will take the import after: the
  // plug-in holds a file's text while it reads it.
  std::vector<std::unique_ptr<KeyedHeights>> keyed(count);
  const std::size_t largest = count == 0 ? 0 : *std::max_element(sizes.begin(), sizes.end());
  {
    const InterruptScope scope(interrupted_, false);
    RunInTurns(
        count, [&](std::size_t index) { return sizes[index]; }, std::max<std::size_t>(largest, std::size_t{64} << 20),
        [&](std::size_t index) {
          if (interrupted_ != 0 || !*inputs_[index]) return;
          try {  // nothing may leave a thread: memory that runs out is told below, as the file's
            auto heights = std::make_unique<KeyedHeights>(options_.checks.ignoreCase, &interrupted_);
            const std::u16string path = Utf8ToUtf16((*inputs_[index])->Path());
            plugin.ImportFile(reinterpret_cast<const OLECHAR*>(path.c_str()), &heights->Target());
            heights->Finish();
            keyed[index] = std::move(heights);
          } catch (const std::bad_alloc&) {
          }
        });
  }
  // Their heights are added in the order of the files, as if read one after the other.
  for (std::size_t index = 0; index < count; ++index) {
    if (!*inputs_[index]) continue;
    const std::string shown = ShownName(options_.files[index]);
    if (interrupted_ != 0 && (!keyed[index] || !keyed[index]->Totals().finished)) {
      Say("interrupted while reading " + shown);
      return ExitStatus::kInterrupted;
    }
    if (!keyed[index] || keyed[index]->Failed()) {
      Say(shown + ": out of memory after line " + std::to_string(keyed[index] ? keyed[index]->Totals().lines : 0));
      return ExitStatus::kOutOfMemory;
    }
    survey_.known.BeginFile(index, shown);
    keyed[index]->AddTo(survey_.known);
    keyed[index].reset();
  }
  if (interrupted_ != 0) {
    Say("interrupted while reading " + ShownName(options_.files.back()));
    return ExitStatus::kInterrupted;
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
