/*
 * Writes bytes to a file under a root folder, replacing what the file held. No step returns early:
 * if the folder or the file cannot be made, the stream is left failed, and the last line reports
 * it.
 */
#include "support/file_writer.h"

#include <fstream>
#include <string>
#include <system_error>

namespace ovira::test {

bool writeFileBelow(const std::filesystem::path& root, std::string_view relative, std::string_view bytes) {
    const std::filesystem::path file = root / std::filesystem::path(std::string(relative));
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in the result.
    out.close();
    return static_cast<bool>(out);
}

bool writeFileBelow(const std::filesystem::path& root, std::string_view relative, const std::vector<uint8_t>& bytes) {
    return writeFileBelow(root, relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace ovira::test
