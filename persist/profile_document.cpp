#include "persist/profile_document.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "persist/gbk.h"

namespace velmora::persist {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The bytes of the character that starts at text[i]: 2 for a GBK lead byte followed by a
// trail byte, else 1. The second byte of a character may be an ASCII letter, '[', ']' or
// '\\', so scanning and case folding have to go character by character, not byte by byte.
std::size_t charSize(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size()) {
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
            return 2;
        }
    }
    return 1;
}

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string foldCase(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t size = charSize(folded, i);
        if (size == 1) {
            folded[i] = foldAscii(folded[i]);
        }
        i += size;
    }
    return folded;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t size = charSize(a, i);
        if (size != charSize(b, i)) {
            return false;
        }
        if (size == 1 ? foldAscii(a[i]) != foldAscii(b[i]) : a.substr(i, 2) != b.substr(i, 2)) {
            return false;
        }
        i += size;
    }
    return true;
}

// The position of the single-byte character c in text from `from` on, or npos.
std::size_t findChar(std::string_view text, char c, std::size_t from) {
    for (std::size_t i = from; i < text.size(); i += charSize(text, i)) {
        if (text[i] == c) {
            return i;
        }
    }
    return std::string_view::npos;
}

// text cut to kMaxValueBytes without splitting a character.
std::string_view cutValue(std::string_view text) {
    if (text.size() <= kMaxValueBytes) {
        return text;
    }
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + charSize(text, end);
        if (next > kMaxValueBytes) {
            break;
        }
        end = next;
    }
    return text.substr(0, end);
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// FNV-1a of a folded name: the index's key.
std::uint32_t nameHash(std::string_view folded) {
    std::uint32_t hash = 2166136261u;
    for (const char c : folded) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

enum class LineKind : std::uint8_t { Other, Header, BrokenHeader, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;       // header: the name; entry: the key
    std::size_t valueBegin = 0;  // entry: the first byte after '='
};

ParsedLine parseLine(std::string_view text, bool firstInFile) {
    ParsedLine line;
    std::size_t start = 0;
    if (firstInFile && text.starts_with(kByteOrderMark)) {
        start = kByteOrderMark.size();
    }
    while (start < text.size() && isBlank(text[start])) {
        ++start;
    }
    if (start < text.size() && text[start] == '[') {
        const std::size_t close = findChar(text, ']', start + 1);
        if (close != std::string_view::npos) {
            line.kind = LineKind::Header;
            line.name = trimBlanks(text.substr(start + 1, close - start - 1));
        } else {
            line.kind = LineKind::BrokenHeader;
        }
        return line;
    }
    const std::size_t equals = text.find('=', start);
    if (equals != std::string_view::npos) {
        line.kind = LineKind::Entry;
        line.name = trimBlanks(text.substr(start, equals - start));
        line.valueBegin = equals + 1;
    }
    return line;
}

// Calls visit(content, lineSize) for each line of text, lineSize counting the line end.
// Stops when visit returns true.
template <typename Visit>
void forEachLineOf(std::string_view text, Visit&& visit) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto* newline =
            static_cast<const char*>(std::memchr(text.data() + begin, '\n', text.size() - begin));
        std::size_t end =
            newline != nullptr ? static_cast<std::size_t>(newline - text.data()) : text.size();
        const std::size_t next = newline != nullptr ? end + 1 : end;
        if (newline != nullptr && end > begin && text[end - 1] == '\r') {
            --end;
        }
        if (visit(text.substr(begin, end - begin), begin, next - begin)) {
            return;
        }
        begin = next;
    }
}

}  // namespace

ProfileDocument::ProfileDocument() : m_sections(1) {
}

