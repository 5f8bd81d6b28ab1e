#include "plataforma/fonts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ovira::plataforma {
namespace {

namespace fs = std::filesystem;

// The files a default interface font may come from, best first. The fixed
// paths are where the common distributions install them; the bare names are
// looked for below the font folders when none of those paths exists.
const char* const kKnownPaths[] = {
#ifdef _WIN32
    "C:/Windows/Fonts/tahoma.ttf",
    "C:/Windows/Fonts/segoeui.ttf",
    "C:/Windows/Fonts/arial.ttf",
    "C:/Windows/Fonts/verdana.ttf",
#endif
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/liberation/LiberationSans-Regular.ttf",
#ifdef __APPLE__
    "/Library/Fonts/Arial.ttf",
    "/System/Library/Fonts/Supplemental/Arial.ttf",
#endif
};

const char* const kSearchedNames[] = {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"};

// Font trees are shallow; a bound keeps a strange folder (a loop of links,
// a huge home folder) from stalling the start-up.
constexpr int kMaxDepth = 4;
constexpr int kMaxEntries = 20000;

bool folderExists(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

void appendIfExists(std::vector<std::string>& folders, const std::string& path) {
    if (path.empty() || !folderExists(path)) return;
    for (const auto& p : folders) {
        if (p == path) return;
    }
    folders.push_back(path);
}

// First file named `name` below `root`, depth-first in name order so that the
// answer does not depend on the order the file system lists entries in.
std::string findBelow(const fs::path& root, const std::string& name, int depth,
                      int& budget) {
    if (depth > kMaxDepth) return {};
    std::error_code error;
    fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    if (error) return {};
    std::vector<fs::path> files;
    std::vector<fs::path> subfolders;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error || --budget < 0) break;
        const auto& entry = *it;
        std::error_code e2;
        if (entry.is_directory(e2)) {
            subfolders.push_back(entry.path());
        } else if (entry.path().filename() == name) {
            files.push_back(entry.path());
        }
    }
    for (const auto& a : files) {
        if (isReadableFile(a.string())) return a.string();
    }
    std::sort(subfolders.begin(), subfolders.end());
    for (const auto& s : subfolders) {
        auto found = findBelow(s, name, depth + 1, budget);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::string findFile(const std::string& folder, const std::string& name) {
    int budget = kMaxEntries;
    return findBelow(folder, name, 0, budget);
}

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isReadableFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    return file.good();
}

std::vector<std::string> fontFolders() {
    std::vector<std::string> folders;
#ifdef _WIN32
    const std::string windir = environmentVariable("WINDIR");
    appendIfExists(folders, (windir.empty() ? std::string("C:/Windows") : windir) + "/Fonts");
#else
    const std::string home = environmentVariable("HOME");
    const std::string userData = environmentVariable("XDG_DATA_HOME");
    if (!userData.empty()) appendIfExists(folders, userData + "/fonts");
    if (!home.empty()) {
        appendIfExists(folders, home + "/.local/share/fonts");
        appendIfExists(folders, home + "/.fonts");
    }
#ifdef __APPLE__
    if (!home.empty()) appendIfExists(folders, home + "/Library/Fonts");
    appendIfExists(folders, "/Library/Fonts");
    appendIfExists(folders, "/System/Library/Fonts");
#endif
    appendIfExists(folders, "/usr/local/share/fonts");
    appendIfExists(folders, "/usr/share/fonts");
#endif
    return folders;
}

std::vector<std::string> defaultFonts() {
    std::vector<std::string> paths;
    bool anyReadable = false;
    for (const char* c : kKnownPaths) {
        paths.emplace_back(c);
        anyReadable = anyReadable || isReadableFile(paths.back());
    }
    // Walking the font folders costs time at start-up: only when none of the
    // usual places has a font.
    if (anyReadable) return paths;
    const auto folders = fontFolders();
    for (const char* name : kSearchedNames) {
        for (const auto& folder : folders) {
            auto found = findFile(folder, name);
            if (!found.empty()) {
                paths.push_back(std::move(found));
                break;
            }
        }
    }
    return paths;
}

}  // namespace ovira::plataforma
