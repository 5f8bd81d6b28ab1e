#include "data/read_file.h"

#include "data/pacote.h"

namespace ovira::data {

// Through the package layer: a path that a mount root covers is read only
// from the mounted packages, any other from disk.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    std::string text;
    if (qo::pacote::lerArquivo(path, bytes, &text)) return true;
    bytes.clear();
    if (error) *error = text.empty() ? "cannot open " + path : text;
    return false;
}

bool readText(const std::string& path, std::string& text) {
    qo::pacote::Arquivo file(path);
    if (!file.good()) return false;
    text = file.str();
    return true;
}

}  // namespace ovira::data
