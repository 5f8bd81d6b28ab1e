/*
 * Walks a font file from its table directory inwards and refuses it at the first offset or count
 * that leads outside its bounds. checkFontFile resolves a collection to its first font, gathers
 * the tables, then checks fixed fields, metrics, glyph locations and character maps, each step
 * relying on the bounds established before it. Numbers are read through one FontBytes cursor whose
 * failure flag stays set, so a read past the end yields 0 and is still caught by a later test of
 * failed().
 */
#include "ui/widgets/font_file.h"

#include <cstring>
#include <map>
#include <string_view>

namespace ovira::client {
namespace {

// Big-endian reads that yield 0 past the end and remember that they did, so
// a check reads a record and then tests the cursor once.
class FontBytes {
public:
    FontBytes(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool failed() const { return failed_; }
    size_t size() const { return size_; }

    // Positions are 64-bit, so sums of 32-bit offsets taken from the file cannot wrap around.
    uint32_t u16(uint64_t at) { return static_cast<uint32_t>(read(at, 2)); }
    uint32_t u32(uint64_t at) { return static_cast<uint32_t>(read(at, 4)); }
    // A tag past the end is simply no match and leaves failed_ alone, unlike u16 and u32.
    bool tagAt(uint64_t at, const char* tag) { return at + 4 <= size_ && std::memcmp(bytes_ + at, tag, 4) == 0; }

private:
    uint64_t read(uint64_t at, unsigned width) {
        // The first test keeps size_ - at from wrapping; at + width is avoided for the same
        // reason.
        if (at > size_ || size_ - at < width) {
            failed_ = true;
            return 0;
        }
        uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) value = (value << 8) | bytes_[at + i];
        return value;
    }

