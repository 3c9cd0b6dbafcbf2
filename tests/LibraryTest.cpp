// The built plug-in library, loaded by path as the host loads it.
#include <gtest/gtest.h>

#include "tests/ImportHelpers.h"
#include "view/system/PluginLibrary.h"
#include "view/text/Unicode.h"

namespace {

// Loads the built library by path, makes two separate objects through it, and takes one through
// its file mask, its reference count and an import whose trace must equal what TestSupport::Import
// gives for the text below; a path that names no library must yield a reason instead.
TEST(Library, LoadsCreatesAndImportsAsAHost) {
  TopconView::Result<TopconView::PluginLibrary> library = TopconView::PluginLibrary::Load(TOPCON_LIBRARY);
  ASSERT_TRUE(library) << library.Reason();
  Plugin::IQuorBasedMIP* plugin = library->Create();
  ASSERT_NE(plugin, nullptr);
  Plugin::IQuorBasedMIP* other = library->Create();
  EXPECT_NE(plugin, other);
  EXPECT_TRUE(other->Release());

  BSTR mask = plugin->GetFileMask();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(mask), SysStringLen(mask)), u"*.txt");
  // The plug-in made the string, but the caller frees it, after its last use.
  SysFreeString(mask);
  // QueryInterface adds a reference, so the Release below answers false; the one after the import
  // drops the last and answers true.
  EXPECT_EQ(plugin->QueryInterface(2), static_cast<void*>(plugin));
  EXPECT_FALSE(plugin->Release());

  const std::string path = std::string(TOPCON_FIXTURES) + "/crlf.txt";
  const std::u16string wide = TopconView::Utf8ToUtf16(path);
  TopconView::TraceTarget target;
  plugin->ImportFile(reinterpret_cast<const OLECHAR*>(wide.c_str()), &target);
  EXPECT_EQ(target.Lines(), TestSupport::Import("a,1,Job 7,North,\nb,2,L1,BM1,150000,\ng,01,12345,2500,,,,BM1,x\nt\n"));
  EXPECT_TRUE(plugin->Release());
}

TEST(Library, MissingLibraryOrExportIsReported) {
  TopconView::Result<TopconView::PluginLibrary> missing = TopconView::PluginLibrary::Load("/no/such/library");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Reason().find("/no/such/library: cannot load: "), std::string::npos) << missing.Reason();
}

}  // namespace
