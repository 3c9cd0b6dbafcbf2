#include "view/app/ImportSession.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "plugin/interface/IQuorBasedMIP.h"
#include "view/leveling/ReducedJournal.h"
#include "view/output/Forms.h"
#include "view/system/Input.h"
#include "view/system/PluginLibrary.h"
#include "view/system/Terminal.h"
#include "view/targets/BoundaryTarget.h"
#include "view/targets/ProgressTarget.h"
#include "view/text/Escape.h"
#include "view/text/TextOutput.h"
#include "view/text/Unicode.h"

namespace TopconView {
namespace {

volatile std::sig_atomic_t* stopFlag = nullptr;
extern "C" void OnInterrupt(int) {
  if (stopFlag != nullptr) *stopFlag = 1;
}

// A text the plug-in answers, for the headings: ASCII, anything else as '?'.
std::string Text(BSTR text) {
  std::string ascii;
  for (std::uint32_t i = 0; text != nullptr && i < SysStringLen(text); ++i) {
    ascii += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  }
  SysFreeString(text);
  return ascii;
}

std::string IdText(const GUID& id) {
  char text[40];
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

class Session {
 public:
  Session(const Options& options, TextSink& out, TextSink& errors, volatile std::sig_atomic_t& interrupted)
      : options_(options),
        stream_(out.Stream()),
        errorSink_(errors),
        errors_(errors.Stream()),
        interrupted_(interrupted),
        out_(out) {}

  ExitStatus Run();

 private:
  // Imports file `index`; answers what came of it.
  ExitStatus ImportOne(Plugin::IQuorBasedMIP& plugin, OutputSink& writer, std::size_t index);
  // Says what went wrong, on a line of its own.
  void Say(const std::string& message) {
    out_.Flush();
    errorSink_.Write("topcon-view: " + message + "\n");
    errorSink_.Flush();
  }

  const Options& options_;
  std::FILE* stream_;
  TextSink& errorSink_;
  std::FILE* errors_;  // for the progress bar and the notes of an output form: ASCII
  volatile std::sig_atomic_t& interrupted_;
  TextOutput out_;
  ImportInfo info_;
};

ExitStatus Session::Run() {
  const std::string path = options_.library.empty() ? PluginLibrary::DefaultPath() : options_.library;
  Result<PluginLibrary> library = PluginLibrary::Load(path);
  if (!library) {
    Say(ShownName(library.Reason()));
    return ExitStatus::kNoPlugin;
  }
  Plugin::IQuorBasedMIP* plugin = library->Create();
  if (plugin == nullptr) {
    Say("the plug-in could not be created");
    return ExitStatus::kNoPlugin;
  }
  info_.pluginName = Text(plugin->GetName());
  info_.fileMask = Text(plugin->GetFileMask());
  GUID id;
  info_.pluginId = IdText(*plugin->GetId(&id));

  const std::unique_ptr<OutputSink> writer = MakeWriter(options_.form, out_, options_.encoding, errors_);
  ExitStatus status = ExitStatus::kImported;
  bool outsideTolerance = false;
  for (std::size_t i = 0; i < options_.files.size(); ++i) {
    const ExitStatus result = ImportOne(*plugin, *writer, i);
    if (result == ExitStatus::kOutsideTolerance) {
      outsideTolerance = true;
    } else if (result == ExitStatus::kInterrupted || result == ExitStatus::kOutOfMemory ||
               result == ExitStatus::kCannotWrite) {
      status = result;
      break;
    } else if (status == ExitStatus::kImported) {
      status = result;
    }
  }
  if (status != ExitStatus::kCannotWrite) {
    writer->OnEnd();
    out_.Flush();
  }
  plugin->Release();
  if (status != ExitStatus::kCannotWrite && out_.Failed()) status = ExitStatus::kCannotWrite;
  if (status == ExitStatus::kCannotWrite) {
    // A reader that went away (a pipe into "head") ends the program quietly, as other
    // command-line tools do, with the same status.
    if (out_.Error() != EPIPE) Say(std::string("cannot write output: ") + std::strerror(out_.Error()));
    return status;
  }
  return status == ExitStatus::kImported && outsideTolerance ? ExitStatus::kOutsideTolerance : status;
}

ExitStatus Session::ImportOne(Plugin::IQuorBasedMIP& plugin, OutputSink& writer, std::size_t index) {
  const std::string& file = options_.files[index];
  const std::string shown = ShownName(file);
  Result<Input> input = Input::Open(file);
  if (!input) {
    Say("cannot open " + shown + ": " + input.Reason());
    return ExitStatus::kCannotOpen;
  }
  info_.file = file;
  writer.OnFileBegin(info_, index, options_.files.size());

  // Target chain: boundary -> what the output form observes (the trace) -> progress bar
  // (on a terminal) -> journal -> reduction -> output form.
  ReducedJournal journal(writer, options_.tolerance, &interrupted_);
  ProgressTarget bar(journal.Target(), errors_);
  // The bar only where the output does not stream to the same screen.
  const bool showBar = options_.progress && IsTerminal(errors_) && !IsTerminal(stream_);
  Plugin::IImportTarget& observed = showBar ? static_cast<Plugin::IImportTarget&>(bar) : journal.Target();
  BoundaryTarget boundary(writer.Observe(observed));

  const std::u16string path = Utf8ToUtf16(input->Path());
  stopFlag = &interrupted_;
  const auto previous = std::signal(SIGINT, OnInterrupt);
  plugin.ImportFile(reinterpret_cast<const OLECHAR*>(path.c_str()), &boundary);
  std::signal(SIGINT, previous);
  bar.Clear();
  boundary.Guard([&] { journal.Finish(); });
  out_.Flush();

  const FileTotals& result = journal.Totals();
  if (boundary.Failed()) {
    Say(shown + ": out of memory after line " + std::to_string(result.lines));
    return ExitStatus::kOutOfMemory;
  }
  if (out_.Failed()) return ExitStatus::kCannotWrite;
  if (result.interrupted) {
    Say("interrupted after line " + std::to_string(result.lines));
    return ExitStatus::kInterrupted;
  }
  if (!result.opened) {
    Say(shown + ": nothing imported (the plug-in could not open or load it)");
    return ExitStatus::kCannotOpen;
  }
  if (!result.finished) {
    Say(shown + ": import incomplete after line " + std::to_string(result.lines));
    return ExitStatus::kIncomplete;
  }
  return journal.ToleranceExceeded() ? ExitStatus::kOutsideTolerance : ExitStatus::kImported;
}

}  // namespace

ExitStatus RunImports(const Options& options, TextSink& out, TextSink& errors,
                      volatile std::sig_atomic_t& interrupted) {
  return Session(options, out, errors, interrupted).Run();
}

}  // namespace TopconView
