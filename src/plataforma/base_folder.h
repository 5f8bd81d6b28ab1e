// The folder of the running executable, where the program keeps its profile
// and older settings files.
#pragma once

#include <string>

namespace ovira::plataforma {

// The folder that holds the running executable, as UTF-8 text ending with
// "/", or the empty text when the system cannot tell it.
std::string pastaBase();

}  // namespace ovira::plataforma
