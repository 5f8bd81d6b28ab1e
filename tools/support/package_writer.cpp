/*
 * Assembles a package in memory: room for a 40-byte header, the scrambled entry data, the
 * scrambled index, then the trailing bytes. The header is filled in last because it needs the
 * index's offset, size and checksum. Overrides change only the numbers written, not where the data
 * really lies.
 */
#include "support/package_writer.h"

#include <fstream>

#include "data/classic_keys.h"
#include "data/pacote.h"
#include "support/bytes.h"

namespace ovira::test {

PackageEntry& PackageWriter::add(std::string_view name, std::string_view data) {
    return add(name, std::vector<uint8_t>(data.begin(), data.end()));
}

// The reference points into a vector, so a later add may invalidate it; set an entry's overrides
// before adding the next.
PackageEntry& PackageWriter::add(std::string_view name, std::vector<uint8_t> data) {
    entries_.push_back(PackageEntry{std::string(name), std::move(data), {}, {}, {}});
    return entries_.back();
}

std::vector<uint8_t> PackageWriter::build() const {
    std::vector<uint8_t> out(40, 0);
    Bytes index;
    for (const PackageEntry& e : entries_) {
        // Offsets count from the start of the package: the first entry is at 40, and after ten
        // bytes of data the second is at 50.
        uint64_t offset = out.size();
        // The checksum covers the plain data, while the copy in the package is scrambled with a
        // seed made from the entry's name.
        uint32_t crc = qo::pacote::crc32(e.data.data(), e.data.size());
        size_t at = out.size();
        out.insert(out.end(), e.data.begin(), e.data.end());
        qo::pacote::embaralhar(out.data() + at, e.data.size(), qo::pacote::fnv1a32(e.name));
        index.u16(static_cast<uint32_t>(e.name.size()))
            .raw(e.name)
            .u64(e.offset.value_or(offset))
            .u64(e.size.value_or(e.data.size()))
            .u32(e.crc.value_or(crc));
    }
    uint64_t indexOffset = out.size();
    std::vector<uint8_t> plain = index.data();
    // Taken before the index is scrambled, so it too describes the plain bytes.
    uint32_t indexCrc = qo::pacote::crc32(plain.data(), plain.size());
    qo::pacote::embaralhar(plain.data(), plain.size(), ovira::data::keys::kPackageIndexSeed);
    out.insert(out.end(), plain.begin(), plain.end());
    out.insert(out.end(), trailing.begin(), trailing.end());

    Bytes header;
    header.raw("QOPK")
        .u16(version)
        .u16(0)
        .u32(count.value_or(static_cast<uint32_t>(entries_.size())))
        .u32(static_cast<uint32_t>(plain.size()))
        .u64(indexOffset)
        .u32(indexCrc)
        .u32(0);
    // These fields fill bytes 0 to 31; the checksum goes into 32 to 35, and 36 to 39 stay zero.
    std::copy(header.data().begin(), header.data().end(), out.begin());
    fixHeaderCrc(out);
    return out;
}

std::filesystem::path PackageWriter::writeTo(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    std::vector<uint8_t> bytes = build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The checksum lies outside the 32 bytes it covers, so calling this again gives the same result. A
// buffer shorter than the header is left alone.
void PackageWriter::fixHeaderCrc(std::vector<uint8_t>& package) {
    if (package.size() < 40) return;
    uint32_t crc = qo::pacote::crc32(package.data(), 32);
    for (int i = 0; i < 4; ++i) package[32 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

}  // namespace ovira::test
