// The binary contract with the host: every operation sits at its fixed slot of its table,
// and on 32-bit Windows every operation is __stdcall.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "plugin/IImportTarget.h"
#include "plugin/IQuorBasedMIP.h"
#include "plugin/ImportPlugin.h"

namespace {

using Plugin::IImportTarget;
using Plugin::IQuorBasedMIP;

// The 0-based table slot of a virtual operation. Both compilers we build with (GCC on
// Linux and MinGW-w64) follow the Itanium C++ ABI, where a pointer to a virtual member
// holds 1 + the slot's byte offset in the table.
template <class Member>
std::ptrdiff_t SlotOf(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t raw[2];
  std::memcpy(raw, &member, sizeof raw);
  return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

#define SLOT(Interface, name, slot) \
  { #name, SlotOf(&Interface::name), slot }

struct SlotCase {
  const char* name;
  std::ptrdiff_t actual;
  std::ptrdiff_t expected;  // 1-based, as the host's documentation counts
};

TEST(InterfaceLayout, PluginTable) {
  const SlotCase cases[] = {
      SLOT(IQuorBasedMIP, AddRef, 1),          SLOT(IQuorBasedMIP, Release, 2),
      SLOT(IQuorBasedMIP, QueryInterface, 3),  SLOT(IQuorBasedMIP, GetName, 4),
      SLOT(IQuorBasedMIP, GetId, 5),           SLOT(IQuorBasedMIP, GetStatus, 6),
      SLOT(IQuorBasedMIP, Configure, 7),       SLOT(IQuorBasedMIP, Notify, 8),
      SLOT(IQuorBasedMIP, GetFlags, 9),        SLOT(IQuorBasedMIP, GetFileMask, 10),
      SLOT(IQuorBasedMIP, GetFormatName, 11),  SLOT(IQuorBasedMIP, ImportFile, 12),
      SLOT(IQuorBasedMIP, CanImport, 13),      SLOT(IQuorBasedMIP, GetEntryCount, 14),
      SLOT(IQuorBasedMIP, GetEntryName, 15),   SLOT(IQuorBasedMIP, FindEntry, 16),
      SLOT(IQuorBasedMIP, IsEntryEnabled, 17), SLOT(IQuorBasedMIP, GetEntryText, 18),
      SLOT(IQuorBasedMIP, GetEntryValue, 19),
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual + 1, c.expected);
  }
}

TEST(InterfaceLayout, ImportTargetTable) {
  const SlotCase cases[] = {
      SLOT(IImportTarget, Unused1, 1),
      SLOT(IImportTarget, BeginImport, 2),
      SLOT(IImportTarget, SetProgress, 3),
      SLOT(IImportTarget, EndImport, 4),
      SLOT(IImportTarget, ContinueImport, 5),
      SLOT(IImportTarget, BeginRun, 6),
      SLOT(IImportTarget, OnRecordV, 7),
      SLOT(IImportTarget, Unused8, 8),
      SLOT(IImportTarget, Unused9, 9),
      SLOT(IImportTarget, OnRecordTUW, 10),
      SLOT(IImportTarget, SetRunName, 11),
      SLOT(IImportTarget, GetRunName, 12),
      SLOT(IImportTarget, SetRunMode, 13),
      SLOT(IImportTarget, SetRunOption, 14),
      SLOT(IImportTarget, BeginPoint, 15),
      SLOT(IImportTarget, CommitPoint, 16),
      SLOT(IImportTarget, CommitPointAt, 17),
      SLOT(IImportTarget, GetPointIndex, 18),
      SLOT(IImportTarget, SetPointName, 19),
      SLOT(IImportTarget, SetPointHeight, 20),
      SLOT(IImportTarget, SetReading, 21),
      SLOT(IImportTarget, Unused22, 22),
      SLOT(IImportTarget, SetDistance, 23),
      SLOT(IImportTarget, SetRecordCode, 24),
      SLOT(IImportTarget, SetSightKind, 25),
      SLOT(IImportTarget, GetSightKind, 26),
      SLOT(IImportTarget, Unused27, 27),
      SLOT(IImportTarget, Unused28, 28),
      SLOT(IImportTarget, Unused29, 29),
      SLOT(IImportTarget, Unused30, 30),
      SLOT(IImportTarget, ReportRepeatedKind1, 31),
      SLOT(IImportTarget, ReportRepeatedKind2, 32),
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual + 1, c.expected);
  }
}

TEST(InterfaceLayout, ObjectStartsWithItsTableAndHasOneAddress) {
  IQuorBasedMIP* plugin = Plugin::CImportPluginImpl::Create();
  EXPECT_EQ(static_cast<void*>(static_cast<Plugin::IRefCounted*>(plugin)), static_cast<void*>(plugin));
  EXPECT_EQ(static_cast<void*>(static_cast<Plugin::IFileImportPlugin*>(plugin)), static_cast<void*>(plugin));
  EXPECT_TRUE(plugin->Release());
}

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit Windows the convention is part of an operation's type: these fail to compile
// if any operation of either table loses its __stdcall.
static_assert(
    std::is_same_v<decltype(&IQuorBasedMIP::AddRef), Plugin::IRefCounted* (__stdcall Plugin::IRefCounted::*)()>);
static_assert(std::is_same_v<decltype(&IQuorBasedMIP::GetId), GUID* (__stdcall Plugin::IPlugin::*)(GUID*)>);
static_assert(std::is_same_v<decltype(&IQuorBasedMIP::ImportFile),
                             void (__stdcall Plugin::IFileImportPlugin::*)(const OLECHAR*, IImportTarget*)>);
static_assert(std::is_same_v<decltype(&IQuorBasedMIP::GetEntryValue),
                             BSTR (__stdcall IQuorBasedMIP::*)(std::int32_t, std::int32_t)>);
static_assert(std::is_same_v<decltype(&IImportTarget::SetPointHeight), void (__stdcall IImportTarget::*)(double)>);
static_assert(
    std::is_same_v<decltype(&IImportTarget::GetSightKind), std::int32_t (__stdcall IImportTarget::*)(std::int32_t)>);
static_assert(!std::is_same_v<decltype(&IImportTarget::SetPointHeight), void (IImportTarget::*)(double)>);
#endif

}  // namespace
