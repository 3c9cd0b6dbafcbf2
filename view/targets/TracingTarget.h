// TracingTarget writes every call it receives as one line of text, with its arguments
// and, for the calls that ask, the answer of the target it passes the call on to:
//
//   BeginImport 42
//   ContinueImport -> true
//   SetPointName "P1"
//   GetSightKind -1 -> 0
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "view/targets/ForwardingTarget.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class TracingTarget : public ForwardingTarget {
 public:
  // Without an output the lines collect in memory (Lines()); with one they are written to
  // it as they come, so that a trace of a large file needs no memory of its size. Texts
  // show bytes from 0x80 up as \xHH, or as the characters of `encoding` when one is given.
  explicit TracingTarget(Plugin::IImportTarget& inner, TextOutput* out = nullptr,
                         std::optional<Encoding> encoding = std::nullopt)
      : ForwardingTarget(inner), out_(out), lines_(out != nullptr ? out->Buffer() : own_), encoding_(encoding) {}

  // The lines collected, one per call, each ending in "\n" (without an output).
  std::string Lines() const { return std::string(lines_.view()); }

#define TOPCON_IMPORT_TARGET_SLOT(Answer, Name, Parameters, Arguments)                                 \
  Answer PLUGIN_CALL Name Parameters override {                                                        \
    return Traced(#Name, std::make_tuple Arguments, [&] { return ForwardingTarget::Name Arguments; }); \
  }
#include "interface/ImportTargetSlots.def"

 private:
  // Writes the line of one call: its name and arguments, then, for a call that asks, the
  // answer of the target beneath, which it returns. A call that answers nothing is
  // written before it is passed on.
  template <typename... Arguments, typename Call>
  std::invoke_result_t<Call> Traced(std::string_view name, const std::tuple<Arguments...>& arguments, Call call) {
    lines_ += name;
    std::apply([this](const auto&... argument) { ((lines_ += ' ', Append(argument)), ...); }, arguments);
    if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
      EndLine();
      call();
    } else {
      const auto answer = call();
      lines_ += " -> ";
      Append(answer);
      EndLine();
      return answer;
    }
  }
  void Append(std::int32_t value);
  void Append(double value);
  void Append(const char* text);  // quoted; a null text as the empty one
  void Append(bool value);        // true or false
  void EndLine();

  TextOutput* out_;
  OutputBuffer own_;
  OutputBuffer& lines_;  // the output's buffer, or own_
  std::optional<Encoding> encoding_;
};

}  // namespace TopconView
