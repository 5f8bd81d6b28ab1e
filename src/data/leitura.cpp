#include "data/leitura.h"

#include "data/pacote.h"

namespace ovira::data {

// Through the package layer: a path that a mount root covers is read only
// from the mounted packages, any other from disk.
bool readClassicFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    std::string text;
    if (qo::pacote::lerArquivo(path, bytes, &text)) return true;
    bytes.clear();
    if (error) *error = text.empty() ? "cannot open " + path : text;
    return false;
}

}  // namespace ovira::data
