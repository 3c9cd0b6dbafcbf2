// The console of a Windows program, as the stand-in host uses it: text to a console is
// written as UTF-16 through the console's own interface, so that every name shows whatever
// the console's code page; and a program that has a console window of its own (a file
// dropped on it in Explorer, or a double-click) waits for a key before the window closes.
// Elsewhere (Linux, output redirected) the bytes go to the streams as they are.
#pragma once

#include <cstdio>
#include <memory>

#include "view/text/TextSink.h"

namespace TopconView {

// What the platform reports about the program's standard streams.
struct ConsoleFacts {
  bool inputConsole = false;
  bool outputConsole = false;
  bool errorsConsole = false;
  // The processes attached to the console, this one included; 0 without a console.
  unsigned processes = 0;
};

enum class Writing {
  kBytes,  // UTF-8 bytes to the C stream
  kWide,   // UTF-16 to the console
};

// How the program uses what it has.
struct ConsoleUse {
  Writing output = Writing::kBytes;
  Writing errors = Writing::kBytes;
  // Started alone in a console window that closes with it: say so and wait for a key at
  // the end. Never from a command prompt or a script (another process shares the
  // console), nor with a stream redirected.
  bool ownWindow = false;
};

// The choice, from the facts alone.
ConsoleUse ChooseConsoleUse(const ConsoleFacts& facts);

// The facts of this process (on Linux: no console).
ConsoleFacts ReportConsole();

// A sink over `stream` (standard output or standard error) that writes as `writing` says.
std::unique_ptr<TextSink> OpenSink(std::FILE* stream, Writing writing);

// Writes `prompt` to the console and waits for a key to be pressed.
void WaitForKey(TextSink& to, const char* prompt);

}  // namespace TopconView
