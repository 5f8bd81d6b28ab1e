// The HD folder made from the sample set: every classic texture has its
// twice-as-large picture, which the loader accepts as the HD layer of the
// same picture the right way up, and the program draws the world with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "data/data_roots.h"
#include "sample_set.h"
#include "gfx/image/image.h"
#include "gfx/image/image_file.h"
#include "plataforma/ascii.h"
#include "support/program_run.h"
#include "support/sample_hd_folder.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class HdFolderOnSampleSet : public test::SampleSetSuite {
protected:
    static void SetUpTestSuite() {
        SampleSetSuite::SetUpTestSuite();
        std::string error;
        ASSERT_TRUE(test::writeHdFolder((root->path() / "Data").string(), 2, report, &error)) << error;
    }
    static inline test::HdFolderReport report;
};

// The largest difference of a channel between the picture and its HD layer
// taken back to the picture's size, each block of pixels averaged: the
// folder's pictures are blocks of the original's pixels, so 0 unless the
// layer is turned over or shifted.
int largestDifference(const gfx::Image& image) {
    const int scale = image.hdScale;
    const int hdWidth = image.width * scale;
    int largest = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        sum += image.hdRgba[(static_cast<size_t>(y * scale + dy) * hdWidth + x * scale + dx) * 4 + c];
                    }
                }
                const int base = image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + c];
                largest = std::max(largest, std::abs(sum / (scale * scale) - base));
            }
        }
    }
    return largest;
}

TEST_F(HdFolderOnSampleSet, EveryTextureHasItsPictureTwiceAsLargeTheRightWayUp) {
    const fs::path data = root->path() / "Data";
    const fs::path hd = root->path() / "Data-HD";
    int textures = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
        const std::string extension = toLower(entry.path().extension().string());
        if (extension != ".ozj" && extension != ".ozt") continue;
        ++textures;
        const std::string relative = fs::relative(entry.path(), data).generic_string();
        EXPECT_TRUE(fs::exists(hd / (relative + ".png"))) << relative;
    }
    EXPECT_GT(textures, 100);
    EXPECT_EQ(report.pictures, textures);
    EXPECT_EQ(report.skipped, 0);

    // The loader finds the folder beside the data by its name and takes each
    // picture as the HD layer; a JPEG, an opaque and a see-through TGA
    // (whose rows the loader turns over) agree with their base pictures.
    const gfx::Assets assets(data.string(), gfx::hdRootFor);
    ASSERT_EQ(assets.hdRoots.size(), 1u);
    struct Case {
        const char* path;
        bool seeThrough;
    };
    for (const Case& c : {Case{"Player/CapaArdosia.jpg", false}, Case{"Interface/DoorCL.jpg", false},
                          Case{"Object1/Folhas.tga", false}, Case{"Interface/Cursor.tga", true}}) {
        SCOPED_TRACE(c.path);
        gfx::Image image;
        ASSERT_TRUE(gfx::loadImageHd(assets, c.path, image));
        ASSERT_TRUE(gfx::hasValidHd(image));
        EXPECT_EQ(image.hdScale, 2);
        EXPECT_EQ(image.translucent, c.seeThrough);
        EXPECT_EQ(largestDifference(image), 0);
    }
}

TEST_F(HdFolderOnSampleSet, TheWorldIsDrawnWithTheHdPictures) {
    const fs::path folder = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "pasta-hd";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    const std::string line = "--demo --sem-atualizar --headless --size 640x480 --client-data '" +
                             (root->path() / "Data").string() + "' --tables '" +
                             (root->path() / "tabelas").string() + "' --shots '" + folder.string() +
                             "' --auto wait:1,shot:mundo";
    const test::ProgramRun run = test::runSampleBinary(line, "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("textura HD rejeitada"), std::string::npos) << run.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.out, match, std::regex("RENDER texturesMissing=0 .*texturesHd=([0-9]+)")))
        << run.out;
    EXPECT_GE(std::stoi(match[1]), 20) << match[0];
    const test::RunShot shot = test::readShot(folder / "000-mundo.png");
    ASSERT_EQ(shot.width, 640);
    // The ground fills the middle of the view.
    EXPECT_TRUE(shot.is(320, 280, [](int r, int g, int b) { return r + g + b > 60; }));
}

// The resources report names the HD folder as the run does: a data folder
// given with a trailing separator ("Data/") has "Data-HD" beside it.
TEST_F(HdFolderOnSampleSet, TheResourcesReportFindsTheHdFolderTheRunUses) {
    const std::string data = (root->path() / "Data").string();
    for (const std::string& spelling : {data, data + "/"}) {
        const test::ProgramRun run = test::runSampleBinary("--recursos --sem-atualizar --client-data '" + spelling +
                                                           "' --tables '" + (root->path() / "tabelas").string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("\npacote.texturasHd=sim\n"), std::string::npos) << spelling << "\n" << run.out;
        EXPECT_NE(run.out.find("\npacote.texturasHd.qopk=nao\n"), std::string::npos) << spelling;
    }
}

}  // namespace
}  // namespace ovira
