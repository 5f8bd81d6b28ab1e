// Where the run finds its data: the compiled-in folders and the per-user
// package of the program's own tables.
#pragma once

#include <string>
#include <string_view>

namespace ovira::client {

// The compiled-in absolute client-data folder.
std::string defaultClientDataFolder();

// The compiled-in game-server address ("host:port").
std::string compiledServerAddress();

// The compiled-in developer tables folder, the last fallback of the tables source.
std::string compiledTablesFolder();

// The last folder of a ";" list followed by "/Local/ovira.mpk"; empty when
// that folder is empty.
std::string perUserPackagePath(std::string_view clientData);

}  // namespace ovira::client
