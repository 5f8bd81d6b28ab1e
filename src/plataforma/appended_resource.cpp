/*
 * Keeps a named block of bytes at the end of a file and reads it back. Both directions start from
 * the file's last 24 bytes: readTrailer decodes them, sameName checks whose they are, and the size
 * field gives the block's start by counting back from the end. The writer cuts off a block of the
 * same name before it appends data and trailer, so the new trailer is again the last thing in the
 * file.
 */
#include "plataforma/appended_resource.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ovira::plataforma {

namespace {

namespace fs = std::filesystem;

constexpr size_t kTrailer = 24;
constexpr char kMark[] = "OVIRAREC";
// Larger blocks are no resource of this program: a damaged trailer must not
// make the reader ask for gigabytes.
constexpr uint64_t kMaxBlock = uint64_t{3} << 30;

struct Trailer {
    char name[8] = {};
    uint64_t size = 0;
    bool marked = false;
};

bool sameName(const char (&field)[8], std::string_view name) {
    char wanted[8] = {};
    std::memcpy(wanted, name.data(), std::min(name.size(), sizeof wanted));
    return std::memcmp(field, wanted, sizeof wanted) == 0;
}

// The trailer at the end of an open file of the given size.
Trailer readTrailer(std::ifstream& in, uint64_t fileSize) {
    Trailer t;
    // Keeps the unsigned subtraction below from wrapping. The empty trailer returned here has
    // marked false, which callers take as no resource.
    if (fileSize < kTrailer) return t;
    uint8_t bytes[kTrailer];
    in.seekg(static_cast<std::streamoff>(fileSize - kTrailer));
    if (!in.read(reinterpret_cast<char*>(bytes), kTrailer)) return t;
    std::memcpy(t.name, bytes, 8);
    // Lowest byte first: 2C 01 and six zeros give 0x2C + 0x100 = 300. The widening comes before
    // the shift, which reaches 56 bits.
    for (int i = 0; i < 8; ++i) t.size |= uint64_t{bytes[8 + i]} << (8 * i);
    t.marked = std::memcmp(bytes + 16, kMark, 8) == 0;
    return t;
}

}  // namespace

ResourceRead readAppendedResource(const std::string& filePath, std::string_view name, std::vector<uint8_t>& data) {
    std::error_code ec;
    const uint64_t fileSize = fs::file_size(fs::u8path(filePath), ec);
    if (ec) return ResourceRead::Missing;
    std::ifstream in(fs::u8path(filePath), std::ios::binary);
    if (!in) return ResourceRead::Damaged;
    const Trailer t = readTrailer(in, fileSize);
    if (!t.marked || !sameName(t.name, name)) return ResourceRead::Missing;
    // A marked trailer implies at least 24 bytes, so the subtraction cannot wrap. In a 1000-byte
    // file a size up to 976 passes; 300 puts the block at 676.
    if (t.size > kMaxBlock || t.size > fileSize - kTrailer) return ResourceRead::Damaged;
    data.resize(static_cast<size_t>(t.size));
    in.seekg(static_cast<std::streamoff>(fileSize - kTrailer - t.size));
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        data.clear();
        return ResourceRead::Damaged;
    }
    return ResourceRead::Ok;
}

bool appendResource(const std::string& filePath, std::string_view name, const std::vector<uint8_t>& data,
                    std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    if (name.empty() || name.size() > 8) return fail("the resource name must have 1 to 8 bytes");
    const fs::path path = fs::u8path(filePath);
    std::error_code ec;
    uint64_t fileSize = fs::file_size(path, ec);
    if (ec) return fail("cannot read " + filePath);
    {
        std::ifstream in(path, std::ios::binary);
        const Trailer t = readTrailer(in, fileSize);
        // A block of another name stays, and the new one goes after it; readAppendedResource then
        // finds only the new one.
        if (t.marked && sameName(t.name, name) && t.size <= fileSize - kTrailer) {
            fileSize -= kTrailer + t.size;
            fs::resize_file(path, fileSize, ec);
            if (ec) return fail("cannot cut the old resource off " + filePath);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    uint8_t trailer[kTrailer] = {};
    std::memcpy(trailer, name.data(), name.size());
    for (int i = 0; i < 8; ++i) trailer[8 + i] = static_cast<uint8_t>(uint64_t{data.size()} >> (8 * i));
    std::memcpy(trailer + 16, kMark, 8);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.write(reinterpret_cast<const char*>(trailer), kTrailer);
    out.close();
    // Checked after close, so that a failed final flush is reported too.
    if (!out) return fail("cannot write " + filePath);
    return true;
}

}  // namespace ovira::plataforma
