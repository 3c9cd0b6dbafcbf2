// The state of one import: it lives exactly as long as one import and starts empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "interface/IImportTarget.h"
#include "topcon/Decimal.h"
#include "topcon/FieldCursor.h"

namespace Topcon {

// A NUL written over one byte of the text for as long as this object lives; the byte is
// put back when it ends, also when a call on the target throws.
class Terminated {
 public:
  explicit Terminated(char* at) : at_(at), saved_(*at) { *at = '\0'; }
  ~Terminated() { *at_ = saved_; }
  Terminated(const Terminated&) = delete;
  Terminated& operator=(const Terminated&) = delete;

 private:
  char* at_;
  char saved_;
};

struct ParseState {
  // `readableEnd`: the end of the text the lines come from, or beyond it in the same block
  // of memory (see textEnd). `writableText`, when not null, is the same text as the lines'
  // (from its first byte) to change: a long field is then terminated in place (PassText).
  ParseState(Plugin::IImportTarget& importTarget, const char* readableEnd, const char* textBegin = nullptr,
             char* writableText = nullptr);

  Plugin::IImportTarget& target;
  // The current line without its "\n"; the record handlers split it into its fields.
  std::string_view record;
  // The end of the text the current line belongs to: the bytes up to there may be read in
  // whole steps past the end of a field of the line, what lies beyond the field unused.
  const char* const textEnd;
  // The commas of the current line, when the record loop found them with its end (a line
  // of at most 32 bytes); else commasKnown is false and the handlers look for them.
  std::uint32_t recordCommas = 0;
  bool commasKnown = false;
  // The 1-based number of the current line.
  std::int32_t recordNumber = 0;
  // The title of the last job header, used in run names.
  std::string runTitle;
  // 0 after a "b" run start and before any, 1 after a "c" run start.
  std::uint8_t runMode = 0;
  // The locale's decimal point, read once per import.
  std::string decimalPoint;
  // Whether that point is "." or ",", so that the plain shapes can be read directly.
  bool plainDecimalPoint;

  // The first `wanted` fields of the current record.
  RecordFields Fields(std::size_t wanted) const {
    return commasKnown ? RecordFields(record, wanted, RecordFields::KnownCommas{recordCommas})
                       : RecordFields(record, wanted, textEnd);
  }
  // Reads a decimal field of the current record ("." and "," both separate decimals), as
  // ParseDecimal does; the field is read with the rest of the text behind it.
  double Decimal(std::string_view field) {
    double value = 0.0;
    if (plainDecimalPoint && ReadPlainDecimal(field, textEnd, value)) return value;
    return ConvertNumber(field, decimalPoint);
  }
  // Calls `pass` with `field`, a view into the current record that a comma of the record
  // follows, as a NUL-terminated text valid for that call:
  //
  //   state.PassText(name, [&](const char* text) { target.SetPointName(text); });
  //
  // A short field is copied in two fixed steps of 16 bytes. A longer one is terminated in
  // place where the text may be changed (a NUL over the byte after it, a blank or the
  // comma, for the length of the call), so that a name of any length costs no copy;
  // elsewhere it is copied.
  template <typename Pass>
  void PassText(std::string_view field, Pass pass) {
    if (field.size() < sizeof shortText_ && textEnd - field.data() >= std::ptrdiff_t{sizeof shortText_}) {
      std::memcpy(shortText_, field.data(), sizeof shortText_ / 2);
      std::memcpy(shortText_ + sizeof shortText_ / 2, field.data() + sizeof shortText_ / 2, sizeof shortText_ / 2);
      shortText_[field.size()] = '\0';
      return pass(static_cast<const char*>(shortText_));
    }
    if (writableText_ != nullptr) {
      const Terminated terminated(writableText_ + (field.data() + field.size() - textBegin_));
      return pass(field.data());
    }
    pass(CopiedText(field));
  }
  // `first`, one blank and `second` joined, in text_ until the next call that uses it.
  const char* Joined(std::string_view first, std::string_view second);

 private:
  // PassText's way for every other text, in text_.
  const char* CopiedText(std::string_view text);

  const char* const textBegin_;
  char* const writableText_;
  std::string text_;
  char shortText_[32];
};

}  // namespace Topcon
