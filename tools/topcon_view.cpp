// topcon-view: shows what a Topcon data file imports, by loading the plug-in library as
// the host application does and printing every call the import makes on its target.
#include <cstdio>
#include <cstring>
#include <string>

#include "../plugin/IImportTarget.h"
#include "PluginLibrary.h"
#include "TraceTarget.h"

namespace {

int Usage(std::FILE* out, int code) {
  std::fputs("usage: topcon-view [--library PATH] FILE\n", out);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string library = Trace::PluginLibrary::DefaultPath(Trace::ProgramDirectory());
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--library" && i + 1 < argc) {
      library = argv[++i];
    } else if (arg == "--help") {
      return Usage(stdout, 0);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(stderr, 2);
    } else {
      file = arg;
    }
  }
  if (file.empty()) return Usage(stderr, 2);

  Trace::PluginLibrary plugins(library);
  if (!plugins.Loaded()) {
    std::fprintf(stderr, "topcon-view: %s\n", plugins.Error().c_str());
    return 3;
  }
  Plugin::IQuorBasedMIP* plugin = plugins.Create();
  if (plugin == nullptr) {
    std::fputs("topcon-view: the plug-in could not be created\n", stderr);
    return 3;
  }
  Trace::TraceTarget target;
  const std::u16string path = Trace::Utf8ToUtf16(file);
  plugin->ImportFile(reinterpret_cast<const OLECHAR*>(path.c_str()), &target);
  plugin->Release();
  std::fwrite(target.Lines().data(), 1, target.Lines().size(), stdout);
  return 0;
}