ProfileDocument::ProfileDocument(std::string bytes) : m_source(std::move(bytes)) {
    // Counted first, so that the section list is allocated once, at its size.
    std::size_t headers = 0;
    forEachLineOf(m_source, [&](std::string_view line, std::size_t begin, std::size_t) {
        const ParsedLine parsed = parseLine(line, begin == 0);
        headers += parsed.kind == LineKind::Header || parsed.kind == LineKind::BrokenHeader;
        return false;
    });
    // Room for the sections that writes add too (the settings add at most 21): growing the
    // list later would copy it whole.
    m_sections.reserve(headers + 1 + 64);
    m_sections.push_back(Section{});
    m_index.reserve(headers);
    forEachLineOf(m_source, [&](std::string_view line, std::size_t begin, std::size_t size) {
        const ParsedLine parsed = parseLine(line, begin == 0);
        const auto end = static_cast<std::uint32_t>(begin + size);
        if (parsed.kind == LineKind::Header || parsed.kind == LineKind::BrokenHeader) {
            const bool isNamed = parsed.kind == LineKind::Header;
            if (isNamed) {
                m_index.emplace_back(nameHash(foldCase(parsed.name)),
                                     static_cast<std::uint32_t>(m_sections.size()));
            }
            m_sections.push_back(
                Section{static_cast<std::uint32_t>(begin), end, isNamed ? kNamed : 0u});
        } else if (!trimBlanks(line).empty()) {
            m_sections.back().bodyEnd = end;
        }
        return false;
    });
    m_namedSections = m_index.size();
    std::stable_sort(m_index.begin(), m_index.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::string_view ProfileDocument::text(const Piece& piece) const {
    const std::string& store = piece.store == 0 ? m_source : m_written[piece.store - 1];
    return std::string_view(store).substr(piece.begin, piece.size);
}

std::vector<ProfileDocument::Piece> ProfileDocument::piecesOf(std::size_t section) const {
    const Section& s = m_sections[section];
    const std::uint32_t edited = s.pieces & ~kNamed;
    if (edited != 0) {
        return m_pieces[edited - 1];
    }
    const std::uint32_t end = section + 1 < m_sections.size()
                                  ? m_sections[section + 1].begin
                                  : static_cast<std::uint32_t>(m_source.size());
    std::vector<Piece> pieces;
    const std::uint32_t bodyEnd = std::max(s.bodyEnd, s.begin);
    if (bodyEnd > s.begin) {
        pieces.push_back(Piece{0, s.begin, bodyEnd - s.begin});
    }
    if (end > bodyEnd) {
        pieces.push_back(Piece{0, bodyEnd, end - bodyEnd});
    }
    return pieces;
}

template <typename Visit>
void ProfileDocument::forEachLine(std::size_t section, Visit&& visit) const {
    // Only the first line of the file may start with a byte-order mark: the first line of
    // section 0, or of section 1 when nothing comes before the first header.
    bool first = section == 0 || (section == 1 && piecesOf(0).empty());
    const std::vector<Piece> pieces = piecesOf(section);
    bool stopped = false;
    for (std::size_t i = 0; i < pieces.size() && !stopped; ++i) {
        forEachLineOf(text(pieces[i]),
                      [&](std::string_view content, std::size_t offset, std::size_t size) {
                          stopped = visit(LineAt{content, i, offset, size, first});
                          first = false;
                          return stopped;
                      });
    }
}

std::string_view ProfileDocument::headerName(std::size_t section) const {
    std::string_view name;
    forEachLine(section, [&](const LineAt& line) {
        name = parseLine(line.content, line.firstInFile).name;
        return true;
    });
    return name;
}

std::size_t ProfileDocument::findSection(std::string_view gbkName) const {
    const std::string folded = foldCase(gbkName);
    const std::uint32_t hash = nameHash(folded);
    for (auto at = std::lower_bound(m_index.begin(), m_index.end(), std::make_pair(hash, 0u));
         at != m_index.end() && at->first == hash; ++at) {
        if (sameName(headerName(at->second), gbkName)) {
            return at->second;
        }
    }
    const auto added = m_added.find(folded);
    return added != m_added.end() ? added->second : std::string_view::npos;
}

std::vector<ProfileDocument::Piece>& ProfileDocument::editablePieces(std::size_t section) {
    Section& s = m_sections[section];
    if ((s.pieces & ~kNamed) == 0) {
        m_pieces.push_back(piecesOf(section));
        s.pieces = static_cast<std::uint32_t>(m_pieces.size()) | (s.pieces & kNamed);
    }
    return m_pieces[(s.pieces & ~kNamed) - 1];
}

ProfileDocument::Piece ProfileDocument::storeText(std::string text) {
    const auto size = static_cast<std::uint32_t>(text.size());
    m_written.push_back(std::move(text));
    return Piece{static_cast<std::uint32_t>(m_written.size()), 0, size};
}

void ProfileDocument::splice(std::vector<Piece>& pieces, std::size_t at, std::size_t offset,
                             std::size_t removed, const Piece& inserted) {
    const Piece old = pieces[at];
    const Piece before{old.store, old.begin, static_cast<std::uint32_t>(offset)};
    const Piece after{old.store, static_cast<std::uint32_t>(old.begin + offset + removed),
                      static_cast<std::uint32_t>(old.size - offset - removed)};
    std::vector<Piece> replacement;
    for (const Piece& piece : {before, inserted, after}) {
        if (piece.size != 0) {
            replacement.push_back(piece);
        }
    }
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(at));
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at), replacement.begin(),
                  replacement.end());
}

