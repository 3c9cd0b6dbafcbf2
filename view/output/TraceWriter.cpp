/*
 * Puts a heading before each file's calls; a single file gets none.
 */
#include "view/output/TraceWriter.h"

#include "view/text/Escape.h"

namespace TopconView {

void TraceWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t count) {
  if (count > 1) out_ << "==> " << ShownName(info.file) << " <==\n";
}

}  // namespace TopconView
