// The plug-in object: lifetime, interface query, fixed answers, the probe and the import
// entry, as a host sees them through the table of operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/ImportPlugin.h"
#include "tests/ImportHelpers.h"

namespace {

using Plugin::IQuorBasedMIP;

// Owns one reference for the length of a test.
struct PluginRef {
  // Create hands back an object that already holds one reference, and the destructor gives up that
  // one. A test that adds references through this holder must drop them itself, and must not copy
  // the holder, since each copy would release the same reference again.
  IQuorBasedMIP* plugin = Plugin::CImportPluginImpl::Create();
  ~PluginRef() {
    if (plugin != nullptr) plugin->Release();
  }
  IQuorBasedMIP* operator->() const { return plugin; }
};

// A BSTR's characters as UTF-8-free ASCII, checking the length in front of them.
std::string Take(BSTR text) {
  // The ASSERT macros return without a value, so they cannot stand in a function that returns a
  // string; hence EXPECT and the explicit return for null.
  EXPECT_NE(text, nullptr);
  if (text == nullptr) return "<null>";
  std::string ascii;
  // The loop runs on the stored length rather than up to a NUL, so a wrong count shows up as wrong
  // text.
  for (std::uint32_t i = 0; i < SysStringLen(text); ++i) ascii += static_cast<char>(text[i]);
  EXPECT_EQ(text[SysStringLen(text)], 0) << "BSTRs end with a NUL";
  // The string is freed here, so a caller passes in a BSTR it owns and must not touch it
  // afterwards.
  SysFreeString(text);
  return ascii;
}

TEST(PluginObject, ReferenceCounting) {
  IQuorBasedMIP* plugin = Plugin::CImportPluginImpl::Create();
  ASSERT_NE(plugin, nullptr);
  // AddRef answers with the object itself, not with a count. The count runs 1, 2, 1, 0, and
  // Release is true only on the step to 0.
  EXPECT_EQ(plugin->AddRef(), plugin);
  EXPECT_FALSE(plugin->Release());
  EXPECT_TRUE(plugin->Release()) << "the creation's reference is the last one";
}

TEST(PluginObject, TwoObjectsHaveSeparateCounts) {
  IQuorBasedMIP* first = Plugin::CImportPluginImpl::Create();
  IQuorBasedMIP* second = Plugin::CImportPluginImpl::Create();
  ASSERT_NE(first, second);
  // With one count shared by both objects this would go from 2 to 1 and answer false.
  EXPECT_TRUE(first->Release());
  Take(second->GetName());  // still alive
  EXPECT_TRUE(second->Release());
}

TEST(PluginObject, QueryInterface) {
  PluginRef ref;
  for (const std::int32_t id : {0, 1, 2}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(ref->QueryInterface(id), static_cast<void*>(ref.plugin));
    EXPECT_FALSE(ref->Release()) << "the query added a reference";
  }
  // The smallest 32-bit value is written as a subtraction because 2147483648 alone does not fit an
  // int.
  for (const std::int32_t id : {3, -1, 1000, -2147483647 - 1}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(ref->QueryInterface(id), nullptr);
  }
  // Only the creation's reference is left: one more AddRef/Release pair proves it.
  ref->AddRef();
  EXPECT_FALSE(ref->Release());
}

TEST(PluginObject, FixedAnswers) {
  PluginRef ref;
  EXPECT_EQ(Take(ref->GetName()), "Topcon");
  EXPECT_EQ(Take(ref->GetFormatName()), "Topcon");
  EXPECT_EQ(Take(ref->GetFileMask()), "*.txt");
  EXPECT_EQ(ref->GetStatus(), 1);
  EXPECT_EQ(ref->GetFlags(), 0);
  EXPECT_EQ(ref->GetEntryCount(), 0);
  for (const std::int32_t value : {0, -1, 7, 2147483647}) {
    SCOPED_TRACE(value);
    ref->Configure(value);
    ref->Notify(value);
    EXPECT_EQ(Take(ref->GetEntryName(value)), "");
    EXPECT_EQ(Take(ref->GetEntryText(value)), "");
    // The smallest 32-bit value is not in the list, because negating it here would overflow.
    EXPECT_EQ(Take(ref->GetEntryValue(value, -value)), "");
    EXPECT_EQ(ref->FindEntry(value), -1);
    EXPECT_FALSE(ref->IsEntryEnabled(value));
  }
  EXPECT_EQ(ref->GetStatus(), 1) << "nothing a host passes changes an answer";
}

TEST(PluginObject, EveryTextAnswerIsAFreshBstr) {
  PluginRef ref;
  // All three strings stay allocated until the pointers are compared; freeing one early could let
  // the next reuse its address.
  BSTR first = ref->GetName();
  BSTR second = ref->GetName();
  BSTR format = ref->GetFormatName();
  EXPECT_NE(first, second);
  EXPECT_NE(first, format);
  EXPECT_EQ(SysStringLen(first), 6u);
  std::uint32_t bytes = 0;
  // The length sits in the four bytes before the first character: 6 characters of 2 bytes give 12.
  std::memcpy(&bytes, reinterpret_cast<const char*>(first) - 4, 4);
  EXPECT_EQ(bytes, 12u) << "the count in front of a BSTR is in bytes";
  SysFreeString(first);
  SysFreeString(second);
  SysFreeString(format);
  BSTR empty = ref->GetEntryName(0);
  // SysStringLen also answers 0 for null, so only this check tells an empty string from a missing
  // one.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

TEST(PluginObject, IdFillsExactlySixteenBytes) {
  PluginRef ref;
  unsigned char storage[32];
  std::memset(storage, 0xEE, sizeof storage);
  // The id takes bytes 8 to 23, leaving eight filler bytes on either side to reveal a write
  // outside it.
  auto* id = reinterpret_cast<GUID*>(storage + 8);
  EXPECT_EQ(ref->GetId(id), id);
  const unsigned char expected[16] = {0xcf, 0x84, 0xcd, 0xb1, 0x62, 0x82, 0x11, 0x4e,
                                      0x9a, 0x9d, 0xa1, 0xa1, 0x90, 0x2d, 0xf2, 0x7b};
  EXPECT_EQ(std::memcmp(storage + 8, expected, 16), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(storage[i], 0xEE);
  for (int i = 24; i < 32; ++i) EXPECT_EQ(storage[i], 0xEE);
  // The first three fields are little-endian: bytes cf 84 cd b1 read as 0xb1cd84cf, and 62 82 as
  // 0x8262.
  EXPECT_EQ(id->Data1, 0xb1cd84cfu);
  EXPECT_EQ(id->Data2, 0x8262u);
  EXPECT_EQ(id->Data3, 0x4e11u);
}

TEST(PluginObject, CanImportLooksAtTheSecondCharacters) {
  PluginRef ref;
  // Both strings need a comma as their second character, whatever the first one is. Thus ",,"
  // passes, while "," fails because its second character is the terminator.
  const struct {
    const char* first;
    const char* second;
    bool expected;
  } cases[] = {{"a,1", "g,2", true}, {",,", ",,", true},      {"a,", "b,", true}, {"ab", "g,", false},
               {"a,", "gx", false},  {"", "g,", false},       {"a,", "", false},  {"a", "g,", false},
               {"a,", ",", false},   {"\xC0,", "\x01,", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " | " + c.second);
    EXPECT_EQ(ref->CanImport(c.first, c.second), c.expected);
  }
}

TEST(PluginObject, ImportFileRunsTheImportAndLeavesTheCount) {
  PluginRef ref;
  const std::string path = std::string(TOPCON_FIXTURES) + "/lf.txt";
  // Widening byte by byte is right only for an ASCII path.
  const std::u16string wide(path.begin(), path.end());
  TopconView::TraceTarget target;
  ref->ImportFile(TestSupport::Ole(wide), &target);
  EXPECT_NE(target.Lines().find("SetRunName \"Job 7 North L1\""), std::string::npos) << target.Lines();

  TopconView::TraceTarget missing;
  ref->ImportFile(TestSupport::Ole(u"/no/such/file.txt"), &missing);
  // A file that cannot be opened must leave the target without a single call.
  EXPECT_EQ(missing.Lines(), "");

  ref->AddRef();
  EXPECT_FALSE(ref->Release());
}

// On a 64-bit build an 8-byte table pointer and a 4-byte count pad to 16 bytes, which just meets
// the bound.
TEST(PluginObject, ObjectIsATablePointerAndACount) {
  // The host sees the table at offset 0 and nothing it relies on beyond the count.
  EXPECT_LE(sizeof(Plugin::CImportPluginImpl), 2 * sizeof(void*));
}

}  // namespace
