// Reference counting for the plug-in's objects: the count lives in a small base with no
// virtual operations; a thin template on top implements AddRef and Release of an
// interface chain and introduces the virtual destructor, after all of the chain's slots.
#pragma once

#include <atomic>
#include <cstdint>

#include "interface/IRefCounted.h"
#include "interface/PluginTypes.h"

namespace Plugin {
namespace Detail {

template <int Kind>
struct CRefCountedBase;

// Kind 1: a 32-bit count changed only by atomic read-modify-write operations, so that
// AddRef and Release may come from any thread at any time.
template <>
struct CRefCountedBase<1> {
 protected:
  CRefCountedBase() = default;
  ~CRefCountedBase() = default;
  CRefCountedBase(const CRefCountedBase&) = delete;
  CRefCountedBase& operator=(const CRefCountedBase&) = delete;

  // Adds one; answers the new count.
  std::int32_t Increment() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Subtracts one; answers the new count. The release/acquire pair makes every write of
  // other owners visible to the thread that destroys the object.
  std::int32_t Decrement() { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

 private:
  std::atomic<std::int32_t> count_{0};
  static_assert(sizeof(std::atomic<std::int32_t>) == 4);
};

}  // namespace Detail

// Implements the lifetime slots of `Interface`, which must derive from IRefCounted. A new
// object starts at count 0; its maker calls AddRef once and hands that reference out. The
// object deletes itself in the Release that brings the count to zero.
template <class Interface, int Kind>
class CRefCountedImpl : public Interface, private Detail::CRefCountedBase<Kind> {
 public:
  IRefCounted* PLUGIN_CALL AddRef() override {
    this->Increment();
    return this;
  }

  bool PLUGIN_CALL Release() override {
    if (this->Decrement() != 0) return false;
    delete this;
    return true;
  }

 protected:
  CRefCountedImpl() = default;
  // Only Release ends an object.
  virtual ~CRefCountedImpl() = default;
};

}  // namespace Plugin
