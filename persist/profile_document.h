#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::persist {

// The longest value a read gives, in GBK bytes: the settings reader's buffer of 10 240
// bytes less its terminating zero.
inline constexpr std::size_t kMaxValueBytes = 10239;

// A profile-format (INI) file in memory, read and edited by the rules of the Windows profile
// service, so that our files and the ones that service writes are interchangeable. The file
// holds GBK; names and values cross this interface as UTF-8 (see gbk.h).
//
// Reading:
// - A line whose first non-blank character is '[' and that has a ']' opens a section named
//   by the text between them, blanks trimmed. A '[' line without ']' ends the section before
//   it, and the lines after it up to the next header belong to no section.
// - Other lines with a '=' are entries: the key before the first '=', blanks trimmed.
// - Section and key names match with ASCII letters folded to one case; the first matching
//   section wins, and within it the first matching key.
// - A value loses the blanks around it, then one pair of enclosing '…' or "…" quotes, and is
//   cut to kMaxValueBytes GBK bytes, never between the two bytes of a character.
// - A missing section or key reads as "".
// - Blanks are space, tab and carriage return. Lines end at LF, with or without CR. A UTF-8
//   byte-order mark at the start of the file is passed over.
//
// Writing (setValue):
// - An existing entry gets its new value in place: the text up to and including its '=' and
//   its line end stay as they are.
// - A new key goes on a new line after the last non-blank line of its section; a new section
//   goes at the end of the file, as a header line and the entry line.
// - New lines end with CRLF; a last line without a line end gets one before anything follows.
// - Every other byte stays as it was: other sections, comments, blank lines, lines that are
//   none of the above, bytes that are not GBK.
//
//   ProfileDocument doc("[配置1]\r\n配置 = ' 8 '\r\n");   (in GBK)
//   doc.value("配置1", "配置") == " 8 "
//   doc.setValue("配置2", "配置", "1");
//   doc.bytes() == "[配置1]\r\n配置 = ' 8 '\r\n[配置2]\r\n配置=1\r\n"
class ProfileDocument {
public:
    // An empty file.
    ProfileDocument();
    // A file's bytes, whatever they hold.
    explicit ProfileDocument(std::string bytes);

    std::string value(std::string_view section, std::string_view key) const;

    // The names of all sections in file order, duplicates and all; the first atMost of them
    // when there are more.
    std::vector<std::string> sectionNames(
        std::size_t atMost = std::numeric_limits<std::size_t>::max()) const;
    std::size_t sectionCount() const { return m_namedSections; }

    // Sets a value by the rules above. Refuses (returns false, changes nothing) what could not
    // be read back: a line break anywhere, a ']' in the section name, a '=' in the key, a key
    // that is empty or starts with '['. Blanks around the section name and the key are
    // dropped; the value is written as given.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes as they now are.
    std::string bytes() const;

private:
    // A range of whole lines in a store: m_source when store is 0, else m_written[store - 1].
    struct Piece {
        std::uint32_t store = 0;
        std::uint32_t begin = 0;
        std::uint32_t size = 0;
    };

    // The lines from a header up to the next header. Lines that belong to no section (those
    // before the first header, those after a header without ']') form sections without a
    // name, which no lookup finds; m_sections[0] is one of them.
    //
    // Kept to 12 bytes, with nothing per line: a file is read once into m_source, and a
    // section that was never written is the range of m_source from `begin` to the next
    // section's begin. Only a section that a write changed has pieces (m_pieces[pieces - 1]),
    // so that memory stays near the file's size whatever its lines hold: a 16 MiB file of
    // one-byte headers takes about five times its size, a file of blank lines next to none.
    struct Section {
        std::uint32_t begin = 0;    // in m_source
        std::uint32_t bodyEnd = 0;  // in m_source: after the last non-blank line's end
        std::uint32_t pieces = 0;   // 0 while unwritten; the top bit: the section has a name
    };
    static constexpr std::uint32_t kNamed = 0x80000000u;

    // One line of a section, as read: its content without the line end, where it lies, and
    // the line end's size.
    struct LineAt {
        std::string_view content;
        std::size_t piece = 0;   // index into the section's pieces
        std::size_t offset = 0;  // of the line's first byte within the piece
        std::size_t size = 0;    // the content and the line end
        bool firstInFile = false;
    };

    std::vector<Piece> piecesOf(std::size_t section) const;
    std::string_view text(const Piece& piece) const;
    // Calls visit(line) for each line of the section in order until it returns true.
    template <typename Visit>
    void forEachLine(std::size_t section, Visit&& visit) const;
    std::string_view headerName(std::size_t section) const;
    std::size_t findSection(std::string_view gbkName) const;  // npos when none
    std::vector<Piece>& editablePieces(std::size_t section);
    Piece storeText(std::string text);
    bool sectionEndsWithLineEnd(std::size_t section) const;
    void endLastLine(std::size_t section);
    static void splice(std::vector<Piece>& pieces, std::size_t at, std::size_t offset,
                       std::size_t removed, const Piece& inserted);

    std::string m_source;
    std::vector<std::string> m_written;
    std::vector<Section> m_sections;
    std::vector<std::vector<Piece>> m_pieces;
    std::size_t m_namedSections = 0;
    // (hash of the folded name, section index) of every named section read from the file,
    // sorted; the sections a write added, by folded name.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_index;
    std::unordered_map<std::string, std::size_t> m_added;
};

}  // namespace velmora::persist
