#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::base {

// The program's texts are UTF-8; the wide Win32 calls take UTF-16. Every path and text
// crosses here explicitly: a std::filesystem::path made from a std::string on Windows reads
// it in the ANSI code page, which mangles any Chinese folder name on a Western system.
//
//   WideFromUtf8("C:\\下载\\velmora.exe") == L"C:\\下载\\velmora.exe"
//   Utf8FromPath(PathFromUtf8("D:\\定时 关机")) == "D:\\定时 关机"
//
// A byte that is not UTF-8 becomes U+FFFD; so does a lone surrogate, which a Windows file
// name may hold but UTF-8 cannot.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace velmora::base
