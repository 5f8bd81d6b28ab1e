// Reading back a demo run's shots.
#include "support/foto_demo.h"

#include <algorithm>

#include "data/imagem_stb.h"
#include "support/temp_dir.h"

namespace ovira::test {

int DemoShot::count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + size_t(x)) * 4];
            n += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    return n;
}

DemoShot demoShot(const std::filesystem::path& folder, const std::string& name) {
    DemoShot shot;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.path().filename().string().ends_with("-" + name + ".png")) continue;
        const std::string bytes = readFile(entry.path());
        data::RgbaImage image;
        if (!data::decodeStbImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) break;
        shot.width = static_cast<int>(image.width);
        shot.height = static_cast<int>(image.height);
        shot.rgba = std::move(image.pixels);
    }
    return shot;
}

}  // namespace ovira::test
