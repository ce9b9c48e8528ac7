// The library's two entries (skin/velmora_skin.h): the only symbols it exports.

#include "skin/skin_entries.h"
#include "skin/skin_engine.h"
#include "skin/velmora_skin.h"

extern "C" int VelmoraSkinSetGlass(int on) {
    return velmora::skin::SkinSetGlass(velmora::skin::SkinEngine::instance(), on);
}

extern "C" int VelmoraSkinAttach(const void* data, int size, const char* /*options*/,
                                 int /*reserved1*/, int /*reserved2*/, int /*reserved3*/) {
    // The engine keeps a palette and the style sheet's QString made from the bytes.
    return velmora::skin::SkinAttach(velmora::skin::SkinEngine::instance(), data, size);
}
