// Loading images through the data roots: plain PNG files and the classic
// wrapped pictures (".OZJ" holding JPEG data, ".OZT" holding TGA data), with
// the HD replacement from the HD folders when asked for.
#pragma once

#include <string>

#include "gfx/image/image.h"

namespace ovira::gfx {

class Assets;

// path is relative to the data roots ("World1/TerrainLight.jpg"). Only the
// classic path writes an error text.
bool loadImageFile(const Assets& assets, const std::string& path, Image& out, std::string* error, bool hd);
// Without HD substitution.
bool loadImage(const Assets& assets, const std::string& path, Image& out, std::string* error = nullptr);
// With HD substitution whenever the data roots have an HD folder.
bool loadImageHd(const Assets& assets, const std::string& path, Image& out, std::string* error = nullptr);

}  // namespace ovira::gfx
