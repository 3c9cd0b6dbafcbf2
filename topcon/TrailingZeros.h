// The trailing zero bits of a 64-bit word, as std::countr_zero counts them (64 for none
// set), in the machine's own instructions: where words are 32 bits wide, the compiler's
// 64-bit count is a call into its run-time library, so the word is taken in two halves.
#pragma once

#include <bit>
#include <cstdint>

namespace Topcon {

inline int TrailingZeros(std::uint64_t bits) {
#if defined(__i386__) || defined(_M_IX86)
  const auto low = static_cast<std::uint32_t>(bits);
  return low != 0 ? std::countr_zero(low) : 32 + std::countr_zero(static_cast<std::uint32_t>(bits >> 32));
#else
  return std::countr_zero(bits);
#endif
}

}  // namespace Topcon
