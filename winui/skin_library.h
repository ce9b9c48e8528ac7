#pragma once

#include <optional>
#include <string>

namespace velmora::winui {

// The skinning library as the Win32 windows use it: loaded once when the main
// window starts skinning, then skins applied by number (1 to 33). The program
// hands in the loader of velmora-skin.dll; without one the windows keep the
// system's look.
class SkinLibrary {
public:
    virtual ~SkinLibrary() = default;

    // Loads the library and switches its glass effect on. The fatal error's
    // message when it cannot be loaded, or one of its entries is missing.
    virtual std::optional<std::string> load() = 0;
    // Applies skin `number` to every window of the program.
    virtual void apply(int number) = 0;
};

}  // namespace velmora::winui
