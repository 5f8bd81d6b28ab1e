#include "data/leitura.h"

#include <fstream>
#include <iterator>

namespace ovira::data {

// Plain disk read for now; data paths covered by a mounted package go
// through the package layer once it is wired in here.
bool readClassicFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        bytes.clear();
        if (error) *error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace ovira::data
