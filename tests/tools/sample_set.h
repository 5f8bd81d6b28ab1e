// What the program runs on the demo's sample content share: a suite that
// writes the sample set once into a temporary folder, and a shot of a run
// read back as RGBA pixels by the name its "shot" step gave it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "content.h"
#include "data/stb_image_decoder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace ovira::test {

// The text numbers a run's exit report lists as fallen back to the code's
// placeholder words ("TEXTS fallback=N ids=..."), the last report's when a
// run was made again; empty when none fell back or the run has no report.
inline std::string fallenBackTexts(const std::string& out) {
    const std::string mark = "TEXTS fallback=";
    const size_t at = out.rfind(mark);
    if (at == std::string::npos) return {};
    const size_t ids = out.find(" ids=", at);
    const size_t end = out.find('\n', at);
    if (ids == std::string::npos || (end != std::string::npos && ids > end)) return {};
    return out.substr(ids + 5, end == std::string::npos ? std::string::npos : end - ids - 5);
}

// The steps of a run's RESULT line (the last one, when the run was made
// again) that did not end ok, each with its note; "no RESULT line" when the
// run wrote none.
inline std::string failedSteps(const std::string& out) {
    const size_t at = out.rfind("RESULT ");
    if (at == std::string::npos) return "no RESULT line";
    const std::string result = out.substr(at, out.find('\n', at) - at);
    std::string failed;
    const std::regex step("\\{\"step\":\"([^\"]*)\",\"ok\":false[^}]*\"note\":\"([^\"]*)\"\\}");
    for (std::sregex_iterator it(result.begin(), result.end(), step), end; it != end; ++it)
        failed += (*it)[1].str() + " (" + (*it)[2].str() + ") ";
    return failed;
}

// Every run on the sample set must find each text it asks for in the
// sample table: a fallback there is a blank or a placeholder a player of
// the demo would read.
inline void expectEveryTextInTable(const std::string& name, const ProgramRun& run) {
    EXPECT_EQ(fallenBackTexts(run.out), "") << name << ": texts the sample table lacks";
}

// One run of the program on the sample set, as runBinary makes it, with the
// same check of its texts; the run is named by its shots folder.
inline ProgramRun runSampleBinary(const std::string& args, const std::string& environment = "") {
    ProgramRun run = runBinary(OVIRA_BINARY_PATH, args, environment);
    const size_t at = args.find("--shots '");
    const size_t end = at == std::string::npos ? at : args.find('\'', at + 9);
    const std::string shots = end == std::string::npos ? std::string() : args.substr(at + 9, end - at - 9);
    expectEveryTextInTable(shots.empty() ? args : std::filesystem::path(shots).filename().string(), run);
    return run;
}

// Writes the sample set below folder, as demo_data::writeContent does. The
// set is the same bytes every time (ContentDemo.EveryRunWritesTheSameBytes)
// and writing it costs a sanitizer build seconds, once for every suite and
// shard: a test process writes it once and every later caller gets a copy of
// that first set, its own to change.
inline bool writeSampleSet(const std::filesystem::path& folder, std::string* error) {
    struct First {
        TempDir folder;
        std::string error;
        bool written;
        First() : written(demo_data::writeContent(folder.path(), &error)) {}
    };
    static const First first;
    if (!first.written) {
        if (error) *error = first.error;
        return false;
    }
    std::error_code ec;
    std::filesystem::copy(first.folder.path(), folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    if (ec && error) *error = "copying the sample set to " + folder.string() + ": " + ec.message();
    return !ec;
}

class SampleSetSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new TempDir;
        std::string error;
        ASSERT_TRUE(writeSampleSet(root->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete root;
        root = nullptr;
    }
    // Runs the demo headless at 640 x 480 for at most a minute on the sample
    // set with the extra options and the script, as runOnSampleSet does;
    // shots is its folder.
    static ProgramRun runScript(const std::string& name, const std::string& script, std::filesystem::path& shots,
                                const std::string& extra = "") {
        shots = runFolder(name);
        return runOnSampleSet(name, "--size 640x480 --duration 60 " + extra, script);
    }
    static inline TempDir* root = nullptr;

    // The folder of a named run's shots and trace, under the suite's output.
    static std::filesystem::path runFolder(const std::string& name) {
        return std::filesystem::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / name;
    }
    // One headless demo run on the sample set with the options and the
    // action script, its shots and protocol trace in a fresh folder of that
    // name; OVIRA_DT_FIXO keeps its time steps fixed (the environment may set
    // another step and further diagnostics), and only the frames of its
    // shots are drawn; those of its clicks are built (every frame with
    // "--montar-sempre").
    // An empty script gives the run no action script: a run driven by its
    // screen script alone ("--tela") then ends with that script's last step.
    static ProgramRun runOnSampleSet(const std::string& name, const std::string& options, const std::string& script,
                                     const std::string& environment = "OVIRA_DT_FIXO=0.1") {
        const std::filesystem::path shots = runFolder(name);
        std::error_code ec;
        std::filesystem::remove_all(shots, ec);
        std::filesystem::create_directories(shots, ec);
        const std::string args = "--demo --sem-atualizar --headless --client-data '" +
                                 (root->path() / "Data").string() + "' --tables '" + (root->path() / "tabelas").string() +
                                 "' --shots '" + shots.string() + "' --trace '" + (shots / "rastro.json").string() +
                                 "' " + options + (script.empty() ? std::string() : " --auto '" + script + "'");
        return runSampleBinary(args, environment);
    }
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

// The frame a run's "--despejo" wrote beside the named shot, as text; empty
// when there is none.
inline std::string runShotText(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().ends_with("-" + name + ".txt")) return readFile(entry.path());
    }
    return {};
}

