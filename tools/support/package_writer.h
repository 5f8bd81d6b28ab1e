// Builds content package files (".mpk") the way a package tool must write
// them: the sample set's tables package, and the packages of tests and
// benchmarks. Knobs let a test break one thing on purpose while every
// checksum stays right.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::test {

struct PackageEntry {
    std::string name;
    std::vector<uint8_t> data;
    // Stored in the index in place of the true values when set.
    std::optional<uint64_t> offset;
    std::optional<uint64_t> size;
    std::optional<uint32_t> crc;
};

class PackageWriter {
public:
    PackageEntry& add(std::string_view name, std::string_view data);
    PackageEntry& add(std::string_view name, std::vector<uint8_t> data);

    uint16_t version = 1;
    // Entry count written in the header; the number of entries when unset.
    std::optional<uint32_t> count;
    // Bytes appended after the index (so the index is not last).
    std::vector<uint8_t> trailing;

    std::vector<uint8_t> build() const;
    std::filesystem::path writeTo(const std::filesystem::path& path) const;

    // Recomputes the header CRC after a test changed header bytes 0..31.
    static void fixHeaderCrc(std::vector<uint8_t>& package);

private:
    std::vector<PackageEntry> entries_;
};

}  // namespace ovira::test
