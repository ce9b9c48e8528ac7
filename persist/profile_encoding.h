#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::persist {

// The program writes its settings file in GBK, but a user who opens it in an editor may save
// it as UTF-8, with or without a byte-order mark, or as UTF-16 with a mark. Such a file is
// read as the text it holds and written back in GBK by the next save.
enum class ProfileEncoding {
    kGbk,
    kUtf8,
    kUtf16Le,
    kUtf16Be,
};

// What the file's bytes are, decided in this order:
// - FF FE starts UTF-16 LE, FE FF UTF-16 BE: the mark decides.
// - EF BB BF starts UTF-8 when the bytes after it are UTF-8. When they are not, the file is
//   GBK: an editor's UTF-8 file to which an older version of the program appended GBK
//   sections; the values it last saved are in those sections, and reading GBK finds them.
// - Without a mark, UTF-8 when the whole file is UTF-8 and a section header names one of the
//   settings' sections (配置 and a number) in UTF-8. The GBK form of 配置 is never UTF-8, so
//   no GBK file holding our settings is taken for UTF-8; a GBK file without them whose
//   bytes happen to be UTF-8 (GBK "小" is the UTF-8 of "С") stays GBK.
// - Anything else is GBK; pure ASCII reads the same either way.
//
//   DetectProfileEncoding("\xEF\xBB\xBF[配置1]\r\n配置=8\r\n")  == kUtf8   (UTF-8 bytes)
//   DetectProfileEncoding("[配置1]\r\n配置=8\r\n")              == kUtf8   (UTF-8 bytes)
//   DetectProfileEncoding("[配置1]\r\n配置=8\r\n")              == kGbk    (GBK bytes)
ProfileEncoding DetectProfileEncoding(std::string_view bytes);

// The file's bytes as GBK: GBK bytes as they are; other texts converted, without their
// byte-order mark, every character without a GBK form becoming '?' (see gbk.h). Nothing for
// a file that is neither: UTF-16 by its mark that does not decode (an odd number of bytes,
// a lone surrogate) or holds a zero character (no text file does; UTF-32 LE starts with the
// UTF-16 LE mark and a zero).
std::optional<std::string> ProfileBytesToGbk(std::string bytes);

}  // namespace velmora::persist
