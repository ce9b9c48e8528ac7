#pragma once

namespace velmora::presenter {

inline constexpr int kSkinCount = 33;
inline constexpr int kDefaultSkin = 8;  // the first start's skin, and the warning window's

// SkinNumber after a click of 换肤: 1 from kSkinCount or more, otherwise one
// more, so a number below 1 read from a hand-edited file climbs to 1 a click at
// a time.
constexpr int NextSkinNumber(int skinNumber) {
    return skinNumber >= kSkinCount ? 1 : skinNumber + 1;
}

}  // namespace velmora::presenter
