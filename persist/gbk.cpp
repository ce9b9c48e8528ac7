#include "persist/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "base/utf8.h"

namespace velmora::persist {

namespace {

// One iconv descriptor per direction and thread, opened on first use: opening one loads a
// conversion module, and a settings load converts a few thousand short texts.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open fails with (iconv_t)-1: compared as a number, not cast to a pointer.
    bool valid() const { return reinterpret_cast<std::intptr_t>(m_cd) != -1; }

    // Converts from `in` on, as far as the converter can go. Returns false when it stopped
    // at a sequence it cannot convert (then `in` points at it), true when all was used.
    bool run(const char*& in, std::size_t& inLeft, std::string& out) {
        if (!valid()) {
            return inLeft == 0;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char buffer[4096];
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            // POSIX declares the input as char** although iconv never writes through it.
            char* inPtr = const_cast<char*>(in);
            const std::size_t result = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            in = inPtr;
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (result != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (error != E2BIG) {
                return false;
            }
        }
        return true;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "GBK");
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    const char* in = gbk.data();
    std::size_t inLeft = gbk.size();
    while (!converter.run(in, inLeft, out)) {
        const auto byte = static_cast<unsigned char>(*in);
        if (byte < 0x80) {
            // Only reached without a converter: ASCII is the same in both.
            out += static_cast<char>(byte);
        } else {
            base::AppendUtf8(out, kGbkEscapeBase + byte);
        }
        ++in;
        --inLeft;
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
    thread_local Converter converter("GBK", "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    const char* in = utf8.data();
    std::size_t inLeft = utf8.size();
    while (!converter.run(in, inLeft, out)) {
        const base::Utf8Char sequence = base::DecodeUtf8(std::string_view(in, inLeft), 0);
        std::size_t used = 1;
        if (sequence.status != base::Utf8Status::kComplete) {
            out += '?';
        } else {
            const char32_t c = sequence.codePoint;
            used = sequence.length;
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c >= kGbkEscapeBase + 0x80 && c <= kGbkEscapeBase + 0xFF) {
                out += static_cast<char>(c - kGbkEscapeBase);
            } else {
                out += '?';
            }
        }
        in += used;
        inLeft -= used;
    }
    return out;
}

}  // namespace velmora::persist