// The hero's place in the frame written beside the named shot: the whole
// world units after " at " on the hero's model line; -1, -1 when none.
inline std::pair<int, int> heroPlaceInShot(const std::filesystem::path& folder, const std::string& name) {
    const std::string text = runShotText(folder, name);
    const std::string mark = "model Player/Player.bmd key 6403 hero at ";
    const size_t at = text.find(mark);
    std::pair<int, int> xy{-1, -1};
    if (at == std::string::npos) return xy;
    const char* p = text.c_str() + at + mark.size();
    char* end = nullptr;
    xy.first = static_cast<int>(std::strtol(p, &end, 10));
    xy.second = static_cast<int>(std::strtol(end, nullptr, 10));
    return xy;
}

// The green of a box's OK button.
inline bool okGreen(int r, int g, int b) { return g > r + 30 && g > b + 20; }

// Pixels of the rectangle [x0, x1) x [y0, y1) that pass the test.
inline int pixelsIn(const RunShot& s, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, s.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, s.width); ++x) n += s.is(x, y, test) ? 1 : 0;
    return n;
}

// The "file" of every record of a kind in a run log ("som" for the sounds
// the game asked for, "laco" for the loops), in order. The log is appended
// to: a run made again (runBinary does, when the leak checker fails at
// exit) adds its own records after the first run's, so only the records
// after the last start count.
inline std::vector<std::string> loggedFiles(const std::filesystem::path& log, const std::string& kind) {
    std::vector<std::string> files;
    const std::string text = readFile(log);
    const std::string key = "\"k\":\"" + kind + "\"";
    const size_t lastStart = text.rfind("\"k\":\"start\"");
    for (size_t at = text.find(key, lastStart == std::string::npos ? 0 : lastStart); at != std::string::npos;
         at = text.find(key, at + 1)) {
        const size_t file = text.find("\"file\":\"", at);
        if (file == std::string::npos) break;
        const size_t start = file + 8;
        files.push_back(text.substr(start, text.find('"', start) - start));
    }
    return files;
}

// Pixels of [x0, x1) x [y0, y1) that differ clearly (by more than 90 over
// the three channels) between two shots of one size; with a test, only
// those whose colour in the first shot passes it.
inline int changedPixelsIn(const RunShot& a, const RunShot& b, int x0, int y0, int x1, int y1,
                           const std::function<bool(int, int, int)>& inFirst = nullptr) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, std::min(a.height, b.height)); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, std::min(a.width, b.width)); ++x) {
            const uint8_t* p = a.at(x, y);
            const uint8_t* q = b.at(x, y);
            if (inFirst && !inFirst(p[0], p[1], p[2])) continue;
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90 ? 1 : 0;
        }
    }
    return n;
}

