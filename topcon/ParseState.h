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

// A text for the target, NUL-terminated, valid while this object lives: the caller passes
// it in one call, `target.SetPointName(state.Text(name).get())`, and the temporary ends with
// that call. When the text is terminated in the record's own bytes (ParseState::Text), the
// byte the NUL took is put back here.
class TargetText {
 public:
  explicit TargetText(const char* text) : text_(text) {}
  TargetText(const char* text, char* terminator) : text_(text), terminator_(terminator), saved_(*terminator) {
    *terminator = '\0';
  }
  ~TargetText() {
    if (terminator_ != nullptr) *terminator_ = saved_;
  }
  TargetText(const TargetText&) = delete;
  TargetText& operator=(const TargetText&) = delete;

  const char* get() const { return text_; }

 private:
  const char* text_;
  char* terminator_ = nullptr;
  char saved_ = 0;
};

struct ParseState {
  // `readableEnd`: the end of the text the lines come from, or beyond it in the same block
  // of memory (see textEnd). `writableText`, when not null, is the same text as the lines'
  // (from its first byte) to change: a long field is then terminated in place (Text).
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
  // `field`, a view into the current record that a comma of the record follows, as a
  // NUL-terminated text for the target (see TargetText), valid until the next call of Text
  // or Joined. A short field is copied in two fixed steps of 16 bytes. A longer one is
  // terminated in place where the text may be changed (a NUL over the byte after it, a
  // blank or the comma, for the length of the call), so that a name of any length costs no
  // copy; elsewhere it is copied.
  TargetText Text(std::string_view field) {
    if (field.size() < sizeof shortText_ && textEnd - field.data() >= std::ptrdiff_t{sizeof shortText_}) {
      std::memcpy(shortText_, field.data(), sizeof shortText_ / 2);
      std::memcpy(shortText_ + sizeof shortText_ / 2, field.data() + sizeof shortText_ / 2, sizeof shortText_ / 2);
      shortText_[field.size()] = '\0';
      return TargetText(shortText_);
    }
    if (writableText_ != nullptr) {
      return TargetText(field.data(), writableText_ + (field.data() + field.size() - textBegin_));
    }
    return TargetText(CopiedText(field));
  }
  // `first`, one blank and `second` joined, as Text.
  const char* Joined(std::string_view first, std::string_view second);

 private:
  // Text's way for every other text, in text_.
  const char* CopiedText(std::string_view text);

  const char* const textBegin_;
  char* const writableText_;
  std::string text_;
  char shortText_[32];
};

}  // namespace Topcon
