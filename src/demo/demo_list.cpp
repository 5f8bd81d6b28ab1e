/*
 * Turns a command-line item list into entries in two stages. The text is cut at commas, and each
 * non-empty piece is cut at colons into numbers stored in field order. The first unreadable piece
 * stops the whole parse. Fields a piece leaves out keep the defaults of DemoListEntry.
 */
#include "demo/demo_list.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace ovira::client {

namespace {

// Reads a whole-number prefix with the given base (0: C prefix rules); false
// when no character forms a number.
bool readNumber(const std::string& text, int base, int32_t& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, base);
    if (end == begin) return false;
    // Keeps the low 32 bits, so 4294967295 is stored as -1.
    out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
    return true;
}

// Needs at least place and code; fields after the fifth are ignored. "0:7/3:9" gives place 0, code
// 7 * 32 + 3 = 227 and level 9.
bool parseEntry(std::string_view piece, DemoListEntry& entry) {
    int32_t* fields[5] = {&entry.place, &entry.code, &entry.level, &entry.excellent, &entry.set};
    int count = 0;
    size_t pos = 0;
    while (count < 5) {
        size_t end = piece.find(':', pos);
        const bool last = end == std::string_view::npos;
        if (last) end = piece.size();
        const std::string field(piece.substr(pos, end - pos));
        const size_t slash = field.find('/');
        // Only the second field may be written as group/index, with both halves decimal. Other
        // fields follow C prefixes, so 0x10 is 16 and 010 is 8.
        if (count == 1 && slash != std::string::npos) {
            int32_t group = 0;
            int32_t index = 0;
            if (!readNumber(field.substr(0, slash), 10, group)) return false;
            if (!readNumber(field.substr(slash + 1), 10, index)) return false;
            entry.code = static_cast<int32_t>(static_cast<uint32_t>(group) * 32u + static_cast<uint32_t>(index));
        } else if (!readNumber(field, 0, *fields[count])) {
            return false;
        }
        ++count;
        if (last) break;
        pos = end + 1;
    }
    return count >= 2;
}

}  // namespace

bool parseDemoList(std::string_view text, std::vector<DemoListEntry>& out) {
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(',', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(pos, end - pos);
        if (!piece.empty()) {
            DemoListEntry entry;
            if (!parseEntry(piece, entry)) return false;
            out.push_back(entry);
        }
        // Stops after the last piece; a trailing comma merely yields one empty piece, which is
        // skipped.
        if (end == text.size()) break;
        pos = end + 1;
    }
    return true;
}

}  // namespace ovira::client
