// Where this system keeps its TrueType fonts: the stand-in for the Windows
// fonts folder. The interface's font picks its default files from here.
#pragma once

#include <string>
#include <vector>

namespace ovira::plataforma {

// The system's font folders, most specific first (the user's own folders,
// then the shared ones). Only folders that exist are listed.
std::vector<std::string> fontFolders();

// Full paths of the default regular font files to try, in order of
// preference: the well-known locations; when none of them is readable, the
// same file names found below the system font folders follow.
std::vector<std::string> defaultFonts();

// The first readable file of that name below the folder (depth-first, entries
// in name order, a few levels deep); empty when there is none.
std::string findFile(const std::string& folder, const std::string& name);

// True when the file exists, is a regular file and can be opened for reading.
bool isReadableFile(const std::string& path);

// The value of an environment variable; empty when it is not set.
std::string environmentVariable(const char* name);

}  // namespace ovira::plataforma
