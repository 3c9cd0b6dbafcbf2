/*
 * Finds out whether the standard streams are consoles and writes to them accordingly.
 * ReportConsole gathers the facts, ChooseConsoleUse turns them into a choice without asking the
 * system, and OpenSink makes the sink for that choice. Outside Windows the facts keep their
 * defaults, so the choice is plain bytes and no wait for a key.
 */
#include "view/system/Console.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include <cerrno>
#endif

namespace TopconView {

// A program started from a prompt shares the console with the shell, so processes is at least 2
// and ownWindow stays false.
ConsoleUse ChooseConsoleUse(const ConsoleFacts& facts) {
  ConsoleUse use;
  use.output = facts.outputConsole ? Writing::kWide : Writing::kBytes;
  use.errors = facts.errorsConsole ? Writing::kWide : Writing::kBytes;
  use.ownWindow = facts.processes == 1 && facts.inputConsole && facts.outputConsole && facts.errorsConsole;
  return use;
}

#if defined(_WIN32)
namespace {

// GetConsoleMode fails for a file or a pipe, which is how a redirected stream is told apart.
bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Writes `text` to the console `handle`, in pieces of a size every console takes.
int WriteConsoleText(HANDLE handle, std::u16string_view text) {
  constexpr std::size_t kPiece = 8192;
  while (!text.empty()) {
    std::size_t size = text.size() < kPiece ? text.size() : kPiece;
    // A surrogate pair stays whole.
    if (size < text.size() && text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF) --size;
    DWORD written = 0;
    // Success with nothing written counts as an error too, or the loop would never end.
    if (WriteConsoleW(handle, text.data(), static_cast<DWORD>(size), &written, nullptr) == 0 || written == 0) {
      return EIO;
    }
    // Drops only what was written, so a partial write goes on from where it stopped.
    text.remove_prefix(written);
  }
  return 0;
}

}  // namespace

ConsoleFacts ReportConsole() {
  ConsoleFacts facts;
  facts.inputConsole = IsConsole(GetStdHandle(STD_INPUT_HANDLE));
  facts.outputConsole = IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
  facts.errorsConsole = IsConsole(GetStdHandle(STD_ERROR_HANDLE));
  // The call returns the full count even when the array is too small, so two places are enough to
  // tell one process from several.
  DWORD ids[2];
  facts.processes = GetConsoleProcessList(ids, 2);
  return facts;
}

std::unique_ptr<TextSink> OpenSink(std::FILE* stream, Writing writing) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  // The handle is checked again here, so kWide on a redirected stream still gives a byte sink.
  if (writing == Writing::kBytes || !IsConsole(handle)) return std::make_unique<StreamSink>(stream);
  return std::make_unique<WideSink>(stream,
                                    [handle](std::u16string_view text) { return WriteConsoleText(handle, text); });
}

void WaitForKey(TextSink& to, const char* prompt) {
  to.Write(prompt);
  to.Flush();
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // Discards keys typed before the prompt, which would otherwise end the wait at once.
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (ReadConsoleInputW(input, &record, 1, &read) == 0 || read == 0) return;
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    // Shift, Ctrl and Alt alone are not a key pressed to close the window.
    const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) continue;
    return;
  }
}
#else
ConsoleFacts ReportConsole() { return {}; }

std::unique_ptr<TextSink> OpenSink(std::FILE* stream, Writing) { return std::make_unique<StreamSink>(stream); }

void WaitForKey(TextSink&, const char*) {}
#endif

}  // namespace TopconView
