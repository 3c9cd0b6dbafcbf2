// The binary contract with the host: every operation sits at its fixed slot of its table,
// and on 32-bit Windows every operation is __stdcall.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "interface/IImportTarget.h"
#include "interface/IQuorBasedMIP.h"
#include "plugin/ImportPlugin.h"

namespace {

using Plugin::IImportTarget;
using Plugin::IQuorBasedMIP;

// The 0-based table slot of a virtual operation. Both compilers we build with (GCC on
// Linux and MinGW-w64) follow the Itanium C++ ABI, where a pointer to a virtual member
// holds 1 + the slot's byte offset in the table.
template <class Member>
std::ptrdiff_t SlotOf(Member member) {
  // In the Itanium ABI a pointer to member function is two words, the function part and the
  // adjustment of `this`. Under an ABI with another layout this stops the build instead of letting
  // a meaningless slot be computed.
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
  // raw[0] receives the function part, which encodes the slot; raw[1] receives the `this`
  // adjustment and plays no part in the result.
  std::ptrdiff_t raw[2];
  // No cast turns a member pointer into an integer, so its bytes are copied.
  std::memcpy(raw, &member, sizeof raw);
  // With 8-byte pointers the third operation holds 1 + 16 = 17, and (17 - 1) / 8 = 2; with 4-byte
  // pointers it holds 9, and (9 - 1) / 4 = 2. This holds for virtual members only: for a
  // non-virtual one raw[0] is a code address and the result means nothing.
  return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Builds one SlotCase. The label and the member pointer come from the same token, so a failure
// can't be reported under the wrong operation. The name must not be overloaded, or taking its
// address is ambiguous.
#define SLOT(Interface, name, slot) \
  { #name, SlotOf(&Interface::name), slot }

// The two numbers count from different bases, so the tests add 1 to `actual` before they compare.
struct SlotCase {
  const char* name;
  // 0-based, as SlotOf returns it.
  std::ptrdiff_t actual;
  std::ptrdiff_t expected;  // 1-based, as the host's documentation counts
};

// An operation added or removed in the middle moves every later one, so the first mismatch in the
// output points to the cause and the rest follow from it.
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
  // EXPECT rather than ASSERT lets the loop go on, so one run shows the whole extent of a shift.
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    // AddRef: slot 0 + 1 = 1; GetEntryValue: slot 18 + 1 = 19.
    EXPECT_EQ(c.actual + 1, c.expected);
  }
}

// The list from which the forwarding, tracing and quiet targets are made is in the order
// of the table.
TEST(InterfaceLayout, ImportTargetListFollowsTheTable) {
  // Counts the list's entries from 0, as SlotOf does; each entry's check advances it once, whether
  // or not it passes.
  std::ptrdiff_t slot = 0;
// Must be defined before the include, which expands each entry into a check inside this function
// body. Only Name is used.
#define TOPCON_IMPORT_TARGET_SLOT(Answer, Name, Parameters, Arguments) \
  EXPECT_EQ(SlotOf(&IImportTarget::Name), slot++) << #Name;
#include "interface/ImportTargetSlots.def"
  // The order checks alone would pass a list that lacks its last entries; the total catches that.
  EXPECT_EQ(slot, 32);
}

// The numbers are written out here independently of the list: if two operations were swapped in
// both the interface and the list, the test above would still pass and this one fail. The Unused
// entries count too, as they hold places: without Unused8, OnRecordTUW would move from 10 to 9.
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

// A cast to a base that does not lie at the start of the object changes the address. Equal
// addresses mean the same pointer serves under each of these interface types.
TEST(InterfaceLayout, ObjectStartsWithItsTableAndHasOneAddress) {
  IQuorBasedMIP* plugin = Plugin::CImportPluginImpl::Create();
  // The casts to void* matter: comparing the typed pointers directly would convert one to the
  // other's type, apply the same offset to both and hide a difference.
  EXPECT_EQ(static_cast<void*>(static_cast<Plugin::IRefCounted*>(plugin)), static_cast<void*>(plugin));
  EXPECT_EQ(static_cast<void*>(static_cast<Plugin::IFileImportPlugin*>(plugin)), static_cast<void*>(plugin));
  // Comes last, as the pointer must not be used once its reference is given up.
  EXPECT_TRUE(plugin->Release());
}

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit Windows the convention is part of an operation's type: only a __stdcall
// operation matches the first overload. These fail to compile if any operation of either
// table loses its __stdcall.
template <class Class, class Result, class... Arguments>
constexpr bool IsStdcall(Result (__stdcall Class::*)(Arguments...)) {
  // Both overloads accept a __stdcall member, and the more specialised one wins. The pattern has
  // no const, so a const operation would land in the other overload.
  return true;
}
// Takes whatever the first overload can't deduce.
template <class Member>
constexpr bool IsStdcall(Member) {
  return false;
}
// A member with the compiler's default convention, as the counterexample.
struct PlainCall {
  void Call() {}
};
// If __stdcall were defined away to nothing, the first overload would match every plain member and
// the assertions below would prove nothing; this one would then fail.
static_assert(!IsStdcall(&PlainCall::Call), "the check tells the conventions apart");
// Under __stdcall the called function removes its arguments from the stack, so a caller and an
// operation that disagree leave the stack pointer wrong after the call. A new operation needs its
// own line here, since nothing enumerates the table.
static_assert(IsStdcall(&IQuorBasedMIP::AddRef));
static_assert(IsStdcall(&IQuorBasedMIP::Release));
static_assert(IsStdcall(&IQuorBasedMIP::QueryInterface));
static_assert(IsStdcall(&IQuorBasedMIP::GetName));
static_assert(IsStdcall(&IQuorBasedMIP::GetId));
static_assert(IsStdcall(&IQuorBasedMIP::GetStatus));
static_assert(IsStdcall(&IQuorBasedMIP::Configure));
static_assert(IsStdcall(&IQuorBasedMIP::Notify));
static_assert(IsStdcall(&IQuorBasedMIP::GetFlags));
static_assert(IsStdcall(&IQuorBasedMIP::GetFileMask));
static_assert(IsStdcall(&IQuorBasedMIP::GetFormatName));
static_assert(IsStdcall(&IQuorBasedMIP::ImportFile));
static_assert(IsStdcall(&IQuorBasedMIP::CanImport));
static_assert(IsStdcall(&IQuorBasedMIP::GetEntryCount));
static_assert(IsStdcall(&IQuorBasedMIP::GetEntryName));
static_assert(IsStdcall(&IQuorBasedMIP::FindEntry));
static_assert(IsStdcall(&IQuorBasedMIP::IsEntryEnabled));
static_assert(IsStdcall(&IQuorBasedMIP::GetEntryText));
static_assert(IsStdcall(&IQuorBasedMIP::GetEntryValue));
// One line for each of the 32 slots, placeholders included.
static_assert(IsStdcall(&IImportTarget::Unused1));
static_assert(IsStdcall(&IImportTarget::BeginImport));
static_assert(IsStdcall(&IImportTarget::SetProgress));
static_assert(IsStdcall(&IImportTarget::EndImport));
static_assert(IsStdcall(&IImportTarget::ContinueImport));
static_assert(IsStdcall(&IImportTarget::BeginRun));
static_assert(IsStdcall(&IImportTarget::OnRecordV));
static_assert(IsStdcall(&IImportTarget::Unused8));
static_assert(IsStdcall(&IImportTarget::Unused9));
static_assert(IsStdcall(&IImportTarget::OnRecordTUW));
static_assert(IsStdcall(&IImportTarget::SetRunName));
static_assert(IsStdcall(&IImportTarget::GetRunName));
static_assert(IsStdcall(&IImportTarget::SetRunMode));
static_assert(IsStdcall(&IImportTarget::SetRunOption));
static_assert(IsStdcall(&IImportTarget::BeginPoint));
static_assert(IsStdcall(&IImportTarget::CommitPoint));
static_assert(IsStdcall(&IImportTarget::CommitPointAt));
static_assert(IsStdcall(&IImportTarget::GetPointIndex));
static_assert(IsStdcall(&IImportTarget::SetPointName));
static_assert(IsStdcall(&IImportTarget::SetPointHeight));
static_assert(IsStdcall(&IImportTarget::SetReading));
static_assert(IsStdcall(&IImportTarget::Unused22));
static_assert(IsStdcall(&IImportTarget::SetDistance));
static_assert(IsStdcall(&IImportTarget::SetRecordCode));
static_assert(IsStdcall(&IImportTarget::SetSightKind));
static_assert(IsStdcall(&IImportTarget::GetSightKind));
static_assert(IsStdcall(&IImportTarget::Unused27));
static_assert(IsStdcall(&IImportTarget::Unused28));
static_assert(IsStdcall(&IImportTarget::Unused29));
static_assert(IsStdcall(&IImportTarget::Unused30));
static_assert(IsStdcall(&IImportTarget::ReportRepeatedKind1));
static_assert(IsStdcall(&IImportTarget::ReportRepeatedKind2));
#endif

}  // namespace
