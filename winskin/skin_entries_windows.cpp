// The library's two entries (skin/velmora_skin.h): the only symbols
// velmora-skin.dll exports.

#include <string_view>

#include "skin/velmora_skin.h"
#include "winskin/win_skin_engine.h"

extern "C" int VelmoraSkinSetGlass(int on) {
    velmora::winskin::WinSkinEngine* engine = velmora::winskin::WinSkinEngine::forCallingThread();
    if (engine == nullptr) {
        return 0;
    }
    engine->setGlass(on != 0);
    return 1;
}

extern "C" int VelmoraSkinAttach(const void* data, int size, const char* /*options*/,
                                 int /*reserved1*/, int /*reserved2*/, int /*reserved3*/) {
    velmora::winskin::WinSkinEngine* engine = velmora::winskin::WinSkinEngine::forCallingThread();
    if (engine == nullptr) {
        return 0;
    }
    if (data == nullptr || size <= 0) {
        engine->detach();
        return 1;
    }
    // The engine keeps only colours and brushes made from the bytes, so the
    // caller may free them on return.
    return engine->attach(
               std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size)))
               ? 1
               : 0;
}
