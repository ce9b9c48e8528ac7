// The library's two entries (skin/velmora_skin.h): the only symbols
// velmora-skin.dll exports.

#include "skin/skin_entries.h"
#include "skin/velmora_skin.h"
#include "winskin/win_skin_engine.h"

extern "C" int VelmoraSkinSetGlass(int on) {
    return velmora::skin::SkinSetGlass(velmora::winskin::WinSkinEngine::forCallingThread(), on);
}

extern "C" int VelmoraSkinAttach(const void* data, int size, const char* /*options*/,
                                 int /*reserved1*/, int /*reserved2*/, int /*reserved3*/) {
    // The engine keeps colours and brushes made from the bytes.
    return velmora::skin::SkinAttach(velmora::winskin::WinSkinEngine::forCallingThread(), data,
                                     size);
}
