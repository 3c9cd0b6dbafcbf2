// The library's entry points: the one export the host looks up by name and, on Windows,
// the load and unload notification.
#include "plugin/ImportPlugin.h"

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" PLUGIN_EXPORT Plugin::IQuorBasedMIP* CreatePluginQuor() { return Plugin::CImportPluginImpl::Create(); }

#if defined(_WIN32)
// The plug-in keeps no state of the library's own, so every notification succeeds and
// does nothing.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
