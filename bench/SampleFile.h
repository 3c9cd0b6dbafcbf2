// Realistic Topcon data files of a given size, made the same way every time: job
// headers, run starts of both kinds, and mostly observation records with readings,
// distances and point names, with CR LF line ends as the instruments write them.
#pragma once

#include <cstddef>
#include <string>

namespace Bench {

// A file text of at least `bytes` bytes, ending at a line end.
std::string MakeSampleText(std::size_t bytes);

}  // namespace Bench
