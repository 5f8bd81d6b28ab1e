#include "support/sample_hd_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/data_roots.h"
#include "gfx/image/image.h"
#include "gfx/image/image_file.h"
#include "plataforma/ascii.h"

namespace ovira::test {

bool writeHdFolder(const std::string& dataFolder, int factor, HdFolderReport& report, std::string* error) {
    namespace fs = std::filesystem;
    report = HdFolderReport{};
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (factor < 2 || factor > 16) return fail("fator fora de 2..16: " + std::to_string(factor));
    const std::string hdFolder = gfx::hdRootFor(dataFolder);
    std::error_code ec;
    if (hdFolder.empty() || !fs::is_directory(dataFolder, ec)) return fail("pasta de dados inexistente: " + dataFolder);
    const gfx::Assets plain(dataFolder, nullptr);
    // Sorted, so that every run writes the same files in the same order.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dataFolder, ec)) {
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string extension = toLower(file.extension().string());
        if (extension != ".ozj" && extension != ".ozt") continue;
        const std::string relative = fs::relative(file, dataFolder, ec).generic_string();
        // The loader picks the container by the asked extension.
        const std::string asked =
            relative.substr(0, relative.size() - 4) + (extension == ".ozt" ? ".tga" : ".jpg");
        gfx::Image image;
        if (!gfx::loadImage(plain, asked, image) || !image.consistent()) {
            ++report.skipped;
            continue;
        }
        // Each pixel becomes a block of its own colour: taken back down, the
        // HD picture is the original exactly.
        gfx::Image large = gfx::resizeNearest(image, static_cast<unsigned>(image.width * factor),
                                               static_cast<unsigned>(image.height * factor));
        // A TGA is handed over bottom row first; an HD picture is stored top
        // row first, like every PNG.
        if (image.fromTga) {
            const size_t row = static_cast<size_t>(large.width) * 4;
            for (size_t y = 0, h = static_cast<size_t>(large.height); y < h / 2; ++y) {
                std::swap_ranges(large.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                                 large.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                                 large.rgba.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
            }
        }
        const fs::path target = fs::path(hdFolder) / (relative + ".png");
        fs::create_directories(target.parent_path(), ec);
        if (!gfx::savePng(target.string(), large.width, large.height, large.rgba)) {
            return fail("não consegui gravar " + target.string());
        }
        ++report.pictures;
    }
    return true;
}

}  // namespace ovira::test
