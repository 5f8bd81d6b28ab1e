// A shot's frame as the program writes it out as text ("--despejo": the
// interface's draw list, then the scene), read back line by line for runs
// that compare two frames: the lines of one shot, the same with what no two
// runs draw alike left out, and the lines one frame has and the other lacks.
#pragma once

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace ovira::test {

// The lines of a shot's frame as text that start with a prefix.
inline std::vector<std::string> dumpLines(const std::filesystem::path& folder, const std::string& shot,
                                          const std::string& prefix) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.path().filename().string().ends_with("-" + shot + ".txt")) continue;
        std::istringstream in(readFile(entry.path()));
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
}

// A shot's frame as text, its lines as a comparison of two runs takes them:
// the system lines at the top left (their letters and bands) are the run's
// own log, which outlives its worlds, and the sky's birds come and fly where
// chance takes them. A standing NPC's idle pose is drawn from the game's
// random numbers, which two runs have used differently by then: its pose is
// left out.
inline std::vector<std::string> frameLines(const std::filesystem::path& folder, const std::string& shot) {
    std::vector<std::string> lines = dumpLines(folder, shot, "");
    std::erase_if(lines, [](const std::string& line) {
        return (line.starts_with("quad ") && (line.ends_with(" FFFF9664") || line.ends_with(" 96000000"))) ||
               line.starts_with("effect Object1/Bird");
    });
    static const std::regex idlePose(" action \\d+ ");
    for (std::string& line : lines) {
        if (line.starts_with("model Npc/")) line = std::regex_replace(line, idlePose, " ");
    }
    return lines;
}

// The lines one list has and the other lacks, the first few of each, each
// side named.
inline std::string difference(const std::vector<std::string>& a, const std::vector<std::string>& b,
                              const std::string& nameA, const std::string& nameB) {
    std::vector<std::string> sa = a, sb = b, onlyA, onlyB;
    std::sort(sa.begin(), sa.end());
    std::sort(sb.begin(), sb.end());
    std::set_difference(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(onlyA));
    std::set_difference(sb.begin(), sb.end(), sa.begin(), sa.end(), std::back_inserter(onlyB));
    std::string out;
    for (size_t i = 0; i < std::min<size_t>(onlyA.size(), 12); ++i) out += "  " + nameA + ": " + onlyA[i] + "\n";
    for (size_t i = 0; i < std::min<size_t>(onlyB.size(), 12); ++i) out += "  " + nameB + ": " + onlyB[i] + "\n";
    return out;
}

}  // namespace ovira::test
