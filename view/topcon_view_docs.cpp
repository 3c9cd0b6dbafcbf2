// Writes the man page and the bash completion of topcon-view, made from its table of
// options: topcon_view_docs MANPAGE COMPLETION. A build step runs it.
#include <cstdio>
#include <fstream>
#include <string>

#include "view/app/ManPage.h"

namespace {

bool Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);  // "\n" line ends on every platform
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "topcon_view_docs: cannot write %s\n", path);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: topcon_view_docs MANPAGE COMPLETION\n");
    return 2;
  }
  const bool written = Write(argv[1], TopconView::ManPageText());
  return written && Write(argv[2], TopconView::BashCompletionText()) ? 0 : 1;
}