bool ProfileDocument::sectionEndsWithLineEnd(std::size_t section) const {
    const std::vector<Piece> pieces = piecesOf(section);
    return pieces.empty() || text(pieces.back()).ends_with('\n');
}

void ProfileDocument::endLastLine(std::size_t section) {
    std::vector<Piece>& pieces = editablePieces(section);
    const std::size_t at = pieces.size() - 1;
    const std::string_view last = text(pieces[at]);
    const std::size_t lineBegin =
        last.rfind('\n') == std::string_view::npos ? 0 : last.rfind('\n') + 1;
    std::string line(last.substr(lineBegin));
    line += "\r\n";
    const std::size_t removed = last.size() - lineBegin;
    const Piece stored = storeText(std::move(line));
    splice(m_pieces[(m_sections[section].pieces & ~kNamed) - 1], at, lineBegin, removed, stored);
}

std::string ProfileDocument::value(std::string_view section, std::string_view key) const {
    const std::string gbkSection = Utf8ToGbk(section);
    const std::string gbkKey = Utf8ToGbk(key);
    const std::size_t found = findSection(trimBlanks(gbkSection));
    if (found == std::string_view::npos) {
        return {};
    }
    const std::string_view keyName = trimBlanks(gbkKey);
    std::string_view text;
    bool header = true;
    bool hit = false;
    forEachLine(found, [&](const LineAt& line) {
        if (header) {
            header = false;
            return false;
        }
        const ParsedLine parsed = parseLine(line.content, line.firstInFile);
        if (parsed.kind == LineKind::Entry && sameName(parsed.name, keyName)) {
            text = line.content.substr(parsed.valueBegin);
            hit = true;
            return true;
        }
        return false;
    });
    if (!hit) {
        return {};
    }
    text = trimBlanks(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    return GbkToUtf8(cutValue(text));
}

std::vector<std::string> ProfileDocument::sectionNames(std::size_t atMost) const {
    std::vector<std::string> names;
    names.reserve(std::min(sectionCount(), atMost));
    for (std::size_t i = 0; i < m_sections.size() && names.size() < atMost; ++i) {
        if ((m_sections[i].pieces & kNamed) != 0) {
            names.push_back(GbkToUtf8(headerName(i)));
        }
    }
    return names;
}

bool ProfileDocument::setValue(std::string_view section, std::string_view key,
                               std::string_view value) {
    const std::string gbkSection = Utf8ToGbk(section);
    const std::string gbkKey = Utf8ToGbk(key);
    const std::string gbkValue = Utf8ToGbk(value);
    const std::string_view sectionName = trimBlanks(gbkSection);
    const std::string_view keyName = trimBlanks(gbkKey);
    if (hasLineBreak(sectionName) || hasLineBreak(keyName) || hasLineBreak(gbkValue) ||
        findChar(sectionName, ']', 0) != std::string_view::npos || keyName.empty() ||
        keyName.front() == '[' || keyName.find('=') != std::string_view::npos) {
        return false;
    }
    const std::string entryText = std::string(keyName) + "=" + gbkValue + "\r\n";

    const std::size_t found = findSection(sectionName);
    if (found != std::string_view::npos) {
        // The entry to rewrite in place, else the last non-blank line (the header at least),
        // after which a new entry goes, so that blank lines that part the section from the
        // next one stay where they are.
        LineAt entry;
        std::size_t valueBegin = 0;
        LineAt lastNonBlank;
        bool hit = false;
        bool header = true;
        forEachLine(found, [&](const LineAt& line) {
            if (!header) {
                const ParsedLine parsed = parseLine(line.content, line.firstInFile);
                if (parsed.kind == LineKind::Entry && sameName(parsed.name, keyName)) {
                    entry = line;
                    valueBegin = parsed.valueBegin;
                    hit = true;
                    return true;
                }
            }
            if (header || !trimBlanks(line.content).empty()) {
                lastNonBlank = line;
            }
            header = false;
            return false;
        });
        if (hit) {
            // The text up to '=' and the line end stay as they were.
            const std::vector<Piece> pieces = piecesOf(found);
            const std::string_view whole =
                text(pieces[entry.piece]).substr(entry.offset, entry.size);
            std::string rewritten(whole.substr(0, valueBegin));
            rewritten += gbkValue;
            rewritten += whole.substr(entry.content.size());
            const Piece stored = storeText(std::move(rewritten));
            splice(editablePieces(found), entry.piece, entry.offset, entry.size, stored);
            return true;
        }
        const bool ended = lastNonBlank.size > lastNonBlank.content.size();
        std::string inserted;
        if (!ended) {
            // The file's last line, without a line end: it gets one before the entry.
            const std::vector<Piece> pieces = piecesOf(found);
            inserted.assign(
                text(pieces[lastNonBlank.piece]).substr(lastNonBlank.offset, lastNonBlank.size));
            inserted += "\r\n";
        }
        inserted += entryText;
        const Piece stored = storeText(std::move(inserted));
        if (ended) {
            splice(editablePieces(found), lastNonBlank.piece,
                   lastNonBlank.offset + lastNonBlank.size, 0, stored);
        } else {
            splice(editablePieces(found), lastNonBlank.piece, lastNonBlank.offset,
                   lastNonBlank.size, stored);
        }
        return true;
    }

    for (std::size_t i = m_sections.size(); i-- > 0;) {
        if (!piecesOf(i).empty()) {
            if (!sectionEndsWithLineEnd(i)) {
                endLastLine(i);
            }
            break;
        }
    }
    const std::string folded = foldCase(sectionName);
    m_pieces.push_back({storeText("[" + std::string(sectionName) + "]\r\n" + entryText)});
    const auto end = static_cast<std::uint32_t>(m_source.size());
    m_sections.push_back(Section{end, end, static_cast<std::uint32_t>(m_pieces.size()) | kNamed});
    m_added.emplace(folded, m_sections.size() - 1);
    ++m_namedSections;
    return true;
}

std::string ProfileDocument::bytes() const {
    std::string out;
    std::size_t total = m_source.size();
    for (const std::string& written : m_written) {
        total += written.size();
    }
    out.reserve(total);
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        for (const Piece& piece : piecesOf(i)) {
            out += text(piece);
        }
    }
    return out;
}

}  // namespace velmora::persist
