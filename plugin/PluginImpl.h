// The part of every plug-in object that does not depend on what it imports: the interface
// query over the one shared address of the interface chain.
#pragma once

#include "plugin/RefCounted.h"

namespace Plugin {

template <class Interface>
class CPluginImpl : public CRefCountedImpl<Interface, 1> {
 public:
  // Ids 0, 1 and 2 name the interfaces of the chain; all of them share this address.
  void* PLUGIN_CALL QueryInterface(std::int32_t id) override {
    if (id < 0 || id > 2) return nullptr;
    this->AddRef();
    return static_cast<Interface*>(this);
  }

 protected:
  CPluginImpl() = default;
  ~CPluginImpl() override = default;
};

}  // namespace Plugin