// The muted slate of the cape the cloth table hangs on the canvas jacket.
inline bool capeSlate(int r, int g, int b) { return b > r + 18 && b > g + 14 && b > 50 && b < 130 && r < 90; }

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

// Bytes in the lower-case hex the protocol trace writes.
inline std::string traceHex(const std::string& bytes) {
    std::string hex = hexOf(bytes);
    for (char& c : hex) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return hex;
}

// A little-endian 32-bit number, as the frames carry it.
inline std::string le32(uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Whether the run's protocol trace holds a sent frame whose plain bytes
// begin with this hex (after C1 and the length; either case).
inline bool traceSent(const std::filesystem::path& trace, const std::string& headAndBody) {
    std::string hex = headAndBody;
    for (char& c : hex) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return std::regex_search(readFile(trace), std::regex("[EP] c1[0-9a-f]{2}" + hex));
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
// The same with a C2 frame, for bodies of more than 252 bytes.
inline std::string srvWideStep(const std::string& body) { return "srv:C20000" + hexOf(body); }

// The messenger's frames as "srv" steps. The friend list (C0): no letter
// waiting, a mail box of twenty, the friends "Amigo00" ... online on server
// 0 (the list shows them from the last name down).
inline std::string friendListStep(int count) {
    std::string body = std::string("\xC0\x00\x00", 3) + static_cast<char>(20) + static_cast<char>(count);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Amigo%02d", i);
        body += padded(name, 10) + std::string(1, '\0');
    }
    return srvStep(body);
}

// A listed letter (C6) numbered n, dated so that the list keeps the
// numbers' order; flag 2 announces it as newly come (unread, the HUD's
// letter blinks).
inline std::string letterStep(int n, char flag = 1) {
    char date[16];
    std::snprintf(date, sizeof date, "01/%02d", n);
    const std::string body = std::string("\xC6\x00", 2) + static_cast<char>(n) + std::string(1, '\0') +
                             padded("Rem" + std::to_string(n), 10) + padded(date, 10) + std::string(1, '\0') +
                             padded("10:00", 8) + std::string(11, '\0') + padded("Assunto" + std::to_string(n), 32) +
                             std::string(1, flag);
    return srvStep(body);
}

// The party list (42): the hero and Bruna, both on the hero's tile.
inline std::string partyStep() {
    std::string body = std::string("\x42\x00\x02", 3);
    for (const char* name : {"DemoKnight", "Bruna"})
        body += padded(name, 10) + std::string("\x00\x00\x82\x86\x00\x00", 6) + le32(500) + le32(1000);
    return srvStep(body);
}

// The game server grants a room (CA) with that friend on a chat server
// that refuses the connection at once: the room window opens all the same.
inline std::string roomStep(const std::string& friendName, int room) {
    const std::string body = "\xCA" + padded("127.0.0.2", 15) + static_cast<char>(room) + std::string(1, '\0') +
                             std::string("\x01\x00\x00\x00", 4) + std::string(1, '\0') + padded(friendName, 10) +
                             "\x01";
    return srvStep(body);
}

// A headless 640x480 demo run on the sample set under root, without the
// demo's own monsters, playing the action script and writing its shots to
// the folder named under the test output (emptied first); extra options
// follow.
inline ProgramRun runSampleDemo(const std::filesystem::path& root, const std::string& shotsName,
                                const std::string& script, const std::string& extra,
                                const std::string& environment = "OVIRA_DT_FIXO=0.25") {
    const std::filesystem::path shots = std::filesystem::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / shotsName;
    std::error_code ec;
    std::filesystem::remove_all(shots, ec);
    ProgramRun run = runBinary(OVIRA_BINARY_PATH,
                               "--demo --sem-atualizar --headless --duration 60 --size 640x480 --client-data '" +
                                   (root / "Data").string() + "' --tables '" + (root / "tabelas").string() +
                                   "' --shots '" + shots.string() + "' --demo-monsters 0 --auto '" + script + "' " +
                                   extra,
                               environment);
    expectEveryTextInTable(shotsName, run);
    return run;
}

// Where runSampleDemo writes the shots of that name.
inline std::filesystem::path sampleDemoShots(const std::string& shotsName) {
    return std::filesystem::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / shotsName;
}

}  // namespace ovira::test
