// What the program runs on the demo's sample content share: a suite that
// writes the sample set once into a temporary folder, and a shot of a run
// read back as RGBA pixels by the name its "shot" step gave it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "conteudo.h"
#include "data/imagem_stb.h"
#include "support/execucao_programa.h"
#include "support/temp_dir.h"

namespace ovira::test {

class SampleSetSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new TempDir;
        std::string error;
        ASSERT_TRUE(demo_data::writeContent(root->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete root;
        root = nullptr;
    }
    static inline TempDir* root = nullptr;
};

struct RunShot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    bool is(int x, int y, const std::function<bool(int, int, int)>& test) const {
        const uint8_t* p = at(x, y);
        return test(p[0], p[1], p[2]);
    }
};

// A shot read back from its file; empty (width 0) when it does not decode.
inline RunShot readShot(const std::filesystem::path& png) {
    RunShot shot;
    const std::string bytes = readFile(png);
    data::RgbaImage image;
    if (!data::decodeStbImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) return shot;
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    shot.rgba = std::move(image.pixels);
    return shot;
}

// The shot of the folder whose file name ends in "-<name>.png"; empty (width
// 0) when there is none or it does not decode.
inline RunShot runShot(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().ends_with("-" + name + ".png")) return readShot(entry.path());
    }
    return {};
}

// Pixels of the rectangle [x0, x1) x [y0, y1) that pass the test.
inline int pixelsIn(const RunShot& s, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, s.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, s.width); ++x) n += s.is(x, y, test) ? 1 : 0;
    return n;
}

// How often a text occurs in a run's output.
inline size_t countOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++count;
    return count;
}

// Upper-case hex of the bytes, as the "pkt" and "srv" steps take them.
inline std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The text padded with zero bytes to width.
inline std::string padded(const std::string& text, size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, '\0');
    return out;
}

// A "srv" step: the demo server sends the client a C1 frame of the body
// (head first); the step puts in its length.
inline std::string srvStep(const std::string& body) { return "srv:C100" + hexOf(body); }

}  // namespace ovira::test
