/*
 * Finds a screenshot by the end of its file name and decodes it. A folder that cannot be opened,
 * no match or a failed decode gives an empty shot.
 */
#include "support/foto_demo.h"

#include "data/imagem_stb.h"
#include "support/temp_dir.h"

namespace ovira::test {

DemoShot demoShot(const std::filesystem::path& folder, const std::string& name) {
    DemoShot shot;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The leading dash keeps "map" from matching "1-minimap.png".
        if (!entry.path().filename().string().ends_with("-" + name + ".png")) continue;
        const std::string bytes = readFile(entry.path());
        data::RgbaImage image;
        if (!data::decodeStbImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) break;
        shot.width = static_cast<int>(image.width);
        shot.height = static_cast<int>(image.height);
        shot.rgba = std::move(image.pixels);
        break;
    }
    return shot;
}

}  // namespace ovira::test
