#pragma once

#include <optional>
#include <string>

// Not in velmora::testing: the suites that use this name GoogleTest's ::testing unqualified.
namespace velmora::oracle {

// The system's own GBK decoder (iconv's GBK; code page 936 on Windows), to check our tables
// against: the UTF-8 text of one two-byte GBK code, or nothing where the system has none.
// Defined in test_support_posix.cpp and test_support_windows.cpp.
//
//   SystemGbkCharacter(0xC5E4) == "配"
std::optional<std::string> SystemGbkCharacter(unsigned code);

}  // namespace velmora::oracle