    const uint8_t* bytes_;
    size_t size_;
    bool failed_ = false;
};

struct FontTable {
    uint64_t offset = 0;
    uint64_t length = 0;
};

// Returns false so that a caller can store the reason and leave in one statement. A null reason is
// allowed.
bool refuseFont(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// The character-map subtable at `at` (an offset from the file's start) whose
// table ends at `end`: its lookups must stay inside it.
bool characterMapFits(FontBytes& in, uint64_t at, uint64_t end) {
    // Makes sure the format and length fields lie inside the table before they are used.
    if (at + 8 > end) return false;
    const uint32_t format = in.u16(at);
    if (format == 12 || format == 13) {
        const uint64_t length = in.u32(at + 4);
        const uint64_t groups = in.u32(at + 12);
        // A 16-byte header, then 12 bytes per group: 10 groups need 136. The product is 64-bit, so
        // a huge group count cannot wrap to a small one.
        return length <= end - at && 16 + groups * 12 <= length;
    }
    const uint64_t length = in.u16(at + 2);
    if (length > end - at) return false;
    if (format == 0) return length >= 6;
    if (format == 6) return 10 + uint64_t{in.u16(at + 8)} * 2 <= length;
    if (format != 4) return false;  // the library knows no other

    // Its binary search starts rangeShift entries in and then halves
    // searchRange; both must stay within the segments.
    const uint64_t segments = in.u16(at + 6) / 2;
    // The file stores these fields as byte counts of two-byte entries, hence the halving. Three
    // segments give a searchRange of 2 and a rangeShift of 1, which together just reach 3.
    const uint64_t searchRange = in.u16(at + 8) / 2;
    const uint64_t rangeShift = in.u16(at + 12) / 2;
    // Sixteen covers the 14-byte header and the 2-byte pad after the end codes; each segment adds
    // two bytes in each of four arrays.
    if (16 + segments * 8 > length || searchRange + rangeShift > segments) return false;
    // Array order is end codes, pad, start codes, deltas, range offsets. The last step skips two
    // arrays, hence segments * 4.
    const uint64_t ends = at + 14, starts = ends + segments * 2 + 2, rangeOffsets = starts + segments * 4;
    for (uint64_t s = 0; s < segments; ++s) {
        const uint64_t last = in.u16(ends + s * 2), first = in.u16(starts + s * 2);
        const uint64_t offset = in.u16(rangeOffsets + s * 2);
        // An offset of 0 means the glyph comes from the delta alone, with no array read. Otherwise
        // codes 65 to 90 read up to 50 bytes past the first glyph number, plus 2 for the last one.
        if (offset == 0 || first > last) continue;
        // Glyph numbers of the segment's codes, read relative to its own entry.
        if (rangeOffsets + s * 2 + offset + (last - first) * 2 + 2 > at + length) return false;
    }
    return !in.failed();
}

}  // namespace

bool checkFontFile(const uint8_t* bytes, size_t size, std::string* reason) {
    if (bytes == nullptr || size < 12) return refuseFont(reason, "too short for a font");
    FontBytes in(bytes, size);

    // A collection: the first font's offset table.
    uint64_t start = 0;
    if (in.tagAt(0, "ttcf")) {
        if (in.u32(8) == 0) return refuseFont(reason, "empty font collection");
        start = in.u32(12);
        // The failure test matters for a file of 12 to 15 bytes, where the entry itself is cut off
        // and reads as 0.
        if (in.failed() || start > size || size - start < 12) return refuseFont(reason, "collection entry past the end");
    }
    // These are the signatures stb_truetype accepts. The last one compares four bytes, so its
    // zeros count.
    const bool known = in.tagAt(start, "true") || in.tagAt(start, "typ1") || in.tagAt(start, "OTTO") ||
                       in.u32(start) == 0x00010000u || in.tagAt(start, "1\0\0\0");
    if (!known) return refuseFont(reason, "not a TrueType or OpenType font");

    const uint64_t tableCount = in.u16(start + 4);
    // From here on the directory records lie inside the file, which the direct access to the tag
    // bytes below depends on.
    if (start + 12 + tableCount * 16 > size) return refuseFont(reason, "table directory past the end");
    std::map<std::string, FontTable> tables;
    for (uint64_t i = 0; i < tableCount; ++i) {
        const uint64_t record = start + 12 + i * 16;
        const std::string tag(reinterpret_cast<const char*>(bytes + record), 4);
        const FontTable table{in.u32(record + 8), in.u32(record + 12)};
        if (table.offset > size || table.length > size - table.offset)
            return refuseFont(reason, "table '" + tag + "' past the end");
        tables.emplace(tag, table);  // the library takes the first of a tag
    }

    // Returns a pointer into the map, which gets no more entries from here on.
    auto table = [&](const char* tag) -> const FontTable* {
        auto it = tables.find(tag);
        return it == tables.end() ? nullptr : &it->second;
    };
    // The library reads these at fixed places: up to head's glyph location
    // format, hhea's metrics count and maxp's glyph count.
    const struct {
        const char* tag;
        uint64_t least;
        bool required;
    } fixed[] = {{"cmap", 4, true}, {"head", 54, true}, {"hhea", 36, true}, {"hmtx", 0, true}, {"maxp", 6, false}};
    for (const auto& f : fixed) {
        const FontTable* t = table(f.tag);
        if (!t && f.required) return refuseFont(reason, std::string("no '") + f.tag + "' table");
        if (t && t->length < f.least) return refuseFont(reason, std::string("table '") + f.tag + "' too short");
    }
    const FontTable* glyf = table("glyf");
    const FontTable* loca = table("loca");
    // With a glyf table, loca must be there to index it; without one, CFF outlines must take its
    // place.
    if (glyf ? !loca : !table("CFF ")) return refuseFont(reason, "no glyph outlines");

    // Without maxp the library assumes 0xFFFF glyphs, so the checks below demand room for that
    // many.
    const uint64_t glyphs = table("maxp") ? in.u16(table("maxp")->offset + 4) : 0xFFFF;
    const FontTable& hmtx = *table("hmtx");
    const uint64_t longMetrics = in.u16(table("hhea")->offset + 34);
    const uint64_t shortMetrics = glyphs > longMetrics ? glyphs - longMetrics : 0;
    // Long entries take 4 bytes and the remaining glyphs 2: 100 glyphs with 3 long entries need 12
    // + 194 = 206. Zero long entries are refused because later glyphs take their advance from the
    // last long one.
    if (longMetrics == 0 || longMetrics * 4 + shortMetrics * 2 > hmtx.length)
        return refuseFont(reason, "horizontal metrics past their table");

    if (glyf) {
        const uint32_t longLocations = in.u16(table("head")->offset + 50);
        const uint64_t width = longLocations ? 4 : 2;
        if ((glyphs + 1) * width > loca->length) return refuseFont(reason, "glyph locations past their table");
        // One entry more than there are glyphs, because a glyph ends where the next begins. Short
        // entries hold half the offset, so 0x0100 means byte 512. A location equal to the table's
        // length is a valid end.
        for (uint64_t g = 0; g <= glyphs; ++g) {
            const uint64_t location =
                longLocations ? in.u32(loca->offset + g * 4) : uint64_t{in.u16(loca->offset + g * 2)} * 2;
            if (location > glyf->length) return refuseFont(reason, "glyph location past the glyf table");
        }
    }

    // Every character map the library may choose (Unicode ones).
    const FontTable& cmap = *table("cmap");
    const uint64_t maps = in.u16(cmap.offset + 2);
    if (4 + maps * 8 > cmap.length) return refuseFont(reason, "character maps past their table");
    for (uint64_t m = 0; m < maps; ++m) {
        const uint64_t record = cmap.offset + 4 + m * 8;
        const uint32_t platform = in.u16(record), encoding = in.u16(record + 2);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        // The subtable offset counts from the start of cmap. Maps for other platforms are not
        // checked, as the library does not choose them.
        if (unicode && !characterMapFits(in, cmap.offset + in.u32(record + 4), cmap.offset + cmap.length))
            return refuseFont(reason, "character map past its table");
    }
    // Catches reads past the end whose 0 happened to satisfy the tests above.
    if (in.failed()) return refuseFont(reason, "damaged font file");
    return true;
}

}  // namespace ovira::client
