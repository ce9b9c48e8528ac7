// What the library's two entries (skin/velmora_skin.h) do with their arguments, the same for
// the Qt engine (skin_entries.cpp) and the Win32 one (winskin/skin_entries_windows.cpp).
// An Engine has setGlass(bool), detach() and attach(bytes) -> bool; `engine` is null where
// the calling program has none (no application object, or no window on the calling thread).
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::skin {

// VelmoraSkinSetGlass: 1 when an engine took it, else 0.
template <typename Engine>
int SkinSetGlass(Engine* engine, int on) {
    if (engine == nullptr) {
        return 0;
    }
    engine->setGlass(on != 0);
    return 1;
}

// VelmoraSkinAttach: no bytes detach the skin; 1 when the engine took the request, else 0.
// The engine keeps only what it makes from the bytes, so the caller may free them on return.
template <typename Engine>
int SkinAttach(Engine* engine, const void* data, int size) {
    if (engine == nullptr) {
        return 0;
    }
    if (data == nullptr || size <= 0) {
        engine->detach();
        return 1;
    }
    return engine->attach(
               std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size)))
               ? 1
               : 0;
}

}  // namespace velmora::skin
