// Fuzz target: the format probe on two texts, and number parsing against the C library's
// conversion of the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin/ImportPlugin.h"
#include "topcon/Decimal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  // The probe: split at the first NUL into two texts.
  const std::string first = input.substr(0, input.find('\0'));
  const std::string second = input.size() > first.size() ? input.substr(first.size() + 1) : std::string();
  static Plugin::IQuorBasedMIP* const plugin = Plugin::CImportPluginImpl::Create();
  const bool expected = first.size() >= 2 && first[1] == ',' && std::strlen(second.c_str()) >= 2 && second[1] == ',';
  if (plugin->CanImport(first.c_str(), second.c_str()) != expected) {
    std::fputs("CanImport differs from the record shape\n", stderr);
    std::abort();
  }

  // Numbers: the field's value equals strtod's reading of the same text with "," as ".",
  // where the C library is known to round correctly (glibc); other run times differ in
  // last bits and signed zeros, which is why the plug-in has a conversion of its own.
#if defined(__GLIBC__)
  std::string reference = input.substr(0, input.find('\0'));
  for (char& c : reference) {
    if (c == ',') c = '.';
  }
  const double want = std::strtod(reference.c_str(), nullptr);
  const double got = Topcon::ParseDecimal(input, ".");
  const bool same = std::isnan(want) ? std::isnan(got) : std::memcmp(&want, &got, sizeof want) == 0;
  if (!same) {
    std::fprintf(stderr, "ParseDecimal %.17g, strtod %.17g\n", got, want);
    std::abort();
  }
#endif
  return 0;
}
