// The lightning orb in the demo on the sample set: the hero, given the bow
// skill that calls it and a bow with arrows, casts it at its own feet. The
// orb glows in front of the hero and throws sparks onto a shell around it,
// and each spark streams back into the orb: in shots one game step apart the
// same spark is found nearer the orb's centre each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

struct Speck {
    float x = 0, y = 0, distance = 0;  // centre, and its distance to the orb's
};

bool lit(const test::RunShot& s, int x, int y) {
    const uint8_t* p = s.at(x, y);
    return p[0] + p[1] + p[2] > 600;
}

// The small bright specks (under 60 pixels) whose centres lie between
// `inner` and `outer` pixels from the orb's centre.
std::vector<Speck> specksAround(const test::RunShot& s, float cx, float cy, float inner, float outer) {
    std::vector<Speck> found;
    std::vector<bool> seen(static_cast<size_t>(s.width * s.height));
    const int left = std::max(0, static_cast<int>(cx - outer)), right = std::min(s.width, static_cast<int>(cx + outer));
    const int top = std::max(0, static_cast<int>(cy - outer)), bottom = std::min(s.height, static_cast<int>(cy + outer));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (seen[static_cast<size_t>(y * s.width + x)] || !lit(s, x, y)) continue;
            std::vector<std::pair<int, int>> open = {{x, y}}, blob;
            seen[static_cast<size_t>(y * s.width + x)] = true;
            while (!open.empty()) {
                const auto [px, py] = open.back();
                open.pop_back();
                blob.emplace_back(px, py);
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx < 0 || qy < 0 || qx >= s.width || qy >= s.height) continue;
                    const size_t at = static_cast<size_t>(qy * s.width + qx);
                    if (seen[at] || !lit(s, qx, qy)) continue;
                    seen[at] = true;
                    open.emplace_back(qx, qy);
                }
            }
            if (blob.size() >= 60) continue;
            Speck speck;
            for (const auto& [px, py] : blob) {
                speck.x += static_cast<float>(px);
                speck.y += static_cast<float>(py);
            }
            speck.x /= static_cast<float>(blob.size());
            speck.y /= static_cast<float>(blob.size());
            speck.distance = std::hypot(speck.x - cx, speck.y - cy);
            if (speck.distance > inner && speck.distance < outer) found.push_back(speck);
        }
    }
    return found;
}

class LightningOrbOnSampleSet : public test::SampleSetSuite {};

TEST_F(LightningOrbOnSampleSet, TheOrbsSparksStreamIntoIt) {
    const std::string shots = "shot:o1,shot:o2,shot:o3,shot:o4,shot:o5,shot:o6";
    const std::string script = "wait:1,skillground:0:0:0,wait:0.12," + shots + ",wait:0.2";
    // One game step a frame, so that the shots are a step apart.
    const std::filesystem::path folder = runFolder("orbe");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    const std::string args = "--demo --sem-atualizar --headless --client-data '" + (root->path() / "Data").string() +
                             "' --tables '" + (root->path() / "tabelas").string() + "' --shots '" + folder.string() +
                             "' --size 640x480 --duration 60 --no-ui --demo-skills 52 --demo-equip 1:128:0,0:143:0 "
                             "--auto '" + script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.04");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_NE(result.out.find("\"step\":\"skillground:0:0:0\",\"ok\":true"), std::string::npos) << result.out;
    std::vector<test::RunShot> pictures;
    for (const char* name : {"o1", "o2", "o3", "o4", "o5", "o6"}) {
        pictures.push_back(test::runShot(runFolder("orbe"), name));
        ASSERT_EQ(pictures.back().width, 640) << name << "\n" << result.out;
    }

    // The orb glows in front of the hero (who stands at 320, 165): its
    // centre is the middle of the glow.
    float sumX = 0, sumY = 0;
    int glow = 0;
    for (int y = 40; y < 200; ++y) {
        for (int x = 280; x < 440; ++x) {
            if (!lit(pictures[0], x, y)) continue;
            sumX += static_cast<float>(x);
            sumY += static_cast<float>(y);
            ++glow;
        }
    }
    ASSERT_GT(glow, 300) << "the orb should glow in front of the hero";
    const float cx = sumX / static_cast<float>(glow), cy = sumY / static_cast<float>(glow);

    // Each speck found again in the next shot (the nearest one within 8
    // pixels): how much nearer the centre it came.
    std::vector<float> nearer;
    std::vector<Speck> before = specksAround(pictures[0], cx, cy, 36, 90);
    for (size_t k = 1; k < pictures.size(); ++k) {
        const std::vector<Speck> now = specksAround(pictures[k], cx, cy, 36, 90);
        for (const Speck& s : now) {
            const Speck* match = nullptr;
            float best = 8;
            for (const Speck& b : before) {
                const float apart = std::hypot(b.x - s.x, b.y - s.y);
                if (apart < best) {
                    best = apart;
                    match = &b;
                }
            }
            if (match) nearer.push_back(match->distance - s.distance);
        }
        before = now;
    }
    ASSERT_GE(nearer.size(), 8u) << "sparks should be seen around the orb in " << runFolder("orbe");
    std::sort(nearer.begin(), nearer.end());
    EXPECT_GT(nearer[nearer.size() / 2], 2.5f) << "a spark should come nearer the orb in every step";
}

}  // namespace
}  // namespace ovira
