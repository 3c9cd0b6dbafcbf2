// Counting trailing zero bits in the width the processor has. On a 32-bit target a count
// over a 64-bit word is a call into the compiler's run-time library; two counts over its
// 32-bit halves are one instruction each.
#pragma once

#include <bit>
#include <cstdint>

namespace Topcon {

// True where the processor's words are 32 bits wide.
inline constexpr bool kNarrowWords = sizeof(void*) < 8;

// The number of trailing zero bits of `bits`: 64 for 0.
//
//   TrailingZeros(0x100) == 8;  TrailingZeros(std::uint64_t{1} << 40) == 40;  TrailingZeros(0) == 64
inline int TrailingZeros(std::uint64_t bits) {
  if constexpr (kNarrowWords) {
    const auto low = static_cast<std::uint32_t>(bits);
    return low != 0 ? std::countr_zero(low) : 32 + std::countr_zero(static_cast<std::uint32_t>(bits >> 32));
  } else {
    return std::countr_zero(bits);
  }
}

// The same for a 32-bit word: 32 for 0.
inline int TrailingZeros(std::uint32_t bits) { return std::countr_zero(bits); }

}  // namespace Topcon
